// Timing raster of the game loop: one bar per named timing record of the
// base chrono manager, laid out one under the other. Bar 0 is the raster's
// own "Total Time"; the game-loop scheduler adds one bar per task, colours
// it, and after every task run stores the task's measured processor-clock
// ticks in the bar's last-value slot. The raster holds everything a display
// needs (positions, sizes, colours, values and the tick scale); the engine
// itself never draws it.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krChronoManager.h"
#include "core/krClock.h"
#include "core/krMem.h"
#include "core/krMemSTL.h"
#include "graph/kgColor.h"

struct kgRasterBar {
    std::int64_t m_Value = 0; // ticks measured in the last frame
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    // The first colour, channel by channel (the scheduler sets red, green and
    // blue; alpha stays).
    std::uint8_t m_Red = 120;
    std::uint8_t m_Green = 120;
    std::uint8_t m_Blue = 255;
    std::uint8_t m_Alpha = 255;
    kgColor m_Colour2{255, 255, 255, 255};

    kgColor GetColour1() const { return kgColor(m_Red, m_Green, m_Blue, m_Alpha); }
    const kgColor& GetColour2() const { return m_Colour2; }
};

class kgRasterManager : public krChronoManager {
public:
    static constexpr float kWidth = 800.0f;
    static constexpr float kBarHeight = 8.0f;

    // Calibrates the processor clock (once per process), adds the record
    // "Total Time" and its bar (index 0) and starts it.
    explicit kgRasterManager(float originX);
    ~kgRasterManager() override;

    // Appends a record of that name (count 0, accumulated 0, start 0) and its
    // bar; the new bar's index, or -1 when no memory could be had.
    int AddBar(const char* name);
    // First colour of the bar; alpha unchanged; an index outside the bars is
    // ignored.
    void SetBarColour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Deletes the bars and records from the last down to index 1; bar 0
    // stays.
    void ClearBars();

    int GetBarCount() const { return static_cast<int>(m_Bars.size()); }
    // Null for an index outside the bars.
    const kgRasterBar* GetBar(int index) const;
    // The last-value slot of a bar; an index outside the bars is ignored.
    void SetBarValue(int index, std::int64_t ticks);

    float GetOriginX() const { return m_OriginX; }
    float GetWidth() const { return m_Width; }
    float GetBarHeight() const { return m_BarHeight; }
    // Milliseconds per tick times 48: the bar length of one tick.
    float GetTickScale() const { return m_TickScale; }

private:
    krClockRDTSC m_Clock;
    float m_OriginX;
    float m_Width = kWidth;
    float m_BarHeight = kBarHeight;
    float m_TickScale = 0.0f;
    std::vector<kgRasterBar, krMemSTLAllocator<kgRasterBar, krMEM_SLOT_GRAPH>> m_Bars;
};
