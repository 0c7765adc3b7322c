// The visitor profiles in play in the running park: for each, the visitors
// of that profile now in the park, its base weight and maximum from the
// mission, and its design record.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"

struct pwdVisitorData;

class spVisitorProfileTable {
public:
    using IntList = std::vector<std::int32_t, krMemSTLAllocator<std::int32_t>>;
    using RecordList = std::vector<const pwdVisitorData*, krMemSTLAllocator<const pwdVisitorData*>>;

    spVisitorProfileTable();

    void Add(const pwdVisitorData* record, std::int32_t baseWeight, std::int32_t maximum);
    // Adds or takes one visitor of the first entry with the record; nothing
    // for a record the table does not hold.
    void CountVisitor(const pwdVisitorData* record);
    void UncountVisitor(const pwdVisitorData* record);
    void Clear();

    // The profile count every appeal record is sized to.
    int GetCount() const { return static_cast<int>(m_Records.size()); }
    // The index of the first entry with the record, -1 when none has it.
    int Find(const pwdVisitorData* record) const;

    IntList m_VisitorCounts;
    IntList m_BaseWeights;
    IntList m_Maximums;
    RecordList m_Records;
};
