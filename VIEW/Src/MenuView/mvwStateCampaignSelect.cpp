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
        const krString graphic("ISLAND_LIST_BUTTON");
        for (int i = 0; i < count; ++i) {
            koWidgetListBoxLine* line = m_pList->AddLine(koKIND_BUTTON);
            koWidget* cell = line ? line->GetCell(0) : nullptr;
            if (!cell)
                continue;
            cell->SetGraphic(graphic);
            static_cast<koWidgetButton*>(cell)->SetSubType(koBUTTON_TOGGLE);
            cell->SetText(&campaigns->GetCampaign(i)->GetTitle());
        }
    }
    GreyLines();
    Enable(m_pStart, false);
}

void mvwStateCampaignSelect::GreyLines()
{
    const snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    m_EnabledCount = campaigns ? campaigns->GetProgress() : 0;
    const int count = m_pList ? m_pList->GetLineCount() : 0;
    for (int i = 0; i < count; ++i) {
        koWidgetListBoxLine* line = m_pList->GetLine(i);
        koWidget* cell = line ? line->GetCell(0) : nullptr;
        if (!cell)
            continue;
        const bool open = i < m_EnabledCount;
        cell->Enable(open);
        if (open)
            cell->SetTextColor(255, 255, 255, 255);
        else
            cell->SetTextColor(128, 128, 128, 255);
    }
}

void mvwStateCampaignSelect::Update(float /*time*/)
{
    const snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    if (campaigns && campaigns->GetProgress() != m_EnabledCount)
        GreyLines();
}

void mvwStateCampaignSelect::Exit()
{
    if (m_pList && m_Selected >= 0)
        if (koWidgetListBoxLine* line = m_pList->GetLine(m_Selected))
            SetNormal(line->GetCell(0));
    SetNormal(m_pStart);
    SetNormal(m_pCancel);
    mvwMenuState::Exit();
}

void mvwStateCampaignSelect::SelectLine(int line)
{
    auto releaseOld = [this]() {
        if (m_Selected < 0)
            return;
        if (koWidgetListBoxLine* old = m_pList ? m_pList->GetLine(m_Selected) : nullptr)
            SetNormal(old->GetCell(0));
    };
    if (line < 0 || line == m_Selected) {
        releaseOld();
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
    releaseOld();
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
    auto* page = static_cast<mvwStateCampaignSelect*>(FromWidget(widget));
    if (button != 0 || !page || !page->IsActive())
        return;
    if (widget == page->m_pStart) {
        page->Start();
    } else if (widget == page->m_pCancel) {
        page->Play("clicDefault");
        page->Leave(mvwPAGE_MAIN_MENU);
    }
}

void mvwStateCampaignSelect::OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    auto* page = static_cast<mvwStateCampaignSelect*>(FromWidget(widget));
    if (!page || !page->IsActive())
        return;
    if (code == koEV_LIST_SELECTION)
        page->SelectLine(static_cast<int>(a));
    else if (code == koEV_CHAR && static_cast<std::uint32_t>(a) == 13)
        page->Start();
}
