// The path finder's test of occupation cells: a cell below 0x1000 is free, a
// cell holding code 1 with the asking dinosaur's own index is its own, every
// other cell blocks.
#pragma once
#include <cstdint>

#include "core/krGrid.h"

class apfPathDinosaur;

class apfOccupancyTest : public krGridVisitor<std::uint16_t> {
public:
    apfOccupancyTest(const apfPathDinosaur& dinosaur, krGrid<std::uint16_t>* grid);

    // Continues over free and own cells; any other cell clears the result
    // and stops.
    bool Visit(std::int32_t row, std::int32_t column, std::uint16_t* cell) override;

    static bool IsPassable(std::uint16_t cell, std::uint16_t ownIndex)
    {
        return cell < 0x1000 || (cell >> 12 == 1 && (cell & 0x07FF) == ownIndex);
    }

    std::uint16_t m_DinoID;
    // The item the dinosaur is registered for (carried along, not tested).
    std::uint16_t m_ItemID;
    std::uint16_t m_ItemClass;
    krGrid<std::uint16_t>* m_pGrid;
    std::uint8_t m_Result = 1;
};
