/*
 * Holds the park's per-sector totals on top of a generic grid. A recount can size the per-profile
 * lists, zero everything in place with Reset, fill it again and then ask FindLeast for the least
 * dangerous sector of a rectangle.
 */
#include "SIMU/Src/SimuBase/spSectorGrid.h"

#include <algorithm>

spSectorGrid::spSectorGrid(std::int32_t rows, std::int32_t columns, float cellSize)
    : krGrid<spSectorRecord>(rows, columns, cellSize)
{
}

void spSectorGrid::ResizeProfileValues(std::int32_t n)
{
    if (n < 0)
        n = 0;
    for (std::int32_t x = 0; x < m_Rows; ++x)
        for (std::int32_t y = 0; y < m_Columns; ++y)
            At(x, y).m_ProfileValues.resize(static_cast<std::size_t>(n), 0);
}

void spSectorGrid::Reset()
{
    for (std::int32_t x = 0; x < m_Rows; ++x) {
        spSectorRecord* line = GetLine(x);
        for (std::int32_t y = 0; y < m_Columns; ++y) {
            spSectorRecord& s = line[y];
            s.m_DangerTotal = s.m_SecondTotal = s.m_ThirdTotal = s.m_FourthTotal = 0;
            std::fill(s.m_ProfileValues.begin(), s.m_ProfileValues.end(), 0);
        }
    }
}

void spSectorGrid::FindLeast(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1, std::int32_t& x,
                             std::int32_t& y, std::int32_t& value) const
{
    value = 2147483647;
    // Out-of-grid sectors do not exist: the scan keeps to the grid.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // A range 126..130 on 128 rows becomes 126..127. A rectangle wholly outside ends with its
    // start past its end, so neither loop runs and value stays 2147483647.
    x1 = std::min(x1, m_Rows - 1);
    y1 = std::min(y1, m_Columns - 1);
    for (std::int32_t sy = y0; sy <= y1; ++sy)
        for (std::int32_t sx = x0; sx <= x1; ++sx) {
            const std::int32_t danger = At(sx, sy).m_DangerTotal;
            // The strict comparison keeps the first sector on a tie.
            if (danger < value) {
                value = danger;
                x = sx;
                y = sy;
            }
        }
}
