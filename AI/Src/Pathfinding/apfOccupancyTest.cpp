/*
 * Takes the asking dinosaur's indices once, then judges each visited cell; a result still 1 after
 * the grid walk means no visited cell blocked.
 */
#include "AI/Src/Pathfinding/apfOccupancyTest.h"

#include "AI/Src/Pathfinding/apfPathDinosaur.h"

apfOccupancyTest::apfOccupancyTest(const apfPathDinosaur& dinosaur, krGrid<std::uint16_t>* grid)
    : m_DinoID(dinosaur.GetPathOwnerIndex()), m_ItemID(dinosaur.GetPathItemID()),
      m_ItemClass(dinosaur.GetPathItemClass()), m_pGrid(grid)
{
}

bool apfOccupancyTest::Visit(std::int32_t, std::int32_t, std::uint16_t* cell)
{
    if (IsPassable(*cell, m_DinoID))
        return false;
    m_Result = 0;
    return true;
}
