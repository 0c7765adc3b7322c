// The bounded list of persons inside a building (the occupants are not
// owned).
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"

class saPerson;

class spOccupantSet {
public:
    explicit spOccupantSet(std::int32_t capacity) : m_Capacity(capacity) {}

    // Appends; callers test IsFull first.
    void Add(saPerson* occupant) { m_Occupants.push_back(occupant); }
    // Removes the first entry equal to the occupant, keeping the order of
    // the others; nothing when absent.
    void Remove(saPerson* occupant);
    bool IsFull() const { return static_cast<std::int64_t>(m_Occupants.size()) >= m_Capacity; }

    std::int32_t GetCapacity() const { return m_Capacity; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_Occupants.size()); }
    saPerson* Get(std::int32_t i) const { return m_Occupants[static_cast<std::size_t>(i)]; }

private:
    std::int32_t m_Capacity;
    std::vector<saPerson*, krMemSTLAllocator<saPerson*>> m_Occupants;
};
