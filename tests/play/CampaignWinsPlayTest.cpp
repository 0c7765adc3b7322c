// The campaigns played from the main menu's campaign pages, each mission in
// turn with what it offers and the money it gives on top of what the last
// one left: its briefing read and closed, the park its objectives ask for
// built with the park screen's tools (roads dragged, buildings and a farm
// chosen and placed, farmers hired on the farm's panel, an enclosure dragged
// with its lunch box, its food ordered on the box's panel, a point of view
// set on it, dinosaurs bought in the store and put down in it), the park run
// at the game's fastest step until the checks find every objective met, and
// the success panel closed, which begins the next mission. Every mission
// sells back at its campaign's rate. The second campaign starts from the
// progress file as the game writes it when the first one ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/Scenario/snoCampaignManager.h"
#include "APPLI/Src/Scenario/snoMission.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwMissionPanel.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "support/ParkViewClicks.h"

namespace {

// The park's draws (visitors, dinosaurs, shows) from one seed, so that each
// run plays the same.
constexpr unsigned kSeed = 20261218u;

class CampaignWinsPlayTest : public ParkViewClickFixture {
protected:
    snoCampaignManager* Campaign() const { return Park()->GetCampaignManager(); }
    ivwMissionPanel& Briefing() { return Screen()->GetMissionPanel(); }

    // The mission's briefing, come up by itself, read and closed.
    void CloseBriefing(const char* titleKey)
    {
        for (int i = 0; i < 10 && Screen()->GetInfoPanelController().GetShownPanel() != ivwPANEL_MISSION; ++i)
            ASSERT_TRUE(m_Driver.Step(1));
        ASSERT_EQ(Screen()->GetInfoPanelController().GetShownPanel(), ivwPANEL_MISSION);
        EXPECT_EQ(WideToNarrow(Briefing().GetTitle()).GetText(), Localised(titleKey));
        ASSERT_TRUE(m_Driver.ClickWidget("MISSION_PANEL_OUTCOME_OK"));
        ASSERT_TRUE(m_Driver.Step(2));
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        // The end of the road the campaign's park came with, where the
        // player builds on from (taken before the player's own roads).
        if (Campaign()->GetMissionIndex() == 0) {
            EntranceRoadEnd(m_EX, m_EY);
            m_EX = m_EX / 4 * 4;
            m_EY = m_EY / 4 * 4;
        }
    }

    // What the player reads of the objectives: each row and whether it is lit.
    std::string Objectives()
    {
        std::string all;
        for (int row = 0; row < Briefing().GetObjectiveCount(); ++row)
            all += std::string(Briefing().IsObjectiveMet(row) ? "[met] " : "[   ] ") +
                   WideToNarrow(Briefing().GetObjective(row)).GetText() + "\n";
        return all;
    }

    // The park run at the fastest step until the checks find every
    // objective met and say so, at most the game days; then the success
    // panel read and closed. The next mission (or the campaign's end)
    // follows.
    void WinWithin(double days)
    {
        const spParkClock& clock = SimPark()->GetScheduleManager().GetClock();
        const std::int32_t firstDay = clock.m_Day;
        const int mostTicks = static_cast<int>(days * 700.0 / lpMAX_FRAME_STEP);
        int tick = 0;
        for (; tick < mostTicks && !Screen()->GetOutcomePanel().m_bShown; ++tick)
            TickPark();
        ASSERT_TRUE(m_Driver.Step(2));
        std::printf("mission %d: %.1f game seconds, day %d, money %d, %zu visitors\n", Campaign()->GetMissionIndex(),
                    tick * lpMAX_FRAME_STEP, clock.m_Day - firstDay, Finance().m_Balance, SimPark()->m_Visitors.size());
        ASSERT_TRUE(Shown("WARNING_PANEL")) << "not won in " << days << " days; money " << Finance().m_Balance
                                            << ", visitors " << SimPark()->m_Visitors.size() << "\n"
                                            << Objectives();
        EXPECT_EQ(Text("WARNING_TEXT_ZONE"), Localised("&MISSION_DONE"));
        const std::int32_t mission = Campaign()->GetMissionIndex();
        ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
        ASSERT_TRUE(m_Driver.Step(2));
        for (int i = 0; i < 20 && Campaign()->GetMissionIndex() == mission && !Screen()->GetCampaignEndPanel().m_bShown;
             ++i)
            TickPark();
        ASSERT_TRUE(m_Driver.Step(2));
    }

    // The campaign's end: its panel closed, the game back on the menu,
    // with the progress (the campaigns won) written.
    void CloseTheCampaignsEnd(std::int32_t progress)
    {
        for (int i = 0; i < 10 && !Screen()->GetCampaignEndPanel().m_bShown; ++i)
            ASSERT_TRUE(m_Driver.Step());
        ASSERT_TRUE(Screen()->GetCampaignEndPanel().m_bShown);
        ASSERT_TRUE(m_Driver.ClickWidget("CPGEND_OUTCOME_ICON"));
        StepUntilMenu();
        std::string progressFile(4, '\0');
        progressFile[0] = static_cast<char>(progress);
        EXPECT_EQ(m_Driver.ReadFile("save/tavo.dat"), progressFile);
        EXPECT_EQ(m_Driver.GetApplication()->GetCampaignDataBase()->GetProgress(), progress);
    }

    // A farm chosen with the road tool and placed north of the road at the
    // cell, and that many farmers hired on its panel once it is built.
    spFarm* BuildFarm(std::int32_t x, std::int32_t y, int farmers)
    {
        auto* farm = PlaceFarm(static_cast<float>(x), static_cast<float>(y));
        if (!farm)
            return nullptr;
        EXPECT_TRUE(farm->m_RoadConnected) << "the farm is off the road";
        UntilBuilt(farm);
        const float farmX = 0.5f * static_cast<float>(farm->m_MinX + farm->m_MaxX + 1);
        const float farmY = 0.5f * static_cast<float>(farm->m_MinY + farm->m_MaxY + 1);
        ClickWorld(farmX, farmY, 1.0f);
        EXPECT_EQ(State(), pvwSTATE_BUILDING_SELECTED);
        EXPECT_TRUE(Shown("EFFECTIFS_NUTRI_PANEL"));
        for (int i = 0; i < farmers; ++i) {
            const std::size_t staff = World()->GetEmployees().size();
            ClickButton("EFFECTIFS_NUTRI_EFFECTIFS_UP1");
            EXPECT_EQ(World()->GetEmployees().size(), staff + 1) << "no farmer hired";
        }
        EXPECT_EQ(Text("EFFECTIFS_NUTRI_EFFECTIFS_INDIC1"), std::to_string(farmers));
        RightClickAt(farmX + 10.0f, farmY);
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        return farm;
    }

    // From the main menu: Campaign, the second campaign's line, Start, and
    // Start on the campaign's page; steps until the park runs.
    void OpenSecondCampaign()
    {
        ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CAMPAIGN_SELECT);
        ASSERT_TRUE(m_Driver.ClickListLine("CAMPAIGN_LIST", 1));
        ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_START_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CAMPAIGN_INFO);
        ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_INFO_START_BUTTON"));
        StepUntilMode(vwmMODE_PARK);
        ASSERT_NE(Park(), nullptr);
    }

    // An enclosure dragged corner to corner on the fence panel, south of
    // the road, in cells from the road's start (west and east sides, its
    // south and north sides below the road), with a lunch box set into its
    // west wall that many cells below its north end; the panel stays open.
    trsFence* DragEnclosure(std::int32_t west, std::int32_t east, std::int32_t south, std::int32_t north,
                            std::int32_t boxBelowNorth, spLunchDoor*& door)
    {
        door = nullptr;
        ClickButton("OPEN_CONSTRUCTION");
        ClickButton("OPEN_CONSTRUCTION_FENCE");
        EXPECT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
        const std::size_t before = World()->GetFences().size();
        LookAt(0.5f * static_cast<float>(2 * m_EX + west + east), 0.5f * static_cast<float>(2 * m_EY - south - north));
        ClickWorld(static_cast<float>(m_EX + west), static_cast<float>(m_EY - south), 1.5f);
        ClickWorld(static_cast<float>(m_EX + east), static_cast<float>(m_EY - north), 1.5f);
        EXPECT_EQ(World()->GetFences().size(), before + 1) << "no enclosure";
        if (World()->GetFences().size() != before + 1)
            return nullptr;
        trsFence* fence = World()->GetFences().back();
        const stFence* f = fence->GetFence();
        ClickButton("FENCE_LUNCHBOX_BUTTON");
        ClickWorld(static_cast<float>(f->GetX1() + 2), static_cast<float>(f->GetY2() - boxBelowNorth), 1.5f);
        EXPECT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
        door = dynamic_cast<spLunchDoor*>(World()->GetBuildings().back()->GetBuilding());
        EXPECT_TRUE(door && door->m_pLunchBox) << "no lunch box";
        return fence;
    }

    // The fight pit chosen from the list of ready-made shows and placed
    // with its corner at the cell, on the arena walls' grid; the kit then
    // opens on it.
    stShow* PlaceFightPit(std::int32_t x, std::int32_t y)
    {
        const int chosen = ReadyMadeShowLine(3);
        if (chosen < 0)
            return nullptr;
        const std::int32_t wall = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, "ShowArena"));
        const float ground[2] = {static_cast<float>(x / wall * wall), static_cast<float>(y / wall * wall)};
        LookAt(ground[0] + 16.0f, ground[1] + 16.0f);
        PlaceReadyMadeShowAt(chosen, ground[0], ground[1]);
        EXPECT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);
        return World()->GetShows().empty() ? nullptr : World()->GetShows().back()->GetShow();
    }

    // The building of the switch (an enclosure's or an arena's panel open
    // on it) set against the wall at the point outside it.
    spBuilding* Attach(const char* button, float x, float y)
    {
        const std::size_t before = World()->GetBuildings().size();
        int px = -1, py = -1;
        if (!PixelOnScreen(x, y, px, py, 0.45f)) {
            ADD_FAILURE() << "no view pixel over " << x << "," << y;
            return nullptr;
        }
        ClickButton(button);
        // The pointer comes onto the view from the panel: the marker
        // follows it there, and the click builds where it stands.
        m_Driver.MoveMouse(px, py);
        EXPECT_TRUE(m_Driver.Step(1));
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.Click(px, py);
        }
        EXPECT_TRUE(m_Driver.Step(1));
        EXPECT_FALSE(Shown("WARNING_PANEL")) << button << ": " << Text("WARNING_TEXT_ZONE");
        EXPECT_EQ(World()->GetBuildings().size(), before + 1) << button << ": nothing was built";
        return World()->GetBuildings().size() == before + 1 ? World()->GetBuildings().back()->GetBuilding() : nullptr;
    }

    // The right button, beside where the camera was last brought, until the
    // park screen is back to neutral.
    void BackToNeutral()
    {
        for (int i = 0; i < 4 && State() != pvwSTATE_NEUTRAL; ++i)
            RightClickAt(m_LookX + 4.0f, m_LookY + 4.0f);
        ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    }

    // The store's line of that name bought and put down in the enclosure;
    // its arrival waited through on the park's clock.
    saDinosaur* BuyInto(trsFence* fence, const char* species)
    {
        trsDinosaur* bought = Buy(fence, species);
        for (int i = 0; i < 100 && State() != pvwSTATE_NEUTRAL; ++i) {
            TickPark();
            EXPECT_TRUE(m_Driver.StepWithoutDrawing(1));
        }
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        return bought ? bought->GetDinosaur() : nullptr;
    }

    // The lunch box's food chosen on its panel and ordered for every hour.
    void OrderFood(stLunchBox* box, const char* button)
    {
        const float boxX = 0.5f * static_cast<float>(box->m_X1 + box->m_X2 + 1);
        const float boxY = 0.5f * static_cast<float>(box->m_Y1 + box->m_Y2 + 1);
        // A dinosaur eating at the box may stand in front of the click: the
        // player clicks again a little beside it.
        for (const float d : {0.5f, 1.5f}) {
            ClickWorld(boxX + d, boxY, 1.0f);
            if (State() == pvwSTATE_LUNCHBOX_SELECTED)
                break;
            BackToNeutral();
        }
        ASSERT_EQ(State(), pvwSTATE_LUNCHBOX_SELECTED);
        ASSERT_TRUE(Shown("FOOD_DISTRIBUTION_PANEL"));
        ClickButton(button);
        for (std::int32_t hour = 1; hour <= stLunchBox::kSlotCount; ++hour)
            if (box->m_Slots[hour - 1].m_Off == 1)
                ClickButton(("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(hour)).c_str());
        for (std::int32_t hour = 1; hour <= stLunchBox::kSlotCount; ++hour)
            EXPECT_NE(box->m_Slots[hour - 1].m_Off, 1) << "hour " << hour << " not ordered";
        BackToNeutral();
    }

    std::int32_t m_EX = 0, m_EY = 0;
};

} // namespace

// The first campaign from the campaign page: the opening, the first
// visitors and the accounts won in turn, and the campaign's end opens the
// second campaign.
TEST_F(CampaignWinsPlayTest, TheFirstCampaignIsWonMissionByMissionAndOpensTheSecond)
{
    SilenceSound();
    ASSERT_NO_FATAL_FAILURE(StartAndOpenFirstCampaign());
    port::srand(kSeed);
    ASSERT_EQ(Campaign()->GetCampaignIndex(), 0);

    // The opening: two snack bars on a road led on from the entrance.
    ASSERT_NO_FATAL_FAILURE(CloseBriefing("&C1M1_TITLE"));
    EXPECT_EQ(Finance().m_SellBackFactor, 0.75f);
    DragRoad({{m_EX, m_EY}, {m_EX + 60, m_EY}});
    ClickButton("OPEN_BUILDING");
    ASSERT_NE(PlaceBuilding("CONSTRUCTION_BARAQUES_BUTTON", "BUILD_SNACKBAR_BUTTON", m_EX + 8, m_EY + 4), nullptr);
    ASSERT_NE(PlaceBuilding("CONSTRUCTION_BARAQUES_BUTTON", "BUILD_SNACKBAR_BUTTON", m_EX + 36, m_EY + 4), nullptr);
    ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
    ASSERT_NO_FATAL_FAILURE(WinWithin(1.0));
    ASSERT_EQ(Campaign()->GetMissionIndex(), 1);

    // The first visitors: the families come, two farmers are hired at a
    // farm, the building that hires, on a road led on to it, and a gift
    // shop beside it puts the parents in the best mood a park without
    // dinosaurs gives them.
    ASSERT_NO_FATAL_FAILURE(CloseBriefing("&C1M2_TITLE"));
    EXPECT_EQ(Finance().m_SellBackFactor, 0.75f);
    ASSERT_EQ(Briefing().GetObjectiveCount(), 3);
    EXPECT_FALSE(Briefing().IsObjectiveMet(2));
    DragRoad({{m_EX + 60, m_EY}, {m_EX + 120, m_EY}});
    ASSERT_NE(BuildFarm(m_EX + 64, m_EY + 4, 2), nullptr);
    EXPECT_GE(Finance().m_Balance, 0);
    ClickButton("OPEN_BUILDING");
    ASSERT_NE(PlaceBuilding("CONSTRUCTION_SOUVENIRS_BUTTON", "BUILD_GIFTSHOP_BUTTON", m_EX + 92, m_EY + 4), nullptr);
    ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
    EXPECT_GE(Finance().m_Balance, 0);
    ASSERT_NO_FATAL_FAILURE(WinWithin(3.0));
    ASSERT_EQ(Campaign()->GetMissionIndex(), 2);

    // The accounts: the shops and snack bars the park has pay more than 500
    // in a day, and the entrance fees fill the bank, well within the
    // twenty days.
    ASSERT_NO_FATAL_FAILURE(CloseBriefing("&C1M3_TITLE"));
    EXPECT_EQ(Finance().m_SellBackFactor, 0.75f);
    ASSERT_NO_FATAL_FAILURE(WinWithin(3.0));

    // The campaign's end: its panel closed, the game writes the progress
    // that opens the second campaign on the campaign page.
    ASSERT_NO_FATAL_FAILURE(CloseTheCampaignsEnd(2));
    ASSERT_NO_FATAL_FAILURE(OpenSecondCampaign());
    EXPECT_EQ(Campaign()->GetCampaignIndex(), 1);
}

// The second campaign, open on the campaign page as the first campaign's
// end leaves the progress file: the paddock, the herd and the arena (a fight
// between two of the herd's Triceratops, watched from its seats) won, and
// the campaign's end opens the third.
TEST_F(CampaignWinsPlayTest, TheSecondCampaignIsWonMissionByMissionAndOpensTheThird)
{
    SilenceSound();
    m_Driver.WriteFile("save/tavo.dat", std::string("\2\0\0\0", 4));
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_NO_FATAL_FAILURE(OpenSecondCampaign());
    port::srand(kSeed);
    ASSERT_EQ(Campaign()->GetCampaignIndex(), 1);

    // The first paddock: the store's three dinosaurs in an enclosure with a
    // point of view on the road, a farm and its farmer filling the lunch
    // box with grass every hour.
    ASSERT_NO_FATAL_FAILURE(CloseBriefing("&C2M1_TITLE"));
    EXPECT_EQ(Finance().m_SellBackFactor, 0.75f);
    const std::int32_t startMoney = Finance().m_Balance;
    DragRoad({{m_EX, m_EY}, {m_EX + 80, m_EY}});
    spLunchDoor* door = nullptr;
    trsFence* paddock = DragEnclosure(8, 68, 12, 72, 22, door);
    ASSERT_NE(paddock, nullptr);
    const stFence* pf = paddock->GetFence();
    spBuilding* view =
        Attach("SWITCH_OBSERVATION_AREA", static_cast<float>(pf->GetX2()) + 2.5f, static_cast<float>(pf->GetY1() + 20));
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(BackToNeutral());
    ASSERT_NE(door, nullptr);
    DragRoad({{view->m_Access1X / 4 * 4, m_EY}, {view->m_Access1X / 4 * 4, view->m_Access1Y / 4 * 4}});
    DragRoad({{door->m_Access1X / 4 * 4, m_EY}, {door->m_Access1X / 4 * 4, door->m_Access1Y / 4 * 4}});
    EXPECT_TRUE(view->m_RoadConnected) << "the point of view is off the road";
    EXPECT_TRUE(door->m_RoadConnected) << "the lunch door is off the road";
    ASSERT_NO_FATAL_FAILURE(OrderFood(door->m_pLunchBox, "FOOD_DISTRIBUTION_TYPE_GRASS"));
    ASSERT_NE(BuildFarm(m_EX + 8, m_EY + 4, 1), nullptr);
    for (const char* species : {"Stego", "Trike", "Anky"}) {
        ASSERT_NE(BuyInto(paddock, species), nullptr)
            << species << ": " << Text("WARNING_TEXT_ZONE") << ", money " << Finance().m_Balance;
    }
    std::printf("the paddock's park cost %d\n", startMoney - Finance().m_Balance);
    ASSERT_NO_FATAL_FAILURE(WinWithin(2.0));
    ASSERT_EQ(Campaign()->GetMissionIndex(), 1);

    // The herd: two more Triceratops in the paddock, which has room for
    // them. None of the park's dinosaurs is fierce, so none needs to be
    // alone.
    ASSERT_NO_FATAL_FAILURE(CloseBriefing("&C2M2_TITLE"));
    EXPECT_EQ(Finance().m_SellBackFactor, 0.75f);
    std::vector<const saDinosaur*> trikes;
    for (int i = 0; i < 2; ++i) {
        trikes.push_back(BuyInto(paddock, "Trike"));
        ASSERT_NE(trikes.back(), nullptr) << Text("WARNING_TEXT_ZONE") << ", money " << Finance().m_Balance;
    }
    ASSERT_NO_FATAL_FAILURE(WinWithin(1.0));
    ASSERT_EQ(Campaign()->GetMissionIndex(), 2);

    // The arena: the ready-made fight pit across the road with seats
    // on the road, two Triceratops of the paddock put in its cages on the
    // cage panel, the show unlocked on the show list; the hooligans come to
    // watch it.
    ASSERT_NO_FATAL_FAILURE(CloseBriefing("&C2M3_TITLE"));
    EXPECT_EQ(Finance().m_SellBackFactor, 0.75f);
    stShow* pit = PlaceFightPit(m_EX + 24, m_EY + 8);
    ASSERT_NE(pit, nullptr);
    spBuilding* seats =
        Attach("SWITCH_SEATS_MEDIUM", static_cast<float>(pit->GetX1() + 12), static_cast<float>(pit->GetY1()) - 1.5f);
    ASSERT_NE(seats, nullptr);
    ASSERT_NO_FATAL_FAILURE(BackToNeutral());
    DragRoad({{seats->m_Access1X / 4 * 4, m_EY}, {seats->m_Access1X / 4 * 4, seats->m_Access1Y / 4 * 4}});
    EXPECT_TRUE(seats->m_RoadConnected) << "the seats are off the road";
    ASSERT_GE(pit->m_Cages.size(), 2u);
    std::size_t caged = 0;
    for (trsDinosaur* d : World()->GetDinosaurs()) {
        if (caged < trikes.size() && d->GetDinosaur() == trikes[caged]) {
            ASSERT_NO_FATAL_FAILURE(AssignOnCagePanel(pit->m_Cages[caged], d, -1));
            ++caged;
        }
    }
    ASSERT_EQ(caged, 2u);
    ASSERT_EQ(pit->m_Validity, stSHOW_VALID) << "problem " << pit->m_Problem;
    const std::int32_t slot = pit->m_ScheduleSlot;
    ASSERT_GE(slot, 1);
    ASSERT_LE(slot, ivwShowListPanel::kRows);
    ClickButton("OPEN_SHOW_LIST_PANEL");
    ClickButton(("ATTRACTION_LIST_UNLOCK" + std::to_string(slot)).c_str());
    ClickButton("OPEN_SHOW_LIST_PANEL");
    ASSERT_TRUE(pit->m_Enabled) << "the show list did not unlock the show";
    ASSERT_NO_FATAL_FAILURE(WinWithin(3.0));

    // The campaign's end: its panel closed, the game writes the progress
    // that opens the third campaign on the campaign page.
    ASSERT_NO_FATAL_FAILURE(CloseTheCampaignsEnd(3));
}
