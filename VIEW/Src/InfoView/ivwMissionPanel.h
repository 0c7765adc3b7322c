// The mission panel ("MISSION_PANEL", information panel 6): the briefing
// of the current campaign mission, its title, explanation and tips, and up
// to five objectives, each with two lights in the panel and one in the park
// screen's objective group ("OBJECTIF_PANEL_LIGHTS_GROUP") that show
// whether it is met. The missions fill it when they begin and light the
// rows as they evaluate the objectives. While it is up the game clock is
// paused (unless someone else had paused it already).
//
// The panel keeps its texts and lights itself, so it can be filled before
// the park screen's widgets exist; Bind finds them and shows what it holds.
#pragma once
#include <cstdint>

#include "VIEW/Src/InfoView/ivwInfoPanel.h"
#include "core/krString.h"

class koWidget;
class koWidgetListBox;
class lpGameClock;

class ivwMissionPanel : public ivwInfoPanel {
public:
    // Most objective rows the panel holds.
    static constexpr int kMaxObjectives = 5;

    ivwMissionPanel() = default;
    ~ivwMissionPanel() override;
    ivwMissionPanel(const ivwMissionPanel&) = delete;
    ivwMissionPanel& operator=(const ivwMissionPanel&) = delete;

    // Finds the widgets (the park screen is loaded) and shows the contents;
    // the panel starts hidden.
    void Bind();
    // Lets go of the widgets (the park screen goes away), resuming the clock
    // if the panel had paused it; the contents stay.
    void Unbind();
    void SetGameClock(lpGameClock* clock) { m_pClock = clock; }

    // Empties the briefing, forgets the objectives and hides every row and
    // light; resumes the clock the panel had paused. The panel itself stays
    // as it was.
    void Clear();
    // The title and the explanation and tips, already localised; in the
    // explanation and the tips a backslash followed by "n" is a line break.
    void SetBriefing(const krStringW& title, const krStringW& description, const krStringW& hint);
    // Appends an unmet objective with its localised text; a mission has at
    // most kMaxObjectives, further ones add nothing.
    void AddObjective(const krStringW& text);
    // Lights (or unlights) the row; a row that was not appended is left
    // alone.
    void SetObjectiveMet(std::int32_t row);
    void SetObjectiveUnmet(std::int32_t row);

    // ivwInfoPanel.
    bool Show(bool visible) override;

    bool IsShown() const { return m_bVisible != 0; }
    bool HasPausedClock() const { return m_bPausedByPanel != 0; }
    const krStringW& GetTitle() const { return m_Title; }
    const krStringW& GetDescription() const { return m_Description; }
    const krStringW& GetHint() const { return m_Hint; }
    int GetObjectiveCount() const { return m_Count; }
    const krStringW& GetObjective(int row) const { return m_Objectives[row]; }
    bool IsObjectiveMet(int row) const { return row >= 0 && row < m_Count && m_Met[row]; }


private:
    // The eight widgets of an objective row, in the order of kRowWidgets.
    enum RowWidget { kFrame, kText, kLightOff, kLightOn, kLight2Off, kLight2On, kGroupOff, kGroupOn, kRowWidgets };

    void ResumeClock();
    void ShowRow(int row);
    void ShowLights(int row);
    void FillList(koWidgetListBox* list, const krStringW& text);
    void ShowBriefing();

    krStringW m_Title;
    krStringW m_Description;
    krStringW m_Hint;
    krStringW m_Objectives[kMaxObjectives];
    bool m_Met[kMaxObjectives] = {};
    int m_Count = 0;
    std::uint8_t m_bVisible = 0;
    std::uint8_t m_bPausedByPanel = 0;
    koWidgetListBox* m_pExplanation = nullptr;
    koWidget* m_pRows[kMaxObjectives][kRowWidgets] = {};
    koWidget* m_pTitle = nullptr;
    koWidget* m_pPanel = nullptr;
    koWidgetListBox* m_pTips = nullptr;
    lpGameClock* m_pClock = nullptr;
};
