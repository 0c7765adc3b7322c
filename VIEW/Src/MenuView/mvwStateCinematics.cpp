/*
 * Lists the campaigns' cinematics and files a request for the chosen one. Update keeps the number
 * of open lines in step with the campaign progress. The start button only writes the selected line
 * into the shared requests and stays on the page; playing the video is left to the reader of that
 * request.
 */
#include "VIEW/Src/MenuView/mvwStateCinematics.h"

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetListBox.h"

mvwStateCinematics::mvwStateCinematics(mvwMenuContext* context)
    : mvwCampaignListState(
          mvwPAGE_CINEMATICS, "CINEMATICS", context,
          {"CINEMATICS_PAGE", "CINEMATICS_LIST", "CINEMATICS_START_BUTTON", "CINEMATICS_CANCEL_BUTTON"}, &OnButtonUp,
          &OnListEvent)
{
}

mvwStateCinematics::~mvwStateCinematics() = default;

void mvwStateCinematics::Enter()
{
    // The cinematic name serves as a key into the widget texts; the line shows the text found
    // there.
    EnterWithLines("BACKGROUND_CINEMATICS", [](const snoCampaign& campaign) {
        return &koOverlayWidgetInternalCtrl::GetText(campaign.GetCinematicName().GetText());
    });
    GreyLines();
    Enable(m_pStart, false);
    // A request left from before must not count as a choice made on this visit.
    if (m_pContext && m_pContext->m_pRequests)
        m_pContext->m_pRequests->m_Video = vwmVIDEO_NONE;
}

void mvwStateCinematics::GreyLines()
{
    const snoCampaignDataBase* campaigns = Campaigns();
    // The ending of a campaign can be watched once the next one is unlocked.
    const std::int32_t open = campaigns ? campaigns->GetProgress() - 1 : 0;
    // Keeps the number of lines really enabled, not the wish: with progress 3 two lines are asked
    // for, but a list of one line gives 1.
    m_EnabledCount = GreyListLines(m_pList, open);
}

void mvwStateCinematics::Update(float /*time*/)
{
    const snoCampaignDataBase* campaigns = Campaigns();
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
    if (SelectListLine(line, true))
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

// Only selections are taken. OnListPageEvent would also treat the Enter key as a start, which this
// page leaves to its button.
void mvwStateCinematics::OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    auto* page = static_cast<mvwStateCinematics*>(FromWidget(widget));
    if (!page || !page->IsActive() || code != koEV_LIST_SELECTION)
        return;
    page->SelectLine(static_cast<int>(a));
}
