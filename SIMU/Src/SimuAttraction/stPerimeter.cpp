/*
 * Builds and owns the walls around an attraction. Each wall is handed the address of the
 * perimeter's changed flag when it is created, and the door calls raise the same flag after
 * looking the cell up in all walls.
 */
#include "SIMU/Src/SimuAttraction/stPerimeter.h"

#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "SIMU/Src/SimuAttraction/stWall.h"
#include "core/krMem.h"

stPerimeter::~stPerimeter()
{
    for (stWall* wall : m_Walls)
        krDELETE(wall);
    m_Walls.clear();
}

stWall* stPerimeter::AddWall(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY,
                             const pwdWallData* wallRecord, krGrid<std::uint16_t>* occupationGrid)
{
    stWall* wall = krNEW(krMEM_SLOT_DEFAULT, stWall, fromX, fromY, toX, toY, wallRecord, occupationGrid, &m_Changed);
    // A failed allocation adds nothing, so the loops over m_Walls can use the entries unchecked;
    // the caller gets null.
    if (wall)
        m_Walls.push_back(wall);
    return wall;
}

void stPerimeter::SetDoorAt(std::int32_t x, std::int32_t y)
{
    for (stWall* wall : m_Walls)
        if (stWallSection* section = wall->FindSection(x, y))
            section->SetDoor();
    m_Changed = 1;
}

void stPerimeter::ClearDoorAt(std::int32_t x, std::int32_t y)
{
    for (stWall* wall : m_Walls)
        if (stWallSection* section = wall->FindSection(x, y))
            section->ClearDoor();
    m_Changed = 1;
}

stRectPerimeter::stRectPerimeter(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                 const pwdWallData* wallRecord, krGrid<std::uint16_t>* occupationGrid)
    : m_X1(x1), m_Y1(y1), m_X2(x2), m_Y2(y2), m_pOccupationGrid(occupationGrid), m_pWallRecord(wallRecord)
{
    AddWall(x1, y2, x1, y1, wallRecord, occupationGrid);
    AddWall(x2, y2, x1, y2, wallRecord, occupationGrid);
    AddWall(x2, y1, x2, y2, wallRecord, occupationGrid);
    AddWall(x1, y1, x2, y1, wallRecord, occupationGrid);
}

void stRectPerimeter::ComputeArea()
{
    const std::int64_t s = m_pWallRecord ? m_pWallRecord->m_SectionLength : 0;
    // The product is formed in 64 bits and narrowed at the end. Corners 10 by 6 cells apart with
    // section length 4 give 6 x 10 x 4 x 4 = 960; without a wall record the area is 0.
    const std::int64_t area = static_cast<std::int64_t>(m_Y2 - m_Y1) * (m_X2 - m_X1) * s * s;
    m_Area = static_cast<std::int32_t>(area);
}
