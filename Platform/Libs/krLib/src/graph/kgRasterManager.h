// Timing raster of the game loop: one bar per named timing record of the
// base chrono manager. Bar 0 is the raster's own "Total Time"; the game-loop
// scheduler adds one bar per task, colours it, and after every task run
// stores the task's measured ticks in the bar's last-value slot.
//
// Stand-in: it keeps the records, the bar colours and the last values the
// scheduler needs. Laying the bars out and drawing them come with the
// graphics engine.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krChronoManager.h"
#include "core/krMem.h"
#include "core/krMemSTL.h"

struct kgRasterBar {
    std::int64_t m_Value = 0; // ticks measured in the last frame
    std::uint8_t m_Red = 120;
    std::uint8_t m_Green = 120;
    std::uint8_t m_Blue = 255;
};

class kgRasterManager : public krChronoManager {
public:
    // Adds the record "Total Time" and its bar (index 0) and starts it.
    explicit kgRasterManager(float originX);
    ~kgRasterManager() override;

    // Appends a record of that name and its bar; the new bar's index, or -1
    // when no memory could be had.
    int AddBar(const char* name);
    // First colour of the bar; an index outside the bars is ignored.
    void SetBarColour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Deletes the bars and records from the last down to index 1.
    void ClearBars();

    int GetBarCount() const { return static_cast<int>(m_Bars.size()); }
    // Null for an index outside the bars.
    const kgRasterBar* GetBar(int index) const;
    // The last-value slot of a bar; an index outside the bars is ignored.
    void SetBarValue(int index, std::int64_t ticks);
    float GetOriginX() const { return m_OriginX; }

private:
    float m_OriginX;
    std::vector<kgRasterBar, krMemSTLAllocator<kgRasterBar, krMEM_SLOT_GRAPH>> m_Bars;
};
