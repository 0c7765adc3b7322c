// The campaign manager over a small campaign list of its own: the start
// sequences of a campaign and of the free game, the task after a won or lost
// mission, the cheats and the save block.
#include <string>
#include <vector>

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/Scenario/snoCampaignManager.h"
#include "APPLI/Src/Scenario/snoMission.h"
#include "APPLI/Scenario/snoScenarioTestSupport.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"

namespace {

using snotest::ScenarioTest;
using snotest::Warnings;

// Drives the campaign manager from outside, on documents written to a scratch folder, and judges
// it by its getters, the park's money, store and design data, the warnings and the fake park's
// log. SetUp gives each test a new manager with nothing selected. StartCampaign and WinAndClose
// then bring it to a known mission, so a test holds only the step it is about. The log records
// panels, handlers and lights in call order, so tests clear it just before that step and compare
// what follows. The last tests feed Load hand-built blocks to fix which ones it takes, replaces by
// the free game or refuses.
class snoCampaignManagerTest : public ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        WriteFile("scenario/campaignlist.ini", "// two campaigns\n2\ncampA\ncampB\n");
        // The campaign has a budget and a sell-back factor of its own besides those of its
        // missions, so a test can tell whether the two are added or replaced.
        WriteFile("scenario/campA/campA.ini", "[BRIEFING]\nEndingText = &END_A\n[MISSION]\nMissionList = list.txt\n"
                                              "[CONTEXT]\nBudget = 1000\nSellBackFactor = 0.5\n");
        WriteFile("scenario/campA/list.txt", "// in play order\nm1\nm2\n");
        // With no employees hired this objective stays open, so m1 ends only through the win
        // cheat.
        WriteFile("scenario/campA/m1.ini", "[BRIEFING]\nTitle = &M1\n[OBJECTIVES]\nObjective1_Desc = &O\n"
                                           "Objective1 = employees - 5\n[CONTEXT]\nBudget = 200\n");
        // The balance on reaching m2 is 1230, far below the million, so its first check fails it
        // unless the win cheat is set.
        WriteFile("scenario/campA/m2.ini", "[BRIEFING]\nTitle = &M2\n[OBJECTIVES]\nObjective1_Desc = &O\n"
                                           "Objective1 = treasury 1000000 0\n[CONTEXT]\nBudget = 30\n");
        // none.txt is never written, which leaves campB a valid campaign with no missions.
        WriteFile("scenario/campB/campB.ini", "[MISSION]\nMissionList = none.txt\n");
        WriteFile("scenario/FreeGame.ini", "[BRIEFING]\nTitle = &FREE\n[CONTEXT]\nBudget = 100\nBudgetMedium = 50\n"
                                           "[BUILDINGS]\nBuildings0 = Stand\n[SELLING]\nRoad = 0\n"
                                           "[SHOWS]\nShows0 = race01 team01\n");
        m_Campaigns.Load(((Scratch() / "scenario").string() + "/").c_str(),
                         ((Scratch() / "save").string() + "/").c_str());
        ASSERT_EQ(m_Campaigns.GetCampaignCount(), 2);
        // Only the ending key gets a text, so the log shows whether the manager passes on the text
        // or the bare key.
        AddText("&END_A", u"the end");
        m_pManager = std::make_unique<snoCampaignManager>(&m_Park, &m_Campaigns, &m_GameData);
        m_pManager->SetAutoSaveHandler(&OnAutoSave, &m_Park);
        m_pManager->SetMissionFailedHandler(&OnFailed, &m_Park);
        // Drops any reports from loading the campaigns, so that tests expecting no warnings see
        // only their own.
        Warnings().clear();
    }
    void TearDown() override
    {
        // The manager holds a pointer to the park, so it goes before the base class takes its part
        // of the fixture down.
        m_pManager.reset();
        ScenarioTest::TearDown();
    }
    // Static because the manager takes a plain function with a void* context. The cast back is
    // unchecked, so the context registered in SetUp has to be the fake park itself.
    static void OnAutoSave(void* park) { static_cast<snotest::FakePark*>(park)->Log("auto-save"); }
    static void OnFailed(void* park) { static_cast<snotest::FakePark*>(park)->Log("mission failed"); }

    // The campaign start of the menu: the first mission of campaign c.
    void StartCampaign(int c)
    {
        m_pManager->SelectCampaign(c);
        m_pManager->Start();
        // The -1 stands for no mission played yet and leads to mission 0.
        m_pManager->StartMission(-1, true);
        m_pManager->BeginMission(true);
    }
    // The win cheat, a check, and the player closing the outcome panel.
    void WinAndClose()
    {
        m_pManager->WinMission();
        // A mission checks its objectives only once more than five seconds have passed, so six
        // seconds force exactly the check that sees the cheat.
        m_pManager->Update(6.0f);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(m_pManager->GetMission()->GetResult(), snoMission::kOutcomeShown);
        m_Park.ClosePanel();
        m_Park.m_Log.clear();
        // The manager reacts to the closed panel on its next update, however short. The log was
        // cleared just before, so it then holds this reaction alone.
        m_pManager->Update(0.1f);
    }
    std::int32_t Balance() { return Park().GetFinance().m_Balance; }

    snoCampaignDataBase m_Campaigns;
    gdtGameData m_GameData{krString("data/")};
    std::unique_ptr<snoCampaignManager> m_pManager;
};

TEST_F(snoCampaignManagerTest, ConstructionLeavesEverythingEmpty)
{
    EXPECT_EQ(m_pManager->GetCampaignIndex(), -1);
    EXPECT_EQ(m_pManager->GetMissionIndex(), -1);
    EXPECT_EQ(m_pManager->GetState(), snoCampaignManager::kIdle);
    EXPECT_EQ(m_pManager->GetMission(), nullptr);
    m_pManager->Update(100.0f);
    EXPECT_TRUE(m_Park.m_Log.empty());
}

TEST_F(snoCampaignManagerTest, ACampaignStartsWithItsMoneyAndItsFirstMission)
{
    // Both presets must be overwritten by the start: if the old 77 were kept, the balance would
    // come to 1277.
    m_pSim->GetStore()->SetUnlimitedStock(true);
    Park().GetFinance().m_Balance = 77;
    StartCampaign(0);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(m_pManager->GetCampaignIndex(), 0);
    EXPECT_EQ(m_pManager->GetCampaign(), m_Campaigns.GetCampaign(0));
    EXPECT_EQ(m_pManager->GetMissionIndex(), 0);
    EXPECT_EQ(m_pManager->GetState(), snoCampaignManager::kRunning);
    ASSERT_NE(m_pManager->GetMission(), nullptr);
    EXPECT_STREQ(m_pManager->GetMission()->GetTitle().GetText(), "&M1");
    EXPECT_EQ(m_pManager->GetMission()->GetResult(), snoMission::kRunning);
    EXPECT_EQ(Balance(), 1200);                                  // the campaign's budget plus the mission's
    // m1 names no factor, so the default of 1.0 replaces the campaign's 0.5.
    EXPECT_FLOAT_EQ(Park().GetFinance().m_SellBackFactor, 1.0f); // the mission's factor
    EXPECT_FALSE(m_pSim->GetStore()->IsUnlimitedStock());
    EXPECT_EQ(m_Park.m_Log.front(), "lights on");
    EXPECT_TRUE(m_Park.Logged("auto-save"));
}

TEST_F(snoCampaignManagerTest, AWonMissionLeadsToTheNextWithAnAutoSaveAfterItsSetUp)
{
    StartCampaign(0);
    WinAndClose();
    EXPECT_EQ(m_pManager->GetMissionIndex(), 1);
    EXPECT_EQ(m_pManager->GetState(), snoCampaignManager::kRunning);
    EXPECT_STREQ(m_pManager->GetMission()->GetTitle().GetText(), "&M2");
    EXPECT_EQ(m_pManager->GetMission()->GetResult(), snoMission::kRunning);
    EXPECT_EQ(Balance(), 1230);
    // The first clear removes the finished mission and the second opens the loading of m2. The
    // auto-save falls after the set-up but before the mission begins with "neutral" and its panel,
    // so the save already holds m2's budget.
    const std::vector<std::string> order = {"panel clear",       "panel clear", "briefing &M2||", "row &O",
                                            "interface 1111111", "auto-save",   "neutral",        "panel 6"};
    EXPECT_EQ(m_Park.m_Log, order);
}

TEST_F(snoCampaignManagerTest, WinningTheLastMissionShowsTheEndingWithoutAutoSave)
{
    StartCampaign(0);
    WinAndClose();
    // m2's own objective fails in this same check, but the forced win takes precedence.
    WinAndClose();
    EXPECT_EQ(m_pManager->GetState(), snoCampaignManager::kCampaignFinished);
    EXPECT_EQ(m_Park.m_Log, (std::vector<std::string>{"panel clear", "neutral", "campaign end the end"}));
    m_Park.ClosePanel();
    EXPECT_EQ(m_Park.m_Log.back(), "campaign end request");
    m_Park.m_Log.clear();
    m_pManager->Update(10.0f);
    EXPECT_TRUE(m_Park.m_Log.empty());
}

TEST_F(snoCampaignManagerTest, ALostMissionCallsTheFailureHandlerOnce)
{
    StartCampaign(0);
    WinAndClose();
    // m2 wants a million and fails at once.
    m_pManager->Update(6.0f);
    m_Park.ClosePanel();
    m_Park.m_Log.clear();
    // This update turns the failed mission into the manager's state and calls the handler; the
    // long one below must not call it again.
    m_pManager->Update(0.1f);
    EXPECT_EQ(m_pManager->GetState(), snoCampaignManager::kMissionFailed);
    EXPECT_EQ(m_Park.m_Log, (std::vector<std::string>{"mission failed"}));
    m_pManager->Update(10.0f);
    EXPECT_EQ(m_Park.m_Log.size(), 1u);
}

TEST_F(snoCampaignManagerTest, TheFreeGameOpensEveryDesignButKeepsItsShows)
{
    m_GameData.GetProgress().m_Difficulty = 1;
    m_pSim->GetStore()->SetUnlimitedStock(false);
    m_pManager->ClearCampaign();
    // Here the free game is loaded before Start, whereas a campaign calls Start before its first
    // mission.
    m_pManager->StartFreeGame(true);
    m_pManager->Start();
    m_pManager->BeginMission(true);
    EXPECT_TRUE(Warnings().empty());
    ASSERT_NE(m_pManager->GetMission(), nullptr);
    EXPECT_EQ(m_pManager->GetMission()->GetDifficulty(), 1);
    EXPECT_EQ(m_pManager->GetMissionIndex(), -1);
    // Difficulty 1 reads BudgetMedium, 50, and not Budget, 100.
    EXPECT_EQ(Balance(), 50);
    const pwdDesignDataBase& design = *m_pWorld->GetDesignDataBase();
    // The document lists only Stand and sets Road to 0, yet everything must come out open; only
    // the show list is kept as written.
    for (int i = 0; i < design.m_Buildings.size(); ++i)
        EXPECT_TRUE(design.m_Buildings[i].m_Available) << design.m_Buildings[i].m_Name.GetText();
    for (int i = 0; i < design.m_Features.size(); ++i)
        EXPECT_TRUE(design.m_Features[i].m_Available);
    for (int i = 0; i < design.m_FoodSources.size(); ++i)
        EXPECT_TRUE(design.m_FoodSources[i].m_Available);
    for (std::uint8_t flag : design.m_SellingFlags)
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(m_pWorld->GetShowDataBase()->GetCount(), 2);
    EXPECT_TRUE(m_pSim->GetStore()->IsUnlimitedStock());
    EXPECT_TRUE(m_Park.Logged("lights off"));

    // The win cheat needs a campaign.
    m_pManager->WinMission();
    EXPECT_FALSE(m_pManager->GetMission()->IsForcedWin());
}

TEST_F(snoCampaignManagerTest, AnEmptyMissionListOrAMissingCampaignPlaysNothing)
{
    m_pManager->SelectCampaign(1);
    m_pManager->Start();
    m_pManager->StartMission(-1, true);
    EXPECT_TRUE(Warned("no mission 0"));
    EXPECT_EQ(m_pManager->GetMission(), nullptr);
    EXPECT_EQ(m_pManager->GetMissionIndex(), -1);
    // With no mission held, both calls must simply do nothing.
    m_pManager->BeginMission(false);
    m_pManager->Update(10.0f);

    Warnings().clear();
    // One past the last index: the failed selection also drops campB, which was selected before.
    m_pManager->SelectCampaign(2);
    EXPECT_TRUE(Warned("no campaign 2"));
    EXPECT_EQ(m_pManager->GetCampaignIndex(), -1);
    EXPECT_EQ(m_pManager->GetCampaign(), nullptr);
}

TEST_F(snoCampaignManagerTest, DropAndResetForgetTheMission)
{
    StartCampaign(0);
    m_pManager->DropMission();
    EXPECT_EQ(m_pManager->GetMission(), nullptr);
    EXPECT_EQ(m_pManager->GetMissionIndex(), -1);
    EXPECT_EQ(m_pManager->GetCampaignIndex(), 0);
    m_pManager->Reset();
    EXPECT_EQ(m_pManager->GetCampaignIndex(), -1);
    EXPECT_EQ(m_pManager->GetCampaign(), nullptr);
    EXPECT_EQ(m_pManager->GetState(), snoCampaignManager::kIdle);
}

TEST_F(snoCampaignManagerTest, ReloadStoreReadsTheMarket)
{
    m_pManager->ReloadStore(); // no mission: nothing
    EXPECT_EQ(m_pSim->GetStore()->GetEntryCount(), 0);
    StartCampaign(0);
    // Set to limited first, so the unlimited stock seen below can only come from the reload.
    m_pSim->GetStore()->SetUnlimitedStock(false);
    m_pManager->ReloadStore();
    EXPECT_TRUE(Warnings().empty());
    // No document written in SetUp has a [DINOSTORE] section, so these eight entries come from
    // market data outside this fixture and change with it.
    EXPECT_EQ(m_pSim->GetStore()->GetEntryCount(), 8);
    EXPECT_TRUE(m_pSim->GetStore()->IsUnlimitedStock());
}

TEST_F(snoCampaignManagerTest, TheSaveBlockRoundTrips)
{
    StartCampaign(0);
    WinAndClose();
    krTestMemoryStream stream;
    ASSERT_TRUE(m_pManager->Save(stream));
    // Two 32-bit numbers, lowest byte first: campaign 0, then mission 1.
    EXPECT_EQ(stream.Bytes(), (std::vector<unsigned char>{0, 0, 0, 0, 1, 0, 0, 0}));

    const std::int32_t balance = Balance();
    // A second manager on the same park shows that the position comes from the stream. Had loading
    // set m2 up again, its budget of 30 would raise the balance from 1230 to 1260.
    snoCampaignManager loaded(&m_Park, &m_Campaigns, &m_GameData);
    stream.Rewind();
    m_Park.m_Log.clear();
    ASSERT_TRUE(loaded.Load(stream, 53));
    EXPECT_EQ(loaded.GetCampaignIndex(), 0);
    EXPECT_EQ(loaded.GetMissionIndex(), 1);
    ASSERT_NE(loaded.GetMission(), nullptr);
    EXPECT_STREQ(loaded.GetMission()->GetTitle().GetText(), "&M2");
    EXPECT_EQ(loaded.GetMission()->GetObjectiveCount(), 1u);
    EXPECT_EQ(Balance(), balance); // no set-up: the park comes from the save
    EXPECT_EQ(m_Park.m_Log.front(), "lights on");
}

TEST_F(snoCampaignManagerTest, OldSavesCarryNoBlock)
{
    StartCampaign(0);
    krTestMemoryStream stream;
    stream.PutInt32(1);
    stream.PutInt32(1);
    stream.Rewind();
    // Version 10 is the last without a block: Load succeeds, reads no byte and leaves campaign 0,
    // mission 0 in place, although the stream offers 1 and 1. Version 11, used below, does read
    // it.
    EXPECT_TRUE(m_pManager->Load(stream, 10));
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_EQ(m_pManager->GetCampaignIndex(), 0);
    EXPECT_EQ(m_pManager->GetMissionIndex(), 0);
}

TEST_F(snoCampaignManagerTest, AFreeGameOrAnIndexThatDoesNotExistLoadsTheFreeGame)
{
    // Campaign -1 means the free game whatever the mission number, so it is not reported. The
    // others are: campaigns 2 and -5 do not exist, campaign 0 has only missions 0 and 1, and
    // campaign 1 has none.
    const struct {
        std::int32_t campaign, mission;
        bool reported;
    } cases[] = {{-1, 7, false}, {-1, -1, false}, {2, 0, true}, {-5, 0, true},
                 {0, 2, true},   {0, -1, true},   {1, 0, true}};
    for (const auto& c : cases) {
        // Each case starts inside a running campaign, so the -1 indices below prove that Load
        // dropped it.
        StartCampaign(0);
        Warnings().clear();
        krTestMemoryStream stream;
        stream.PutInt32(c.campaign);
        stream.PutInt32(c.mission);
        stream.Rewind();
        EXPECT_TRUE(m_pManager->Load(stream, 11));
        EXPECT_EQ(Warned("free game"), c.reported) << c.campaign << " " << c.mission;
        EXPECT_EQ(m_pManager->GetCampaignIndex(), -1);
        EXPECT_EQ(m_pManager->GetCampaign(), nullptr);
        EXPECT_EQ(m_pManager->GetMissionIndex(), -1);
        ASSERT_NE(m_pManager->GetMission(), nullptr);
        EXPECT_STREQ(m_pManager->GetMission()->GetTitle().GetText(), "&FREE");
    }
}

TEST_F(snoCampaignManagerTest, AShortBlockIsRefused)
{
    StartCampaign(0);
    krTestMemoryStream stream;
    stream.PutInt32(0);
    // Six of the eight bytes. The length is given because the text holds a zero byte, and the
    // cut-off number begins with 1 so that it differs from the running mission 0, which must stay.
    stream.PutBytes("\1\0", 2);
    stream.Rewind();
    EXPECT_FALSE(m_pManager->Load(stream, 20));
    EXPECT_TRUE(Warned("ends inside"));
    EXPECT_EQ(m_pManager->GetCampaignIndex(), 0);
    EXPECT_EQ(m_pManager->GetMissionIndex(), 0);
}

} // namespace
