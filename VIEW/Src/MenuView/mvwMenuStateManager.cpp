/*
 * Fills a view-state machine with the menu pages and passes calls on to the current one. AddPages
 * hands the same context to each page, so the pages share game data and requests through it. The
 * lookups cast the machine's states back to menu pages without a check, which holds as long as
 * only menu pages are filed.
 */
#include "VIEW/Src/MenuView/mvwMenuStateManager.h"

#include "VIEW/Src/MenuView/mvwMenuState.h"
#include "VIEW/Src/MenuView/mvwStateCampaignInfo.h"
#include "VIEW/Src/MenuView/mvwStateCampaignSelect.h"
#include "VIEW/Src/MenuView/mvwStateCinematics.h"
#include "VIEW/Src/MenuView/mvwStateCredits.h"
#include "VIEW/Src/MenuView/mvwStateFreeGame.h"
#include "VIEW/Src/MenuView/mvwStateLoadGame.h"
#include "VIEW/Src/MenuView/mvwStateLoading.h"
#include "VIEW/Src/MenuView/mvwStateMainMenu.h"
#include "VIEW/Src/MenuView/mvwStateOptions.h"

void mvwMenuStateManager::AddPages(mvwMenuContext* context)
{
    // The page constructors look up their widgets by name and keep the pointers, so the widget
    // descriptions must be in place before this.
    m_States.AddState(new mvwStateMainMenu(context));
    m_States.AddState(new mvwStateFreeGame(context));
    m_States.AddState(new mvwStateCampaignSelect(context));
    m_States.AddState(new mvwStateCampaignInfo(context));
    m_States.AddState(new mvwStateLoadGame(context));
    m_States.AddState(new mvwStateOptions(context));
    m_States.AddState(new mvwStateCinematics(context));
    m_States.AddState(new mvwStateCredits(context));
    m_States.AddState(new mvwStateLoading(context));
}

void mvwMenuStateManager::SetVideoRunning(bool running)
{
    // Without a current page the call has no effect.
    if (mvwMenuState* page = GetCurrentPage())
        page->SetVideoRunning(running);
}

mvwMenuState* mvwMenuStateManager::GetCurrentPage() const
{
    return static_cast<mvwMenuState*>(m_States.GetCurrentState());
}

mvwMenuState* mvwMenuStateManager::GetPage(std::int32_t page) const
{
    return static_cast<mvwMenuState*>(m_States.FindState(page));
}
