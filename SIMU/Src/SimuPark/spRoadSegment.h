// One straight, axis-aligned road of the park, four cells wide, and the
// junction record shared by the road graph and the buildings.
//
// Coordinates are cell indexes of the occupation grid (x the grid row, y the
// grid column). A road tile is the 4 x 4 block of cells whose corner is the
// given cell; a segment runs from its start tile (x0, y0) to its end tile
// (x1, y1) and covers the cells [x0, x1 + 3] x [y0, y1 + 3].
#pragma once
#include <cstdint>
#include <vector>

#include "core/krGrid.h"
#include "core/krMemSTL.h"

class spBuilding;
class spRoadSegment;

// A point of the road graph: a crossing of two roads (no building, the other
// segment set) or the connection of a station (the station set, no other
// segment). A building keeps a record of the same form for its own road
// connection: its tile, its road link and the segment twice.
struct spRoadJunction {
    std::int32_t m_X = 0; // junction tile corner
    std::int32_t m_Y = 0;
    spBuilding* m_pBuilding = nullptr; // the connected station (road link), or none
    spRoadSegment* m_pOther = nullptr; // the crossing segment, or none
    spRoadSegment* m_pOwner = nullptr; // the segment holding the record

    bool operator==(const spRoadJunction& o) const
    {
        return m_X == o.m_X && m_Y == o.m_Y && m_pBuilding == o.m_pBuilding && m_pOther == o.m_pOther &&
               m_pOwner == o.m_pOwner;
    }
};

using spRoadJunctionList = std::vector<spRoadJunction, krMemSTLAllocator<spRoadJunction>>;

class spRoadSegment {
public:
    // Along x when y0 = y1. Callers order the two points (x0 <= x1,
    // y0 <= y1). The grid is not owned and may be null (nothing is painted).
    spRoadSegment(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  krGrid<std::uint16_t>* occupationGrid);

    // (x0, y0) and (x1 + 3, y1 + 3): the covered cell rectangle.
    void GetBounds(std::int32_t& minX, std::int32_t& minY, std::int32_t& maxX, std::int32_t& maxY) const;
    // Index of the first junction at (x, y); -1 when the segment holds none
    // there.
    std::int32_t JunctionIndex(std::int32_t x, std::int32_t y) const;
    // Crossing with another segment: when one runs along x and the other
    // along y and each contains the crossing tile, both receive a road
    // junction (unless this one already has one to the other). The end
    // flags of both are recomputed.
    void Connect(spRoadSegment* other);

    // Inserts the junction before the first one whose coordinate along the
    // segment is not greater (decreasing order); nothing when the segment
    // already holds a junction equal to it in every field.
    void AddJunction(const spRoadJunction& junction);
    // Drops the first road junction to the other segment; false when none.
    bool RemoveJunctionTo(const spRoadSegment* other);
    // Drops every junction of the station; false when there was none.
    bool RemoveJunctionOf(const spBuilding* station);
    // Start free / end free from the junctions.
    void UpdateEndFlags();

    // Cell rectangle tests.
    bool ContainsCell(std::int32_t x, std::int32_t y) const;
    bool OverlapsTile(std::int32_t x, std::int32_t y) const;
    // Bits 12-15 of every covered cell inside the grid become the road code
    // (low 12 bits kept); unpainting clears them.
    void Paint() const;
    void Unpaint() const;

    // The coordinate that orders junctions along the segment.
    std::int32_t AlongCoordinate(const spRoadJunction& j) const { return m_AlongX ? j.m_X : j.m_Y; }

    std::int32_t m_X0, m_Y0, m_X1, m_Y1;
    std::uint8_t m_StartFree = 1;
    std::uint8_t m_EndFree = 1;
    std::uint8_t m_AlongX = 0;
    spRoadJunctionList m_Junctions;
    krGrid<std::uint16_t>* m_pGrid = nullptr;

private:
    void WriteCode(std::uint16_t code) const;
};

// The road occupation code the park publishes (4 by default).
extern std::uint16_t g_RoadCode;
