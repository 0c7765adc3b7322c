// Route finding for visitors and employees over the park's road network.
// Each end is attached to the road (the end itself when it lies on a road,
// else the nearest road point), the junction graph is searched for the
// shortest walk, and stations link to each other: riding between two
// stations costs nothing, so the metro is taken wherever it shortens the
// way, along one road too. A route is a list of junction records; an
// attachment point off the graph is a record with no station and no
// segments.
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
    // then unchanged.
    std::int32_t FindRoute(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY,
                           spRoadJunctionList& route);
    // The road point nearest by Manhattan distance (the first segment wins
    // ties); false, with (-1, -1), when there are no segments.
    bool NearestRoadPoint(std::int32_t x, std::int32_t y, std::int32_t& outX, std::int32_t& outY) const;
    // Below: the junction with the largest coordinate along the segment at
    // or before the point; above: the smallest at or after it. Among equal
    // coordinates the later one in the segment's list wins.
    Location LocateOnRoad(std::int32_t x, std::int32_t y) const;
    // From junction a of segment A to junction b of segment B, shortest
    // first by the length walked (a ride between stations costs nothing);
    // appends the records to the route and returns the length, or -1.
    std::int32_t SearchGraph(const spRoadSegment* segA, std::int32_t a, const spRoadSegment* segB, std::int32_t b,
                             spRoadJunctionList& route);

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

    // The queue entry of the record (its place and its station), or -1.
    std::int32_t FindQueued(const spRoadJunction& record) const;
    // Queues the record at the length, or shortens the way to it.
    void Reach(const spRoadJunction& record, std::int32_t parent, std::int32_t length, bool ridden);
    // The junctions just before and after the record on the segment.
    void ReachNeighbours(const spRoadSegment* segment, const spRoadJunction& record, std::int32_t parent,
                         std::int32_t length);
    // At least two stations to ride between.
    bool HasRide() const;

    const spRoadNetwork* m_pNetwork;
    // Scratch kept between searches so that planning allocates only while
    // the park grows.
    std::vector<QueueEntry, krMemSTLAllocator<QueueEntry>> m_Queue;
    spRoadJunctionList m_Work;
};
