/*
 * Shows the title, description and island picture of the campaign whose index stands in the player
 * progress. The campaign list page writes that index before it leaves for this page, and Enter
 * reads it afresh on each visit. The start button sets up a campaign game and goes on to the
 * loading page; the cancel button returns to the campaign list.
 */
#include "VIEW/Src/MenuView/mvwStateCampaignInfo.h"

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"

mvwStateCampaignInfo::mvwStateCampaignInfo(mvwMenuContext* context)
    : mvwMenuState(mvwPAGE_CAMPAIGN_INFO, "CAMPAIGN INFO", context)
{
    m_pPageWidget = Find("CAMPAIGN_INFO_PAGE");
    m_pTitle = Find("CAMPAIGN_INFO_TITLE");
    m_pDescription = FindList("CAMPAIGN_INFO_DESCRIPTION");
    m_pStart = Find("CAMPAIGN_INFO_START_BUTTON");
    Bind(m_pStart, &OnButtonUp);
    m_pCancel = Find("CAMPAIGN_INFO_CANCEL_BUTTON");
    Bind(m_pCancel, &OnButtonUp);
}

mvwStateCampaignInfo::~mvwStateCampaignInfo() = default;

// Two characters replace two, so the length holds and the buffer never has to grow. The loop stops
// one short of the end because it reads a pair: a lone backslash at the end stays.
void mvwStateCampaignInfo::ConvertLineBreaks(krStringW& text)
{
    char16_t* buffer = text.GetBuffer();
    const int length = text.GetLength();
    for (int i = 0; buffer && i + 1 < length; ++i) {
        if (buffer[i] == u'\\' && buffer[i + 1] == u'n') {
            buffer[i] = u' ';
            buffer[i + 1] = u'\r';
            ++i;
        }
    }
}

void mvwStateCampaignInfo::Enter()
{
    mvwMenuState::Enter();
    LoadBackground("BACKGROUND_CAMPAIGN_INFO");
    snoCampaignDataBase* campaigns = m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
    const int index =
        m_pContext && m_pContext->m_pGameData ? m_pContext->m_pGameData->GetProgress().m_CampaignIndex : -1;
    snoCampaign* campaign = campaigns ? campaigns->GetCampaign(index) : nullptr;
    if (m_pDescription)
        m_pDescription->Clear();
    // Reset before the early return, so that Exit does not work on the picture of an earlier
    // visit.
    m_pPicture = nullptr;
    if (!campaign)
        return;
    if (m_pTitle)
        m_pTitle->SetText(&campaign->GetTitle());
    krStringW& description = campaign->GetDescription();
    if (!description.IsEmpty()) {
        // The conversion works through the reference on the campaign's text itself; on a later
        // visit no pairs are left and the text stays as it is.
        ConvertLineBreaks(description);
        if (m_pDescription)
            m_pDescription->AddText(description, 0);
    }
    // The lower-case form is made in a copy: an island "Alpha" gives the widget name
    // CAMPAIGN_INFO_ISLAND_PIC_alpha.
    krString island;
    island.Assign(campaign->GetIsland().GetText());
    island.MakeLower();
    m_PictureName.Sprintf("CAMPAIGN_INFO_ISLAND_PIC_%s", island.GetText());
    m_pPicture = Find(m_PictureName.GetText());
    ShowAndEnable(m_pPicture, true);
}

void mvwStateCampaignInfo::Exit()
{
    // Each island has its own picture widget; left visible, it would show together with the next
    // campaign's picture.
    ShowAndEnable(m_pPicture, false);
    SetNormal(m_pStart);
    SetNormal(m_pCancel);
    mvwMenuState::Exit();
}

void mvwStateCampaignInfo::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* page = static_cast<mvwStateCampaignInfo*>(FromWidget(widget));
    if (button != 0 || !page || !page->IsActive())
        return;
    if (widget == page->m_pStart) {
        if (page->m_pContext && page->m_pContext->m_pGameData)
            page->m_pContext->m_pGameData->GetProgress().m_Mode = gdtMODE_CAMPAIGN;
        if (page->m_pContext && page->m_pContext->m_pRequests)
            page->m_pContext->m_pRequests->m_StartKind = 1;
        page->Play("clicDefault");
        page->Leave(mvwPAGE_LOADING);
    } else if (widget == page->m_pCancel) {
        page->Play("clicDefault");
        page->Leave(mvwPAGE_CAMPAIGN_SELECT);
    }
}
