#include "AI/Src/Pathfinding/apfOccupancyTest.h"

#include "SIMU/Src/SimuActor/saDinosaur.h"

apfOccupancyTest::apfOccupancyTest(const saDinosaur& dinosaur, krGrid<std::uint16_t>* grid)
    : m_DinoID(static_cast<std::uint16_t>(dinosaur.m_SmallIndex & 0x07FF)),
      m_ItemID(static_cast<std::uint16_t>(dinosaur.m_ItemID)),
      m_ItemClass(static_cast<std::uint16_t>(dinosaur.m_ItemClass)), m_pGrid(grid)
{
}

bool apfOccupancyTest::Visit(std::int32_t, std::int32_t, std::uint16_t* cell)
{
    if (IsPassable(*cell, m_DinoID))
        return false;
    m_Result = 0;
    return true;
}
