// The park screen's information panels as the player uses them: the park
// saved under a name from the options panel, changed, and loaded back; an
// existing name overwritten after the question; the budget showing the
// finances' period report and the visitor statistics the park's visitors;
// the mission briefing lighting an objective once it is met; the options
// page's sliders dragged to their ends giving the full music and sound
// volumes and game speed. Each test
// starts the program once in a process of its own.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/dinput/DInput.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "VIEW/Src/InfoView/ivwBudgetPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwOptionsPanel.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetScrollBar.h"
#include "support/ParkPlay.h"
#include "support/TextOnScreen.h"

namespace {

class InfoPanelPlayTest : public ParkPlayFixture {
protected:
    spPark* SimPark() const { return Park()->GetSimulation()->GetPark(); }
    ivwInfoPanelController& Panels() const { return ParkInterface()->GetInfoPanelController(); }
    koWidget* Widget(const char* name) const { return ParkInterface()->FindWidget(name); }
    bool Shown(const char* name) const
    {
        koWidget* widget = Widget(name);
        return widget && widget->IsVisible();
    }
    std::string Text(const char* name) const
    {
        koWidget* widget = Widget(name);
        return widget && widget->GetText() ? std::string(WideToNarrow(*widget->GetText()).GetText()) : std::string();
    }
    // Clicks the widget and lets the program take the click.
    void Press(const char* name)
    {
        ASSERT_TRUE(m_Driver.ClickWidget(name)) << name;
        ASSERT_TRUE(m_Driver.Step(2));
    }
    // The save page with the name typed into its slot, then the validate
    // button.
    void SaveUnder(const char* name)
    {
        Press("OPTIONS_MENU_SAVE_BUTTON");
        ASSERT_EQ(Panels().GetOptionsPanel()->GetPage(), ivwOptionsPanel::kPageSave);
        Press("OPTIONS_NAME_SLOT");
        // Whatever the slot held goes first.
        Widget("OPTIONS_NAME_SLOT")->SetText(nullptr);
        m_Driver.TypeText(name);
        ASSERT_EQ(Text("OPTIONS_NAME_SLOT"), name);
        Press("OPTIONS_VALIDATE_BUTTON");
    }
};

} // namespace

TEST_F(InfoPanelPlayTest, TheParkIsSavedByNameFromTheOptionsPanelAndLoadedBackAsItWas)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    // The options panel holds the game while it is up.
    ASSERT_FALSE(Clock()->IsPaused());
    Press("OPEN_OPTIONS");
    ASSERT_EQ(Panels().GetShownPanel(), ivwPANEL_OPTIONS);
    EXPECT_TRUE(Shown("OPTIONS_PANEL"));
    EXPECT_TRUE(Clock()->IsPaused());

    spFinance& finance = SimPark()->GetFinance();
    const std::int32_t saved = finance.m_Balance;
    SaveUnder("zoo");
    const std::string first = m_Driver.ReadFile("save/slot001.sav");
    ASSERT_FALSE(first.empty()) << "the named save is written into the first slot";
    // Saving brings the park screen back to its neutral state: the panel
    // closes and the game runs again.
    EXPECT_EQ(Panels().GetShownPanel(), ivwPANEL_NONE);
    EXPECT_FALSE(Clock()->IsPaused());

    // The park changes, then the save is loaded from the load page.
    finance.m_Balance = saved + 123456;
    Press("OPEN_OPTIONS");
    Press("OPTIONS_MENU_LOAD_BUTTON");
    ASSERT_EQ(Panels().GetOptionsPanel()->GetPage(), ivwOptionsPanel::kPageLoad);
    ASSERT_EQ(Panels().GetOptionsPanel()->GetSaveCount(), 1);
    EXPECT_FALSE(Widget("OPTIONS_VALIDATE_BUTTON")->IsEnabled()) << "nothing to load before a line is chosen";
    ASSERT_TRUE(m_Driver.ClickListLine("OPTIONS_SAVE_NAMES_LIST", 0));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(Text("OPTIONS_NAME_SLOT"), "zoo");
    Press("OPTIONS_VALIDATE_BUTTON");
    for (int i = 0; i < 20 && SimPark()->GetFinance().m_Balance != saved; ++i)
        ASSERT_TRUE(m_Driver.Step());
    EXPECT_EQ(SimPark()->GetFinance().m_Balance, saved) << "the park is as it was saved";
    ASSERT_EQ(m_Driver.GetMode(), vwmMODE_PARK);

    // The same name again (other letters): the question, then the save's
    // own file is written anew and no second file appears.
    if (Panels().GetShownPanel() != ivwPANEL_OPTIONS)
        Press("OPEN_OPTIONS");
    SimPark()->GetFinance().m_Balance = saved + 777;
    SaveUnder("ZOO");
    ASSERT_TRUE(ParkInterface()->GetRequestPanel()->IsShown());
    EXPECT_EQ(m_Driver.ReadFile("save/slot001.sav"), first) << "nothing is written before the answer";
    Press("REQUEST_VALIDATE_ICON");
    EXPECT_NE(m_Driver.ReadFile("save/slot001.sav"), first);
    EXPECT_TRUE(m_Driver.ReadFile("save/slot002.sav").empty());
    EXPECT_EQ(Panels().GetShownPanel(), ivwPANEL_NONE);
    EXPECT_FALSE(Clock()->IsPaused());
}

// Saved from the options panel with visitors out walking (wandering: the
// young park has nothing else for them), back to the menu and loaded from
// its saved games, then saved again before any game time passes: the
// walkers go on the way they were going, and the second save holds the
// bytes of the first.
TEST_F(InfoPanelPlayTest, AParkLoadedFromTheMenuIsSavedAgainAsItWasSaved)
{
    SilenceSound();
    StartAndOpenFreeGame();
    RunPark(300.0);
    std::int32_t walking = 0;
    for (const saVisitor* v : SimPark()->m_Visitors)
        walking += !v->m_Gone && v->m_State == 1 ? 1 : 0;
    ASSERT_GT(walking, 1) << "hardly a visitor walks";
    Press("OPEN_OPTIONS");
    SaveUnder("walkers");
    const std::string first = m_Driver.ReadFile("save/slot001.sav");
    ASSERT_FALSE(first.empty());

    Press("OPEN_OPTIONS");
    Press("OPTIONS_MENU_EXIT_ICON");
    Press("REQUEST_VALIDATE_ICON");
    StepUntilMenu();
    ASSERT_TRUE(m_Driver.ClickWidget("LOAD_GAME_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickListLine("LOAD_GAME_NAMES_LIST", 0));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_NO_FATAL_FAILURE(LoadHeld());
    Press("OPEN_OPTIONS");
    SaveUnder("walkers");
    if (ParkInterface()->GetRequestPanel()->IsShown())
        Press("REQUEST_VALIDATE_ICON");
    const std::string again = m_Driver.ReadFile("save/slot001.sav");
    ASSERT_EQ(again.size(), first.size());
    std::size_t at = 0;
    while (at < first.size() && first[at] == again[at])
        ++at;
    EXPECT_EQ(at, first.size()) << "the second save differs from byte " << at;
}

TEST_F(InfoPanelPlayTest, TheBudgetShowsTheFinancesPeriodReportAndTheStatisticsTheVisitors)
{
    SilenceSound();
    StartAndOpenFreeGame();
    // A period of the park's own bookings (its visitors come and pay), then
    // a few of every kind, closed as the day's end does. Visitors arrive by
    // chance, a draw every few seconds: the period runs a minute and on
    // until the first of them is in the park.
    RunPark(60.0);
    for (int minute = 0; minute < 20 && SimPark()->m_Visitors.empty(); ++minute)
        RunPark(60.0);
    ASSERT_FALSE(SimPark()->m_Visitors.empty()) << "no visitor came in twenty-one minutes";
    spFinance& finance = SimPark()->GetFinance();
    finance.PayFood(75);
    finance.PayDinosaurPurchase(3000);
    finance.PayLaboratory(450);
    finance.PayConstruction(1200);
    finance.PayUpkeep(50);
    finance.PayUpkeep(120);
    // Spectators take their seats at a show: each pays the stand's
    // admission at its profile's price factor, booked as the show's income.
    const pwdDesignDataBase* design = Park()->GetWorld()->GetDesignDataBase();
    trsShow* show = Park()->GetWorld()->CreateShow(IndexOf(design->m_Walls, "ShowArena"), 610, 448, 650, 509);
    ASSERT_NE(show, nullptr);
    trsBuilding* stand =
        Park()->GetWorld()->CreateBoundBuilding(IndexOf(design->m_Buildings, "Stand"), 626, 510, 2, show);
    ASSERT_NE(stand, nullptr);
    spBuilding* seats = stand->GetBuilding();
    ASSERT_GT(seats->GetRecord()->m_AdmissionPrice, 0) << "a stand that asks no admission";
    std::int32_t spectators = 0, admissions = 0;
    for (saVisitor* visitor : SimPark()->m_Visitors) {
        if (seats->IsFull())
            break;
        const float factor = spVisitorPriceFactor(visitor->m_pProfileRecord);
        admissions += static_cast<std::int32_t>(static_cast<float>(seats->GetRecord()->m_AdmissionPrice) * factor);
        seats->Enter(visitor);
        ++spectators;
    }
    ASSERT_GT(spectators, 0) << "no visitor came";
    ASSERT_GT(admissions, 0);
    finance.EarnFromBuilding(35, 2);
    finance.EarnFromBuilding(15, 5);
    finance.AddSale(800);
    finance.EndPeriod();

    Press("OPEN_BUDGET_PANEL");
    ASSERT_EQ(Panels().GetShownPanel(), ivwPANEL_BUDGET);
    ASSERT_TRUE(Shown("BUDGET_PANEL"));
    const spFinanceReport r = finance.ComputeReport();
    const struct {
        const char* line;
        const char* amountSuffix;
        std::int32_t quantity;
        std::int32_t amount;
    } lines[] = {
        {"FOOD", "_QUANTITY_COST_NUMBER", r.m_FoodCount, r.m_FoodTotal},
        {"EFFECTIFS_FOOD", "_COST_NUMBER", static_cast<std::int32_t>(ivwBudgetPanel::CountStaff(*SimPark(), 0)),
         r.m_Salaries[0]},
        {"EFFECTIFS_SECU", "_COST_NUMBER", r.m_UpkeepCount, r.m_UpkeepTotal},
        {"DINOACHAT", "_QUANTITY_COST_NUMBER", r.m_PurchaseCount, r.m_PurchaseTotal},
        {"LABOACTION", "_QUANTITY_COST_NUMBER", r.m_LaboratoryCount, r.m_LaboratoryTotal},
        {"CONSTRUCTION", "_QUANTITY_COST_NUMBER", r.m_ConstructionCount, r.m_ConstructionTotal},
        {"ENTREES", "_QUANTITY_COST_NUMBER", r.m_EntranceCount, r.m_EntranceTotal},
        {"RESTOS", "_QUANTITY_COST_NUMBER", r.m_BuildingIncomeCount[1], r.m_BuildingIncome[1]},
        {"BARAQUES", "_QUANTITY_COST_NUMBER", r.m_BuildingIncomeCount[2], r.m_BuildingIncome[2]},
        {"SOUVENIRS", "_QUANTITY_COST_NUMBER", r.m_BuildingIncomeCount[3], r.m_BuildingIncome[3]},
        {"BOITNOIRE", "_QUANTITY_COST_NUMBER", r.m_BuildingIncomeCount[4], r.m_BuildingIncome[4]},
        {"POINTDEVUE", "_QUANTITY_COST_NUMBER", r.m_BuildingIncomeCount[5], r.m_BuildingIncome[5]},
        {"GRADINS", "_QUANTITY_COST_NUMBER", r.m_BuildingIncomeCount[6], r.m_BuildingIncome[6]},
        {"VENTES", "_QUANTITY_COST_NUMBER", r.m_SalesCount, r.m_SalesTotal},
    };
    for (const auto& line : lines) {
        const std::string prefix = std::string("BUDGET_") + line.line;
        EXPECT_EQ(Text((prefix + "_QUANTITY_NUMBER").c_str()), std::to_string(line.quantity)) << line.line;
        EXPECT_EQ(Text((prefix + line.amountSuffix).c_str()), std::to_string(line.amount)) << line.line;
    }
    EXPECT_EQ(Text("BUDGET_TOTAL_LEFT_COST_NUMBER"), std::to_string(r.m_Expenses));
    EXPECT_EQ(Text("BUDGET_TOTAL_RIGHT_COST_NUMBER"), std::to_string(r.m_Income));
    EXPECT_EQ(Text("BUDGET_TOTAL_PRICE_PANEL_PRICE_ZONE"), std::to_string(r.m_Income - r.m_Expenses));
    // The figures read light on the panel.
    for (const char* figure : {"BUDGET_DINOACHAT_QUANTITY_NUMBER", "BUDGET_TOTAL_LEFT_COST_NUMBER"})
        EXPECT_GT(LightInkOf(m_Driver, figure), 5) << figure << " does not read on the budget panel";
    // Each line's label stands on the row of its figures: the tops of its
    // capital and of the digits (of one height in the font) on the same
    // pixel row, within what the label's smaller size takes off.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& line : lines)
        rows.emplace_back(std::string("BUDGET_PANEL_") + line.line + "_LABEL",
                          std::string("BUDGET_") + line.line + "_QUANTITY_NUMBER");
    rows.emplace_back("BUDGET_PANEL_TOTAL_LEFT_LABEL", "BUDGET_TOTAL_LEFT_COST_NUMBER");
    rows.emplace_back("BUDGET_PANEL_TOTAL_RIGHT_LABEL", "BUDGET_TOTAL_RIGHT_COST_NUMBER");
    rows.emplace_back("BUDGET_TOTAL_PRICE_PANEL_LABEL", "BUDGET_TOTAL_PRICE_PANEL_PRICE_ZONE");
    for (const auto& [label, figure] : rows) {
        PixelBox labelInk, figureInk;
        ASSERT_GT(LightInkOf(m_Driver, label.c_str(), &labelInk), 5) << label;
        ASSERT_GT(LightInkOf(m_Driver, figure.c_str(), &figureInk), 5) << figure;
        EXPECT_NEAR(labelInk.y0, figureInk.y0, 1) << label << " does not stand on the row of " << figure;
    }
    EXPECT_EQ(r.m_PurchaseTotal, 3000);
    EXPECT_EQ(r.m_BuildingIncome[2], 35);
    EXPECT_EQ(r.m_UpkeepTotal, 170) << "the upkeep line";
    EXPECT_EQ(Text("BUDGET_GRADINS_QUANTITY_NUMBER"), std::to_string(spectators)) << "the show's spectators";
    EXPECT_EQ(Text("BUDGET_GRADINS_QUANTITY_COST_NUMBER"), std::to_string(admissions)) << "the show's income";

    // The visitor statistics replace the budget: one row per profile with
    // the count of its visitors in the park.
    Press("OPEN_VISITOR_PANEL");
    ASSERT_EQ(Panels().GetShownPanel(), ivwPANEL_VISITOR_STATISTICS);
    EXPECT_FALSE(Shown("BUDGET_PANEL"));
    EXPECT_TRUE(Shown("VISITEURS_STATS_PANEL"));
    const spVisitorProfileTable* profiles = SimPark()->GetProfiles();
    ASSERT_NE(profiles, nullptr);
    ASSERT_GT(profiles->GetCount(), 0);
    ASSERT_TRUE(m_Driver.Step(1));
    EXPECT_EQ(Text("VISITEURS_STATS_PROFIL1_QUANTITY"), std::to_string(profiles->m_VisitorCounts[0]));
    EXPECT_GT(LightInkOf(m_Driver, "VISITEURS_STATS_PROFIL1_QUANTITY"), 3) << "the visitor count does not read";
    EXPECT_EQ(Shown("VISITEURS_STATS_PROFIL1_GAUGE"), profiles->m_VisitorCounts[0] != 0);
    // The row's icon is the profile's own: its design record's graphic and
    // its localised name as the hint.
    const pwdVisitorRecord* record = Park()->GetWorld()->GetDesignDataBase()->FindVisitorType(profiles->m_Records[0]);
    ASSERT_NE(record, nullptr);
    const int graphic = koOverlayWidgetInternalCtrl::GetGraphicCtrl()->FindGraphic(record->m_Graph.m_NameC.GetText());
    ASSERT_GE(graphic, 0) << "no picture for the icon " << record->m_Graph.m_NameC.GetText();
    EXPECT_EQ(Widget("VISITEURS_STATS_PROFIL1_ICON")->GetLook().GetGraphic(), static_cast<std::uint32_t>(graphic));
    const krStringW& name = koOverlayWidgetInternalCtrl::GetText(record->m_Name.GetText());
    if (!name.IsEmpty()) {
        const krStringW* hint = Widget("VISITEURS_STATS_PROFIL1_ICON")->GetHint();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(std::u16string(hint->GetText()), std::u16string(name.GetText()));
    }
    // The same button again closes it.
    Press("OPEN_VISITOR_PANEL");
    EXPECT_EQ(Panels().GetShownPanel(), ivwPANEL_NONE);
    EXPECT_FALSE(Shown("VISITEURS_STATS_PANEL"));
}

// Each slider of the options page, its thumb dragged past the bar's right
// end, gives its full value: the music and sound volumes and the game speed
// are 100, and the page opened again shows each slider at its end.
TEST_F(InfoPanelPlayTest, TheOptionsSlidersDraggedToTheirEndsGiveTheFullVolumesAndSpeed)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    Press("OPEN_OPTIONS");
    ASSERT_TRUE(Shown("OPTIONS_OPTIONS_PANEL"));
    const char* const sliders[] = {"OPTIONS_MUSIC_HS", "OPTIONS_BRUITAGE_HS", "OPTIONS_GAMESPEED_HS"};
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    for (const char* name : sliders) {
        const koWidget* bar = Widget(name);
        const koWidget* thumb = Widget((std::string(name) + "_THUMB").c_str());
        ASSERT_TRUE(bar && thumb) << name;
        const int x = static_cast<int>(thumb->GetX() + thumb->GetWidth() / 2.0f);
        const int y = static_cast<int>(thumb->GetY() + thumb->GetHeight() / 2.0f);
        const int end = static_cast<int>(bar->GetX() + bar->GetWidth()) + 30;
        m_Driver.MoveMouse(x, y);
        ASSERT_TRUE(m_Driver.Step(1));
        port::win32::InjectMouseButton(window, 1, true, x, y);
        ASSERT_TRUE(m_Driver.Step(1));
        m_Driver.MoveMouse(end, y);
        ASSERT_TRUE(m_Driver.Step(2));
        port::win32::InjectMouseButton(window, 1, false, end, y);
        ASSERT_TRUE(m_Driver.Step(2));
    }
    const sdpAudioPark* audio = Park()->GetParkAudio();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetMusicVolume(), 100);
    EXPECT_EQ(audio->GetFXVolume(), 100);
    EXPECT_EQ(Clock()->GetSpeed(), 100);

    Press("OPEN_OPTIONS");
    ASSERT_FALSE(Shown("OPTIONS_PANEL"));
    Press("OPEN_OPTIONS");
    for (const char* name : sliders) {
        const auto* bar = dynamic_cast<const koWidgetScrollBar*>(Widget(name));
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_EQ(bar->GetScrollPosition(), bar->GetRange() - 1) << name << " is not at its end";
    }
}

TEST_F(InfoPanelPlayTest, TheMissionBriefingLightsAnObjectiveOnceItIsMet)
{
    // Two objectives: a fortune the player reaches with a typed command, and
    // one out of reach, so that the mission goes on with the first lit.
    m_Driver.WriteFile("data/design/scenario/campaign1/opening.ini",
                       "[BRIEFING]\nTitle = &C1M1_TITLE\nDescriptionText = &C1M1_DESC\n"
                       "[OBJECTIVES]\nObjective1_Desc = &C1M1_OBJ3\nObjective1 = treasury 1000000 1\n"
                       "Objective2_Desc = &C1M1_OBJ3\nObjective2 = treasury 2000000000 1\n");
    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_BUTTON"));
    m_Driver.Step(2);
    ASSERT_TRUE(m_Driver.ClickListLine("CAMPAIGN_LIST", 0));
    ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_START_BUTTON"));
    m_Driver.Step(2);
    ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_INFO_START_BUTTON"));
    StepUntilMode(vwmMODE_PARK);
    ASSERT_TRUE(m_Driver.Step(2));

    // The briefing is up and holds the game; two rows, both unmet.
    ASSERT_EQ(Panels().GetShownPanel(), ivwPANEL_MISSION);
    EXPECT_TRUE(Shown("MISSION_PANEL"));
    EXPECT_TRUE(Clock()->IsPaused());
    EXPECT_FALSE(Text("MISSION_PANEL_TITLE").empty());
    EXPECT_TRUE(Shown("OBJECTIF1_PANEL") && Shown("OBJECTIF2_PANEL"));
    EXPECT_FALSE(Shown("OBJECTIF3_PANEL"));
    EXPECT_GT(LightInkOf(m_Driver, "OBJECTIF1_PANEL_EXPLICATION"), 10)
        << "the objective's text does not read on its row";
    EXPECT_TRUE(Shown("OBJECTIF_PANEL_LIGHT1_OFF") && Shown("OBJECTIF_PANEL_LIGHT2_OFF"));
    EXPECT_FALSE(Shown("OBJECTIF_PANEL_LIGHT1_ON"));
    // Closed, the game runs.
    Press("MISSION_PANEL_OUTCOME_OK");
    EXPECT_EQ(Panels().GetShownPanel(), ivwPANEL_NONE);
    EXPECT_FALSE(Clock()->IsPaused());

    Clock()->SetSpeed(100);
    m_Driver.TypeText("grantusathing");
    m_Driver.PressKey(port::DIK_F11);
    ivwMissionPanel& mission = ParkInterface()->GetMissionPanel();
    for (int i = 0; i < 600 && !mission.IsObjectiveMet(0); ++i)
        ASSERT_TRUE(m_Driver.Step());
    ASSERT_TRUE(mission.IsObjectiveMet(0));
    EXPECT_FALSE(mission.IsObjectiveMet(1));
    // The park screen's light of the first objective is on, the second's off.
    EXPECT_TRUE(Shown("OBJECTIF_PANEL_LIGHTS_GROUP"));
    EXPECT_TRUE(Shown("OBJECTIF_PANEL_LIGHT1_ON"));
    EXPECT_FALSE(Shown("OBJECTIF_PANEL_LIGHT1_OFF"));
    EXPECT_TRUE(Shown("OBJECTIF_PANEL_LIGHT2_OFF"));
    // The lights open the briefing again, with the row lit.
    Press("OBJECTIF_PANEL_LIGHTS_GROUP");
    ASSERT_EQ(Panels().GetShownPanel(), ivwPANEL_MISSION);
    EXPECT_TRUE(Shown("OBJECTIF1_PANEL_LIGHT_ON") && Shown("OBJECTIF1_PANEL_LIGHT2_ON"));
    EXPECT_FALSE(Shown("OBJECTIF1_PANEL_LIGHT_OFF"));
    EXPECT_TRUE(Shown("OBJECTIF2_PANEL_LIGHT_OFF"));
    EXPECT_TRUE(Clock()->IsPaused());
}
