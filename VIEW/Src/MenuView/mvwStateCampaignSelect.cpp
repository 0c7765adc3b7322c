#include "VIEW/Src/MenuView/mvwStateCampaignSelect.h"

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetListBox.h"

mvwStateCampaignSelect::mvwStateCampaignSelect(mvwMenuContext* context)
    : mvwMenuState(mvwPAGE_CAMPAIGN_SELECT, "CAMPAIGN SELECT", context)
{
    m_pPageWidget = Find("CAMPAIGN_SELECT_PAGE");
    m_pList = FindList("CAMPAIGN_LIST");
    Bind(m_pList, nullptr, &OnListEvent);
    m_pStart = Find("CAMPAIGN_START_BUTTON");
    Bind(m_pStart, &OnButtonUp);
    m_pCancel = Find("CAMPAIGN_CANCEL_BUTTON");
    Bind(m_pCancel, &OnButtonUp);
}

mvwStateCampaignSelect::~mvwStateCampaignSelect() = default;

void mvwStateCampaignSelect::Enter()
{
    mvwMenuState::Enter();
    LoadBackground("BACKGROUND_CAMPAIGN_SELECT");
    m_Selected = -1;
    const snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    if (m_pList) {
        m_pList->Clear();
        const int count = campaigns ? campaigns->GetCampaignCount() : 0;
        for (int i = 0; i < count; ++i)
            if (koWidget* cell = AddListButton(m_pList))
                cell->SetText(&campaigns->GetCampaign(i)->GetTitle());
    }
    GreyLines();
    Enable(m_pStart, false);
}

void mvwStateCampaignSelect::GreyLines()
{
    const snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    m_EnabledCount = campaigns ? campaigns->GetProgress() : 0;
    GreyListLines(m_pList, m_EnabledCount);
}

void mvwStateCampaignSelect::Update(float /*time*/)
{
    const snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    if (campaigns && campaigns->GetProgress() != m_EnabledCount)
        GreyLines();
}

void mvwStateCampaignSelect::Exit()
{
    SetLineNormal(m_pList, m_Selected);
    SetNormal(m_pStart);
    SetNormal(m_pCancel);
    mvwMenuState::Exit();
}

void mvwStateCampaignSelect::SelectLine(int line)
{
    if (line < 0 || line == m_Selected) {
        SetLineNormal(m_pList, m_Selected);
        Enable(m_pStart, false);
        m_Selected = -1;
        return;
    }
    // Only an enabled line of an existing campaign is taken.
    koWidgetListBoxLine* chosen = m_pList ? m_pList->GetLine(line) : nullptr;
    koWidget* cell = chosen ? chosen->GetCell(0) : nullptr;
    const snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    if (!cell || !cell->IsEnabled() || !campaigns || line >= campaigns->GetCampaignCount()) {
        SetNormal(cell);
        return;
    }
    SetLineNormal(m_pList, m_Selected);
    m_Selected = line;
    Enable(m_pStart, true);
    if (m_pContext->m_pGameData) {
        gdtPlayerProgress& progress = m_pContext->m_pGameData->GetProgress();
        progress.m_CampaignIndex = line;
        progress.m_IslandIndex = gdtNO_INDEX;
    }
    Play("clic");
}

void mvwStateCampaignSelect::Start()
{
    if (m_Selected < 0)
        return;
    Play("clicDefault");
    Leave(mvwPAGE_CAMPAIGN_INFO);
}

void mvwStateCampaignSelect::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    OnStartOrCancel<mvwStateCampaignSelect>(widget, button, &mvwStateCampaignSelect::m_pStart,
                                            &mvwStateCampaignSelect::m_pCancel);
}

void mvwStateCampaignSelect::OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    OnListPageEvent<mvwStateCampaignSelect>(widget, code, a);
}
