// Owner of named timing records (the base of the graphics engine's timing
// raster). Records are single objects of the memory manager, kept in order.
#pragma once
#include <cstdint>

#include "core/krString.h"

struct krChrono {
    krString m_Name;
    std::int32_t m_Count = 0;       // measurements taken
    std::int64_t m_Accumulated = 0; // ticks
    std::int64_t m_Start = 0;       // tick of the running measurement, 0 when none
};

class krChronoManager {
public:
    krChronoManager() = default;
    krChronoManager(const krChronoManager&) = delete;
    krChronoManager& operator=(const krChronoManager&) = delete;
    // Frees every record, then the list.
    virtual ~krChronoManager();

    // Appends a record with the name (count 0, accumulated 0, start 0);
    // returns its index, or -1 when no memory could be had.
    int AddChrono(const char* name);
    int GetChronoCount() const { return m_Count; }
    // Null for an index outside the list.
    krChrono* GetChrono(int index) const;
    // Deletes the records from the last down to the given index.
    void RemoveChronosFrom(int first);

private:
    krChrono** m_ppChronos = nullptr;
    int m_Count = 0;
    int m_Capacity = 0;
};
