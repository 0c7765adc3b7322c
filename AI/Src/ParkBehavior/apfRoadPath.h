// Route finding for visitors and employees over the park's road network.
// Each end is attached to the road (the end itself when it lies on a road,
// else the nearest road point), and the shortest walk between the two
// attachment points is searched over the road graph: from the start point
// along its segment to the junctions on either side of it, junction to
// junction, and from the junctions on either side of the end point along
// its segment to it. Stations link to each other: riding between two
// stations costs nothing, so the metro is taken wherever it shortens the
// way, from a station just behind or just past either end too. A route is
// a list of junction records; an attachment point off the graph is a record
// with no station and no segments.
//
// This lives with the behaviours rather than with the dinosaur path finder
// because it walks the park's own road records.
#pragma once
#include <cstdint>
#include <vector>

#include "SIMU/Src/SimuPark/spRoadSegment.h"
#include "core/krMemSTL.h"

class spBuilding;
class spRoadNetwork;

class apfRoadPath {
public:
    // Where a point lies on the road: its segment (or none) and the
    // junctions bracketing it along the segment's axis (-1 when none).
    struct Location {
        spRoadSegment* m_pSegment = nullptr;
        std::int32_t m_Below = -1;
        std::int32_t m_Above = -1;
    };

    // The network is not owned and may be null (no route anywhere).
    explicit apfRoadPath(const spRoadNetwork* network) : m_pNetwork(network) {}

    // Appends the waypoints from start to end to the route and returns the
    // Manhattan length of the walk; -1 when there is no route, the route
    // then unchanged. The walk is the shortest one (a ride between stations
    // costing nothing); among walks as short, the one whose points were
    // reached first, starting with the junction below the start.
    std::int32_t FindRoute(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY,
                           spRoadJunctionList& route);
    // The road point nearest by Manhattan distance (the first segment wins
    // ties); false, with (-1, -1), when there are no segments.
    bool NearestRoadPoint(std::int32_t x, std::int32_t y, std::int32_t& outX, std::int32_t& outY) const;
    // Below: the junction with the largest coordinate along the segment at
    // or before the point; above: the smallest at or after it. Among equal
    // coordinates the later one in the segment's list wins.
    Location LocateOnRoad(std::int32_t x, std::int32_t y) const;

    // A station can be ridden to only while it is open: built and not
    // damaged or destroyed.
    static bool IsStationOpen(const spBuilding* station);
    // An open station joined to a road.
    static bool IsStationUsable(const spRoadJunction& station);

private:
    struct QueueEntry {
        spRoadJunction m_Record;
        std::int32_t m_Parent;
        std::int32_t m_Length; // walked from the search's start
        std::uint8_t m_Ridden; // reached by a ride
        std::uint8_t m_Done;   // its shortest length is known
    };
    // A queue entry at a length it was reached with; stale once the entry
    // is done or reached shorter.
    struct HeapItem {
        std::int32_t m_Length;
        std::int32_t m_Entry;
    };
    // A slot of the table that finds a road point's queue entry; free unless
    // it carries the current search's stamp.
    struct Slot {
        std::uint32_t m_Stamp;
        std::int32_t m_Entry;
    };

    // The shortest walk from the entry point on segment A (bracketed by its
    // junctions) to the exit point on segment B; the junctions passed are
    // appended to the route. Returns the length, or -1. With direct, the
    // two points lie on one segment and may be walked between straight.
    std::int32_t Search(const spRoadJunction& entry, const Location& a, const spRoadJunction& exit, const Location& b,
                        bool direct, spRoadJunctionList& route);
    // The queue entry of the road point (its place and its station), or -1.
    std::int32_t FindQueued(const spRoadJunction& record) const;
    // Files the entry under its road point; the table grows as needed.
    void FileQueued(std::int32_t entry);
    // Queues the record at the length, or shortens the way to it.
    void Reach(const spRoadJunction& record, std::int32_t parent, std::int32_t length, bool ridden);
    // Queues the exit point, or shortens the way to it.
    void ReachExit(const spRoadJunction& exit, std::int32_t parent, std::int32_t length);
    // Shortens the way to the queued entry when the length is shorter.
    void Shorten(std::int32_t at, std::int32_t parent, std::int32_t length, bool ridden);
    // Takes the queued entry in turn at the length.
    void Push(std::int32_t length, std::int32_t entry);
    // The junctions just before and after the record on the segment.
    void ReachNeighbours(const spRoadSegment* segment, const spRoadJunction& record, std::int32_t parent,
                         std::int32_t length);
    // At least two stations to ride between.
    bool HasRide() const;

    const spRoadNetwork* m_pNetwork;
    // Scratch kept between searches so that planning allocates only while
    // the park grows.
    std::vector<QueueEntry, krMemSTLAllocator<QueueEntry>> m_Queue;
    std::vector<HeapItem, krMemSTLAllocator<HeapItem>> m_Heap;
    std::vector<Slot, krMemSTLAllocator<Slot>> m_Slots;
    std::uint32_t m_Stamp = 0;
    std::int32_t m_Filed = 0;      // road points in the table
    std::int32_t m_ExitEntry = -1; // the exit point's queue entry
    spRoadJunctionList m_Work;
};
