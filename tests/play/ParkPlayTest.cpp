// A park as the player meets it: the free game opened from the menu, left
// for the menu and opened again, saved under a name and loaded, and the
// saves that must not harm the player: damaged ones refused with the park
// kept, interrupted ones leaving the previous file. Each test starts the
// program once in a process of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/Scenario/snoCampaignManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taMessageText.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/dinput/DInput.h"
#include "Port/dshow/DShow.h"
#include "Port/fs/PortPath.h"
#include "Port/win32/Win32Input.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krMem.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"
#include "support/ParkPlay.h"
#include "support/TextOnScreen.h"

namespace {

class ParkPlayTest : public ParkPlayFixture {
protected:
    // Saves the running park under a slot name as the options panel does;
    // the file's bytes.
    std::string SaveAs(const char* fileName, const char* displayName)
    {
        krStringW name = NarrowToWide(krString(displayName));
        EXPECT_TRUE(ParkInterface()->SaveToSlot(fileName, name));
        return m_Driver.ReadFile((std::string("save/") + fileName).c_str());
    }
    spFinance& Finance() const { return Park()->GetSimulation()->GetPark()->GetFinance(); }
    // The briefing, or any box, closed with its OK.
    void CloseBoxes()
    {
        for (const char* ok : {"WARNING_OUTCOME_ICON", "MISSION_PANEL_OUTCOME_OK"})
            if (koWidget* widget = m_Driver.FindWidget(ok); widget && widget->IsVisible()) {
                ASSERT_TRUE(m_Driver.ClickWidget(ok));
                ASSERT_TRUE(m_Driver.Step(2));
            }
    }
    // The campaign's mission lost: the park goes bankrupt and the failure's
    // box comes up at the next check.
    void BankruptUntilTheLossIsTold()
    {
        Finance().m_Balance = -1000000;
        Finance().m_Bankrupt = 1;
        for (int tick = 0; tick < 400 && !ParkInterface()->GetOutcomePanel().m_bShown; ++tick)
            TickPark();
        ASSERT_TRUE(ParkInterface()->GetOutcomePanel().m_bShown) << "the lost mission was not told";
        ASSERT_TRUE(m_Driver.Step(2));
    }
    // The mission lost and its box closed; then the frames in which the
    // main loop acts on it.
    void LoseTheMission()
    {
        ASSERT_NO_FATAL_FAILURE(BankruptUntilTheLossIsTold());
        ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
        ASSERT_TRUE(m_Driver.Step(4));
    }
};

const char* const kParkTasks[] = {
    "ParkInterfaceProcess", "ParkInterfaceUpdate", "SimulationManager", "BehaviorManager", "WorldManager",
    "CampaignManager",      "AnimationManager",    "ParkScene",         "AudioPark",       "ParkInterfaceDraw"};

} // namespace

TEST_F(ParkPlayTest, TheFreeGameOpensRunsAndGoesBackToTheMenuWithoutLeaking)
{
    SilenceSound();
    StartAndOpenFreeGame();
    // The ten park tasks run in their order.
    const lpScheduler* scheduler = m_Driver.GetApplication()->GetScheduler();
    ASSERT_EQ(scheduler->GetTaskCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(scheduler->GetTask(i)->m_Name.GetText(), kParkTasks[i]);
    // A new free game has its entrance building and the road leading to it.
    EXPECT_GE(Park()->GetWorld()->GetBuildings().size(), 1u);
    EXPECT_GT(Park()->GetSimulation()->GetPark()->GetRoadNetwork().GetSegments().size(), 0u);
    // The automatic save was written when play began.
    EXPECT_FALSE(m_Driver.ReadFile("save/auto/auto.sav").empty());

    const double start = ParkTime();
    ASSERT_TRUE(m_Driver.Step(30));
    EXPECT_GT(ParkTime(), start) << "the park clock does not advance";

    // The island is on screen: most of the picture is lit, textured land,
    // not the clear colour, and the ground under the screen's centre lies on
    // the height map.
    int width = 0, height = 0;
    const std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
    ASSERT_EQ(static_cast<int>(frame.size()), width * height);
    int land = 0, samples = 0;
    for (int y = height / 4; y < height * 3 / 4; y += 10)
        for (int x = width / 4; x < width * 3 / 4; x += 10, ++samples)
            land += (frame[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu) != 0x808080u;
    EXPECT_GT(land * 10, samples * 6) << land << " of " << samples << " pixels show the island";
    gpkParkScene* scene = Park()->GetParkScene();
    float ground[3];
    ASSERT_TRUE(scene->Pick(400, 300, ground));
    const float terrain = gpkTerrainHeight(scene->GetHeightmap(), ground[0], ground[1]);
    EXPECT_NEAR(ground[2], terrain, 1.5f);

    // Escape never leaves the park nor asks to; the menu button asks, and
    // yes leaves the park for the main menu.
    m_Driver.PressKey(port::DIK_ESCAPE);
    ASSERT_TRUE(m_Driver.Step(2));
    koWidget* request = m_Driver.FindWidget("REQUEST_PANEL");
    EXPECT_FALSE(request && request->IsVisible()) << "Escape asks to leave the park";
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_MENU_EXIT_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
    StepUntilMenu();
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    EXPECT_EQ(m_Driver.GetApplication()->GetParkApplication(), nullptr);

    // In and out again, with the park held still. The program's clocks are
    // the test's (ProgramDriver), so every visit runs the same frames on any
    // machine. The count is taken back in the menu with no video streaming
    // and every thread's books folded in (the getters fold them). Once the
    // caches have settled (two visits), three more visits are measured one
    // by one: a park that leaves anything behind grows the count at every
    // visit, a cache or table that grows once does so at one of them.
    auto visit = [&] {
        OpenFreeGame();
        Clock()->Pause();
        ASSERT_TRUE(m_Driver.Step(5));
        ParkInterface()->RequestBackToMenu();
        StepUntilMenu();
    };
    struct Count {
        std::uint32_t blocks, bytes;
    };
    auto count = [&] {
        EXPECT_FALSE(m_Driver.GetMenu()->IsVideoPlaying());
        port::AdvanceVideoClock(0);
        return Count{g_pMem->GetBlockCount(), g_pMem->GetCurrentBytes()};
    };
    visit();
    visit();
    std::vector<Count> counts{count()};
    for (int i = 0; i < 3; ++i) {
        visit();
        counts.push_back(count());
    }
    int blockGrowths = 0, byteGrowths = 0;
    std::string seen;
    for (std::size_t i = 1; i < counts.size(); ++i) {
        blockGrowths += counts[i].blocks > counts[i - 1].blocks;
        byteGrowths += counts[i].bytes > counts[i - 1].bytes;
    }
    for (const Count& c : counts)
        seen += " " + std::to_string(c.blocks) + " blocks " + std::to_string(c.bytes) + " bytes;";
    EXPECT_LT(blockGrowths, 3) << "every visit left blocks behind:" << seen;
    EXPECT_LT(byteGrowths, 3) << "every visit left bytes behind:" << seen;
}

TEST_F(ParkPlayTest, ANamedSaveLoadsBackToTheSameBytes)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(20));
    const std::string saved = SaveAs("slot001.sav", "First park");
    ASSERT_GT(saved.size(), 64u);
    // Header: the save version, reserved 0, the name's byte count 2 x 10 + 2, the
    // name with its terminator, then mode, difficulty and island index.
    std::int32_t head[3];
    std::memcpy(head, saved.data(), sizeof head);
    EXPECT_EQ(head[0], spSAVE_VERSION);
    EXPECT_EQ(head[1], 0);
    EXPECT_EQ(head[2], 22);
    EXPECT_EQ(saved[12], 'F');
    EXPECT_EQ(saved[12 + 20], 0);
    std::int32_t progress[3];
    std::memcpy(progress, saved.data() + 12 + 22, sizeof progress);
    EXPECT_EQ(progress[0], gdtMODE_FREE_GAME);
    EXPECT_EQ(progress[2], 0);
    // Its companion is the automatic save of the park's start.
    EXPECT_EQ(m_Driver.ReadFile("save/auto/slot001.sav"), m_Driver.ReadFile("save/auto/auto.sav"));

    // The park moves on, then the save is loaded back into it.
    ASSERT_TRUE(m_Driver.Step(20));
    ASSERT_TRUE(ParkInterface()->LoadFromSlot("save/slot001.sav"));
    papParkApplication* before = Park();
    ASSERT_TRUE(m_Driver.Step());
    EXPECT_EQ(Park(), before) << "a save of the same park loads in place";
    EXPECT_EQ(SaveAs("slot002.sav", "First park"), saved);

    // From the menu's saved games, the same save opens a new park.
    ASSERT_NO_FATAL_FAILURE(PickTheFirstSaveFromTheMenu());
    ASSERT_TRUE(m_Driver.ClickWidget("LOAD_LOAD_BUTTON"));
    StepUntilMode(vwmMODE_PARK);
    EXPECT_EQ(SaveAs("slot003.sav", "First park"), saved);
}

TEST_F(ParkPlayTest, ADamagedSaveIsRefusedAndTheParkAndThePreviousFileSurvive)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(20));
    // The park stands still while the loads are tried, so that what it is
    // after each refused one can be compared with what it was.
    lpGameClock* clock = Clock();
    clock->Pause();
    ASSERT_TRUE(m_Driver.Step());
    const std::string saved = SaveAs("slot001.sav", "Good park");
    const std::string running = SaveAs("slot002.sav", "Good park");
    ASSERT_EQ(running, saved);
    const std::size_t offsets[] = {0, 3, 8, 20, 40, saved.size() / 4, saved.size() / 2, saved.size() - 1};
    for (std::size_t offset : offsets) {
        m_Driver.WriteFile("save/slot009.sav", saved.substr(0, offset));
        ASSERT_TRUE(ParkInterface()->LoadFromSlot("save/slot009.sav"));
        papParkApplication* before = Park();
        ASSERT_TRUE(m_Driver.Step()) << offset;
        ASSERT_EQ(m_Driver.GetMode(), vwmMODE_PARK) << offset;
        EXPECT_EQ(Park(), before) << offset;
        // The player is told, and the warning's OK closes it.
        bvwMessagePanel* warning = ParkInterface()->GetWarningPanel();
        ASSERT_NE(warning, nullptr);
        EXPECT_TRUE(warning->IsShown()) << offset;
        ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON")) << offset;
        clock->Pause();
        EXPECT_FALSE(warning->IsShown()) << offset;
        // The park goes on exactly as it was.
        EXPECT_EQ(SaveAs("slot002.sav", "Good park"), saved) << "truncated at " << offset;
        EXPECT_EQ(m_Driver.ReadFile("save/slot001.sav"), saved) << offset;
    }
}

TEST_F(ParkPlayTest, AnInterruptedSaveLeavesThePreviousFile)
{
    StartAndOpenFreeGame();
    const std::string first = SaveAs("slot001.sav", "Before");
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(m_Driver.Step(20));
    struct Fault {
        port::fs::WriteStep step;
    } fault{};
    auto failAt = [](port::fs::WriteStep step, void* user) { return step == static_cast<Fault*>(user)->step; };
    for (port::fs::WriteStep step :
         {port::fs::WriteStep::CreateTemporary, port::fs::WriteStep::Write, port::fs::WriteStep::Flush,
          port::fs::WriteStep::Close, port::fs::WriteStep::Rename}) {
        fault.step = step;
        port::fs::SetWriteFaultHook(failAt, &fault);
        SaveAs("slot001.sav", "After");
        port::fs::SetWriteFaultHook(nullptr, nullptr);
        EXPECT_EQ(m_Driver.ReadFile("save/slot001.sav"), first) << static_cast<int>(step);
        std::vector<port::fs::DirEntry> entries;
        port::fs::List("save", "*", &entries);
        // No temporary file is left beside the save.
        for (const port::fs::DirEntry& entry : entries)
            EXPECT_NE(entry.name[0], '.') << entry.name;
    }
    EXPECT_NE(SaveAs("slot001.sav", "After"), first);
    // The park ran on through it all.
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(m_Driver.GetMode(), vwmMODE_PARK);
}

TEST_F(ParkPlayTest, ACampaignIsPlayedThroughToItsEndingVideo)
{
    // The first mission asks for a fortune the player reaches with a typed
    // command (the construction tools come with the park's views).
    m_Driver.WriteFile("data/design/scenario/campaign1/opening.ini",
                       "[BRIEFING]\nTitle = &C1M1_TITLE\nDescriptionText = &C1M1_DESC\n"
                       "[OBJECTIVES]\nObjective1_Desc = &C1M1_OBJ3\nObjective1 = treasury 1000000 1\n");
    ASSERT_NO_FATAL_FAILURE(StartAndOpenFirstCampaign());

    snoCampaignManager* campaign = Park()->GetCampaignManager();
    EXPECT_EQ(campaign->GetCampaignIndex(), 0);
    EXPECT_EQ(campaign->GetMissionIndex(), 0);
    EXPECT_TRUE(ParkInterface()->AreObjectiveLightsShown());
    EXPECT_EQ(ParkInterface()->GetInfoPanelController().GetShownPanel(), ivwPANEL_MISSION);
    EXPECT_EQ(ParkInterface()->GetMissionPanel().GetObjectiveCount(), 1);
    const std::string firstAutoSave = m_Driver.ReadFile("save/auto/auto.sav");
    ASSERT_FALSE(firstAutoSave.empty());
    Clock()->SetSpeed(100);

    // Each mission: the player's command, then the checks (every 5 game
    // seconds) find it won and the success panel comes up; closing it goes on.
    // The mission's briefing holds the game while it is up: the player
    // closes it.
    auto winMission = [&](const char* command) {
        m_Driver.TypeText(command);
        m_Driver.PressKey(port::DIK_F11);
        for (int i = 0; i < 600 && !ParkInterface()->GetOutcomePanel().m_bShown; ++i) {
            if (ParkInterface()->GetInfoPanelController().GetShownPanel() == ivwPANEL_MISSION) {
                ASSERT_TRUE(m_Driver.ClickWidget("MISSION_PANEL_OUTCOME_OK"));
            }
            ASSERT_TRUE(m_Driver.Step());
        }
        ASSERT_TRUE(ParkInterface()->GetOutcomePanel().m_bShown) << command;
        ParkInterface()->CloseOutcomePanel();
        ASSERT_TRUE(m_Driver.Step(2));
    };
    winMission("grantusathing");
    EXPECT_EQ(campaign->GetMissionIndex(), 1);
    const std::string secondAutoSave = m_Driver.ReadFile("save/auto/auto.sav");
    EXPECT_NE(secondAutoSave, firstAutoSave) << "the next mission starts with an automatic save";

    winMission("quickgrabtip");
    EXPECT_EQ(campaign->GetMissionIndex(), 2);
    const std::string thirdAutoSave = m_Driver.ReadFile("save/auto/auto.sav");
    EXPECT_NE(thirdAutoSave, secondAutoSave);
    winMission("quickgrabtip");
    // The last mission won: the campaign's ending panel, no automatic save.
    for (int i = 0; i < 10 && !ParkInterface()->GetCampaignEndPanel().m_bShown; ++i)
        ASSERT_TRUE(m_Driver.Step());
    ASSERT_TRUE(ParkInterface()->GetCampaignEndPanel().m_bShown);
    EXPECT_EQ(m_Driver.ReadFile("save/auto/auto.sav"), thirdAutoSave);
    ParkInterface()->CloseCampaignEndPanel();
    StepUntilMenu();
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CAMPAIGN_SELECT);
    EXPECT_EQ(m_Driver.GetApplication()->GetCampaignDataBase()->GetProgress(), 2);
    const std::string progress = m_Driver.ReadFile("save/tavo.dat");
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(progress[0], 2);
    EXPECT_TRUE(m_Driver.GetMenu()->IsVideoPlaying()) << "the campaign's ending video plays";
}

// A campaign's end whose progress cannot be written (a full disk): the
// campaign page tells the player, in the game's language (French), before
// the game goes on; the file keeps what it held, and the next campaign is
// open for the rest of the run.
TEST_F(ParkPlayTest, AProgressThatCannotBeWrittenAtACampaignsEndIsToldOnTheCampaignPage)
{
    ASSERT_NO_FATAL_FAILURE(StartAndOpenFirstCampaign());
    const std::string before = m_Driver.ReadFile("save/tavo.dat");
    ASSERT_EQ(before.size(), 4u);
    port::fs::SetWriteFaultHook(
        [](port::fs::WriteStep step, void*) {
            errno = ENOSPC;
            return step == port::fs::WriteStep::Flush;
        },
        nullptr);
    m_Driver.GetController()->GetParkRequests().m_bCampaignEnd = 1;
    StepUntilMenu();
    port::fs::SetWriteFaultHook(nullptr, nullptr);
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CAMPAIGN_SELECT);
    EXPECT_EQ(m_Driver.ReadFile("save/tavo.dat"), before);
    EXPECT_EQ(m_Driver.GetApplication()->GetCampaignDataBase()->GetProgress(), 2);

    // The ending video is clicked away: the message waits on the page.
    if (m_Driver.GetMenu()->IsVideoPlaying()) {
        m_Driver.Click(400, 300);
        m_Driver.Step(2);
    }
    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/tavo.dat"), std::string::npos) << text;
    EXPECT_NE(text.find("le disque est plein"), std::string::npos) << text;
    EXPECT_NE(text.find("progression"), std::string::npos) << text;
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    m_Driver.Step(2);
    EXPECT_FALSE(panel->IsVisible());
}

// A named save is written but the copy of its restart point beside it is
// not (a folder stands where it goes, whoever runs the game): the park's
// message box says so, in the game's language, and the game goes on.
TEST_F(ParkPlayTest, ARestartPointThatCannotBeCopiedIsToldInThePark)
{
    StartAndOpenFreeGame();
    ASSERT_FALSE(m_Driver.ReadFile("save/auto/auto.sav").empty());
    std::filesystem::create_directories(m_Driver.Root() / "save" / "auto" / "slot003.sav");
    EXPECT_FALSE(SaveAs("slot003.sav", "Copy").empty());
    bvwMessagePanel* warning = ParkInterface()->GetWarningPanel();
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(warning->IsShown());
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/auto/slot003.sav"), std::string::npos) << text;
    EXPECT_NE(text.find("point de reprise"), std::string::npos) << text;
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_FALSE(warning->IsShown());
    EXPECT_EQ(m_Driver.GetMode(), vwmMODE_PARK);
}

// A named save loaded back while its restart point cannot be copied over the
// automatic save (a full disk), in the park and from the menu's saved
// games: the park's message box says so, in the game's language, the park
// is the loaded one and the automatic save keeps what it held.
TEST_F(ParkPlayTest, ARestartPointThatCannotBeCopiedAtALoadIsToldInThePark)
{
    StartAndOpenFreeGame();
    ASSERT_FALSE(SaveAs("slot001.sav", "Copy").empty());
    ASSERT_FALSE(m_Driver.ReadFile("save/auto/slot001.sav").empty());
    m_Driver.WriteFile("save/auto/auto.sav", "another park");
    struct FullDisk {
        FullDisk()
        {
            port::fs::SetWriteFaultHook(
                [](port::fs::WriteStep step, void*) {
                    errno = ENOSPC;
                    return step == port::fs::WriteStep::Flush;
                },
                nullptr);
        }
        ~FullDisk() { port::fs::SetWriteFaultHook(nullptr, nullptr); }
    };
    const auto expectTold = [&](const char* where) {
        bvwMessagePanel* warning = ParkInterface()->GetWarningPanel();
        ASSERT_NE(warning, nullptr) << where;
        ASSERT_TRUE(warning->IsShown()) << where;
        const std::string text = MessageBoxText(m_Driver);
        EXPECT_NE(text.find("save/auto/auto.sav"), std::string::npos) << where << ": " << text;
        EXPECT_NE(text.find("le disque est plein"), std::string::npos) << where << ": " << text;
        EXPECT_NE(text.find("point de reprise"), std::string::npos) << where << ": " << text;
        EXPECT_EQ(m_Driver.ReadFile("save/auto/auto.sav"), "another park") << where;
        ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON")) << where;
        ASSERT_TRUE(m_Driver.Step(2));
        EXPECT_FALSE(warning->IsShown()) << where;
        EXPECT_EQ(m_Driver.GetMode(), vwmMODE_PARK) << where;
    };
    {
        FullDisk full;
        ASSERT_TRUE(ParkInterface()->LoadFromSlot("save/slot001.sav"));
        ASSERT_TRUE(m_Driver.Step(2));
        expectTold("in the park");
    }

    ASSERT_NO_FATAL_FAILURE(PickTheFirstSaveFromTheMenu());
    {
        FullDisk full;
        ASSERT_TRUE(m_Driver.ClickWidget("LOAD_LOAD_BUTTON"));
        StepUntilMode(vwmMODE_PARK);
        ASSERT_TRUE(m_Driver.Step(2));
        expectTold("from the menu");
    }
}

// The automatic save at a campaign mission's start cannot be written (a full
// disk) while the file still holds an earlier free game: the box saying so
// stays over the briefing until the player closes it. The mission then lost,
// the campaign park starts again from the restart point it kept in memory,
// never from the other park's file; the progress and the files stay as they
// were.
TEST_F(ParkPlayTest, ALostMissionWhoseStartCouldNotBeSavedStartsAgainFromItsOwnPoint)
{
    StartAndOpenFreeGame();
    const std::string freeGame = m_Driver.ReadFile("save/auto/auto.sav");
    ASSERT_FALSE(freeGame.empty());
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_MENU_EXIT_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
    StepUntilMenu();
    const std::string progress = m_Driver.ReadFile("save/tavo.dat");

    port::fs::SetWriteFaultHook(
        [](port::fs::WriteStep step, void*) {
            errno = ENOSPC;
            return step == port::fs::WriteStep::Flush;
        },
        nullptr);
    OpenFirstCampaign();
    port::fs::SetWriteFaultHook(nullptr, nullptr);
    ASSERT_TRUE(m_Driver.Step(20));
    EXPECT_EQ(m_Driver.ReadFile("save/auto/auto.sav"), freeGame);
    bvwMessagePanel* warning = ParkInterface()->GetWarningPanel();
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(warning->IsShown()) << "the failed save at the mission's start was not told";
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/auto/auto.sav"), std::string::npos) << text;
    EXPECT_NE(text.find("le disque est plein"), std::string::npos) << text;
    CloseBoxes();
    EXPECT_FALSE(warning->IsShown());

    snoCampaignManager* campaign = Park()->GetCampaignManager();
    const std::int32_t startBalance = Finance().m_Balance;
    LoseTheMission();
    ASSERT_EQ(m_Driver.GetMode(), vwmMODE_PARK);
    EXPECT_EQ(Park()->GetCampaignManager(), campaign) << "the campaign park was left";
    EXPECT_EQ(campaign->GetCampaignIndex(), 0);
    EXPECT_EQ(campaign->GetMissionIndex(), 0);
    EXPECT_EQ(campaign->GetState(), snoCampaignManager::kRunning);
    EXPECT_EQ(Finance().m_Balance, startBalance) << "the park is not the one of the mission's start";
    EXPECT_FALSE(Finance().m_Bankrupt);
    const gdtPlayerProgress& player = m_Driver.GetApplication()->GetGameData()->GetProgress();
    EXPECT_EQ(player.m_Mode, gdtMODE_CAMPAIGN);
    EXPECT_EQ(player.m_CampaignIndex, 0);
    EXPECT_EQ(m_Driver.ReadFile("save/auto/auto.sav"), freeGame);
    EXPECT_EQ(m_Driver.ReadFile("save/tavo.dat"), progress);
}

// A campaign mission lost while the player leaves for the menu: the way
// back to the menu asked for in the frame the loss is acted on, before the
// restart the loss asks for was made. The park ends; a
// named save then loaded from the menu opens as it was saved, not put back
// to its mission's start by the restart the ended park never made.
TEST_F(ParkPlayTest, AMissionLostOnTheWayToTheMenuDoesNotRestartTheNextLoadedSave)
{
    StartAndOpenFirstCampaign();
    CloseBoxes();
    const std::int32_t start = Finance().m_Balance;
    Finance().m_Balance = start + 12345;
    const std::string saved = SaveAs("slot001.sav", "Campaign");
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(m_Driver.ReadFile("save/auto/slot001.sav").empty()) << "no restart point beside the save";

    // The mission lost: its box comes up.
    ASSERT_NO_FATAL_FAILURE(BankruptUntilTheLossIsTold());
    // The box's OK let go; the loss is acted on in the next frame, and in
    // that frame the park is asked back to the menu as the exit question's
    // yes asks (the box closes that question, so no pointer reaches it
    // then: the request is made as the yes makes it).
    koWidget* ok = m_Driver.FindWidget("WARNING_OUTCOME_ICON");
    ASSERT_TRUE(ok && ok->IsVisible());
    const int x = static_cast<int>(ok->GetX() + ok->GetWidth() / 2.0f);
    const int y = static_cast<int>(ok->GetY() + ok->GetHeight() / 2.0f);
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    m_Driver.MoveMouse(x, y);
    port::win32::InjectMouseButton(window, 1, true, x, y);
    ASSERT_TRUE(m_Driver.Step(1));
    port::win32::InjectMouseButton(window, 1, false, x, y);
    ASSERT_TRUE(m_Driver.Step(1));
    ParkInterface()->RequestBackToMenu();
    ASSERT_TRUE(m_Driver.Step(1));
    StepUntilMenu();
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);

    ASSERT_TRUE(m_Driver.ClickWidget("LOAD_GAME_BUTTON"));
    m_Driver.Step(2);
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_LOAD_GAME);
    ASSERT_TRUE(m_Driver.ClickListLine("LOAD_GAME_NAMES_LIST", 0));
    ASSERT_NO_FATAL_FAILURE(LoadHeld());
    EXPECT_EQ(Finance().m_Balance, start + 12345) << "the loaded save was put back to its mission's start";
    EXPECT_FALSE(Finance().m_Bankrupt);
}

// A named save of the campaign loaded back without the restart point kept
// beside it: a lost mission cannot go back to that save's mission start, and
// the one of the mission running before is not its own. Saved again under
// the same name, it still has none: an older companion of that name (an
// earlier point of the same park) goes once the save is written, and only
// then, so loading the save again cannot take that point for its own. The
// player is told and the campaign park goes on as it is; nothing is loaded,
// nothing written.
TEST_F(ParkPlayTest, ALostMissionWithoutARestartPointOfItsOwnIsRefusedWithAMessage)
{
    StartAndOpenFirstCampaign();
    CloseBoxes();
    const std::string saved = SaveAs("slot001.sav", "Campaign");
    ASSERT_FALSE(saved.empty());
    const std::string older = m_Driver.ReadFile("save/auto/slot001.sav");
    ASSERT_FALSE(older.empty());
    m_Driver.RemoveFile("save/auto/slot001.sav");
    ASSERT_TRUE(ParkInterface()->LoadFromSlot("save/slot001.sav"));
    ASSERT_TRUE(m_Driver.Step(2));
    CloseBoxes();

    m_Driver.WriteFile("save/auto/slot001.sav", older);
    m_Driver.WriteFile("save/auto/slot002.sav", older);
    // The disk full: the save is not written, so its companion stays too.
    port::fs::SetWriteFaultHook(
        [](port::fs::WriteStep step, void*) {
            errno = ENOSPC;
            return step == port::fs::WriteStep::Flush;
        },
        nullptr);
    EXPECT_EQ(SaveAs("slot001.sav", "Campaign"), saved);
    port::fs::SetWriteFaultHook(nullptr, nullptr);
    EXPECT_EQ(m_Driver.ReadFile("save/auto/slot001.sav"), older);
    CloseBoxes();
    // Written: the old companion alone goes.
    const std::string autoBefore = m_Driver.ReadFile("save/auto/auto.sav");
    EXPECT_FALSE(SaveAs("slot001.sav", "Campaign").empty());
    EXPECT_FALSE(std::filesystem::exists(m_Driver.Root() / "save" / "auto" / "slot001.sav"));
    EXPECT_EQ(m_Driver.ReadFile("save/auto/slot002.sav"), older);
    EXPECT_EQ(m_Driver.ReadFile("save/auto/auto.sav"), autoBefore);
    ASSERT_FALSE(ParkInterface()->GetWarningPanel()->IsShown()) << MessageBoxText(m_Driver);
    ASSERT_TRUE(ParkInterface()->LoadFromSlot("save/slot001.sav"));
    ASSERT_TRUE(m_Driver.Step(2));
    CloseBoxes();

    const std::string autoSave = m_Driver.ReadFile("save/auto/auto.sav");
    const std::string progress = m_Driver.ReadFile("save/tavo.dat");

    papParkApplication* park = Park();
    LoseTheMission();
    ASSERT_EQ(m_Driver.GetMode(), vwmMODE_PARK);
    EXPECT_EQ(Park(), park);
    bvwMessagePanel* warning = ParkInterface()->GetWarningPanel();
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(warning->IsShown());
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("point de reprise"), std::string::npos) << text;
    EXPECT_TRUE(Finance().m_Bankrupt) << "something was loaded";
    EXPECT_EQ(Park()->GetCampaignManager()->GetCampaignIndex(), 0);
    EXPECT_EQ(m_Driver.GetApplication()->GetGameData()->GetProgress().m_Mode, gdtMODE_CAMPAIGN);
    EXPECT_EQ(m_Driver.ReadFile("save/auto/auto.sav"), autoSave);
    EXPECT_EQ(m_Driver.ReadFile("save/tavo.dat"), progress);
}
