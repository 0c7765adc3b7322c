/*
 * Shows the credits until a left click on the OK button leads back to the main menu; Exit puts
 * that button back to normal for the next visit.
 */
#include "VIEW/Src/MenuView/mvwStateCredits.h"

#include "overlay_widget/koWidget.h"

mvwStateCredits::mvwStateCredits(mvwMenuContext* context) : mvwMenuState(mvwPAGE_CREDITS, "CREDITS", context)
{
    m_pPageWidget = Find("CREDITS_PAGE");
    m_pOk = Find("CREDITS_OK_BUTTON");
    Bind(m_pOk, &OnButtonUp);
}

mvwStateCredits::~mvwStateCredits() = default;

void mvwStateCredits::Enter()
{
    mvwMenuState::Enter();
    LoadBackground("BACKGROUND_CREDITS");
}

void mvwStateCredits::Exit()
{
    SetNormal(m_pOk);
    mvwMenuState::Exit();
}

void mvwStateCredits::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* page = static_cast<mvwStateCredits*>(FromWidget(widget));
    // The active test drops a click that arrives after the page was left.
    if (button != 0 || !page || !page->IsActive() || widget != page->m_pOk)
        return;
    page->LeaveToMainMenu();
}
