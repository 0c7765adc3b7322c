#include "AI/Src/Pathfinding/apfApproachCollector.h"

#include "AI/Src/Pathfinding/apfDinoPath.h"
#include "AI/Src/Pathfinding/apfPathDinosaur.h"

apfApproachCollector::apfApproachCollector(const apfDinoPath& path, const apfPathDinosaur& dinosaur)
    : m_Path(path), m_Dinosaur(dinosaur), m_DinoX(dinosaur.GetPathCellX()), m_DinoY(dinosaur.GetPathCellY())
{
}

bool apfApproachCollector::Visit(std::int32_t row, std::int32_t column, std::uint16_t*)
{
    // Only a cell inside the attraction: a dinosaur cannot walk out of it,
    // and an element set into the wall (a lunch box) has half its circle
    // outside, where the route to the cell would never be found.
    if (!m_Path.IsFootprintFree(m_Dinosaur, row, column, true))
        return false;
    const std::int64_t dx = row - m_DinoX;
    const std::int64_t dy = column - m_DinoY;
    const std::int64_t d = dx * dx + dy * dy;
    if (!m_Found || d < m_BestDistance) {
        m_Found = 1;
        m_BestX = row;
        m_BestY = column;
        m_BestDistance = d;
    }
    return false;
}
