// Missions: reading the mission document, setting a real park up for it and
// the periodic check with its outcomes; and the visitor profiles of the
// committed missions.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/Scenario/snoMission.h"
#include "APPLI/Scenario/snoScenarioTestSupport.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saVisitor.h"

namespace {

using snotest::ScenarioTest;
using snotest::Warnings;

const char* const kFullMission = R"(; every section of a mission
[BRIEFING]
Title = &T
DescriptionText = &D
HintText = &H

[OBJECTIVES]
Objective1_Desc = &O1
Objective1 = treasury 100 1
Objective2_Desc = &O2
Objective2 = employees - 1

[CONTEXT]
Budget = 500
BudgetMedium = 300
BudgetHard = 100
SellBackFactor = 0.5
SellBackFactorMedium = 0.25

[PROFILES]
VisProfiles = surfer 3 30 parent 2
VisProfilesMedium = parent 5 50

[BUILDINGS]
Buildings0 = Restaurant
Buildings9 = Entrance   Stand

[FEATURES]
Features3 = Cage

[FOODSOURCES]
FoodSources0 = Grass
FoodSources1 = Meat
FoodSources2 = Fish

[SHOWS]
Shows0 = race01
Shows4 = fight01

[SELLING]
Road = 0
Fence = 2
Dinosaur = 0

[DINOSTORE]
DinoStore0 = Big_Horn 1200 Trike.gen Rex 5000 Rex.gen Half 10
DinoStore3 = Spiky 900 Stego.gen

[FRIDGE]
Eggs0 = First Compy.gen Second Mimus.gen Third
Eggs1 = Third Anky.gen Fourth Raptor.gen Fifth Brachio.gen

[LABORATORY]
Reproduction = 1
Modification = 2
Cloning = 0
Mutation = 1
Fridge = 1

[INTERFACE]
Laboratory = 0
Fence = 0
EggSale = 2
)";

class snoMissionTest : public ScenarioTest {
protected:
    pwdDesignDataBase& Design() { return *m_pWorld->GetDesignDataBase(); }
    template <class Array>
    static std::vector<std::string> AvailableNames(const Array& records)
    {
        std::vector<std::string> names;
        for (int i = 0; i < records.size(); ++i)
            if (records[i].m_Available)
                names.emplace_back(records[i].m_Name.GetText());
        return names;
    }
    spFinance& Finance() { return Park().GetFinance(); }
    // Runs checks of one second until the mission leaves "running".
    void RunFor(snoMission& mission, float seconds)
    {
        for (float t = 0.0f; t < seconds && mission.GetResult() == snoMission::kRunning; t += 1.0f)
            mission.Check(1.0f);
    }
};

TEST_F(snoMissionTest, LoadWithSetUpConfiguresThePark)
{
    const std::string folder = WriteMission("full", kFullMission);
    Finance().m_Balance = 1000;
    snoMission mission(&m_Park, 0);
    EXPECT_EQ(mission.GetResult(), snoMission::kIdle);
    mission.Load(folder.c_str(), "full", true);
    ASSERT_EQ(Warnings().size(), 1u); // the egg for which the fridge has no room

    EXPECT_STREQ(mission.GetTitle().GetText(), "&T");
    EXPECT_STREQ(mission.GetHint().GetText(), "&H");
    EXPECT_EQ(mission.GetObjectiveCount(), 2u);
    EXPECT_EQ(mission.GetObjective(0).GetKeywordId(), 0);
    EXPECT_FALSE(mission.GetObjective(2).IsDefined());
    EXPECT_EQ(mission.GetBankruptObjective().GetKeywordId(), 32);
    const std::vector<std::string> panel = {"panel clear", "briefing &T|&D|&H", "row &O1", "row &O2"};
    EXPECT_EQ(std::vector<std::string>(m_Park.m_Log.begin(), m_Park.m_Log.begin() + 4), panel);
    // Interface flags in the order show, fence, laboratory, building,
    // infrastructure, purchase, egg sale; booleans are the lowest bit.
    EXPECT_EQ(m_Park.m_Log.back(), "interface 1001110");

    EXPECT_EQ(Finance().m_Balance, 1500);
    EXPECT_FLOAT_EQ(Finance().m_SellBackFactor, 0.5f);

    // The complete triple only: "parent 2" is cut short.
    ASSERT_EQ(m_pSim->GetProfiles()->GetCount(), 1);
    EXPECT_EQ(m_pSim->GetProfiles()->m_Records[0], Design().m_VisitorTypes[0].GetKey());
    EXPECT_EQ(m_pSim->GetProfiles()->m_BaseWeights[0], 3);
    EXPECT_EQ(m_pSim->GetProfiles()->m_Maximums[0], 30);

    EXPECT_EQ(AvailableNames(Design().m_Buildings), (std::vector<std::string>{"Restaurant", "Stand", "Entrance"}));
    EXPECT_EQ(AvailableNames(Design().m_Features), (std::vector<std::string>{"Cage"}));
    EXPECT_EQ(AvailableNames(Design().m_FoodSources), (std::vector<std::string>{"Grass", "Meat"}));
    ASSERT_EQ(m_pWorld->GetShowDataBase()->GetCount(), 2);
    const std::uint8_t selling[6] = {0, 1, 0, 1, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Design().m_SellingFlags[i], selling[i]) << i;

    spDinosaurStore& store = *m_pSim->GetStore();
    ASSERT_EQ(store.GetEntryCount(), 3);
    EXPECT_EQ(snotest::Narrow(store.GetEntry(0)->m_DisplayName), "Big Horn");
    EXPECT_EQ(store.GetEntry(0)->m_Price, 1200);
    EXPECT_STREQ(store.GetEntry(0)->m_DescriptionKey.GetText(), "&Trike_description");
    EXPECT_STREQ(store.GetEntry(1)->m_DescriptionKey.GetText(), "&Rex_description");
    EXPECT_EQ(snotest::Narrow(store.GetEntry(2)->m_DisplayName), "Spiky");

    // The five eggs go into the new park's fridge of eight slots; fridge
    // level 1 then cuts it to four, and the fifth egg is lost with a report.
    spLaboratory& lab = *m_pSim->GetLaboratory();
    EXPECT_EQ(lab.GetLevel(0), 1);
    EXPECT_EQ(lab.GetLevel(1), 2);
    const spFridge& fridge = lab.GetFridge();
    ASSERT_EQ(fridge.GetSlotCount(), 4);
    const char* eggs[] = {"First", "Second", "Third", "Fourth"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(fridge.GetSlot(i)->m_Free);
        EXPECT_STREQ(fridge.GetSlot(i)->m_Name.GetText(), eggs[i]);
    }
    EXPECT_TRUE(Warned("Fifth"));
}

TEST_F(snoMissionTest, TheDifficultyPicksItsOwnKeys)
{
    const std::string folder = WriteMission("full", kFullMission);
    snoMission medium(&m_Park, 1);
    medium.Load(folder.c_str(), "full", true);
    EXPECT_EQ(Finance().m_Balance, 300);
    EXPECT_FLOAT_EQ(Finance().m_SellBackFactor, 0.25f);
    ASSERT_EQ(m_pSim->GetProfiles()->GetCount(), 1);
    EXPECT_EQ(m_pSim->GetProfiles()->m_Records[0], Design().m_VisitorTypes[2].GetKey());

    // Hard has its budget but no factor: the factor's default, and no
    // profiles of its own. A second mission adds its budget to what is left.
    snoMission hard(&m_Park, 2);
    hard.Load(folder.c_str(), "full", true);
    EXPECT_EQ(Finance().m_Balance, 400);
    EXPECT_FLOAT_EQ(Finance().m_SellBackFactor, 1.0f);
    EXPECT_EQ(m_pSim->GetProfiles()->GetCount(), 1);
}

// Every profile a mission names is added to those in play, a second one of
// a kind and one an earlier mission named too. The park keeps averages for
// six profiles: a profile past them is reported and left out, and the six
// in play keep their weights.
TEST_F(snoMissionTest, EveryProfileNamedIsAddedUntilTheParkHasSix)
{
    const std::string first =
        WriteMission("first", "[PROFILES]\nVisProfiles = parent 20 50 parent 5 10 surfer 15 30\n");
    const std::string second =
        WriteMission("second", "[PROFILES]\nVisProfiles = parent 7 70 enfant 20 50 riche 10 10 retraite 1 1\n");
    snoMission mission(&m_Park, 0);
    mission.Load(first.c_str(), "first", true);
    EXPECT_TRUE(Warnings().empty());
    const spVisitorProfileTable& table = *m_pSim->GetProfiles();
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.m_Records[0], Design().m_VisitorTypes[2].GetKey());
    EXPECT_EQ(table.m_Records[1], Design().m_VisitorTypes[2].GetKey());
    EXPECT_EQ(table.m_BaseWeights[1], 5);
    EXPECT_EQ(table.m_Maximums[1], 10);

    mission.Clear();
    mission.Load(second.c_str(), "second", true);
    ASSERT_EQ(table.GetCount(), spAVERAGE_PROFILES);
    const std::int32_t weights[] = {20, 5, 15, 7, 20, 10};
    const std::int32_t maximums[] = {50, 10, 30, 70, 50, 10};
    for (int i = 0; i < spAVERAGE_PROFILES; ++i) {
        EXPECT_EQ(table.m_BaseWeights[static_cast<std::size_t>(i)], weights[i]) << i;
        EXPECT_EQ(table.m_Maximums[static_cast<std::size_t>(i)], maximums[i]) << i;
    }
    EXPECT_EQ(Warnings().size(), 1u);
    EXPECT_TRUE(Warned("retraite"));
}

// The mission's eggs go into the fridge as it was before the mission; the
// laboratory's fridge level then sizes it, and an egg in a slot at or past
// the new size is lost. The mission stores five eggs and asks for four slots.
TEST_F(snoMissionTest, TheEggsGoIntoTheFridgeBeforeTheLaboratorySizesIt)
{
    struct Case {
        const char* what;
        std::int32_t slotsBefore;
        const char* kept;     // the player's egg in slot 0, or none
        const char* slots[4]; // the names after the set-up (null: free)
        const char* lost[3];
    };
    const Case cases[] = {
        {"a new park's fridge of eight", 8, nullptr, {"First", "Second", "Third", "Fourth"}, {"Fifth"}},
        {"a fridge of two from an earlier mission", 2, nullptr, {"First", "Second"}, {"Third", "Fourth", "Fifth"}},
        {"a player's egg already in", 8, "Mine", {"Mine", "First", "Second", "Third"}, {"Fourth", "Fifth"}},
    };
    const std::string folder = WriteMission("full", kFullMission);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spFridge& fridge = m_pSim->GetLaboratory()->GetFridge();
        fridge.Resize(0);
        fridge.Resize(c.slotsBefore);
        if (c.kept)
            fridge.StoreEgg(saGenotype(), c.kept);
        Warnings().clear();
        snoMission mission(&m_Park, 0);
        mission.Load(folder.c_str(), "full", true);
        ASSERT_EQ(fridge.GetSlotCount(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fridge.GetSlot(i)->m_Free, c.slots[i] ? 0 : 1);
            if (c.slots[i]) {
                EXPECT_STREQ(fridge.GetSlot(i)->m_Name.GetText(), c.slots[i]);
            }
        }
        std::size_t lost = 0;
        for (const char* name : c.lost) {
            if (!name)
                continue;
            EXPECT_TRUE(Warned(name)) << name;
            ++lost;
        }
        EXPECT_EQ(Warnings().size(), lost);
    }
}

TEST_F(snoMissionTest, WithoutSetUpOnlyBriefingObjectivesAndInterfaceAreRead)
{
    const std::string folder = WriteMission("full", kFullMission);
    Finance().m_Balance = 1000;
    snoMission mission(&m_Park, 0);
    mission.Load(folder.c_str(), "full", false);
    EXPECT_EQ(mission.GetObjectiveCount(), 2u);
    EXPECT_EQ(Finance().m_Balance, 1000);
    EXPECT_EQ(m_pSim->GetProfiles()->GetCount(), 0);
    EXPECT_EQ(m_Park.m_Log.back(), "interface 1001110");
}

TEST_F(snoMissionTest, AMissingDocumentGivesDefaultsWithAReport)
{
    Finance().m_Balance = 700;
    snoMission mission(&m_Park, 0);
    mission.Load((Scratch().string() + "/").c_str(), "nowhere", true);
    EXPECT_TRUE(Warned("nowhere"));
    EXPECT_EQ(mission.GetObjectiveCount(), 0u);
    EXPECT_EQ(Finance().m_Balance, 700);
    EXPECT_TRUE(AvailableNames(Design().m_Buildings).empty());
    EXPECT_EQ(m_Park.m_Log.back(), "interface 1111111");
}

TEST_F(snoMissionTest, AGapInTheSlotsLightsTheRowOfTheSlot)
{
    const std::string folder =
        WriteMission("gap", "[OBJECTIVES]\nObjective3_Desc = &THREE\nObjective3 = treasury 10 1\n"
                            "Objective5_Desc = &FIVE\nObjective5 = treasury 100 1\n"
                            "Objective4 = treasury 0 1\n");
    snoMission mission(&m_Park, 0);
    mission.Load(folder.c_str(), "gap", false);
    EXPECT_EQ(mission.GetObjectiveCount(), 2u);
    EXPECT_FALSE(mission.GetObjective(3).IsDefined());
    EXPECT_EQ(m_Park.m_Rows, (std::vector<std::string>{"&THREE", "&FIVE"}));
    mission.Begin();
    Finance().m_Balance = 50;
    RunFor(mission, 6.0f);
    EXPECT_TRUE(m_Park.Logged("met 0"));
    EXPECT_FALSE(m_Park.Logged("met 2"));
    Finance().m_Balance = 5;
    RunFor(mission, 6.0f);
    EXPECT_TRUE(m_Park.Logged("unmet 0"));
}

TEST_F(snoMissionTest, BeginOpensThePanelOnlyWithObjectives)
{
    snoMission empty(&m_Park, 0);
    empty.Begin();
    EXPECT_EQ(empty.GetResult(), snoMission::kRunning);
    EXPECT_EQ(m_Park.m_Log, (std::vector<std::string>{"neutral"}));

    const std::string folder = WriteMission("full", kFullMission);
    snoMission mission(&m_Park, 0);
    mission.Load(folder.c_str(), "full", false);
    m_Park.m_Log.clear();
    mission.Begin();
    EXPECT_EQ(m_Park.m_Log, (std::vector<std::string>{"neutral", "panel 6"}));
}

TEST_F(snoMissionTest, ChecksRunOnlyAfterFiveSecondsAndEndInSuccess)
{
    const std::string folder = WriteMission("full", kFullMission);
    snoMission mission(&m_Park, 0);
    mission.Load(folder.c_str(), "full", false);
    mission.Check(100.0f);
    EXPECT_EQ(mission.GetObjective(0).GetState(), snoObjective::kPending); // not running yet

    mission.Begin();
    Finance().m_Balance = 100;
    m_Park.m_Log.clear();
    mission.Check(5.0f);
    EXPECT_EQ(mission.GetObjective(0).GetState(), snoObjective::kPending);
    mission.Check(0.5f);
    EXPECT_EQ(mission.GetObjective(0).GetState(), snoObjective::kMet);
    EXPECT_TRUE(mission.IsNewlyMet());
    EXPECT_FALSE(mission.IsAllMet());
    EXPECT_EQ(m_Park.m_Log, (std::vector<std::string>{"met 0", "sound warning"}));
    EXPECT_EQ(mission.GetResult(), snoMission::kRunning);

    AddEmployee("Keeper");
    Finance().m_Balance = 100; // the keeper's first salary was paid
    m_Park.m_Log.clear();
    RunFor(mission, 6.0f);
    EXPECT_TRUE(mission.IsAllMet());
    EXPECT_EQ(mission.GetResult(), snoMission::kOutcomeShown);
    EXPECT_EQ(m_Park.m_Log, (std::vector<std::string>{"met 1", "sound success", "neutral", "outcome done"}));
    mission.Check(10.0f); // the panel is up: no more checks
    m_Park.ClosePanel();
    EXPECT_EQ(mission.GetResult(), snoMission::kSucceeded);
}

TEST_F(snoMissionTest, AFailedObjectiveOrBankruptcyEndsInFailure)
{
    const std::string folder = WriteMission("m", "[OBJECTIVES]\nObjective1_Desc = &A\nObjective1 = treasury 100 0\n");
    snoMission mission(&m_Park, 0);
    mission.Load(folder.c_str(), "m", false);
    mission.Begin();
    m_Park.m_Log.clear();
    RunFor(mission, 6.0f);
    EXPECT_TRUE(mission.HasFailed());
    EXPECT_EQ(m_Park.m_Log, (std::vector<std::string>{"sound fail", "neutral", "outcome failed"}));
    m_Park.ClosePanel();
    EXPECT_EQ(mission.GetResult(), snoMission::kFailed);

    // Without objectives only bankruptcy ends the mission.
    const std::string empty = WriteMission("empty", "; nothing\n");
    snoMission free(&m_Park, 0);
    free.Load(empty.c_str(), "empty", false);
    free.Begin();
    RunFor(free, 20.0f);
    EXPECT_EQ(free.GetResult(), snoMission::kRunning);
    Finance().m_Bankrupt = 1;
    RunFor(free, 6.0f);
    EXPECT_EQ(free.GetResult(), snoMission::kOutcomeShown);
    EXPECT_TRUE(free.HasFailed());
}

TEST_F(snoMissionTest, TheForcedWinBeatsAFailureOfTheSameCheck)
{
    const std::string folder = WriteMission("m", "[OBJECTIVES]\nObjective1_Desc = &A\nObjective1 = treasury 100 0\n");
    snoMission mission(&m_Park, 0);
    mission.Load(folder.c_str(), "m", false);
    mission.Begin();
    mission.ForceWin();
    m_Park.m_Log.clear();
    RunFor(mission, 6.0f);
    EXPECT_EQ(mission.GetObjective(0).GetState(), snoObjective::kFailed);
    EXPECT_FALSE(mission.HasFailed());
    EXPECT_FALSE(mission.IsForcedWin());
    EXPECT_EQ(m_Park.m_Log, (std::vector<std::string>{"sound success", "neutral", "outcome done"}));
}

TEST_F(snoMissionTest, ClearEmptiesTheMissionForTheNext)
{
    const std::string folder = WriteMission("full", kFullMission);
    snoMission mission(&m_Park, 0);
    mission.Load(folder.c_str(), "full", false);
    mission.Begin();
    mission.Clear();
    EXPECT_EQ(mission.GetResult(), snoMission::kIdle);
    EXPECT_EQ(mission.GetObjectiveCount(), 0u);
    EXPECT_TRUE(mission.GetTitle().IsEmpty());
    EXPECT_EQ(mission.GetObjective(0).GetState(), snoObjective::kUndefined);
    EXPECT_EQ(mission.GetBankruptObjective().GetState(), snoObjective::kUndefined);
    EXPECT_TRUE(m_Park.m_Rows.empty());
}

TEST_F(snoMissionTest, ReloadStoreReplacesTheOfferAndUnlimitsTheStock)
{
    const std::string folder = WriteMission("market", "[DINOSTORE]\nDinoStore1 = A 1 Trike.gen B 2 ../Rex.gen\n");
    m_pSim->GetStore()->AddEntry("Old", 5, "Stego.gen");
    m_pSim->GetStore()->SetUnlimitedStock(false);
    snoMission mission(&m_Park, 0);
    mission.ReloadStore(folder.c_str(), "market");
    ASSERT_EQ(m_pSim->GetStore()->GetEntryCount(), 1); // the path outside the folder is refused
    EXPECT_EQ(snotest::Narrow(m_pSim->GetStore()->GetEntry(0)->m_DisplayName), "A");
    EXPECT_TRUE(m_pSim->GetStore()->IsUnlimitedStock());
}

TEST_F(snoMissionTest, TheGamesStoreNamesReachABoughtDinosaurWhole)
{
    // A bought dinosaur takes its store name cut to ten characters, then a
    // number: every name the game's own missions sell fits whole.
    int entries = 0;
    snoMission mission(&m_Park, 0);
    for (const auto& file : std::filesystem::recursive_directory_iterator("data/design/scenario")) {
        if (file.path().extension() != ".ini")
            continue;
        mission.ReloadStore((file.path().parent_path().string() + "/").c_str(), file.path().stem().string().c_str());
        for (int i = 0; i < m_pSim->GetStore()->GetEntryCount(); ++i, ++entries)
            EXPECT_LE(m_pSim->GetStore()->GetEntry(i)->m_DisplayName.GetLength(), 10)
                << file.path() << ": " << snotest::Narrow(m_pSim->GetStore()->GetEntry(i)->m_DisplayName);
    }
    EXPECT_GE(entries, 8);
}

// The visitor profiles the committed missions put in play: each campaign
// names a profile once and stays within the six the park keeps averages
// for, and for every profile of every mission and difficulty the park's
// rating (its visitors' average fun) brings the visitors: the better rated,
// the more arrive, from the first visitor on.
constexpr const char* kCommittedScenario = "data/design/scenario/";

class snoProfileDataTest : public ScenarioTest {
protected:
    void LoadMission(const std::string& folder, const std::string& name, int difficulty)
    {
        Warnings().clear();
        snoMission mission(&m_Park, difficulty);
        mission.Load(folder.c_str(), name.c_str(), true);
        EXPECT_TRUE(Warnings().empty()) << folder << name << ": " << Warnings().front();
    }
    // The park after the missions: an entrance on a road and a restaurant
    // (room for 61 visitors), and no visitor.
    void OpenThePark()
    {
        AddRoad(470, 496, 560, 496);
        AddRoad(470, 503, 560, 503);
        AddBuilding(500, 503, 0, "Entrance");
        AddBuilding(480, 507, 0, "Restaurant");
        ASSERT_TRUE(Park().GetEntrance()->m_RoadConnected);
    }
    // Arrivals of the profile queued over the attempts, with one visitor of
    // the profile in the park rated at the fun given (none for a fun < 0).
    int Arrivals(std::int32_t profile, std::int32_t fun, int attempts)
    {
        while (!Park().m_Visitors.empty())
            m_pSim->RemoveVisitor(Park().m_Visitors.back());
        if (fun >= 0)
            AddVisitor(profile)->m_Needs[saVISITOR_FUN] = fun;
        port::srand(11);
        int arrivals = 0;
        for (int i = 0; i < attempts; ++i) {
            Park().m_Arrivals.clear();
            Park().GenerateArrivals(5.01f);
            for (std::int32_t p : Park().m_Arrivals)
                arrivals += p == profile;
        }
        Park().m_Arrivals.clear();
        return arrivals;
    }
    // Every profile in play: an empty park gets its first visitor, and
    // arrivals rise with the rating from a disappointed 20 through the 39
    // new visitors bring to a delighted 95.
    void CheckArrivalsRiseWithTheRating(const std::string& where)
    {
        const spVisitorProfileTable& table = *m_pSim->GetProfiles();
        for (int profile = 0; profile < table.GetCount(); ++profile) {
            SCOPED_TRACE(where + " profile " + std::to_string(profile));
            EXPECT_GT(Arrivals(profile, -1, 1000), 0) << "no first visitor";
            int last = -1;
            for (std::int32_t fun : {20, 39, 70, 95}) {
                const int arrivals = Arrivals(profile, fun, 3000);
                EXPECT_GT(arrivals, last) << "rated " << fun;
                last = arrivals;
            }
        }
    }
};

TEST_F(snoProfileDataTest, EachCampaignNamesAProfileOnceAndArrivalsFollowTheRating)
{
    snoCampaignDataBase campaigns;
    campaigns.Load(kCommittedScenario, (Scratch().string() + "/").c_str());
    ASSERT_GT(campaigns.GetCampaignCount(), 0);
    for (int c = 0; c < campaigns.GetCampaignCount(); ++c) {
        const snoCampaign& campaign = *campaigns.GetCampaign(c);
        NewPark();
        for (const krString& name : campaign.GetMissionList()) {
            LoadMission(campaign.GetFolder().GetText(), name.GetText(), 0);
            const spVisitorProfileTable& table = *m_pSim->GetProfiles();
            const std::set<const pwdVisitorData*> kinds(table.m_Records.begin(), table.m_Records.end());
            EXPECT_EQ(kinds.size(), static_cast<std::size_t>(table.GetCount()))
                << campaign.GetFolder().GetText() << name.GetText() << " names a profile in play again";
            EXPECT_LE(table.GetCount(), spAVERAGE_PROFILES);
        }
        OpenThePark();
        CheckArrivalsRiseWithTheRating(campaign.GetFolder().GetText());
    }
}

TEST_F(snoProfileDataTest, TheFreeGamesArrivalsFollowTheRatingAtEveryDifficulty)
{
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        NewPark();
        LoadMission(kCommittedScenario, "FreeGame", difficulty);
        ASSERT_GT(m_pSim->GetProfiles()->GetCount(), 0);
        OpenThePark();
        CheckArrivalsRiseWithTheRating("free game, difficulty " + std::to_string(difficulty));
    }
}

} // namespace
