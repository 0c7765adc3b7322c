// Finds, among the visited cells, the occupied cell of one kind (occupation
// code) nearest to a start cell, and keeps its owner index.
#pragma once
#include <cstdint>

#include "core/krGrid.h"

class apfKindScanner : public krGridVisitor<std::uint16_t> {
public:
    apfKindScanner(krGrid<std::uint16_t>* grid, std::int32_t startX, std::int32_t startY, std::uint16_t kind)
        : m_pGrid(grid), m_StartX(startX), m_StartY(startY), m_Kind(kind)
    {
    }

    // Never stops the walk.
    bool Visit(std::int32_t row, std::int32_t column, std::uint16_t* cell) override
    {
        if (*cell <= 0x0FFF || (*cell >> 12) != m_Kind)
            return false;
        const std::int64_t dx = row - m_StartX;
        const std::int64_t dy = column - m_StartY;
        const std::int64_t d = dx * dx + dy * dy;
        if (d < m_BestDistance) {
            m_BestDistance = d;
            m_BestIndex = static_cast<std::uint16_t>(*cell & 0x07FF);
            m_Found = 1;
        }
        return false;
    }

    krGrid<std::uint16_t>* m_pGrid;
    std::int32_t m_StartX;
    std::int32_t m_StartY;
    std::uint16_t m_Kind;
    std::uint8_t m_Found = 0;
    std::int64_t m_BestDistance = 2147483647;
    std::uint16_t m_BestIndex = 0;
};
