// Two-dimensional grid of cells: the park's occupation grid, its sector grid
// and the audio's landscape sounds are instances. A cell is addressed
// (row, column): the row is the first index (the park's x), the column the
// second (the park's y); the cells of one row are contiguous.
//
// The shape walks (filled circle, circle outline, line, one row or one
// column) are computed once in krGridBase without the cell type; the
// template only clips the cells they produce and hands them to a visitor.
#pragma once
#include <cstdint>

#include "core/krMem.h"

// Receives the cells of a walk: (row, column, cell). Returning true stops the
// walk (for the filled circle: ends the current span only).
template <class T>
class krGridVisitor {
public:
    virtual ~krGridVisitor() = default;
    virtual bool Visit(std::int32_t row, std::int32_t column, T* cell) = 0;
};

class krGridBase {
public:
    // A horizontal span of cells (row, col0..col1, col0 <= col1) of a shape.
    // Returning true stops the whole shape.
    using SpanFn = bool (*)(void* context, std::int32_t row, std::int32_t col0, std::int32_t col1);
    // One cell of a shape; returning true stops the shape.
    using CellFn = bool (*)(void* context, std::int32_t row, std::int32_t column);

    krGridBase(std::int32_t rows, std::int32_t columns, float cellSize);

    std::int32_t GetRows() const { return m_Rows; }
    std::int32_t GetColumns() const { return m_Columns; }
    float GetCellSize() const { return m_CellSize; }
    float GetInvCellSize() const { return m_InvCellSize; }
    bool IsInside(std::int32_t row, std::int32_t column) const
    {
        return row >= 0 && row < m_Rows && column >= 0 && column < m_Columns;
    }
    // Clips the span (row, col0..col1) to the grid; false when nothing is left.
    bool ClipSpan(std::int32_t row, std::int32_t& col0, std::int32_t& col1) const;

    // The spans of the filled midpoint circle: radius 0 gives the centre
    // cell, a negative radius nothing. Spans may overlap.
    static void FilledCircleSpans(std::int32_t row, std::int32_t column, std::int32_t radius, SpanFn fn, void* context);
    // The outline of the same circle: eight symmetric cells per step (radius
    // 0: the centre once). The cell function's result is ignored.
    static void CircleCells(std::int32_t row, std::int32_t column, std::int32_t radius, CellFn fn, void* context);
    // Bresenham's line from the first cell to the second, both included,
    // for ends that share neither row nor column.
    static bool LineCells(std::int32_t row0, std::int32_t column0, std::int32_t row1, std::int32_t column1, CellFn fn,
                          void* context);

protected:
    std::int32_t m_Rows;
    std::int32_t m_Columns;
    float m_CellSize;
    float m_InvCellSize;
};

template <class T>
class krGrid : public krGridBase {
public:
    using Visitor = krGridVisitor<T>;

    // Allocates the row pointers and every row, default-constructed. When
    // memory runs out the grid keeps no rows (IsValid is false) and every
    // walk visits nothing.
    krGrid(std::int32_t rows, std::int32_t columns, float cellSize) : krGridBase(rows, columns, cellSize)
    {
        if (m_Rows <= 0 || m_Columns <= 0) {
            m_Rows = m_Columns = 0;
            return;
        }
        m_ppLines = krNEW_ARRAY(krMEM_SLOT_DEFAULT, T*, static_cast<std::size_t>(m_Rows));
        bool ok = m_ppLines != nullptr;
        for (std::int32_t r = 0; ok && r < m_Rows; ++r)
            ok = (m_ppLines[r] = krNEW_ARRAY(krMEM_SLOT_DEFAULT, T, static_cast<std::size_t>(m_Columns))) != nullptr;
        if (!ok) {
            FreeLines();
            m_Rows = m_Columns = 0;
        }
    }
    ~krGrid() { FreeLines(); }
    krGrid(const krGrid&) = delete;
    krGrid& operator=(const krGrid&) = delete;

    bool IsValid() const { return m_ppLines != nullptr; }
    // No bounds check: callers keep (row, column) inside the grid.
    T& At(std::int32_t row, std::int32_t column) { return m_ppLines[row][column]; }
    const T& At(std::int32_t row, std::int32_t column) const { return m_ppLines[row][column]; }
    T* GetLine(std::int32_t row) { return m_ppLines[row]; }

    void VisitFilledCircle(std::int32_t row, std::int32_t column, std::int32_t radius, Visitor& visitor)
    {
        Walk walk{this, &visitor};
        FilledCircleSpans(row, column, radius, &Walk::Span, &walk);
    }
    void VisitCircle(std::int32_t row, std::int32_t column, std::int32_t radius, Visitor& visitor)
    {
        Walk walk{this, &visitor};
        CircleCells(row, column, radius, &Walk::Cell, &walk);
    }
    // True when the visitor stopped the walk.
    bool VisitLine(std::int32_t row0, std::int32_t column0, std::int32_t row1, std::int32_t column1, Visitor& visitor)
    {
        if (row0 == row1)
            return VisitRow(row0, column0, column1, visitor);
        if (column0 == column1)
            return VisitColumn(row0, row1, column0, visitor);
        Walk walk{this, &visitor};
        return LineCells(row0, column0, row1, column1, &Walk::Cell, &walk);
    }
    // The cells (row, column) of one column, rows from the smaller to the larger.
    bool VisitColumn(std::int32_t rowA, std::int32_t rowB, std::int32_t column, Visitor& visitor)
    {
        if (column < 0 || column >= m_Columns)
            return false;
        std::int32_t r0 = rowA < rowB ? rowA : rowB;
        std::int32_t r1 = rowA < rowB ? rowB : rowA;
        r0 = r0 < 0 ? 0 : r0;
        r1 = r1 >= m_Rows ? m_Rows - 1 : r1;
        for (std::int32_t r = r0; r <= r1; ++r)
            if (visitor.Visit(r, column, &m_ppLines[r][column]))
                return true;
        return false;
    }
    // The cells (row, column) of one row, columns from the smaller to the larger.
    bool VisitRow(std::int32_t row, std::int32_t columnA, std::int32_t columnB, Visitor& visitor)
    {
        std::int32_t c0 = columnA < columnB ? columnA : columnB;
        std::int32_t c1 = columnA < columnB ? columnB : columnA;
        if (!ClipSpan(row, c0, c1))
            return false;
        T* line = m_ppLines[row];
        for (std::int32_t c = c0; c <= c1; ++c)
            if (visitor.Visit(row, c, &line[c]))
                return true;
        return false;
    }

private:
    struct Walk {
        krGrid* grid;
        Visitor* visitor;
        // A filled-circle span: a visitor returning true ends this span only.
        static bool Span(void* context, std::int32_t row, std::int32_t c0, std::int32_t c1)
        {
            Walk* w = static_cast<Walk*>(context);
            w->grid->VisitRow(row, c0, c1, *w->visitor);
            return false;
        }
        static bool Cell(void* context, std::int32_t row, std::int32_t column)
        {
            Walk* w = static_cast<Walk*>(context);
            if (!w->grid->IsInside(row, column))
                return false;
            return w->visitor->Visit(row, column, &w->grid->m_ppLines[row][column]);
        }
    };

    void FreeLines()
    {
        if (!m_ppLines)
            return;
        for (std::int32_t r = 0; r < m_Rows; ++r)
            krDELETE_ARRAY(m_ppLines[r]);
        krDELETE_ARRAY(m_ppLines);
        m_ppLines = nullptr;
    }

    T** m_ppLines = nullptr;
};
