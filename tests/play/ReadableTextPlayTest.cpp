// Every text of the screens a player walks through reads at 800 x 600, in
// both languages: the menu's pages, the park screen, its construction tools,
// the store, the information panels and the laboratory's menu. Each text is
// drawn at a readable line height, fits its widget's height and, for a label
// or a button, its width. One program run per language.
#include <gtest/gtest.h>

#include <string>

#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "Port/dinput/DInput.h"
#include "support/ParkPlay.h"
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
}

} // namespace

TEST_F(ReadableTextPlayTest, EveryScreenShowsItsTextsWholeAndLargeEnoughInEnglish) { Walk("Eng"); }

TEST_F(ReadableTextPlayTest, EveryScreenShowsItsTextsWholeAndLargeEnoughInFrench) { Walk("Fra"); }
