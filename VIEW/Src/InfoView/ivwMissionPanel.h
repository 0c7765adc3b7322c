// The mission panel's contents: the mission's title, description and hint
// and one row per objective with its light. The missions fill it when they
// begin and light the rows as objectives are met. The panel's widgets come
// with the information panels; until then it keeps the texts.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"

class ivwMissionPanel {
public:
    // Most objective rows the panel holds.
    static constexpr int kMaxObjectives = 5;

    void Clear();
    void SetBriefing(const krStringW& title, const krStringW& description, const krStringW& hint);
    // Appends a row, unlit; nothing beyond kMaxObjectives rows.
    void AddObjective(const krStringW& text);
    // Lights (or unlights) the row; a row that was not appended is left alone.
    void SetObjectiveMet(std::int32_t row);
    void SetObjectiveUnmet(std::int32_t row);

    const krStringW& GetTitle() const { return m_Title; }
    const krStringW& GetDescription() const { return m_Description; }
    const krStringW& GetHint() const { return m_Hint; }
    int GetObjectiveCount() const { return m_Count; }
    const krStringW& GetObjective(int row) const { return m_Objectives[row]; }
    bool IsObjectiveMet(int row) const { return row >= 0 && row < m_Count && m_Met[row]; }

private:
    krStringW m_Title;
    krStringW m_Description;
    krStringW m_Hint;
    krStringW m_Objectives[kMaxObjectives];
    bool m_Met[kMaxObjectives] = {};
    int m_Count = 0;
};
