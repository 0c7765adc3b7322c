/*
 * Runs a genotype translator on small input files and checks the numbers it derives from known
 * genotypes. A fixture supplies the texts of a dictionary, constants, actions and proportions;
 * they are written to files, the translator reads those files when it is constructed, and
 * ComputePhenotype then fills a saPhenotype that ComputeAppeal turns into visitor scores. Tests
 * change one fixture field or one allele and compare the results, or feed damaged texts and count
 * the reports. DebugCapture collects these reports, so it has to exist before the translator
 * whenever loading is part of what is checked. Gene descriptors come from a static lookup, not
 * from the translator, and are read after a load has filled them.
 */
#include <cmath>
#include <memory>

#include "SIMU/Src/SimuActor/saGenotypePhenotypeTable.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "saGeneticsTestSupport.h"

namespace {

class TranslatorTest : public saGeneticsTest {
protected:
    // Takes the dictionary and constants from the fixture as it stands at the call, so a test has
    // to change the fixture's fields first; later changes do not reach the translator.
    std::unique_ptr<saSimuGenotypeTranslator> Make(const saGeneticsFixture& f)
    {
        return MakeFrom(f.Dictionary(), f.Constants());
    }
    // Takes the two texts directly, which lets a test cut or replace the dictionary or the
    // constants while the action and proportion files stay well formed.
    std::unique_ptr<saSimuGenotypeTranslator> MakeFrom(const std::string& dictionary, const std::string& constants)
    {
        const std::string dic = WriteFile("Simu_trans.dic", dictionary);
        const std::string ini = WriteFile("TranslatorConstants.ini", constants);
        const std::string actions = WriteFile("Actions.bad", saGeneticsFixture::Actions());
        const std::string proportions = WriteFile("Proportion.dat", saGeneticsFixture::Proportions());
        // The constructor wants dictionary, actions, constants, proportions, which is not the
        // order in which the files are written above. All four are plain C strings, so a swapped
        // pair would still compile.
        return std::make_unique<saSimuGenotypeTranslator>(dic.c_str(), actions.c_str(), ini.c_str(),
                                                          proportions.c_str());
    }
    // Gives both alleles of every gene the same value, so each gene table is read on its diagonal:
    // [0][0] for allele 0, [1][1] for allele 1. Tests that need a mixed pair overwrite one gene
    // afterwards.
    static saGenotype Homozygous(int allele)
    {
        saGenotype g;
        for (int i = 0; i < saGENE_COUNT; ++i)
            g.Set(i, allele, allele);
        return g;
    }
};

TEST_F(TranslatorTest, GoldenPhenotypeAndAppealOfAHomozygousQuadruped)
{
    // Created before the translator, so the empty text expected at the end covers loading as well
    // as both computations.
    DebugCapture capture;
    saGeneticsFixture fixture;
    auto translator = Make(fixture);
    EXPECT_TRUE(translator->IsDictionaryComplete());
    // Four values are given; the language sets the other twelve to zero.
    const float block[16] = {2.0f, 4.0f, 6.0f, 8.0f};
    translator->SetGeneralParameterBlock(block);

    saPhenotype p;
    translator->ComputePhenotype(Homozygous(0), p);
    // Every part scale is (trunk 100 / reference) x proportion = 1.
    for (int part = 0; part < saPART_COUNT; ++part)
        EXPECT_FLOAT_EQ(p.m_PartScale[part], 1.0f) << part;
    // Quadruped (family 0): front = head 25 + trunk/2 50, rear = tail 50 + 50.
    EXPECT_EQ(p.m_Quadruped, 1);
    EXPECT_EQ(p.m_BodyFamily, 0);
    EXPECT_EQ(p.m_FrontLength, 75);
    EXPECT_EQ(p.m_RearLength, 100);
    EXPECT_EQ(p.m_Length, 175);
    EXPECT_EQ(p.m_SizeCategory, 0); // 175 <= SizeCategory1MaxLength 175
    EXPECT_EQ(p.m_Radius, 1);
    EXPECT_EQ(p.m_Width, 52);  // max(arms 8, legs 12) + trunk 40
    EXPECT_EQ(p.m_Height, 80); // max(arms 25, legs 50) + head 30
    // Weight: sum 2000; decoration 1 on the trunk (slot 6) gives 110 % and
    // +10 x (width 40 / reference 20) = +20; skin 1 gives +50 x (trunk 100 /
    // reference length 200) = +25: trunc(110 x 2000 x 0.01f + 0.0001f) = 2200,
    // + trunc(45) = 2245.
    EXPECT_EQ(p.m_Decorations[6], 1);
    EXPECT_EQ(p.m_Decorations[0], 0);
    EXPECT_EQ(p.m_Weight, 2245);
    // Motricity 64 / 2000^0.5 = 1.4310835; walking 100 x 0.01 x m,
    // running 100 x 0.04 x m (m >= MinMotricityToRun 1.0).
    EXPECT_NEAR(p.m_WalkingSpeed, 1.4310835f, 1e-5f);
    EXPECT_NEAR(p.m_RunningSpeed, 5.724334f, 1e-5f);
    EXPECT_EQ(p.m_Perception, 23);       // 10 x 80 / 100 + 15
    EXPECT_EQ(p.m_Intelligence, 32);     // 4 x 8 / size^0
    EXPECT_EQ(p.m_Visibility, 8);        // (80 + 5) / 10
    EXPECT_EQ(p.m_Beauty, 33);           // 25 + decoration 3 x 2 + skin 2
    EXPECT_EQ(p.m_Armor, 19);            // 15 + decoration 2 x 2
    EXPECT_EQ(p.m_Agility, 60);          // trunc(120 x 50 x 0.01f + 0.0001f)
    // 50 x 1.4310835 is 71.55, and the fraction is dropped, not rounded.
    EXPECT_EQ(p.m_EffectiveAgility, 71); // trunc(50 x 1.4310835)
    EXPECT_EQ(p.m_Jump, 25);             // 50 x 50 / 100
    // Attacks: jaw 30 bounded to 25; the decoration's jaw entry is not a
    // trunk entry; a quadruped's leg attack is 0.
    EXPECT_EQ(p.m_JawAttack, 25);
    EXPECT_EQ(p.m_HeadChargeAttack, 8);
    EXPECT_EQ(p.m_ArmAttack, 10);
    EXPECT_EQ(p.m_LegAttack, 0);
    EXPECT_EQ(p.m_TailAttack, 12);
    // The sum of the five attacks above with the jaw already bounded: 25 + 8 + 10 + 0 + 12 = 55.
    // An unbounded jaw of 30 would give 60.
    EXPECT_EQ(p.m_Attack, 55);
    EXPECT_EQ(p.m_Aggressivity, 40);
    EXPECT_EQ(p.m_Stamina, 50);
    EXPECT_EQ(p.m_Courage, 35); // 30 raised to the lower bound
    // 95 / 6 is 15.83, truncated to 15.
    EXPECT_EQ(p.m_Danger, 15);  // (40 + 55) / 6
    // Conventionality: 5 homozygous parts x 10 + 60 / 1 distinct allele.
    EXPECT_EQ(p.m_Conventionality, 110);
    // Rarity and price: 18 genes of common alleles.
    EXPECT_EQ(p.m_Rarity, 0);
    EXPECT_EQ(p.m_MarketValue, 3600); // 36 x 100
    // Derived: hit points trunc(0.5 x 728000^(1/3) 89.9588 + sqrt(2245) 47.3814) = 92.
    EXPECT_EQ(p.m_HitPoints, 92);
    EXPECT_EQ(p.m_Regeneration, 47); // 92 x 50 / 100 + 1
    EXPECT_EQ(p.m_VisibilitySquared, 64);
    EXPECT_EQ(p.m_DangerVisibility, 2);           // 8 x 10 / 40
    EXPECT_FLOAT_EQ(p.m_StaminaWithBonus, 75.0f); // 50 + (300 + 200) x 100 / 2000
    EXPECT_NEAR(p.m_ViolenceRate, 0.4f, 1e-6f);
    // The deficit is t squared x 100: 1.08 x 1.08 x 100 = 116.64, with the fraction dropped.
    EXPECT_EQ(p.m_PerceptionDeficit, 116); // t = 2 x (50 - 23) / 50 = 1.08, 116.64
    EXPECT_FLOAT_EQ(p.m_WeightReal, 2245.0f);
    EXPECT_NEAR(p.m_FoodConsumption, 22.45f, 1e-4f);
    EXPECT_EQ(p.m_Diet, 0);
    for (int v : p.m_DietValues)
        EXPECT_EQ(v, 2);
    EXPECT_EQ(p.m_FoodSourceIndex, 0);
    EXPECT_EQ(p.m_FoodPortions, 1);
    EXPECT_EQ(p.m_SkinNumber, 1);
    EXPECT_EQ(p.m_TraitNumber, 0);
    ASSERT_NE(p.m_pActionTable, nullptr);
    // The phenotype points into the translator's own table list and holds no copy, so it must not
    // be used after the translator is gone.
    EXPECT_EQ(p.m_pActionTable, &translator->GetActionTables()[0]);
    EXPECT_NEAR(p.m_SizeActionFactor, 0.04f, 1e-6f); // 2.0 / (100 x 50 x 0.01)

    saVisitorAppeal appeal(4.0f);
    appeal.SetProfileCount(2);
    // A nonzero interest is planted so that the 0 expected below proves that ComputeAppeal
    // overwrites old interests.
    appeal.m_Interests[1] = 7.0f;
    translator->ComputeAppeal(Homozygous(0), p, appeal);
    EXPECT_FLOAT_EQ(appeal.m_Scores[saNEED_CUTE], 66.0f);              // 33 x 2
    // The 30 equals the four attacks other than the jaw, 8 + 10 + 0 + 12; 40 is the aggressivity
    // and 25 the bounded jaw attack.
    EXPECT_FLOAT_EQ(appeal.m_Scores[saNEED_DANGER], 50.0f);            // 30 x 0.5 + 40 x 0.25 + 25 x 1
    // The same cube root of 728000 that enters the hit points.
    EXPECT_NEAR(appeal.m_Scores[saNEED_SPECTACULAR], 8.99588f, 1e-4f); // 89.9588 x 10 / 100
    EXPECT_FLOAT_EQ(appeal.m_Scores[saNEED_CONVENTIONAL], 55.0f);      // 110 x 0.5
    EXPECT_FLOAT_EQ(appeal.m_Scores[saNEED_TAMING], 47.0f);            // 60 x 0.25 + 32 x 1
    EXPECT_FLOAT_EQ(appeal.m_Interests[1], 0.0f);
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(TranslatorTest, HomozygousBipedLosesAUnitOfWeightAndPaysRareAlleles)
{
    DebugCapture capture;
    auto translator = Make(saGeneticsFixture());
    saPhenotype p;
    translator->ComputePhenotype(Homozygous(1), p);
    // No weight modifier: trunc(100 x 5000 x 0.01f + 0.0001f) = 4999.
    EXPECT_EQ(p.m_Weight, 4999);
    // Family 2 of the list, a biped: front = head + trunk, size category 0
    // turns it into family 3.
    EXPECT_EQ(p.m_Quadruped, 0);
    // Head and trunk count in full for a biped, while a quadruped puts half of the trunk in front
    // and half behind. The total is again 175, hence size category 0.
    EXPECT_EQ(p.m_FrontLength, 125);
    EXPECT_EQ(p.m_RearLength, 50);
    EXPECT_EQ(p.m_BodyFamily, 3);
    // The body family is the index into the action tables, 0 for the quadruped above and 3 here.
    // The list has four tables, so 3 is the last valid index.
    EXPECT_EQ(p.m_pActionTable, &translator->GetActionTables()[3]);
    EXPECT_EQ(p.m_LegAttack, 20); // a biped keeps it
    EXPECT_EQ(p.m_Diet, 1);
    for (int v : p.m_DietValues)
        EXPECT_EQ(v, 14);
    EXPECT_EQ(p.m_FoodSourceIndex, 5);
    EXPECT_EQ(p.m_Rarity, 72);         // 18 x (4 - 0 - 0)
    EXPECT_EQ(p.m_MarketValue, 36000); // 36 x 1000
    EXPECT_EQ(p.m_Aggressivity, 80);
    EXPECT_EQ(p.m_Decorations[6], 0);
    EXPECT_EQ(p.m_SkinNumber, 0);
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(TranslatorTest, DominanceFiftyTakesTheFamilyFromAlleleB)
{
    // ArmLeg A = 0 (family 0, quadruped), B = 1 (family 2, biped).
    const struct {
        // 49 and 50 are the two sides of the switch: from 50 on allele B decides the family, below
        // it allele A does.
        int dominance;
        int quadruped;
    } cases[] = {{50, 0}, {49, 1}};
    for (const auto& c : cases) {
        saGeneticsFixture fixture;
        // With A = 0 and B = 1 a table is read at row 1, column 0, so this single entry decides
        // which allele wins.
        fixture.dominance10 = c.dominance;
        auto translator = Make(fixture);
        saGenotype g = Homozygous(0);
        g.Set(saGENE_ARMLEG, 0, 1);
        saPhenotype p;
        translator->ComputePhenotype(g, p);
        EXPECT_EQ(p.m_Quadruped, c.quadruped) << c.dominance;
    }
}

// A dinosaur's species size factor is that of the species its body family
// comes from (the dominant ArmLeg allele); a missing or unusable factor is
// reported and the default taken.
TEST_F(TranslatorTest, TheSpeciesSizeFactorFollowsTheBodysSpecies)
{
    // The first two rows share their factors and differ only in dominance, so they show which
    // species is looked up. The other rows let species 1 win with a factor that is absent,
    // negative, not a number or far too large; each must give the default and a report.
    const struct {
        const char* factors;
        int dominance;
        float expected;
        bool reported;
    } cases[] = {{"Species0 = 0.25\nSpecies1 = 0.75\n", 50, 0.75f, false},
                 {"Species0 = 0.25\nSpecies1 = 0.75\n", 49, 0.25f, false},
                 {"Species0 = 0.25\n", 50, saPhenotype::kDefaultSpeciesSizeFactor, true},
                 {"Species0 = 0.25\nSpecies1 = -1\n", 50, saPhenotype::kDefaultSpeciesSizeFactor, true},
                 {"Species0 = 0.25\nSpecies1 = nan\n", 50, saPhenotype::kDefaultSpeciesSizeFactor, true},
                 {"Species0 = 0.25\nSpecies1 = 1e30\n", 50, saPhenotype::kDefaultSpeciesSizeFactor, true}};
    for (const auto& c : cases) {
        saGeneticsFixture fixture;
        fixture.dominance10 = c.dominance;
        fixture.speciesSizeFactors = c.factors;
        DebugCapture capture;
        auto translator = Make(fixture);
        saGenotype g = Homozygous(0);
        g.Set(saGENE_ARMLEG, 0, 1);
        saPhenotype p;
        p.m_SpeciesSizeFactor = 9.0f; // what an earlier computation left
        translator->ComputePhenotype(g, p);
        EXPECT_FLOAT_EQ(p.m_SpeciesSizeFactor, c.expected) << c.factors << c.dominance;
        // Either wording counts as a report. The outcome is compared with the flag, so the rows
        // with usable factors also fail if a report appears.
        EXPECT_EQ(capture.Text().find("Species1") != std::string::npos ||
                      capture.Text().find("size factor") != std::string::npos,
                  c.reported)
            << c.factors;
    }
}

TEST_F(TranslatorTest, SizeCategoryBoundIsInclusive)
{
    // The body length stays 175 and only the bound moves: 175 still falls in category 0, while a
    // bound of 174 pushes the same body into category 1 with radius 2.
    const struct {
        int maxLength;
        int category;
        int radius;
    } cases[] = {{175, 0, 1}, {174, 1, 2}};
    for (const auto& c : cases) {
        saGeneticsFixture fixture;
        fixture.sizeCategory1MaxLength = c.maxLength;
        auto translator = Make(fixture);
        saPhenotype p;
        translator->ComputePhenotype(Homozygous(0), p);
        EXPECT_EQ(p.m_SizeCategory, c.category) << c.maxLength;
        EXPECT_EQ(p.m_Radius, c.radius) << c.maxLength;
    }
}

// The aggressivity entries are 40, 60, 70 and 80, all different. Exchanging row and column would
// therefore show up as 60 and 70 swapped.
TEST_F(TranslatorTest, TablesAreReadAtRowBColumnA)
{
    auto translator = Make(saGeneticsFixture());
    saGenotype g = Homozygous(0);
    saPhenotype p;
    g.Set(saGENE_AGRE, 1, 0); // row 0, column 1
    translator->ComputePhenotype(g, p);
    EXPECT_EQ(p.m_Aggressivity, 60);
    g.Set(saGENE_AGRE, 0, 1); // row 1, column 0
    translator->ComputePhenotype(g, p);
    EXPECT_EQ(p.m_Aggressivity, 70);
}

TEST_F(TranslatorTest, AllelesOutsideTheTablesAreReportedAndReadAsZero)
{
    auto translator = Make(saGeneticsFixture());
    saPhenotype reference;
    translator->ComputePhenotype(Homozygous(0), reference);
    // Starts after the reference computation, so only reports about the bad genotype are counted.
    DebugCapture capture;
    saGenotype g = Homozygous(0);
    g.Set(saGENE_HEAD, 7, -3);
    g.Set(saGENE_DIET, 0, 1000000);
    saPhenotype p;
    translator->ComputePhenotype(g, p);
    // Three bad alleles, 7, -3 and 1000000, give three reports; the diet's allele A is a valid 0.
    // The exact count also proves that an allele is reported once per computation, however often
    // its gene is used.
    EXPECT_EQ(Count(capture.Text(), "is not one of its"), 3u);
    // Bad alleles read as 0, so the results must equal those of the all-zero genotype.
    EXPECT_EQ(p.m_Length, reference.m_Length);
    EXPECT_EQ(p.m_Diet, reference.m_Diet);
}

TEST_F(TranslatorTest, DictionarySectionsAndBoundsRecords)
{
    auto translator = Make(saGeneticsFixture());
    const saPhenotypeBounds& lower = translator->GetLowerBounds();
    EXPECT_EQ(lower.m_Values[0], 1);
    EXPECT_EQ(lower.m_Values[1], 7);
    EXPECT_FLOAT_EQ(lower.m_Speed, 0.25f);
    EXPECT_EQ(lower.m_Values[2], 0);
    EXPECT_EQ(lower.m_Values[17], 1);
    EXPECT_EQ(lower.m_Values[18], 2);
    EXPECT_EQ(lower.m_Values[19], 35);
    EXPECT_EQ(lower.m_Values[21], 3);
    EXPECT_EQ(lower.m_Values[22], 4);
    // Loading does not fill these three slots, and they must hold 0 rather than garbage.
    for (int unread : {15, 16, 20})
        EXPECT_EQ(lower.m_Values[unread], 0) << unread;
    EXPECT_FLOAT_EQ(translator->GetUpperBounds().m_Speed, 50.5f);
    // Rarities are stored as the file's value - 1 in the gene descriptors,
    // which also get their names and counts.
    const saGeneDescriptor* diet = saGeneDescriptor::Get(saGENE_DIET);
    EXPECT_STREQ(diet->GetName(), "Diet");
    EXPECT_EQ(diet->m_AlleleCount, 2u);
    EXPECT_EQ(diet->m_Rarity[0], saRARITY_COMMON);
    EXPECT_EQ(diet->m_Rarity[1], saRARITY_RARE);
    const saGenotypePhenotypeTable* agre = translator->GetGeneTable(saGENE_AGRE);
    ASSERT_NE(agre, nullptr);
    EXPECT_EQ((*agre)[1][0], 70);
    EXPECT_EQ(translator->GetSkinMap()[0][0], 1);
    EXPECT_EQ(translator->GetReferenceWidth(saPART_TRUNK), 20);
    EXPECT_EQ(translator->GetReferenceLength(), 200u);
    ASSERT_EQ(translator->GetFamilyList().size(), 2u);
    // The list is indexed by the ArmLeg allele: allele 1 has family 2, the biped used in the tests
    // above.
    EXPECT_EQ(translator->GetFamilyList()[1], 2);
    ASSERT_EQ(translator->GetActionTables().size(), 4u);
    // The file holds h2, h0, h1 of each table.
    EXPECT_EQ(translator->GetActionTables()[0].m_Header[0], 10);
    EXPECT_EQ(translator->GetActionTables()[0].m_Header[1], 20);
    EXPECT_EQ(translator->GetActionTables()[0].m_Header[2], 30);
    EXPECT_EQ(translator->GetProportions().size(), 2u);
}

TEST_F(TranslatorTest, GeneTableOfThreeWithItsLabelsAndRarities)
{
    // The first gene table only; the dictionary then ends.
    const std::string dictionary = "3\nfirst label\nsecond\nthird\n1 2 3\n4 5 6\n7 8 9\n3\n2\n3\n1\n";
    DebugCapture capture;
    auto translator = MakeFrom(dictionary, saGeneticsFixture().Constants());
    const saGenotypePhenotypeTable* head = translator->GetGeneTable(saGENE_HEAD);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetSize(), 3u);
    EXPECT_EQ((*head)[1][2], 6);
    EXPECT_EQ((*head)[2][0], 7);
    const saGeneDescriptor* d = saGeneDescriptor::Get(saGENE_HEAD);
    ASSERT_EQ(d->m_Rarity.size(), 3u);
    EXPECT_EQ(d->m_Rarity[0], saRARITY_UNCOMMON); // "2"
    EXPECT_EQ(d->m_Rarity[1], saRARITY_COMMON);
    EXPECT_EQ(d->m_Rarity[2], saRARITY_RARE);
    EXPECT_FALSE(translator->IsDictionaryComplete());
    EXPECT_EQ(Count(capture.Text(), "the rest of the dictionary is not read"), 1u);
}

TEST_F(TranslatorTest, TruncatedOrOversizedDictionaryStopsCleanly)
{
    const std::string full = saGeneticsFixture().Dictionary();
    std::vector<std::string> variants;
    // Cut after every tenth of its lines.
    std::vector<std::size_t> ends;
    // Collects the offset just after each newline, so that a cut at one of them keeps whole lines.
    for (std::size_t at = full.find('\n'); at != std::string::npos; at = full.find('\n', at + 1))
        ends.push_back(at + 1);
    // The index is size x k / 10, multiplied before dividing. With 200 lines it runs 0, 20, ...
    // 180, which keeps 1, 21, ... 181 lines, so the complete text is not among the variants.
    for (int k = 0; k < 10; ++k)
        variants.push_back(full.substr(0, ends[ends.size() * static_cast<std::size_t>(k) / 10]));
    // Counts the file cannot hold.
    variants.push_back("2000000000\n" + full);
    variants.push_back("-4\n" + full);
    // The count of 3 takes \"1 2 3\" as the third label, and the text ends before the first table
    // row.
    variants.push_back("3\na\nb\n1 2 3\n");
    for (const std::string& text : variants) {
        DebugCapture capture;
        auto translator = MakeFrom(text, saGeneticsFixture().Constants());
        EXPECT_FALSE(translator->IsDictionaryComplete());
        EXPECT_EQ(Count(capture.Text(), "the rest of the dictionary is not read"), 1u) << text.size();
        // Whatever was read, a phenotype computes without reading outside a table.
        saPhenotype p;
        // The calls have no expectation of their own; they have to return. Allele 1 is tried as
        // well because it indexes further into tables that may be empty.
        translator->ComputePhenotype(Homozygous(0), p);
        translator->ComputePhenotype(Homozygous(1), p);
    }
}

TEST_F(TranslatorTest, MissingConstantsAreReportedOnceWithTheirDefaults)
{
    DebugCapture capture;
    auto translator = MakeFrom(saGeneticsFixture().Dictionary(), "[OTHER]\nVisibilityDivider = 3\n");
    // The constants, and the size factors of the dictionary's two species.
    EXPECT_EQ(Count(capture.Text(), "Unknown variable"), 43u);
    for (const char* key : {"MaxQuadrupedRange", "RegenerationDivider", "MaxPerception", "SizeCategory4Radius"})
        EXPECT_EQ(Count(capture.Text(), std::string("Unknown variable ") + key + " in section SIMU_CONSTANTS"), 1u)
            << key;
    const saTranslatorConstants& k = translator->GetConstants();
    EXPECT_EQ(k.m_MaxQuadrupedRange, 150);
    // The input sets this key to 3, but in another section, so the default 10 must win.
    EXPECT_EQ(k.m_VisibilityDivider, 10);
    EXPECT_EQ(k.m_DangerVisibilityDivider, 40);
    EXPECT_EQ(k.m_RegenerationDivider, 100);
    EXPECT_EQ(k.m_SizeCategoryRadius[3], 3);
    EXPECT_FLOAT_EQ(k.m_FoodConsumptionRate, 1.0f);
    EXPECT_EQ(k.m_AllelePrice[saRARITY_COMMON], 0);
    // The zero divisors of the defaults never divide.
    saPhenotype p;
    translator->ComputePhenotype(Homozygous(0), p);
    EXPECT_EQ(p.m_PerceptionDeficit, 0);
    saVisitorAppeal appeal(4.0f);
    translator->ComputeAppeal(Homozygous(0), p, appeal);
    EXPECT_FLOAT_EQ(appeal.m_Scores[saNEED_SPECTACULAR], 0.0f);
}

TEST_F(TranslatorTest, DividersTakeTheirLowBitsAndRefuseZero)
{
    // The regeneration divider keeps 16 bits: 70000 - 65536 = 4464 is accepted. 65536 leaves 0 in
    // those bits, so it is refused like a plain 0 and the default 100 stays.
    const struct {
        const char* line;
        std::int16_t regeneration;
        int visibility;
        bool reported;
    } cases[] = {
        {"RegenerationDivider = 70000\n", 4464, 10, false}, // low 16 bits
        {"RegenerationDivider = 65536\n", 100, 10, true},
        {"VisibilityDivider = 0\n", 100, 10, true},
    };
    for (const auto& c : cases) {
        saGeneticsFixture fixture;
        // A key met again takes the new value.
        fixture.extraConstants = c.line;
        DebugCapture capture;
        auto translator = Make(fixture);
        EXPECT_EQ(translator->GetConstants().m_RegenerationDivider, c.regeneration) << c.line;
        EXPECT_EQ(translator->GetConstants().m_VisibilityDivider, c.visibility) << c.line;
        EXPECT_EQ(capture.Text().find("is 0") != std::string::npos, c.reported) << c.line;
    }
}

TEST_F(TranslatorTest, MarketValueIsCappedAndHugeValuesSaturate)
{
    saGeneticsFixture fixture;
    fixture.extraConstants = "RareAlleleMarketPrice = 2000000000\n";
    {
        DebugCapture capture;
        auto translator = Make(fixture);
        saPhenotype p;
        // 36 x 2000000000 is 72000000000, far above the int32 limit, so the price stops at
        // 2147483647.
        translator->ComputePhenotype(Homozygous(1), p); // 36 rare alleles
        EXPECT_EQ(p.m_MarketValue, 2147483647);
        EXPECT_NE(capture.Text().find("capped"), std::string::npos);
        // Uses the same phenotype object again, to show that a capped price does not carry over
        // into the next computation.
        translator->ComputePhenotype(Homozygous(0), p);
        EXPECT_EQ(p.m_MarketValue, 3600);
    }
    // Part values near the int32 limit: every sum and product saturates
    // instead of overflowing.
    for (int group = 0; group < 11; ++group)
        for (int part = 0; part < 5; ++part)
            fixture.parts[group][part] = 2000000000;
    fixture.weight1 = 2000000000;
    DebugCapture capture;
    auto translator = Make(fixture);
    saPhenotype p;
    translator->ComputePhenotype(Homozygous(0), p);
    translator->ComputePhenotype(Homozygous(1), p);
    // The saturated weight is still clamped to the dictionary's upper bound, so the int32 maximum
    // itself does not come out.
    EXPECT_EQ(p.m_Weight, translator->GetUpperBounds().m_Values[saBOUND_WEIGHT]);
    saVisitorAppeal appeal(4.0f);
    translator->ComputeAppeal(Homozygous(1), p, appeal);
}

TEST_F(TranslatorTest, AllAppealFactorsZeroGiveZeroScores)
{
    saGeneticsFixture fixture;
    // These lines repeat keys of the fixture's constants, and the later value wins.
    fixture.extraConstants =
        "ConventionalNeedFactor = 0\nDangerJawFactor = 0\nDangerCombinedAttackFactor = 0\n"
        "DangerAggressivityFactor = 0\nCuteNeedBeautyFactor = 0\nTamingNeedIntelligenceFactor = 0\n"
        "TamingNeedAgressivityFactor = 0\nSpectacularNeedSizeFactor = 0\n";
    auto translator = Make(fixture);
    saPhenotype p;
    translator->ComputePhenotype(Homozygous(0), p);
    saVisitorAppeal appeal(1.0f);
    translator->ComputeAppeal(Homozygous(0), p, appeal);
    for (float s : appeal.m_Scores)
        EXPECT_EQ(s, 0.0f);
}

} // namespace
