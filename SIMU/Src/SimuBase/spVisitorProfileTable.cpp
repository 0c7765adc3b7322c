/*
 * Keeps four parallel lists in which one index stands for one profile. Add appends to all four and
 * Clear empties all four, so their lengths stay equal; the counting methods go through Find to get
 * the index.
 */
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"

spVisitorProfileTable::spVisitorProfileTable()
{
    m_VisitorCounts.reserve(6);
    m_BaseWeights.reserve(6);
    m_Maximums.reserve(6);
    m_Records.reserve(6);
}

void spVisitorProfileTable::Add(const pwdVisitorData* record, std::int32_t baseWeight, std::int32_t maximum)
{
    m_VisitorCounts.push_back(0);
    m_BaseWeights.push_back(baseWeight);
    m_Maximums.push_back(maximum);
    m_Records.push_back(record);
}

int spVisitorProfileTable::Find(const pwdVisitorData* record) const
{
    // Records are matched by address, not by content. If a record was added twice, the later
    // entry's count stays at 0.
    for (std::size_t i = 0; i < m_Records.size(); ++i)
        if (m_Records[i] == record)
            return static_cast<int>(i);
    return -1;
}

void spVisitorProfileTable::CountVisitor(const pwdVisitorData* record)
{
    const int i = Find(record);
    if (i >= 0)
        ++m_VisitorCounts[static_cast<std::size_t>(i)];
}

void spVisitorProfileTable::UncountVisitor(const pwdVisitorData* record)
{
    const int i = Find(record);
    if (i >= 0)
        --m_VisitorCounts[static_cast<std::size_t>(i)];
}

void spVisitorProfileTable::Clear()
{
    m_VisitorCounts.clear();
    m_BaseWeights.clear();
    m_Maximums.clear();
    m_Records.clear();
}
