/*
 * Lists the campaign titles and lets the unlocked ones be chosen. Enter fills the list and greys
 * the locked lines; Update greys again when the progress changes while the page is open. A
 * selection goes into the player progress, where the campaign info page finds it after Start has
 * moved on to that page.
 */
#include "VIEW/Src/MenuView/mvwStateCampaignSelect.h"

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetListBox.h"

mvwStateCampaignSelect::mvwStateCampaignSelect(mvwMenuContext* context)
    : mvwCampaignListState(mvwPAGE_CAMPAIGN_SELECT, "CAMPAIGN SELECT", context,
                           {"CAMPAIGN_SELECT_PAGE", "CAMPAIGN_LIST", "CAMPAIGN_START_BUTTON", "CAMPAIGN_CANCEL_BUTTON"},
                           &OnButtonUp, &OnListEvent)
{
}

mvwStateCampaignSelect::~mvwStateCampaignSelect() = default;

void mvwStateCampaignSelect::Enter()
{
    EnterWithLines("BACKGROUND_CAMPAIGN_SELECT", [](const snoCampaign& campaign) { return &campaign.GetTitle(); });
    GreyLines();
    Enable(m_pStart, false);
}

void mvwStateCampaignSelect::GreyLines()
{
    const snoCampaignDataBase* campaigns = Campaigns();
    m_EnabledCount = campaigns ? campaigns->GetProgress() : 0;
    GreyListLines(m_pList, m_EnabledCount);
}

void mvwStateCampaignSelect::Update(float /*time*/)
{
    const snoCampaignDataBase* campaigns = Campaigns();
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
    // Only an enabled line of an existing campaign is taken.
    const snoCampaignDataBase* campaigns = Campaigns();
    if (!SelectListLine(line, campaigns && line < campaigns->GetCampaignCount()))
        return;
    if (m_pContext->m_pGameData) {
        gdtPlayerProgress& progress = m_pContext->m_pGameData->GetProgress();
        // Campaign and island exclude each other: choosing one sets the other to gdtNO_INDEX, as
        // the free game page does the other way round.
        progress.m_CampaignIndex = line;
        progress.m_IslandIndex = gdtNO_INDEX;
    }
    Play("clic");
}

void mvwStateCampaignSelect::Start()
{
    // The Enter key in the list also leads here, without the start button, so the selection is
    // tested again.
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
