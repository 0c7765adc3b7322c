// The walls around an attraction, and their rectangular form: four walls
// between the two corners.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krGrid.h"
#include "core/krMemSTL.h"

class stWall;
struct pwdWallData;

class stPerimeter {
public:
    stPerimeter() = default;
    // Deletes the walls (their sections clear their cells).
    virtual ~stPerimeter();
    stPerimeter(const stPerimeter&) = delete;
    stPerimeter& operator=(const stPerimeter&) = delete;

    virtual void ComputeArea() = 0;

    // A wall from one cell to the other, bound to the changed flag.
    stWall* AddWall(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY,
                    const pwdWallData* wallRecord, krGrid<std::uint16_t>* occupationGrid);
    // The door flag of the first section of every wall holding the cell is
    // set (cleared); the changed flag is set even when no section holds it.
    void SetDoorAt(std::int32_t x, std::int32_t y);
    void ClearDoorAt(std::int32_t x, std::int32_t y);

    std::int32_t m_Area = 0;
    std::uint8_t m_Changed = 0;
    std::vector<stWall*, krMemSTLAllocator<stWall*>> m_Walls;
};

class stRectPerimeter : public stPerimeter {
public:
    // Four walls, each from its first to its second cell: (x1, y2)-(x1, y1),
    // (x2, y2)-(x1, y2), (x2, y1)-(x2, y2), (x1, y1)-(x2, y1). Corner cells
    // belong to two walls.
    stRectPerimeter(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* wallRecord,
                    krGrid<std::uint16_t>* occupationGrid);

    // (y2 - y1) x (x2 - x1) x s x s, s the section length.
    void ComputeArea() override;

    std::int32_t m_X1, m_Y1, m_X2, m_Y2;
    krGrid<std::uint16_t>* m_pOccupationGrid = nullptr;
    const pwdWallData* m_pWallRecord = nullptr;
};
