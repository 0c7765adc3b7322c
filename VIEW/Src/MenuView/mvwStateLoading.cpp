/*
 * Shows the loading page with the mouse cursor hidden and sets the start flag in the context's
 * shared requests; it loads no park itself, and a missing context, cursor or request block is
 * skipped.
 */
#include "VIEW/Src/MenuView/mvwStateLoading.h"

#include "VIEW/Src/BaseView/bvwCursorManager.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"

mvwStateLoading::mvwStateLoading(mvwMenuContext* context) : mvwMenuState(mvwPAGE_LOADING, "LOADING", context)
{
    m_pPageWidget = Find("LOADING_PAGE");
}

mvwStateLoading::~mvwStateLoading() = default;

void mvwStateLoading::Enter()
{
    mvwMenuState::Enter();
    if (m_pContext && m_pContext->m_pCursor)
        m_pContext->m_pCursor->SetVisible(false);
    LoadBackground("BACKGROUND_LOADING");
    if (m_pContext && m_pContext->m_pRequests)
        m_pContext->m_pRequests->m_bStart = 1;
}

void mvwStateLoading::Exit() { mvwMenuState::Exit(); }
