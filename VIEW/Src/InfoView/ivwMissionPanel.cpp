/*
 * Holds a mission's briefing and objectives apart from the widgets that display them. The setters
 * change the stored texts, m_Met and m_Count first and then redraw from them, so the same
 * ShowBriefing, ShowRow and ShowLights serve both a change and a fresh Bind. Rows below m_Count
 * are in use and the rest are hidden. Show pauses the clock, and m_bPausedByPanel remembers
 * whether that pause is this panel's to undo.
 */
#include "VIEW/Src/InfoView/ivwMissionPanel.h"

#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"

#include <string>

#include "CORE/Src/Gameloop/lpScheduler.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetManager.h"

// Unbind may still resume the clock, so a clock this panel has paused must outlive it.
ivwMissionPanel::~ivwMissionPanel() { Unbind(); }

void ivwMissionPanel::Bind()
{
    Unbind();
    // A widget that is missing or is no list box gives null, which FillList skips.
    m_pExplanation = dynamic_cast<koWidgetListBox*>(bvwFindWidget("MISSION_PANEL_EXPLICATION"));
    for (int row = 0; row < kMaxObjectives; ++row) {
        // Widget names count from 1 while rows count from 0: row 0 uses OBJECTIF1_PANEL and
        // OBJECTIF_PANEL_LIGHT1_OFF.
        const std::string n = std::to_string(row + 1);
        const std::string prefix = "OBJECTIF" + n + "_PANEL";
        koWidget** widgets = m_pRows[row];
        widgets[kFrame] = bvwFindWidget(prefix);
        widgets[kText] = bvwFindWidget(prefix + "_EXPLICATION");
        widgets[kLightOff] = bvwFindWidget(prefix + "_LIGHT_OFF");
        widgets[kLightOn] = bvwFindWidget(prefix + "_LIGHT_ON");
        widgets[kLight2Off] = bvwFindWidget(prefix + "_LIGHT2_OFF");
        widgets[kLight2On] = bvwFindWidget(prefix + "_LIGHT2_ON");
        widgets[kGroupOff] = bvwFindWidget("OBJECTIF_PANEL_LIGHT" + n + "_OFF");
        widgets[kGroupOn] = bvwFindWidget("OBJECTIF_PANEL_LIGHT" + n + "_ON");
    }
    m_pTitle = bvwFindWidget("MISSION_PANEL_TITLE");
    m_pPanel = bvwFindWidget("MISSION_PANEL");
    m_pTips = dynamic_cast<koWidgetListBox*>(bvwFindWidget("MISSION_PANEL_TIPS"));
    // Texts and objectives set before the widgets were found appear now.
    ShowBriefing();
    for (int row = 0; row < kMaxObjectives; ++row)
        ShowRow(row);
    m_bVisible = 0;
    bvwShowWidget(m_pPanel, false);
}

void ivwMissionPanel::Unbind()
{
    ResumeClock();
    m_bVisible = 0;
    m_pExplanation = nullptr;
    m_pTips = nullptr;
    m_pTitle = nullptr;
    m_pPanel = nullptr;
    for (auto& row : m_pRows)
        for (koWidget*& widget : row)
            widget = nullptr;
}

void ivwMissionPanel::ResumeClock()
{
    // Undoes only a pause made by Show. The flag is cleared as well, so a second call cannot
    // resume a pause that somebody else made since.
    if (!m_bPausedByPanel)
        return;
    m_bPausedByPanel = 0;
    if (m_pClock)
        m_pClock->Resume();
}

void ivwMissionPanel::Clear()
{
    m_bVisible = 0;
    ResumeClock();
    m_Title.Clear();
    m_Description.Clear();
    m_Hint.Clear();
    for (int row = 0; row < kMaxObjectives; ++row) {
        m_Objectives[row].Clear();
        m_Met[row] = false;
    }
    // Must be zero before the loop below, because ShowRow hides a row by finding it at or beyond
    // m_Count.
    m_Count = 0;
    ShowBriefing();
    for (int row = 0; row < kMaxObjectives; ++row)
        ShowRow(row);
}

void ivwMissionPanel::SetBriefing(const krStringW& title, const krStringW& description, const krStringW& hint)
{
    m_Title.AssignString(title);
    // Stored with the breaks already expanded, so a later Bind can show the text as it is.
    m_Description = ivwExpandLineBreaks(description);
    m_Hint = ivwExpandLineBreaks(hint);
    ShowBriefing();
}

void ivwMissionPanel::FillList(koWidgetListBox* list, const krStringW& text)
{
    if (!list)
        return;
    list->Clear();
    if (!text.IsEmpty())
        list->AddText(text, 0);
}

void ivwMissionPanel::ShowBriefing()
{
    if (m_pTitle) {
        if (m_Title.IsEmpty())
            m_pTitle->SetText(nullptr);
        else
            m_pTitle->SetText(&m_Title);
    }
    FillList(m_pExplanation, m_Description);
    FillList(m_pTips, m_Hint);
}

void ivwMissionPanel::AddObjective(const krStringW& text)
{
    if (m_Count >= kMaxObjectives)
        return;
    // With two objectives present, the text goes to index 2, the count becomes 3 and ShowRow(2)
    // draws it. Drawing before the count is raised would hide the new row.
    m_Objectives[m_Count].AssignString(text);
    m_Met[m_Count] = false;
    ++m_Count;
    ShowRow(m_Count - 1);
}

void ivwMissionPanel::SetObjectiveMet(std::int32_t row)
{
    // Checked against m_Count, not the array size, so an unused row is never marked as met.
    if (row < 0 || row >= m_Count)
        return;
    m_Met[row] = true;
    ShowLights(row);
}

void ivwMissionPanel::SetObjectiveUnmet(std::int32_t row)
{
    if (row < 0 || row >= m_Count)
        return;
    m_Met[row] = false;
    ShowLights(row);
}

void ivwMissionPanel::ShowRow(int row)
{
    koWidget** widgets = m_pRows[row];
    const bool used = row < m_Count;
    bvwShowWidget(widgets[kFrame], used);
    if (koWidget* text = widgets[kText]) {
        text->ShowAndEnable(used);
        if (used && !m_Objectives[row].IsEmpty())
            text->SetText(&m_Objectives[row]);
        else
            text->SetText(nullptr);
    }
    ShowLights(row);
}

// An unused row shows none of its six lights, an unmet one its three off lights and a met one its
// three on lights. With three objectives, row 3 is the first that stays dark.
void ivwMissionPanel::ShowLights(int row)
{
    koWidget** widgets = m_pRows[row];
    const bool used = row < m_Count;
    const bool met = used && m_Met[row];
    bvwShowWidget(widgets[kLightOff], used && !met);
    bvwShowWidget(widgets[kLight2Off], used && !met);
    bvwShowWidget(widgets[kGroupOff], used && !met);
    bvwShowWidget(widgets[kLightOn], met);
    bvwShowWidget(widgets[kLight2On], met);
    bvwShowWidget(widgets[kGroupOn], met);
}

bool ivwMissionPanel::Show(bool visible)
{
    m_bVisible = visible ? 1 : 0;
    bvwShowWidget(m_pPanel, visible);
    if (visible) {
        // If the clock is already paused the flag is left alone: a pause from elsewhere survives
        // closing, and a repeated Show(true) keeps the panel's own claim.
        if (m_pClock && !m_pClock->IsPaused()) {
            m_pClock->Pause();
            m_bPausedByPanel = 1;
        }
    } else {
        ResumeClock();
    }
    return true;
}
