// Every text of the screens a player walks through reads at 800 x 600, in
// both languages: the menu's pages and a campaign's page, the park screen,
// its construction tools, a show's kit, the store, the information panels
// with an enclosure listed, the show list and the enclosure's panel with
// their names, a dinosaur's panel on each of its pages and the laboratory's
// menu. Each text is drawn at a readable line height, fits its
// widget's height and, for a label or a button, its width, clear of the
// edges of the boxes it is drawn in. One program run per language.
#include <gtest/gtest.h>

#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "Port/dinput/DInput.h"
#include "krResident/src/wdSelectCtrl.h"
#include "support/ParkPlay.h"
#include "support/ParkSelection.h"
#include "support/TextOnScreen.h"

namespace {

class ReadableTextPlayTest : public ParkPlayFixture {
protected:
    void Walk(const char* language);
    void Check(const std::string& where)
    {
        ASSERT_TRUE(m_Driver.Step(2)) << where;
        ExpectTextsReadable(vwmInterfaceController::GetCurrentInterface(), m_Language + " " + where);
    }
    void Press(const char* name)
    {
        EXPECT_TRUE(m_Driver.ClickWidget(name)) << name << " is not on screen";
        m_Driver.Step(2);
    }
    void BackToNeutral()
    {
        // A right click in the view leaves a tool, as a player does;
        // Escape keeps the tool.
        for (int i = 0; i < 3 && ParkInterface()->GetStateManager()->GetCurrentID() != pvwSTATE_NEUTRAL; ++i) {
            m_Driver.RightClick(200, 300);
            m_Driver.Step(2);
        }
        ASSERT_EQ(ParkInterface()->GetStateManager()->GetCurrentID(), pvwSTATE_NEUTRAL);
    }

    std::string m_Language;
};

// The walk through the screens in one language.
void ReadableTextPlayTest::Walk(const char* language)
{
    m_Language = language;
    SilenceSound();
    UseLanguage(m_Driver, language);
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    Check("main menu");
    const struct {
        const char* open;
        const char* back;
    } pages[] = {{"CAMPAIGN_BUTTON", "CAMPAIGN_CANCEL_BUTTON"},
                 {"LOAD_GAME_BUTTON", "LOAD_CANCEL_BUTTON"},
                 {"OPTIONS_BUTTON", "OPTIONS_CANCEL_BUTTON"},
                 {"CINEMATICS_BUTTON", "CINEMATICS_CANCEL_BUTTON"}};
    for (const auto& page : pages) {
        Press(page.open);
        Check(page.open);
        Press(page.back);
    }
    Press("CAMPAIGN_BUTTON");
    ASSERT_TRUE(m_Driver.ClickListLine("CAMPAIGN_LIST", 0));
    Press("CAMPAIGN_START_BUTTON");
    Check("campaign page");
    Press("CAMPAIGN_INFO_CANCEL_BUTTON");
    Press("CAMPAIGN_CANCEL_BUTTON");
    Press("FREE_GAME_BUTTON");
    ASSERT_TRUE(m_Driver.ClickListLine("ISLAND_LIST", 0));
    Check("free game page");
    Press("FREE_START_BUTTON");
    StepUntilMode(vwmMODE_PARK);
    ASSERT_TRUE(m_Driver.Step(10));
    Check("park");

    const struct {
        const char* open;
        const char* sub;
    } tools[] = {{"OPEN_CONSTRUCTION", nullptr},
                 {"OPEN_CONSTRUCTION", "OPEN_CONSTRUCTION_FENCE"},
                 {"OPEN_CONSTRUCTION", "OPEN_CONSTRUCTION_ATTRACTION_PREDEF"},
                 {"OPEN_CONSTRUCTION", "OPEN_CONSTRUCTION_KIT"},
                 {"OPEN_BUILDING", nullptr},
                 {"OPEN_TRANSPORT", nullptr},
                 {"OPEN_PURCHASE", nullptr}};
    for (const auto& tool : tools) {
        Press(tool.open);
        if (tool.sub)
            Press(tool.sub);
        if (std::string(tool.open) == "OPEN_PURCHASE")
            m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", 0);
        Check(tool.sub ? tool.sub : tool.open);
        if (std::string(tool.open) == "OPEN_PURCHASE")
            Press("DINO_ACHAT_SAVE_OUTCOME_CANCEL");
        BackToNeutral();
    }
    for (const char* panel : {"OPEN_DINO_LIST_PANEL", "OPEN_SHOW_LIST_PANEL", "OPEN_PADDOCK_LIST_PANEL",
                              "OPEN_BUDGET_PANEL", "OPEN_VISITOR_PANEL", "OPEN_OPTIONS"}) {
        Press(panel);
        Check(panel);
        if (ParkInterface()->GetInfoPanelController().GetShownPanel() != ivwPANEL_NONE)
            Press(panel);
        if (ParkInterface()->GetInfoPanelController().GetShownPanel() != ivwPANEL_NONE)
            m_Driver.PressKey(port::DIK_ESCAPE);
        m_Driver.Step(2);
    }
    Press("OPEN_LABORATORY");
    Check("laboratory");
    Press("CANCEL_LAB_MENU");
    BackToNeutral();

    // A show arena furnished from its kit, and an enclosure with two of the
    // store's dinosaurs: the enclosure list's figures, a dinosaur's panel.
    pwdWorldManager* world = Park()->GetWorld();
    float ground[3];
    ASSERT_TRUE(Park()->GetParkScene()->Pick(400, 300, ground));
    const std::int32_t x = static_cast<std::int32_t>(ground[0]) & ~3, y = static_cast<std::int32_t>(ground[1]) & ~3;
    std::int32_t arena = 0;
    for (int i = 0; i < world->GetDesignDataBase()->m_Walls.size(); ++i)
        if (world->GetDesignDataBase()->m_Walls[i].m_Name.IsEqualNoCase("ShowArena"))
            arena = i;
    trsShow* show = world->CreateShow(arena, x + 30, y - 16, x + 62, y + 16);
    ASSERT_NE(show, nullptr);
    Press("OPEN_CONSTRUCTION");
    g_pSelectCtrl->Select(rsResidentID(show->GetID()));
    Press("OPEN_CONSTRUCTION_KIT");
    for (const char* category : {"SWITCH_FEATURE_CATEGORY_CAGE", "SWITCH_FEATURE_CATEGORY_OBSTACLE"}) {
        Press(category);
        Check(category);
    }
    BackToNeutral();
    trsFence* fence = world->CreateFence(0, x - 70, y - 20, x - 30, y + 20);
    ASSERT_NE(fence, nullptr);
    spDinosaurStore* store = Park()->GetSimulation()->GetStore();
    ASSERT_GE(store->GetEntryCount(), 2);
    trsDinosaur* dinosaur = nullptr;
    for (int i = 0; i < 2; ++i) {
        dinosaur = world->CreateDinosaur(store->GetEntry(i)->m_Genotype);
        ASSERT_NE(dinosaur, nullptr);
        float position[2] = {static_cast<float>(x - 60 + 16 * i), static_cast<float>(y)};
        float heading[2] = {1.0f, 0.0f};
        if (fence->GetFence()->FindPlacement(dinosaur->GetDinosaur(), position, heading, true)) {
            fence->GetFence()->AddDinosaur(dinosaur->GetDinosaur());
            fence->GetFence()->EnterDinosaur(dinosaur->GetDinosaur(), position, heading);
        }
    }
    ASSERT_TRUE(m_Driver.Step(3));
    Press("OPEN_PADDOCK_LIST_PANEL");
    Check("enclosure list");
    Press("OPEN_PADDOCK_LIST_PANEL");
    // The names in their fields: the show's in the show list, the
    // enclosure's in its panel (opened on the enclosure chosen after the
    // construction menu, as a click in the view chooses it).
    Press("OPEN_SHOW_LIST_PANEL");
    Check("show list with a show");
    Press("OPEN_SHOW_LIST_PANEL");
    Press("OPEN_CONSTRUCTION");
    g_pSelectCtrl->Select(rsResidentID(fence->GetID()));
    Press("OPEN_CONSTRUCTION_FENCE");
    Check("enclosure panel");
    BackToNeutral();
    SelectInPark(m_Driver, ParkInterface(), dinosaur, pvwSTATE_DINOSAUR_SELECTED);
    for (const char* tab : {"DINO_INFO_VAL_CALCU_BUTTON", "DINO_INFO_BESOINS_BUTTON", "DINO_INFO_FOOD_PREF_BUTTON",
                            "DINO_INFO_CALENDAR_BUTTON"}) {
        Press(tab);
        Check(tab);
        if (std::string(tab) == "DINO_INFO_BESOINS_BUTTON")
            ExpectFoodSquaresLabelled(m_Driver, "DINO_INFO_");
    }
}

} // namespace

TEST_F(ReadableTextPlayTest, EveryScreenShowsItsTextsWholeAndLargeEnoughInEnglish) { Walk("Eng"); }

TEST_F(ReadableTextPlayTest, EveryScreenShowsItsTextsWholeAndLargeEnoughInFrench) { Walk("Fra"); }
