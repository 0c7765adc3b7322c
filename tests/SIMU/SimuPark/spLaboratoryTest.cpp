// The laboratory: its file (full, empty, shifted, damaged), levels, the
// breeding draw and its price, mutation and cloning with a seeded generator,
// and the saved forms of each version.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "Port/crt/PortRand.h"
#include "SIMU/SimuActor/saGeneticsTestSupport.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saLabWorkbench.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spSimuPaths.h"
#include "core/krINI.h"

namespace {

// Every value distinct, so a value read into the wrong place shows.
const char* const kFullFile = R"([GENERAL]
MaxUpgradeLevel = 3
MaxBeamStrength = 4

[UPGRADE_LEVEL_1]
ReproductionAvailable = 0
MaxGeneModifications = 1
CloningFailurePercentage = 10
MutationBeamMaxStrength = 1
FridgeSlots = 2

[UPGRADE_LEVEL_2]
ReproductionAvailable = 7   ; any non-zero value allows breeding
MaxGeneModifications = 2
CloningFailurePercentage = 20
MutationBeamMaxStrength = 2
FridgeSlots = 4

[UPGRADE_LEVEL_3]
ReproductionAvailable = 1
MaxGeneModifications = 3
CloningFailurePercentage = 30
MutationBeamMaxStrength = 3
FridgeSlots = 6

[BEAM_INFO_1]
NumAlteredGenes = 6
RadiationDamage = 40

[BEAM_INFO_2]
NumAlteredGenes = 1
RadiationDamage = 50

[BEAM_INFO_3]
NumAlteredGenes = 2
RadiationDamage = 60

[BEAM_INFO_4]
NumAlteredGenes = 2
RadiationDamage = 70

[COST]
Breed = 5
Cloning = 11
Mutation1 = 101
Mutation2 = 102
Mutation3 = 103
Mutation4 = 104
RareAlleleModification = 1000
UncommonAlleleModification = 100
CommonAlleleModification = 10
)";

// Gives each test the same allele tables and the same seed, so a draw can be worked out by hand.
// Make turns INI text into a laboratory, SetAlleles alters the shared gene tables, and Dinosaur
// and Uniform supply parents and patients whose allele pairs are known.
class spLaboratoryTest : public saGeneticsTest {
protected:
    void SetUp() override
    {
        saGeneticsTest::SetUp();
        // Every gene: three alleles, rare, uncommon and common (weights 1, 2,
        // 3); SknTyp: common, common, rare (weights 3, 3, 1).
        saGeneDescriptor::ResetAll();
        for (int g = 0; g < saGENE_COUNT; ++g)
            SetAlleles(g, {saRARITY_RARE, saRARITY_UNCOMMON, saRARITY_COMMON});
        // Has to follow the loop, which also covers SknTyp and would overwrite this table.
        SetAlleles(saGENE_SKNTYP, {saRARITY_COMMON, saRARITY_COMMON, saRARITY_RARE});
        // Tests that check exact draws seed again just before the call under test, so that draws
        // made during set-up cannot shift the sequence.
        port::srand(1);
    }
    void TearDown() override
    {
        // The descriptors are reached through static functions and are not part of the fixture
        // object, so a test's changes to them are undone here.
        saGeneDescriptor::ResetAll();
        saGeneticsTest::TearDown();
    }

    // With count 0 the gene has as many alleles as rarities listed. A larger count makes alleles
    // without a rarity: {2, 2} with count 3 leaves allele 2 with no entry. An empty list with
    // count 0 gives a gene without alleles.
    static void SetAlleles(int gene, std::vector<std::int32_t> rarity, std::uint32_t count = 0)
    {
        saGeneDescriptor* d = saGeneDescriptor::Get(gene);
        d->m_AlleleCount = count ? count : static_cast<std::uint32_t>(rarity.size());
        d->m_Rarity.assign(rarity.begin(), rarity.end());
    }

    // The paths object ends with this call, so the laboratory has to take what it needs from it
    // during construction. Reports about the file also come at that point, so a DebugCapture must
    // exist before Make is called.
    std::unique_ptr<spLaboratory> Make(const std::string& text, const std::string& name = "lab.ini")
    {
        spSimuPaths paths;
        paths.m_LaboratoryFile.Assign(WriteFile(name, text).c_str());
        return std::make_unique<spLaboratory>(paths);
    }

    // A dinosaur ready to load or to be worked on, with the genotype.
    static std::unique_ptr<saDinosaur> Dinosaur(const saGenotype& genotype)
    {
        return std::make_unique<saDinosaur>(saPhenotype{}, genotype, nullptr, saVisitorAppeal(4.0f));
    }

    // With the same pair in every gene, a gene that was changed or read from the wrong place
    // stands out.
    static saGenotype Uniform(std::int32_t a, std::int32_t b)
    {
        saGenotype g;
        for (int i = 0; i < saGENE_COUNT; ++i)
            g.Set(i, a, b);
        return g;
    }
};

// Lists the levels by function index, which is also the order of Configure's arguments and of the
// saved values: reproduction first, fridge last.
std::vector<std::int32_t> Levels(const spLaboratory& lab)
{
    std::vector<std::int32_t> v;
    for (int f = 0; f < spLAB_FUNCTION_COUNT; ++f)
        v.push_back(lab.GetLevel(f));
    return v;
}

// Copies a list of the laboratory into a plain vector, so one EXPECT_EQ compares length and
// contents together and prints both on failure.
template <class List>
std::vector<std::int32_t> Values(const List& list)
{
    return std::vector<std::int32_t>(list.begin(), list.end());
}

using IntVector = std::vector<std::int32_t>;

void ExpectFullFile(spLaboratory& lab, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(lab.GetMaxUpgradeLevel(), 3);
    EXPECT_EQ(lab.GetMaxBeamStrength(), 4);
    // The file's 7 for level 2 comes back as 1: the value is reduced to a flag, not kept as
    // written.
    EXPECT_EQ(Values(lab.m_ReproductionAvailable), (IntVector{0, 1, 1}));
    EXPECT_EQ(Values(lab.m_MaxGeneModifications), (IntVector{1, 2, 3}));
    EXPECT_EQ(Values(lab.m_CloningFailurePercentage), (IntVector{10, 20, 30}));
    EXPECT_EQ(Values(lab.m_MutationBeamMaxStrength), (IntVector{1, 2, 3}));
    EXPECT_EQ(Values(lab.m_FridgeSlots), (IntVector{2, 4, 6}));
    // These lists have one entry per beam, four here, while the lists above have one per level,
    // three here. The differing counts show a list sized by the wrong one.
    EXPECT_EQ(Values(lab.m_NumAlteredGenes), (IntVector{6, 1, 2, 2}));
    EXPECT_EQ(Values(lab.m_RadiationDamage), (IntVector{40, 50, 60, 70}));
    EXPECT_EQ(Values(lab.m_MutationPrices), (IntVector{101, 102, 103, 104}));
    EXPECT_EQ(lab.m_BreedPrice, 5);
    EXPECT_EQ(lab.m_CloningPrice, 11);
    // A plain array, hence the pointer range. The index is the rarity: 0 rare, 1 uncommon, 2
    // common.
    EXPECT_EQ(IntVector(lab.m_AllelePrices, lab.m_AllelePrices + 3), (IntVector{1000, 100, 10}));
    // The fridge starts with the top level's places; the levels with 0.
    EXPECT_EQ(lab.GetFridge().GetSlotCount(), 6);
    EXPECT_EQ(Levels(lab), (IntVector{0, 0, 0, 0, 0}));
}

TEST_F(spLaboratoryTest, FileReadFullShiftedAndEmpty)
{
    {
        DebugCapture capture;
        ExpectFullFile(*Make(kFullFile), "plain");
        EXPECT_EQ(capture.Text(), "");
    }
    {
        krString shifted(kFullFile);
        krINI::Shift(shifted);
        // The length is passed explicitly, so a zero byte in the shifted text would not end the
        // string early.
        const std::string text(shifted.GetText(), static_cast<std::size_t>(shifted.GetLength()));
        ExpectFullFile(*Make(text, "shifted.ini"), "shifted");
    }
    // An empty file and a missing one give the defaults; only the missing
    // one is reported.
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        DebugCapture capture;
        std::unique_ptr<spLaboratory> lab;
        if (missing) {
            spSimuPaths paths;
            paths.m_LaboratoryFile.Assign((Scratch() / "none.ini").string().c_str());
            lab = std::make_unique<spLaboratory>(paths);
            EXPECT_NE(capture.Text().find("can't be read"), std::string::npos);
        } else {
            lab = Make("");
            EXPECT_EQ(capture.Text(), "");
        }
        // The default counts also size the lists: four entries in each list by level and three in
        // each list by beam.
        EXPECT_EQ(lab->GetMaxUpgradeLevel(), 4);
        EXPECT_EQ(lab->GetMaxBeamStrength(), 3);
        EXPECT_EQ(Values(lab->m_ReproductionAvailable), (IntVector{1, 1, 1, 1}));
        EXPECT_EQ(Values(lab->m_MaxGeneModifications), (IntVector{4, 4, 4, 4}));
        EXPECT_EQ(Values(lab->m_CloningFailurePercentage), (IntVector{50, 50, 50, 50}));
        EXPECT_EQ(Values(lab->m_MutationBeamMaxStrength), (IntVector{3, 3, 3, 3}));
        EXPECT_EQ(Values(lab->m_FridgeSlots), (IntVector{8, 8, 8, 8}));
        EXPECT_EQ(Values(lab->m_NumAlteredGenes), (IntVector{0, 0, 0}));
        EXPECT_EQ(Values(lab->m_RadiationDamage), (IntVector{0, 0, 0}));
        EXPECT_EQ(Values(lab->m_MutationPrices), (IntVector{0, 0, 0}));
        EXPECT_EQ(lab->m_BreedPrice, 0);
        EXPECT_EQ(lab->m_CloningPrice, 0);
        EXPECT_EQ(IntVector(lab->m_AllelePrices, lab->m_AllelePrices + 3), (IntVector{0, 0, 0}));
        // As with a full file, the fridge starts with the places of the top level, here the
        // default 8.
        EXPECT_EQ(lab->GetFridge().GetSlotCount(), 8);
    }
}

// Checks relations and signs instead of exact prices or percentages, so the design values can be
// tuned without touching the test. Only the counts of four levels and three beams are fixed.
TEST_F(spLaboratoryTest, ShippedFileLoadsWithoutReport)
{
    DebugCapture capture;
    spSimuPaths paths;
    paths.m_LaboratoryFile.Assign("DATA\\Design\\Laboratory\\Laboratory.ini");
    spLaboratory lab(paths);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(lab.GetMaxUpgradeLevel(), 4);
    EXPECT_EQ(lab.GetMaxBeamStrength(), 3);
    // Level indices start at 0, so 3 is the top one of four and nothing is reported.
    lab.Configure(3, 3, 3, 3, 3);
    EXPECT_TRUE(lab.IsReproductionAvailable());
    // The fridge level, Configure's last argument, picks the entry that sizes the fridge.
    EXPECT_EQ(lab.GetFridge().GetSlotCount(), lab.m_FridgeSlots[3]);
    for (std::int32_t b = 0; b < 3; ++b) {
        EXPECT_GT(lab.m_NumAlteredGenes[static_cast<std::size_t>(b)], 0);
        EXPECT_GT(lab.GetMutationCost(b), 0);
    }
    // Checked a second time because Configure and GetMutationCost can report as well.
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(spLaboratoryTest, DamagedValuesAreReportedAndReplaced)
{
    // A null report means that the value is accepted and the capture must stay empty.
    struct Case {
        const char* text;
        std::int32_t levels, beams;
        IntVector damage;
        const char* report;
    };
    // Zero is treated differently for the two counts. Without an upgrade level there would be no
    // entry to look up, so 0 falls back to 4 levels. Zero beams is a valid laboratory, and its
    // beam lists are simply empty. A refused damage value is replaced by 0, and its report numbers
    // the beam from 1 as the file does.
    const Case cases[] = {
        {"[GENERAL]\nMaxUpgradeLevel = 0\n", 4, 3, {0, 0, 0}, "MaxUpgradeLevel 0 refused"},
        {"[GENERAL]\nMaxUpgradeLevel = -2\n", 4, 3, {0, 0, 0}, "MaxUpgradeLevel -2 refused"},
        {"[GENERAL]\nMaxUpgradeLevel = 1000000\n", 4, 3, {0, 0, 0}, "MaxUpgradeLevel 1000000 refused"},
        {"[GENERAL]\nMaxBeamStrength = -1\n", 4, 3, {0, 0, 0}, "MaxBeamStrength -1 refused"},
        {"[GENERAL]\nMaxBeamStrength = 0\n", 4, 0, {}, nullptr},
        {"[BEAM_INFO_2]\nRadiationDamage = -5\n", 4, 3, {0, 0, 0}, "RadiationDamage -5 of beam 2 refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DebugCapture capture;
        auto lab = Make(c.text);
        EXPECT_EQ(lab->GetMaxUpgradeLevel(), c.levels);
        EXPECT_EQ(lab->GetMaxBeamStrength(), c.beams);
        EXPECT_EQ(Values(lab->m_RadiationDamage), c.damage);
        if (c.report)
            EXPECT_NE(capture.Text().find(c.report), std::string::npos) << capture.Text();
        else
            EXPECT_EQ(capture.Text(), "");
    }

    // A negative slot count leaves an empty fridge (reported), not a crash.
    DebugCapture capture;
    // With no [GENERAL] section there are four levels, so level 4 is the top one and its slot
    // count sizes the fridge during construction.
    auto lab = Make("[UPGRADE_LEVEL_4]\nFridgeSlots = -3\n");
    EXPECT_EQ(lab->GetFridge().GetSlotCount(), 0);
    // With no slot at all there is no free one either, so the fridge counts as full.
    EXPECT_TRUE(lab->GetFridge().IsFull());
    EXPECT_NE(capture.Text().find("-3 slots refused"), std::string::npos);
}

// Configure takes indices from 0, so the file's three levels are 0 to 2. Values outside are moved
// to the nearest end and reported once per function, and the fridge is resized to the level that
// results.
TEST_F(spLaboratoryTest, ConfigureKeepsLevelsInRangeAndSizesTheFridge)
{
    auto lab = Make(kFullFile);
    // Fridge level 0 gives 2 places, and reproduction level 0 has the flag 0, so breeding is off.
    lab->Configure(0, 1, 2, 1, 0);
    EXPECT_EQ(Levels(*lab), (IntVector{0, 1, 2, 1, 0}));
    EXPECT_EQ(lab->GetFridge().GetSlotCount(), 2);
    EXPECT_FALSE(lab->IsReproductionAvailable());

    // Reproduction level 1 reads the section UPGRADE_LEVEL_2, whose non-zero value switches
    // breeding on, and fridge level 1 gives 4 places.
    lab->Configure(1, 0, 0, 0, 1);
    EXPECT_TRUE(lab->IsReproductionAvailable());
    EXPECT_EQ(lab->GetFridge().GetSlotCount(), 4);

    // The simulation manager's all-3 set-up against a file of three levels:
    // every level is brought to the top one (2), not read past the arrays.
    DebugCapture capture;
    lab->Configure(3, 3, 3, 3, 3);
    EXPECT_EQ(Levels(*lab), (IntVector{2, 2, 2, 2, 2}));
    EXPECT_EQ(lab->GetFridge().GetSlotCount(), 6);
    EXPECT_EQ(Count(capture.Text(), "level 3 outside 0..2"), 5u);
    capture.Clear();
    lab->Configure(-1, 0, 0, 0, 0);
    EXPECT_EQ(lab->GetLevel(spLAB_REPRODUCTION), 0);
    EXPECT_EQ(Count(capture.Text(), "outside"), 1u);
}

// Follows one breeding from the draw through the player's choice, its price and the commit to the
// reset. The workbench numbers the options of a gene, and the result genotype holds the allele
// pair of the option.
TEST_F(spLaboratoryTest, BreedingDrawAndModificationCost)
{
    // Parents differ only in SknTyp: (0, 1) x (2, 2) gives the options
    // (0, 2) and (1, 2); every other gene has one option.
    saGenotype p = Uniform(1, 1), q = Uniform(1, 1);
    p.Set(saGENE_SKNTYP, 0, 1);
    q.Set(saGENE_SKNTYP, 2, 2);
    auto first = Dinosaur(p);
    auto second = Dinosaur(q);

    struct Case {
        std::vector<std::int32_t> rarity; // SknTyp's allele rarities
        std::int32_t select;              // option chosen after the draw
        std::int32_t cost;
        bool reported;
    };
    // Prices: rare 1000, uncommon 100, common 10, breeding 5.
    const Case cases[] = {
        {{2, 2, 0}, 1, 5, false},    // the drawn option: breeding only
        {{2, 2, 0}, 0, 1015, false}, // common 0 + rare 2
        {{1, 1, 1}, 0, 205, false},  // uncommon 0 + uncommon 2
        {{2, 2, 7}, 0, 15, true},    // rarity 7 is no price: allele 2 free
        {{2, 2}, 0, 15, true},       // allele 2 without rarity
        {{2, 2, -1}, 0, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        // The count stays 3 even for the shorter list, so allele 2 exists in each case and the
        // parents' genotypes remain valid.
        SetAlleles(saGENE_SKNTYP, c.rarity, 3);
        auto lab = Make(kFullFile);
        port::srand(1);
        lab->SetParents(first.get(), second.get());
        lab->CombineParents();
        // One draw per gene; SknTyp takes the 11th (5705 % 2 = 1).
        EXPECT_EQ(port::rand(), 4827);
        // This is an option number, not an allele: option 1 stands for the pair (1, 2) checked
        // below.
        EXPECT_EQ(lab->GetWorkbench().GetDrawnAllele(saGENE_SKNTYP), 1);
        EXPECT_EQ(lab->GetResultGenotype()[saGENE_SKNTYP].m_AlleleA, 1);
        EXPECT_EQ(lab->GetResultGenotype()[saGENE_SKNTYP].m_AlleleB, 2);

        lab->GetWorkbench().SetSelectedAllele(saGENE_SKNTYP, c.select);
        // Starts after the draw, so only reports from pricing are counted.
        DebugCapture capture;
        // Leaving the drawn option adds the prices of both alleles of the chosen pair, including
        // allele 2, which the drawn pair has too. For rarities {2, 2, 0} and option 0 this is 10
        // for allele 0, 1000 for allele 2 and 5 for breeding, so 1015.
        EXPECT_EQ(lab->GetModificationCost(), c.cost);
        EXPECT_EQ(!capture.Text().empty(), c.reported) << capture.Text();
        // Selecting an option changes only the workbench; the result genotype takes the chosen
        // pair here.
        lab->CommitAlleleEdits();
        EXPECT_EQ(lab->GetResultGenotype()[saGENE_SKNTYP].m_AlleleA, c.select);

        // The selection goes back to the drawn option 1 and both parents are dropped.
        lab->ResetWorkbench();
        EXPECT_EQ(lab->GetWorkbench().GetSelectedAllele(saGENE_SKNTYP), 1);
        EXPECT_EQ(lab->GetFirstParent(), nullptr);
        EXPECT_EQ(lab->GetSecondParent(), nullptr);
    }

    // Without both parents nothing is drawn.
    auto lab = Make(kFullFile);
    port::srand(1);
    // With one parent missing, CombineParents reports it and leaves before drawing, so the next
    // number is still the seed's first, 41.
    lab->SetParents(first.get(), nullptr);
    DebugCapture capture;
    lab->CombineParents();
    EXPECT_NE(capture.Text().find("two parents"), std::string::npos);
    EXPECT_EQ(port::rand(), 41);
}

// Each case fixes the beam, the number of genes to alter and the seed, then checks which genes
// changed and how many draws were spent. A beam works on one gene group: decoration for 0, skin
// for 1, carapace for 2. A gene is drawn first, then its allele by weight.
TEST_F(spLaboratoryTest, MutationOutcomesWithASeededGenerator)
{
    // Patient genes (1, 0): a redrawn gene gets a pair (j, j). Seed 1 draws
    // 41, 18467, 6334, 26500, 19169, ...
    struct Case {
        const char* what;
        std::int32_t beam, altered;
        std::vector<std::pair<int, std::int32_t>> redrawn; // gene, allele of both
        std::int32_t next;                                 // the draw after the mutation
    };
    // In the six-gene case 41 % 6 = 5 picks TdTy and 18467 % 6 = 5 its allele 2, since the weights
    // 1, 2, 3 give allele 2 the values 3 to 5. Later 19169 % 6 = 5 hits TdTy again and is spent
    // without an allele draw. Twenty draws pass in all, so the next is 32391.
    const Case cases[] = {
        // k = 41 % 2 = 1: SknSub, q = 18467 % 6 = 5 -> allele 2.
        {"one skin gene", 1, 1, {{saGENE_SKNSUB, 2}}, 6334},
        // 3 is cut to the 2 skin genes; then k = 0: SknTyp, q = 26500 % 7 = 5 -> allele 1.
        {"both skin genes", 1, 3, {{saGENE_SKNSUB, 2}, {saGENE_SKNTYP, 1}}, 19169},
        // Six decoration genes; draws of genes already chosen are spent.
        {"all decoration genes",
         0,
         6,
         {{saGENE_HDDI, 0}, {saGENE_HDTY, 2}, {saGENE_BDDI, 2}, {saGENE_BDTY, 0}, {saGENE_TDDI, 2}, {saGENE_TDTY, 2}},
         32391},
        // CarTyp has no alleles: chosen, but it keeps its pair and draws no allele.
        {"carapace without alleles", 2, 2, {{saGENE_CARSUB, 2}}, 26500},
        {"no gene", 1, 0, {}, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The gene tables outlast a pass of the loop, so CarTyp is refilled for the cases that
        // don't empty it.
        SetAlleles(saGENE_CARTYP, c.beam == 2 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{0, 1, 2});
        auto lab = Make(kFullFile);
        lab->m_NumAlteredGenes[static_cast<std::size_t>(c.beam)] = c.altered;
        // Without damage the patient's tolerance cannot refuse the beam, and the outcome rests on
        // the draws alone.
        lab->m_RadiationDamage[static_cast<std::size_t>(c.beam)] = 0;
        const saGenotype start = Uniform(1, 0);
        auto patient = Dinosaur(start);
        lab->SetMutationPatient(patient.get());
        port::srand(1);
        ASSERT_TRUE(lab->Mutate(c.beam));
        // The next number shows how many draws were used, which the genotype alone could not.
        EXPECT_EQ(port::rand(), c.next);

        saGenotype expected = Uniform(1, 0);
        for (const auto& [gene, allele] : c.redrawn)
            expected.Set(gene, allele, allele);
        for (int g = 0; g < saGENE_COUNT; ++g) {
            EXPECT_EQ(lab->GetMutationGenotype()[g].m_AlleleA, expected[g].m_AlleleA) << g_GeneNames[g];
            EXPECT_EQ(lab->GetMutationGenotype()[g].m_AlleleB, expected[g].m_AlleleB) << g_GeneNames[g];
        }
        // The patient's own genotype is the screen's business.
        for (int g = 0; g < saGENE_COUNT; ++g)
            EXPECT_EQ(patient->m_Genotype[g].m_AlleleB, 0);
    }
}

TEST_F(spLaboratoryTest, MutationWithAllelesOfNoValidRarity)
{
    // In this file the beam with index 1 alters one gene, and 41 % 2 = 1 makes it SknSub in both
    // parts below.
    auto lab = Make(kFullFile);
    lab->m_RadiationDamage[1] = 0;
    auto patient = Dinosaur(Uniform(1, 0));
    lab->SetMutationPatient(patient.get());

    // No allele can be drawn: the gene keeps its pair and no allele draw is made.
    SetAlleles(saGENE_SKNSUB, {7, -1});
    port::srand(1);
    DebugCapture capture;
    ASSERT_TRUE(lab->Mutate(1));
    // Only the draw that chose the gene was made, so the second number of the sequence comes next.
    EXPECT_EQ(port::rand(), 18467);
    EXPECT_EQ(lab->GetMutationGenotype()[saGENE_SKNSUB].m_AlleleB, 0);
    // One report for each of the two alleles, as 7 and -1 are both outside the known rarities.
    EXPECT_EQ(Count(capture.Text(), "no valid rarity"), 2u);

    // Four alleles, rarities known for the first two only (weights 1, 3):
    // q = 18467 % 4 = 3 -> allele 1; alleles 2 and 3 never.
    SetAlleles(saGENE_SKNSUB, {saRARITY_RARE, saRARITY_COMMON}, 4);
    port::srand(1);
    // The same patient is used again; with damage 0 the first mutation took nothing from its
    // tolerance.
    ASSERT_TRUE(lab->Mutate(1));
    EXPECT_EQ(lab->GetMutationGenotype()[saGENE_SKNSUB].m_AlleleA, 1);
    EXPECT_EQ(lab->GetMutationGenotype()[saGENE_SKNSUB].m_AlleleB, 1);
}

// A mutation needs a tolerance strictly above the beam's damage and then subtracts it. A refused
// one must leave the tolerance, the generator and the mutation genotype as they were.
TEST_F(spLaboratoryTest, RadiationToleranceLimitsMutations)
{
    struct Case {
        std::int32_t damage;
        std::vector<bool> results;
        std::vector<std::uint32_t> tolerance; // after each attempt
    };
    // With damage 40 the tolerance goes from 100 to 60 to 20, and 20 is too little for a third
    // try. With 50 the second try is refused at exactly 50, and 100 is refused at once, so the
    // tolerance never reaches 0 by a mutation.
    const Case cases[] = {
        {40, {true, true, false}, {60, 20, 20}},
        {50, {true, false}, {50, 50}},
        {100, {false}, {100}},
        {99, {true, false}, {1, 1}},
        {0, {true, true}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        auto lab = Make(kFullFile);
        lab->m_RadiationDamage[0] = c.damage;
        auto patient = Dinosaur(Uniform(1, 0));
        ASSERT_EQ(patient->m_RadiationTolerance, 100u);
        lab->SetMutationPatient(patient.get());
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            const saGenotype before = lab->GetMutationGenotype();
            // Seeded before each attempt, so that after a refusal the first number, 41, proves
            // nothing was drawn.
            port::srand(1);
            EXPECT_EQ(lab->Mutate(0), c.results[i]) << i;
            EXPECT_EQ(patient->m_RadiationTolerance, c.tolerance[i]) << i;
            if (!c.results[i]) {
                // Refused: nothing drawn, the mutation genotype unchanged.
                EXPECT_EQ(port::rand(), 41);
                EXPECT_TRUE(lab->GetMutationGenotype().IsSameAs(before));
            }
        }
    }

    // No patient, a beam the file lacks, or one beyond the three gene groups.
    auto lab = Make(kFullFile);
    DebugCapture capture;
    EXPECT_FALSE(lab->Mutate(0));
    auto patient = Dinosaur(Uniform(1, 0));
    lab->SetMutationPatient(patient.get());
    EXPECT_FALSE(lab->Mutate(3)); // the file has a fourth beam, but no gene group
    EXPECT_FALSE(lab->Mutate(4));
    EXPECT_FALSE(lab->Mutate(-1));
    EXPECT_EQ(patient->m_RadiationTolerance, 100u);
    // One report for each of the four refused calls: no patient, then beams 3, 4 and -1.
    EXPECT_EQ(Count(capture.Text(), "spLaboratory: "), 4u);
}

TEST_F(spLaboratoryTest, MutationAndCloningCosts)
{
    auto lab = Make(kFullFile);
    // The price list follows the file's beam count, so index 3 has its price of 104 although
    // Mutate refuses that beam. Indices outside the list cost 0 and are reported.
    const std::pair<std::int32_t, std::int32_t> costs[] = {{0, 101}, {1, 102}, {2, 103}, {3, 104}, {4, 0}, {-1, 0}};
    DebugCapture capture;
    for (const auto& [beam, cost] : costs)
        EXPECT_EQ(lab->GetMutationCost(beam), cost) << beam;
    EXPECT_EQ(Count(capture.Text(), "no beam"), 2u);
    EXPECT_EQ(lab->m_CloningPrice, 11);
}

TEST_F(spLaboratoryTest, CloningDrawAgainstTheFailurePercentage)
{
    // Seed 1: the draw is 41 % 100 = 41.
    const std::pair<std::int32_t, bool> cases[] = {{0, true}, {41, true}, {42, false}, {100, false}, {-5, true}};
    // The clone succeeds when the draw is not below the percentage: 41 against 41 succeeds, 41
    // against 42 fails.
    for (const auto& [failure, success] : cases) {
        auto lab = Make(kFullFile);
        // Index 1 goes with the cloning level 1 set on the next line, Configure's third argument.
        lab->m_CloningFailurePercentage[1] = failure;
        lab->Configure(0, 0, 1, 0, 0);
        port::srand(1);
        EXPECT_EQ(lab->CloneSucceeds(), success) << failure;
        // One number is drawn in each case, even where the percentage alone settles the result.
        EXPECT_EQ(port::rand(), 18467);
    }
    // 0 always succeeds, 100 never.
    auto lab = Make(kFullFile);
    // The draw lies in 0 to 99, so it is never below 0 and always below 100, whatever the
    // generator gives.
    lab->m_CloningFailurePercentage = {0, 100, 50};
    for (int i = 0; i < 200; ++i) {
        lab->Configure(0, 0, 0, 0, 0);
        EXPECT_TRUE(lab->CloneSucceeds());
        lab->Configure(0, 0, 1, 0, 0);
        EXPECT_FALSE(lab->CloneSucceeds());
    }
}

TEST_F(spLaboratoryTest, SavedFormRoundTrips)
{
    auto lab = Make(kFullFile);
    lab->Configure(1, 2, 0, 1, 2);
    // The eggs take slots 0 and 1. Freeing slot 0 afterwards leaves a gap in front of a used slot,
    // so the load has to keep positions and not pack the eggs together.
    lab->GetFridge().StoreEgg(Uniform(3, 4), "Egg one");
    lab->GetFridge().StoreEgg(Uniform(5, 6), "Egg two");
    lab->GetFridge().FreeSlot(0);

    krTestMemoryStream s;
    ASSERT_TRUE(lab->Save(s, false));
    {
        // Five levels in field order, then the fridge's own form.
        krTestMemoryStream expected;
        for (std::int32_t v : {1, 2, 0, 1, 2})
            expected.PutInt32(v);
        lab->GetFridge().Save(expected);
        EXPECT_EQ(s.Bytes(), expected.Bytes());
    }

    auto copy = Make(kFullFile);
    // At level 0 the copy has 2 places and must grow to 6 during the load.
    copy->Configure(0, 0, 0, 0, 0);
    s.Rewind();
    ASSERT_TRUE(copy->Load(s, spSAVE_VERSION, false));
    // Reading to the exact end matters because a section that reads too little or too much would
    // misplace whatever follows it in a save.
    EXPECT_EQ(s.Tell(), s.Bytes().size());
    EXPECT_EQ(Levels(*copy), (IntVector{1, 2, 0, 1, 2}));
    ASSERT_EQ(copy->GetFridge().GetSlotCount(), 6);
    EXPECT_TRUE(copy->GetFridge().GetSlot(0)->m_Free);
    EXPECT_FALSE(copy->GetFridge().GetSlot(1)->m_Free);
    EXPECT_EQ(std::string(copy->GetFridge().GetSlot(1)->m_Name.GetText()), "Egg two");
    EXPECT_TRUE(copy->GetFridge().GetSlot(1)->m_Genotype.IsSameAs(Uniform(5, 6)));

    // World files carry no laboratory.
    krTestMemoryStream world;
    ASSERT_TRUE(lab->Save(world, true));
    EXPECT_TRUE(world.Bytes().empty());

    krTestMemoryStream full;
    // A stream that stops taking data partway must make Save return false.
    full.SetWriteLimit(12);
    EXPECT_FALSE(lab->Save(full, false));
}

TEST_F(spLaboratoryTest, EachSavedVersionLoads)
{
    // A fridge of one egg after the levels; before version 22 the genotype
    // has 2 more values after its 15th pair.
    auto section = [](std::int32_t version, std::vector<std::int32_t> levels) {
        krTestMemoryStream s;
        for (std::int32_t v : levels)
            s.PutInt32(v);
        s.PutInt32(2);
        // One free flag per slot: slot 0 is free and slot 1 is used. Only the used slot is
        // followed by a genotype and a name.
        s.PutBytes("\1\0", 2);
        for (int i = 0; i < (version >= 22 ? 36 : 38); ++i)
            s.PutInt32(2);
        // The name's length counts its closing zero, so \"Egg\" takes 4 bytes.
        s.PutInt32(4);
        s.PutBytes("Egg", 4);
        s.Rewind();
        return s;
    };
    struct Case {
        std::int32_t version;
        bool world;
        std::vector<std::int32_t> saved;
        IntVector levels; // after loading over levels (2, 0, 0, 0, 1), a fridge of 4
        std::int32_t slots;
    };
    // In version 12 the four saved levels fill functions 1 to 4, and reproduction keeps its 2. The
    // fridge takes its 2 slots from the save, although level 0 or 2 would suggest otherwise in
    // other cases: version 16 stores fridge level 2, worth 6 places, and still loads 2.
    const Case cases[] = {
        {11, false, {1, 1, 1, 1, 1}, {2, 0, 0, 0, 1}, 4}, // too old: nothing read
        {12, false, {1, 2, 1, 0}, {2, 1, 2, 1, 0}, 2},    // four levels, reproduction kept
        {15, false, {1, 2, 1, 0}, {2, 1, 2, 1, 0}, 2},
        {16, false, {1, 1, 2, 0, 2}, {1, 1, 2, 0, 2}, 2}, // five levels; fridge size from the save
        {53, false, {0, 1, 1, 2, 1}, {0, 1, 1, 2, 1}, 2},
        {53, true, {0, 1, 1, 2, 1}, {2, 0, 0, 0, 1}, 4}, // world file: nothing read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto lab = Make(kFullFile);
        lab->Configure(2, 0, 0, 0, 1);
        krTestMemoryStream s = section(c.version, c.saved);
        // Skipping the section counts as success, so old saves and world files go on loading.
        ASSERT_TRUE(lab->Load(s, c.version, c.world));
        EXPECT_EQ(Levels(*lab), c.levels);
        EXPECT_EQ(lab->GetFridge().GetSlotCount(), c.slots);
        const bool read = c.version >= 12 && !c.world;
        EXPECT_EQ(s.Tell(), read ? s.Bytes().size() : 0u);
        if (read) {
            EXPECT_EQ(std::string(lab->GetFridge().GetSlot(1)->m_Name.GetText()), "Egg");
            EXPECT_TRUE(lab->GetFridge().GetSlot(1)->m_Genotype.IsSameAs(Uniform(2, 2)));
        }
    }
}

TEST_F(spLaboratoryTest, DamagedSectionsAreRefused)
{
    auto lab = Make(kFullFile);
    lab->Configure(1, 1, 1, 1, 1);
    lab->GetFridge().StoreEgg(Uniform(1, 1), "Egg");
    krTestMemoryStream saved;
    ASSERT_TRUE(lab->Save(saved, false));
    const std::vector<unsigned char> bytes = saved.Bytes();

    // Tries each possible cut, from an empty stream to one byte short. The levels and the slot
    // count must survive a failed load, so nothing may be applied before the whole section has
    // been read.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        krTestMemoryStream s(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        auto target = Make(kFullFile);
        target->Configure(2, 2, 2, 2, 0);
        EXPECT_FALSE(target->Load(s, spSAVE_VERSION, false)) << n;
        EXPECT_EQ(Levels(*target), (IntVector{2, 2, 2, 2, 0})) << n;
        EXPECT_EQ(target->GetFridge().GetSlotCount(), 2) << n;
    }

    // Levels the file doesn't have are reported and the current ones kept.
    krTestMemoryStream s;
    // Unlike Configure, Load does not move a bad level to the nearest end but keeps the current
    // one: 3, -1 and 0x7FFFFFFF leave their 2 in place, while 1 and 0 are taken over.
    for (std::int32_t v : {3, -1, 1, 0x7FFFFFFF, 0})
        s.PutInt32(v);
    s.PutInt32(0);
    s.Rewind();
    auto target = Make(kFullFile);
    target->Configure(2, 2, 2, 2, 2);
    DebugCapture capture;
    ASSERT_TRUE(target->Load(s, spSAVE_VERSION, false));
    EXPECT_EQ(Levels(*target), (IntVector{2, 2, 1, 2, 0}));
    EXPECT_EQ(Count(capture.Text(), "outside 0..2"), 3u);
    // The saved count of 0 slots wins over the 2 places of fridge level 0.
    EXPECT_EQ(target->GetFridge().GetSlotCount(), 0);

    // An oversized fridge count refuses the whole section.
    krTestMemoryStream big;
    for (std::int32_t v : {0, 0, 0, 0, 0})
        big.PutInt32(v);
    // The five levels before the count are valid, yet they must not be applied once the fridge is
    // refused.
    big.PutInt32(spFridge::kMaxSlots + 1);
    big.Rewind();
    EXPECT_FALSE(target->Load(big, spSAVE_VERSION, false));
    EXPECT_EQ(Levels(*target), (IntVector{2, 2, 1, 2, 0}));
}

} // namespace
