#include "VIEW/Src/InfoView/ivwMissionPanel.h"

void ivwMissionPanel::Clear()
{
    m_Title.Clear();
    m_Description.Clear();
    m_Hint.Clear();
    for (int row = 0; row < kMaxObjectives; ++row) {
        m_Objectives[row].Clear();
        m_Met[row] = false;
    }
    m_Count = 0;
}

void ivwMissionPanel::SetBriefing(const krStringW& title, const krStringW& description, const krStringW& hint)
{
    m_Title.AssignString(title);
    m_Description.AssignString(description);
    m_Hint.AssignString(hint);
}

void ivwMissionPanel::AddObjective(const krStringW& text)
{
    if (m_Count >= kMaxObjectives)
        return;
    m_Objectives[m_Count].AssignString(text);
    m_Met[m_Count] = false;
    ++m_Count;
}

void ivwMissionPanel::SetObjectiveMet(std::int32_t row)
{
    if (row >= 0 && row < m_Count)
        m_Met[row] = true;
}

void ivwMissionPanel::SetObjectiveUnmet(std::int32_t row)
{
    if (row >= 0 && row < m_Count)
        m_Met[row] = false;
}
