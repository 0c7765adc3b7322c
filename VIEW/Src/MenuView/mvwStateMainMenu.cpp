/*
 * Drives the main menu from one table: the constructor finds and binds the buttons named in
 * kButtons, and the shared release handler uses a button's index to read the same table. An entry
 * with a page leads there, while the others raise a request in the context for other code to act
 * on. Enter and Exit frame this by setting up and clearing the background, version text and button
 * looks.
 */
#include "VIEW/Src/MenuView/mvwStateMainMenu.h"

#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "graph/kgImageClass.h"
#include "overlay_widget/koWidget.h"

namespace {
// The buttons in the order of m_pButtons, with the page each leads to (-1:
// stays on the page).
struct MainMenuButton {
    const char* m_pName;
    std::int32_t m_Page;
};
// The order matters twice: the index pairs an entry with m_pButtons, and OnButtonUp tells the two
// -1 entries apart by position, 5 for the video and 6 for quitting.
constexpr MainMenuButton kButtons[7] = {
    {"FREE_GAME_BUTTON", mvwPAGE_FREE_GAME},
    {"CAMPAIGN_BUTTON", mvwPAGE_CAMPAIGN_SELECT},
    {"LOAD_GAME_BUTTON", mvwPAGE_LOAD_GAME},
    {"OPTIONS_BUTTON", mvwPAGE_OPTIONS},
    {"CINEMATICS_BUTTON", mvwPAGE_CINEMATICS},
    {"CREDITS_BUTTON", -1},
    {"QUIT_BUTTON", -1},
};
} // namespace

mvwStateMainMenu::mvwStateMainMenu(mvwMenuContext* context) : mvwMenuState(mvwPAGE_MAIN_MENU, "MAIN MENU", context)
{
    m_pPageWidget = Find("MAIN_MENU_PAGE");
    for (int i = 0; i < 7; ++i) {
        m_pButtons[i] = Find(kButtons[i].m_pName);
        Bind(m_pButtons[i], &OnButtonUp);
    }
    m_pVersion = Find("MAIN_MENU_VERSION_INDIC");
}

mvwStateMainMenu::~mvwStateMainMenu() = default;

void mvwStateMainMenu::Enter()
{
    mvwMenuState::Enter();
    LoadBackground("BACKGROUND_MAIN_MENU");
    if (m_pVersion) {
        krStringW text;
        text.Assign(kVersionText);
        m_pVersion->SetText(&text);
    }
}

void mvwStateMainMenu::Exit()
{
    for (koWidget* button : m_pButtons)
        SetNormal(button);
    if (m_pContext && m_pContext->m_pBackground)
        m_pContext->m_pBackground->Clear();
    mvwMenuState::Exit();
}

void mvwStateMainMenu::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* page = static_cast<mvwStateMainMenu*>(FromWidget(widget));
    if (button != 0 || !page || !page->IsActive())
        return;
    vwmMenuRequests* requests = page->m_pContext ? page->m_pContext->m_pRequests : nullptr;
    for (int i = 0; i < 7; ++i) {
        if (widget != page->m_pButtons[i])
            continue;
        // Page numbers from 0 up are real pages, so only a negative entry falls through to the
        // requests.
        if (kButtons[i].m_Page >= 0) {
            page->Play("clicDefault");
            page->Leave(kButtons[i].m_Page);
        } else if (i == 5) {
            page->Play("clicDefault");
            if (requests)
                requests->m_Video = vwmVIDEO_GENERIC;
        } else {
            page->Play("exitClic");
            if (requests)
                requests->m_bQuit = 1;
        }
        return;
    }
}
