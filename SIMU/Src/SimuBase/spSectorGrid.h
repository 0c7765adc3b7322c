// The park's sector grid: 128 x 128 sectors of 8 x 8 occupation cells holding
// the totals the park recounts once per second (danger and the per-profile
// values visitors and dinosaurs read to feel how safe a place is).
#pragma once
#include <cstdint>
#include <vector>

#include "core/krGrid.h"
#include "core/krMemSTL.h"

struct spSectorRecord {
    std::int32_t m_DangerTotal = 0;
    std::int32_t m_SecondTotal = 0;
    std::vector<std::int32_t, krMemSTLAllocator<std::int32_t>> m_ProfileValues;
    std::int32_t m_ThirdTotal = 0;
    std::int32_t m_FourthTotal = 0;
};

class spSectorGrid : public krGrid<spSectorRecord> {
public:
    spSectorGrid(std::int32_t rows, std::int32_t columns, float cellSize);

    // Every sector's per-profile list gets n entries: new ones 0, extra ones
    // dropped.
    void ResizeProfileValues(std::int32_t n);
    // Zeroes the four totals and the per-profile values (lengths stay).
    void Reset();
    // Scans the rectangle (bounds inclusive; y outer, x inner, clipped to the
    // grid) for the first sector with the smallest danger total. The value
    // starts at 2147483647; x and y are written only when a sector beats it.
    void FindLeast(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1, std::int32_t& x, std::int32_t& y,
                   std::int32_t& value) const;

    // The sector of an occupation cell.
    static std::int32_t SectorOf(std::int32_t cell) { return cell >> 3; }

    std::int32_t m_LargestDanger = 0;
    std::int32_t m_Recounted = 0;
};
