#include "VIEW/Src/MenuView/mvwStateCinematics.h"

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetListBox.h"

mvwStateCinematics::mvwStateCinematics(mvwMenuContext* context)
    : mvwMenuState(mvwPAGE_CINEMATICS, "CINEMATICS", context)
{
    m_pPageWidget = Find("CINEMATICS_PAGE");
    m_pList = FindList("CINEMATICS_LIST");
    Bind(m_pList, nullptr, &OnListEvent);
    m_pStart = Find("CINEMATICS_START_BUTTON");
    Bind(m_pStart, &OnButtonUp);
    m_pCancel = Find("CINEMATICS_CANCEL_BUTTON");
    Bind(m_pCancel, &OnButtonUp);
}

mvwStateCinematics::~mvwStateCinematics() = default;

void mvwStateCinematics::Enter()
{
    mvwMenuState::Enter();
    LoadBackground("BACKGROUND_CINEMATICS");
    m_Selected = -1;
    const snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    if (m_pList) {
        m_pList->Clear();
        const int count = campaigns ? campaigns->GetCampaignCount() : 0;
        for (int i = 0; i < count; ++i)
            if (koWidget* cell = AddListButton(m_pList))
                cell->SetText(
                    &koOverlayWidgetInternalCtrl::GetText(campaigns->GetCampaign(i)->GetCinematicName().GetText()));
    }
    GreyLines();
    Enable(m_pStart, false);
    if (m_pContext && m_pContext->m_pRequests)
        m_pContext->m_pRequests->m_Video = vwmVIDEO_NONE;
}

void mvwStateCinematics::GreyLines()
{
    const snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    // The ending of a campaign can be watched once the next one is unlocked.
    const std::int32_t open = campaigns ? campaigns->GetProgress() - 1 : 0;
    m_EnabledCount = GreyListLines(m_pList, open);
}

void mvwStateCinematics::Update(float /*time*/)
{
    const snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    if (!campaigns || !m_pList)
        return;
    // Lines enabled for the current progress: one fewer than the unlocked
    // campaigns, at most the lines there are.
    std::int32_t wanted = campaigns->GetProgress() - 1;
    if (wanted > m_pList->GetLineCount())
        wanted = m_pList->GetLineCount();
    if (wanted < 0)
        wanted = 0;
    if (wanted != m_EnabledCount)
        GreyLines();
}

void mvwStateCinematics::Exit()
{
    SetNormal(m_pStart);
    SetNormal(m_pCancel);
    mvwMenuState::Exit();
}

void mvwStateCinematics::SelectLine(int line)
{
    if (line < 0 || line == m_Selected) {
        SetLineNormal(m_pList, m_Selected);
        Enable(m_pStart, false);
        m_Selected = -1;
        return;
    }
    koWidgetListBoxLine* chosen = m_pList ? m_pList->GetLine(line) : nullptr;
    koWidget* cell = chosen ? chosen->GetCell(0) : nullptr;
    if (!cell || !cell->IsEnabled()) {
        SetNormal(cell);
        return;
    }
    SetLineNormal(m_pList, m_Selected);
    m_Selected = line;
    Enable(m_pStart, true);
    Play("clic");
}

void mvwStateCinematics::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* page = static_cast<mvwStateCinematics*>(FromWidget(widget));
    if (button != 0 || !page || !page->IsActive())
        return;
    if (widget == page->m_pStart) {
        if (page->m_Selected < 0)
            return;
        if (page->m_pContext && page->m_pContext->m_pRequests)
            page->m_pContext->m_pRequests->m_Video = page->m_Selected;
        page->Play("clicDefault");
    } else if (widget == page->m_pCancel) {
        page->LeaveToMainMenu();
    }
}

void mvwStateCinematics::OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    auto* page = static_cast<mvwStateCinematics*>(FromWidget(widget));
    if (!page || !page->IsActive() || code != koEV_LIST_SELECTION)
        return;
    page->SelectLine(static_cast<int>(a));
}
