// The first campaign's first mission as a player meets it: started from the
// main menu's campaign pages, its briefing read and closed, the park it asks
// for built, the park run at the game's fastest step until the mission's
// checks find every objective met, the success panel read and closed, and
// the campaign's second mission begun with its own briefing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/Scenario/snoCampaignManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "Port/dinput/DInput.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwMissionPanel.h"
#include "support/ParkViewClicks.h"

namespace {

class CampaignMissionPlayTest : public ParkViewClickFixture {
protected:
    ivwMissionPanel& Briefing() { return Screen()->GetMissionPanel(); }
    bool BriefingShown() { return Screen()->GetInfoPanelController().GetShownPanel() == ivwPANEL_MISSION; }
};

} // namespace

TEST_F(CampaignMissionPlayTest, TheFirstMissionIsBuiltWonAndOpensTheNext)
{
    SilenceSound();
    ASSERT_NO_FATAL_FAILURE(StartAndOpenFirstCampaign());
    snoCampaignManager* campaign = Park()->GetCampaignManager();
    ASSERT_EQ(campaign->GetCampaignIndex(), 0);
    ASSERT_EQ(campaign->GetMissionIndex(), 0);
    const std::string firstAutoSave = m_Driver.ReadFile("save/auto/auto.sav");

    // The briefing comes up by itself: the mission's title and its three
    // objectives, none met yet.
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(BriefingShown());
    EXPECT_EQ(WideToNarrow(Briefing().GetTitle()).GetText(), Localised("&C1M1_TITLE"));
    ASSERT_EQ(Briefing().GetObjectiveCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(Briefing().IsObjectiveMet(row)) << "objective " << row;
    EXPECT_TRUE(Screen()->AreObjectiveLightsShown());
    ASSERT_TRUE(m_Driver.ClickWidget("MISSION_PANEL_OUTCOME_OK"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_FALSE(BriefingShown());

    // The money of the campaign and of the mission, shown in the gauges.
    EXPECT_EQ(Finance().m_Balance, 8000 + 3000);
    EXPECT_EQ(Text("BUDGET_AMOUNT"), std::to_string(Finance().m_Balance));

    // The park the mission asks for: the campaign brings the entrance and its
    // road; the road is led on with the road tool, and two snack bars are
    // chosen on the construction panel and placed beside it.
    ASSERT_NE(SimPark()->GetEntrance(), nullptr) << "the campaign starts without its entrance";
    std::int32_t ex = 0, ey = 0;
    ASSERT_NO_FATAL_FAILURE(EntranceRoadEnd(ex, ey));
    ex = ex / 4 * 4;
    ey = ey / 4 * 4;
    DragRoad({{ex, ey}, {ex + 60, ey}});
    ClickButton("OPEN_BUILDING");
    ASSERT_EQ(State(), pvwSTATE_BUILDING_CONSTRUCTION);
    const spBuilding* first = PlaceBuilding("CONSTRUCTION_BARAQUES_BUTTON", "BUILD_SNACKBAR_BUTTON", ex + 8, ey + 4);
    const spBuilding* second = PlaceBuilding("CONSTRUCTION_BARAQUES_BUTTON", "BUILD_SNACKBAR_BUTTON", ex + 36, ey + 4);
    ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(Finance().m_Balance, 2000) << "the park the mission asks for leaves too little money";

    // The park runs at the fastest step until the checks (every five game
    // seconds) find the mission won and say so; a game day at most.
    const int mostTicks = static_cast<int>(700.0 / lpMAX_FRAME_STEP);
    for (int tick = 0; tick < mostTicks && !Screen()->GetOutcomePanel().m_bShown; ++tick)
        TickPark();
    ASSERT_TRUE(m_Driver.Step(2));
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(Briefing().IsObjectiveMet(row))
            << "objective " << row << " not met: " << WideToNarrow(Briefing().GetObjective(row)).GetText();
    ASSERT_TRUE(Shown("WARNING_PANEL")) << "the win was not reported; money " << Finance().m_Balance;
    EXPECT_EQ(Text("WARNING_TEXT_ZONE"), Localised("&MISSION_DONE"));
    EXPECT_GE(Finance().m_Balance, 2000);
    EXPECT_EQ(Text("BUDGET_AMOUNT"), std::to_string(Finance().m_Balance));

    // Closing the success panel begins the second mission: its briefing,
    // its objectives, and the automatic save of its start.
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    for (int i = 0; i < 20 && campaign->GetMissionIndex() == 0; ++i)
        TickPark();
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(campaign->GetMissionIndex(), 1);
    EXPECT_FALSE(Shown("WARNING_PANEL"));
    EXPECT_EQ(WideToNarrow(Briefing().GetTitle()).GetText(), Localised("&C1M2_TITLE"));
    EXPECT_GT(Briefing().GetObjectiveCount(), 0);
    EXPECT_NE(m_Driver.ReadFile("save/auto/auto.sav"), firstAutoSave) << "the second mission starts with a save";
}

// A campaign park is not a new game: the island comes bare, and the park the
// campaign prepared (its entrance and road among it) comes from the
// campaign's world file, read over the mission's set-up. The shipped world
// file holds the park a free game starts with on the same island.
TEST_F(CampaignMissionPlayTest, ACampaignWorldFileBringsItsEntranceAndKeepsTheMissionsMoney)
{
    SilenceSound();
    // The free game places the entrance and its road on the island by itself.
    ASSERT_NO_FATAL_FAILURE(StartAndOpenFreeGame());
    ASSERT_NE(SimPark()->GetEntrance(), nullptr) << "a new game places the entrance";
    ASSERT_FALSE(SimPark()->GetRoadNetwork().GetSegments().empty());
    const std::int32_t gateX = SimPark()->GetEntrance()->m_MinX, gateY = SimPark()->GetEntrance()->m_MinY;

    // Back to the menu, and the first campaign from its pages.
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_MENU_EXIT_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
    StepUntilMenu();
    ASSERT_NO_FATAL_FAILURE(OpenFirstCampaign());

    // The prepared park stands, unpaid: the money is the campaign's and the
    // mission's, and the entrance is where the island puts it.
    ASSERT_NE(SimPark()->GetEntrance(), nullptr) << "the world file brought no entrance";
    EXPECT_EQ(SimPark()->GetEntrance()->m_MinX, gateX);
    EXPECT_EQ(SimPark()->GetEntrance()->m_MinY, gateY);
    EXPECT_FALSE(SimPark()->GetRoadNetwork().GetSegments().empty());
    EXPECT_EQ(Finance().m_Balance, 8000 + 3000);
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(BriefingShown());

    // The mission's checks count the prepared entrance: its objective is met
    // at the first check, the two buildings and their road still to come.
    ASSERT_TRUE(m_Driver.ClickWidget("MISSION_PANEL_OUTCOME_OK"));
    ASSERT_TRUE(m_Driver.Step(2));
    RunPark(6.0);
    EXPECT_TRUE(Briefing().IsObjectiveMet(0)) << WideToNarrow(Briefing().GetObjective(0)).GetText();
    EXPECT_FALSE(Briefing().IsObjectiveMet(1));
}
