#include "core/krGrid.h"

krGridBase::krGridBase(std::int32_t rows, std::int32_t columns, float cellSize)
    : m_Rows(rows), m_Columns(columns), m_CellSize(cellSize), m_InvCellSize(cellSize != 0.0f ? 1.0f / cellSize : 0.0f)
{
}

bool krGridBase::ClipSpan(std::int32_t row, std::int32_t& col0, std::int32_t& col1) const
{
    if (row < 0 || row >= m_Rows)
        return false;
    if (col0 < 0)
        col0 = 0;
    if (col1 >= m_Columns)
        col1 = m_Columns - 1;
    return col0 <= col1;
}

void krGridBase::FilledCircleSpans(std::int32_t row, std::int32_t column, std::int32_t radius, SpanFn fn, void* context)
{
    // A centre or radius no grid can hold (damaged saved data) would overflow
    // the span arithmetic: nothing is visited.
    constexpr std::int32_t kFar = 1 << 28;
    if (radius < 0 || radius > kFar || row < -kFar || row > kFar || column < -kFar || column > kFar)
        return;
    if (radius == 0) {
        fn(context, row, column, column);
        return;
    }
    // Midpoint circle: j walks the inner offset up while r, the outer offset,
    // shrinks; each step fills the spans between the circle's edges.
    std::int32_t r = radius;
    std::int32_t d = 3 - 2 * radius;
    for (std::int32_t j = 0; j <= r; ++j) {
        if (fn(context, row + j, column - r, column + r))
            return;
        if (j > 0 && fn(context, row - j, column - r, column + r))
            return;
        if (j != r) {
            if (fn(context, row + r, column - j, column + j))
                return;
            if (fn(context, row - r, column - j, column + j))
                return;
        }
        if (d < 0) {
            d += 4 * j + 6;
        } else {
            d += 4 * (j - r) + 10;
            --r;
        }
    }
}

void krGridBase::CircleCells(std::int32_t row, std::int32_t column, std::int32_t radius, CellFn fn, void* context)
{
    if (radius < 0)
        return;
    if (radius == 0) {
        fn(context, row, column);
        return;
    }
    std::int32_t r = radius;
    std::int32_t d = 3 - 2 * radius;
    for (std::int32_t j = 0; j <= r; ++j) {
        fn(context, row + j, column + r);
        fn(context, row - j, column + r);
        fn(context, row + j, column - r);
        fn(context, row - j, column - r);
        fn(context, row + r, column + j);
        fn(context, row - r, column + j);
        fn(context, row + r, column - j);
        fn(context, row - r, column - j);
        if (d < 0) {
            d += 4 * j + 6;
        } else {
            d += 4 * (j - r) + 10;
            --r;
        }
    }
}

bool krGridBase::LineCells(std::int32_t row0, std::int32_t column0, std::int32_t row1, std::int32_t column1, CellFn fn,
                           void* context)
{
    const std::int32_t dr = row1 - row0;
    const std::int32_t dc = column1 - column0;
    const std::int32_t sr = dr < 0 ? -1 : 1;
    const std::int32_t sc = dc < 0 ? -1 : 1;
    const std::int32_t ar = dr < 0 ? -dr : dr;
    const std::int32_t ac = dc < 0 ? -dc : dc;
    const bool rowMajor = ar >= ac;
    const std::int32_t big = rowMajor ? ar : ac;
    const std::int32_t small = rowMajor ? ac : ar;
    // The error term starts at 2m - 2M so that after i steps the minor index
    // has stepped floor(i * m / M) times: the walk ends on the second cell.
    std::int32_t e = 2 * small - 2 * big;
    std::int32_t r = row0;
    std::int32_t c = column0;
    if (fn(context, r, c))
        return true;
    for (std::int32_t i = 0; i < big; ++i) {
        const bool minor = e >= 0;
        if (rowMajor) {
            r += sr;
            if (minor)
                c += sc;
        } else {
            c += sc;
            if (minor)
                r += sr;
        }
        e += minor ? 2 * small - 2 * big : 2 * small;
        if (fn(context, r, c))
            return true;
    }
    return false;
}
