// The park's occupation grid: one 16-bit cell per 1.0 x 1.0 unit of the
// island. Bits 12-15 hold the occupation code, bits 0-10 the owner's index
// for dinosaurs (code 1) and show or fence elements (code 6); bit 11 is kept
// by every writer. Code 9 marks blocked terrain read from the island's
// blocked-cell file and survives every reset.
#pragma once
#include <cmath>
#include <cstdint>

#include "core/krGrid.h"

using spOccupationCell = std::uint16_t;

constexpr std::uint16_t spOCC_FREE = 0;
constexpr std::uint16_t spOCC_DINOSAUR = 1;
constexpr std::uint16_t spOCC_ROAD = 4;
constexpr std::uint16_t spOCC_ELEMENT = 6;
constexpr std::uint16_t spOCC_WALL = 7;
constexpr std::uint16_t spOCC_BLOCKED = 9;

constexpr std::uint16_t spOCC_CODE_MASK = 0xF000;
constexpr std::uint16_t spOCC_KEEP_BIT = 0x0800;
constexpr std::uint16_t spOCC_INDEX_MASK = 0x07FF;
constexpr std::uint16_t spOCC_LOW_MASK = 0x0FFF;

inline std::uint16_t spOccCode(std::uint16_t cell) { return static_cast<std::uint16_t>(cell >> 12); }
inline std::uint16_t spOccIndex(std::uint16_t cell) { return static_cast<std::uint16_t>(cell & spOCC_INDEX_MASK); }
// The cell with its code replaced, its low 12 bits kept.
inline std::uint16_t spOccWithCode(std::uint16_t cell, std::uint16_t code)
{
    return static_cast<std::uint16_t>((cell & spOCC_LOW_MASK) | ((code & 0xF) << 12));
}

class spOccupationGrid : public krGrid<spOccupationCell> {
public:
    // Size of the park's grid.
    static constexpr std::int32_t kParkSize = 1024;

    // Whether a cell lies on the island's grid. Taken wide, so that a
    // position read from a file (the island file, a save) is checked before
    // any sum of it can overflow.
    static bool IsIslandCell(std::int64_t x, std::int64_t y)
    {
        return x >= 0 && y >= 0 && x < kParkSize && y < kParkSize;
    }
    // Whether a position in cells lies on the island's grid: the cell it
    // truncates to does. One that is no number, or too far for any cell,
    // does not.
    static bool IsIslandPosition(float x, float y)
    {
        const auto cell = [](float v) {
            return std::isfinite(v) && std::fabs(v) < 2147483648.0f ? static_cast<std::int64_t>(v) : std::int64_t{-1};
        };
        return IsIslandCell(cell(x), cell(y));
    }
    // Whether a building of width x depth cells, its corner at (x, y) and
    // turned by the rotation, stands whole on the island's grid: its
    // footprint as the simulation lays it (width and depth swapped for
    // rotations 1 and 3), computed wide.
    static bool IsIslandFootprint(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t depth,
                                  std::int32_t rotation)
    {
        const bool turned = rotation == 1 || rotation == 3;
        const std::int64_t across = turned ? depth : width;
        const std::int64_t along = turned ? width : depth;
        return IsIslandCell(x, y) && IsIslandCell(x + across - 1, y + along - 1);
    }

    // Allocates the cells, all free; with a file, loads it with the code.
    spOccupationGrid(std::int32_t width, std::int32_t height, float cellSize, const char* blockedFile = nullptr,
                     std::uint16_t blockedCode = spOCC_BLOCKED);

    // Reads the blocked-cell file: width x height bytes, the top row
    // (y = height - 1) first, x from 0 within a row. Each cell is cleared; a
    // non-zero byte gives it the code. A missing or short file is reported
    // and false: the cells the file does not reach are left free.
    bool Load(const char* blockedFile, std::uint16_t code);
    // The same from bytes in memory (name only for reports).
    bool LoadBytes(const std::uint8_t* data, std::size_t size, std::uint16_t code, const char* name);
    // Every cell whose code is not 9 becomes 0.
    void Reset();
    // Result of the last construction-time load.
    bool IsLoaded() const { return m_bLoaded; }

private:
    bool m_bLoaded = false;
};
