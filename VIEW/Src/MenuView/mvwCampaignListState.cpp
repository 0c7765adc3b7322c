/*
 * Gives campaign pages their list handling: the constructor finds and wires the widgets,
 * EnterWithLines refills the list on entry, and SelectListLine turns a chosen line into the
 * selection. They share m_Selected, the chosen line's index or -1 for none, which decides what a
 * later click means.
 */
#include "VIEW/Src/MenuView/mvwCampaignListState.h"

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetListBox.h"

mvwCampaignListState::mvwCampaignListState(std::int32_t page, const char* name, mvwMenuContext* context,
                                           const Widgets& widgets, void (*onButtonUp)(koWidget*, int, koWidgetInput*),
                                           void (*onListEvent)(koWidget*, int, koEventArg, koEventArg, koEventArg,
                                                               koEventArg))
    : mvwMenuState(page, name, context)
{
    m_pPageWidget = Find(widgets.m_pPage);
    m_pList = FindList(widgets.m_pList);
    Bind(m_pList, nullptr, onListEvent);
    m_pStart = Find(widgets.m_pStart);
    Bind(m_pStart, onButtonUp);
    m_pCancel = Find(widgets.m_pCancel);
    Bind(m_pCancel, onButtonUp);
}

mvwCampaignListState::~mvwCampaignListState() = default;

const snoCampaignDataBase* mvwCampaignListState::Campaigns() const
{
    return m_pContext ? m_pContext->m_pCampaignDataBase : nullptr;
}

void mvwCampaignListState::EnterWithLines(const char* background,
                                          const krStringW* (*lineText)(const snoCampaign& campaign))
{
    mvwMenuState::Enter();
    LoadBackground(background);
    // The index belongs to the previous filling of the list, so it is dropped before the lines are
    // replaced.
    m_Selected = -1;
    const snoCampaignDataBase* campaigns = Campaigns();
    if (m_pList) {
        m_pList->Clear();
        const int count = campaigns ? campaigns->GetCampaignCount() : 0;
        for (int i = 0; i < count; ++i)
            if (koWidget* cell = AddListButton(m_pList))
                cell->SetText(lineText(*campaigns->GetCampaign(i)));
    }
}

bool mvwCampaignListState::SelectListLine(int line, bool known)
{
    if (line < 0 || line == m_Selected) {
        SetLineNormal(m_pList, m_Selected);
        Enable(m_pStart, false);
        m_Selected = -1;
        return false;
    }
    koWidgetListBoxLine* chosen = m_pList ? m_pList->GetLine(line) : nullptr;
    koWidget* cell = chosen ? chosen->GetCell(0) : nullptr;
    // Refusal leaves m_Selected and start untouched, so an earlier choice stands.
    if (!cell || !cell->IsEnabled() || !known) {
        SetNormal(cell);
        return false;
    }
    // The old button must be released here, or two toggle buttons would look chosen.
    SetLineNormal(m_pList, m_Selected);
    m_Selected = line;
    Enable(m_pStart, true);
    return true;
}
