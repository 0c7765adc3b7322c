// The game's shipped genetics data: it loads without a report, its store
// dinosaurs have phenotypes that fit their species, and its generator
// rebuilds it byte for byte.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "saGeneticsTestSupport.h"

namespace {

namespace fs = std::filesystem;

using GeneticsDataTest = saGeneticsTest;

const char* const kDictionary = "DATA\\Design\\Genotype\\Simu_trans.dic";
const char* const kActions = "DATA\\Design\\Actions.bad";
const char* const kConstants = "DATA\\Design\\Genotype\\TranslatorConstants.ini";
const char* const kProportions = "DATA\\Design\\Genotype\\Proportion.dat";
const char* const kSpecies[] = {"Compy", "Raptor", "Rex", "Trike", "Stego", "Brachio", "Mimus", "Anky"};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(GeneticsDataTest, ShippedDataLoadsAndItsDinosaursMakeSense)
{
    DebugCapture capture;
    saSimuGenotypeTranslator translator(kDictionary, kActions, kConstants, kProportions);
    EXPECT_TRUE(translator.IsDictionaryComplete());
    ASSERT_EQ(translator.GetActionTables().size(), 5u);
    const float block[16] = {50.0f, 100.0f, 200.0f, 400.0f};
    translator.SetGeneralParameterBlock(block);

    std::map<std::string, saPhenotype> dinos;
    for (const char* name : kSpecies) {
        saGenotype g;
        g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + name + ".gen").c_str());
        saPhenotype p;
        translator.ComputePhenotype(g, p);
        saVisitorAppeal appeal(4.0f);
        translator.ComputeAppeal(g, p, appeal);
        dinos[name] = p;
        if (std::getenv("TAVO_PRINT_PHENOTYPES"))
            std::printf("%-8s len %4d wid %3d hgt %4d wgt %5d cat %d fam %d quad %d walk %5.2f run %5.2f per %3d "
                        "int %3d bea %3d agi %3d eag %3d att %3d/%3d/%3d/%3d/%3d arm %3d agg %3d sta %3d cou %3d "
                        "vis %3d conv %3d rar %2d price %5d hp %4d reg %3d def %3d | %5.1f %5.1f %5.1f %5.1f %5.1f\n",
                        name, p.m_Length, p.m_Width, p.m_Height, p.m_Weight, p.m_SizeCategory, p.m_BodyFamily,
                        p.m_Quadruped, p.m_WalkingSpeed, p.m_RunningSpeed, p.m_Perception, p.m_Intelligence, p.m_Beauty,
                        p.m_Agility, p.m_EffectiveAgility, p.m_JawAttack, p.m_HeadChargeAttack, p.m_ArmAttack,
                        p.m_LegAttack, p.m_TailAttack, p.m_Armor, p.m_Aggressivity, p.m_Stamina, p.m_Courage,
                        p.m_Visibility, p.m_Conventionality, p.m_Rarity, p.m_MarketValue, p.m_HitPoints,
                        p.m_Regeneration, p.m_PerceptionDeficit, appeal.m_Scores[0], appeal.m_Scores[1],
                        appeal.m_Scores[2], appeal.m_Scores[3], appeal.m_Scores[4]);
        EXPECT_GT(p.m_Length, 0) << name;
        EXPECT_GT(p.m_WalkingSpeed, 0.0f) << name;
        // Every species runs: a fighter's charge and a flight are runs, and
        // one that cannot run would make them at the lowest speed bound.
        EXPECT_GT(p.m_RunningSpeed, p.m_WalkingSpeed) << name;
        EXPECT_NE(p.m_pActionTable, nullptr) << name;
        EXPECT_GT(p.m_HitPoints, 0) << name;
        // A walk or run cycle (one stride of the animation) lasts about a
        // second: longer cycles hold back the energy, the appeal and the end
        // of every walk.
        {
            saDinosaur dino(p, g, nullptr, appeal);
            const float walk = dino.GetMotion().GetCycleDuration(saACTION_WALK);
            if (std::getenv("TAVO_PRINT_PHENOTYPES"))
                std::printf("%-8s walk cycle %5.2f s, run cycle %5.2f s\n", name, walk,
                            dino.GetMotion().GetCycleDuration(saACTION_RUN));
            EXPECT_GE(walk, 0.5f) << name;
            EXPECT_LE(walk, 2.0f) << name;
            const float run = dino.GetMotion().GetCycleDuration(saACTION_RUN);
            EXPECT_GE(run, 0.4f) << name;
            EXPECT_LT(run, walk * 1.5f) << name;
        }
    }
    EXPECT_EQ(capture.Text(), "");

    // Diets.
    for (const char* meatEater : {"Compy", "Raptor", "Rex"})
        EXPECT_EQ(dinos[meatEater].m_Diet, 1) << meatEater;
    for (const char* planEater : {"Trike", "Stego", "Brachio", "Mimus", "Anky"})
        EXPECT_EQ(dinos[planEater].m_Diet, 0) << planEater;
    // Body plans and sizes.
    EXPECT_EQ(dinos["Compy"].m_SizeCategory, 0);
    EXPECT_EQ(dinos["Raptor"].m_SizeCategory, 1);
    EXPECT_EQ(dinos["Stego"].m_SizeCategory, 2);
    EXPECT_EQ(dinos["Rex"].m_SizeCategory, 3);
    EXPECT_EQ(dinos["Brachio"].m_SizeCategory, 3);
    // Body families: 0 the high quadruped (the long neck, the largest), 1
    // the light quadruped (horned and plated), 2 the large biped, 3 the
    // small biped, 4 the low quadruped. The family sets the effects' and
    // sounds' reference size and hearing range.
    const std::pair<const char*, std::int32_t> kFamilies[] = {{"Brachio", 0}, {"Trike", 1},  {"Stego", 1}, {"Rex", 2},
                                                              {"Compy", 3},   {"Raptor", 3}, {"Mimus", 3}, {"Anky", 4}};
    for (const auto& [name, family] : kFamilies)
        EXPECT_EQ(dinos[name].m_BodyFamily, family) << name;
    EXPECT_EQ(dinos["Trike"].m_Quadruped, 1);
    EXPECT_EQ(dinos["Brachio"].m_Quadruped, 1);
    // The Anky is the low quadruped (its own animations and effects); its
    // actions last, cost, carry it and please as the horned and plated
    // quadrupeds' do.
    EXPECT_EQ(dinos["Anky"].m_Quadruped, 1);
    {
        const saActionTable& low = translator.GetActionTables()[4];
        const saActionTable& heavy = translator.GetActionTables()[1];
        EXPECT_EQ(low.m_Header[2], heavy.m_Header[2]);
        for (int a = 0; a < saACTION_COUNT; ++a) {
            EXPECT_EQ(low.m_Move[a].m_Forward, heavy.m_Move[a].m_Forward) << g_ActionNames[a];
            EXPECT_EQ(low.m_Move[a].m_Side, heavy.m_Move[a].m_Side) << g_ActionNames[a];
            EXPECT_EQ(low.m_Duration[a], heavy.m_Duration[a]) << g_ActionNames[a];
            EXPECT_EQ(low.m_Energy[a], heavy.m_Energy[a]) << g_ActionNames[a];
            for (int n = 0; n < 5; ++n)
                EXPECT_EQ(low.m_Needs[a][n], heavy.m_Needs[a][n]) << g_ActionNames[a];
        }
    }
    EXPECT_EQ(dinos["Mimus"].m_Quadruped, 0);
    EXPECT_GT(dinos["Brachio"].m_Weight, dinos["Rex"].m_Weight);
    EXPECT_GT(dinos["Rex"].m_Weight, dinos["Raptor"].m_Weight);
    EXPECT_GT(dinos["Raptor"].m_Weight, dinos["Compy"].m_Weight);
    // Speeds: the ornithomimid is the fastest.
    for (const auto& [name, p] : dinos) {
        if (name != "Mimus") {
            EXPECT_GT(dinos["Mimus"].m_RunningSpeed, p.m_RunningSpeed) << name;
        }
    }
    // Weapons and decorations.
    EXPECT_GT(dinos["Trike"].m_HeadChargeAttack, 50);
    EXPECT_GT(dinos["Trike"].m_Decorations[0], 0);
    EXPECT_GT(dinos["Stego"].m_Decorations[6], 0);
    EXPECT_GT(dinos["Anky"].m_Decorations[17], 0);
    EXPECT_GT(dinos["Anky"].m_Armor, dinos["Raptor"].m_Armor);
    EXPECT_GT(dinos["Rex"].m_JawAttack, dinos["Stego"].m_JawAttack);
    EXPECT_GT(dinos["Raptor"].m_LegAttack, 0);
    // Prices follow rarity.
    EXPECT_GT(dinos["Rex"].m_MarketValue, dinos["Raptor"].m_MarketValue);
    EXPECT_GT(dinos["Raptor"].m_MarketValue, dinos["Compy"].m_MarketValue);
}

// A player breeds, mutates and clones dinosaurs from the store's species, so
// any two alleles of the store's species can meet in every gene. The
// laboratory's and the dinosaur panel's bars show an attack out of 100; the
// bounds let an attack reach beyond only under an effect (a fighter the
// judge roused). So no dinosaur's own attack may pass 100: not a large
// species' weapon on a sauropod's trunk, which scales it up, nor with the
// horns, spikes and clubs of any decoration.
// Nothing the store sells or the laboratory makes is worth more than it
// cost, for a dinosaur sells back for its worth times the park's sell-back
// factor, which may be 1: every store line of the free game, the store's
// reload and every mission asks at least the worth of its dinosaur, and an
// egg of the rarest alleles in every gene is worth less than a breeding and
// a cloning.
TEST_F(GeneticsDataTest, NoStoreLineOrLaboratoryEggIsWorthMoreThanItCosts)
{
    DebugCapture capture;
    saSimuGenotypeTranslator translator(kDictionary, kActions, kConstants, kProportions);
    const float block[16] = {50.0f, 100.0f, 200.0f, 400.0f};
    translator.SetGeneralParameterBlock(block);
    const auto worth = [&translator](const std::string& file) {
        saGenotype g;
        g.LoadFile(("DATA\\Design\\Scenario\\Genotype\\" + file).c_str());
        saPhenotype p;
        translator.ComputePhenotype(g, p);
        return p.m_MarketValue;
    };
    int lines = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator("data/design/scenario")) {
        if (entry.path().extension() != ".ini")
            continue;
        std::istringstream text(ReadAll(entry.path()));
        for (std::string line; std::getline(text, line);) {
            if (line.rfind("DinoStore", 0) != 0 || line.find('=') == std::string::npos)
                continue;
            std::istringstream words(line.substr(line.find('=') + 1));
            std::string name, file;
            std::int32_t price = 0;
            while (words >> name >> price >> file) {
                ++lines;
                EXPECT_GE(price, worth(file)) << entry.path().string() << ": " << name << " at " << price;
            }
        }
    }
    EXPECT_GT(lines, 8) << "no store line found";

    std::int32_t rarest = 0;
    for (const char* name : kSpecies)
        rarest = std::max(rarest, worth(std::string(name) + ".gen"));
    ASSERT_GT(rarest, 0);
    const std::string lab = ReadAll("data/design/laboratory/laboratory.ini");
    for (const char* key : {"Breed = ", "Cloning = "}) {
        const std::size_t at = lab.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_LT(rarest, std::atoi(lab.c_str() + at + std::strlen(key))) << "an egg is worth more than " << key;
    }
}

TEST_F(GeneticsDataTest, NoBredDinosaurHasAnAttackBeyondTheBars)
{
    saSimuGenotypeTranslator translator(kDictionary, kActions, kConstants, kProportions);
    const float block[16] = {50.0f, 100.0f, 200.0f, 400.0f};
    translator.SetGeneralParameterBlock(block);
    const auto alleles = static_cast<std::int32_t>(std::size(kSpecies));
    saGenotype g;
    g.LoadFile("DATA\\Design\\Scenario\\Genotype\\Stego.gen");
    const char* const attackNames[5] = {"jaw", "head charge", "arm", "leg", "tail"};
    std::int32_t highest[5] = {};
    std::string where[5];
    // Each attack depends on its part's gene and on the trunk (the part's
    // scale); one pair in the head, arm-leg and tail genes at a time covers
    // every attack. The decorations take the rows of one allele or another's.
    for (std::int32_t body = 0; body < alleles * alleles; ++body)
        for (std::int32_t part = 0; part < alleles * alleles; ++part)
            for (std::int32_t decoration = 0; decoration < alleles * alleles; ++decoration) {
                g.Set(saGENE_BODY, body / alleles, body % alleles);
                for (int gene : {saGENE_HEAD, saGENE_ARMLEG, saGENE_TAIL})
                    g.Set(gene, part / alleles, part % alleles);
                for (int gene : {saGENE_HDDI, saGENE_BDDI, saGENE_TDDI})
                    g.Set(gene, decoration / alleles, decoration / alleles);
                for (int gene : {saGENE_HDTY, saGENE_BDTY, saGENE_TDTY})
                    g.Set(gene, decoration % alleles, decoration % alleles);
                saPhenotype p;
                translator.ComputePhenotype(g, p);
                const std::int32_t attacks[5] = {p.m_JawAttack, p.m_HeadChargeAttack, p.m_ArmAttack, p.m_LegAttack,
                                                 p.m_TailAttack};
                for (int a = 0; a < 5; ++a)
                    if (attacks[a] > highest[a]) {
                        highest[a] = attacks[a];
                        where[a] = std::string("body ") + kSpecies[body / alleles] + "/" + kSpecies[body % alleles] +
                                   ", part " + kSpecies[part / alleles] + "/" + kSpecies[part % alleles] +
                                   ", decorations of " + kSpecies[decoration / alleles] + "/" +
                                   kSpecies[decoration % alleles];
                    }
            }
    for (int a = 0; a < 5; ++a) {
        if (std::getenv("TAVO_PRINT_PHENOTYPES"))
            std::printf("%-11s highest %3d (%s)\n", attackNames[a], highest[a], where[a].c_str());
        EXPECT_LE(highest[a], 100) << attackNames[a] << " attack " << highest[a] << " with " << where[a];
    }
}

TEST_F(GeneticsDataTest, RegeneratingTheGeneticsDataGivesTheSameBytes)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    if (!tools)
        GTEST_FAIL() << "TAVO_TOOLS_DIR is not set";
    const fs::path out = Scratch() / "design";
    const std::string command =
        std::string("\"") + tools + "/geneticsgen\" tools/geneticsgen/source \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const std::string rel = fs::relative(entry.path(), out).generic_string();
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(fs::path("data/design") / rel)) << rel;
        ++files;
    }
    EXPECT_EQ(files, 4 + 8);
    // No genotype file is left over from older sources.
    for (const auto& entry : fs::directory_iterator("data/design/scenario/genotype"))
        EXPECT_TRUE(fs::exists(out / "scenario/genotype" / entry.path().filename())) << entry.path();
}

} // namespace
