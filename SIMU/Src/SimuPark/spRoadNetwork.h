// The park's roads: straight segments four cells wide, kept sorted by their
// start x. Collinear pieces that overlap or touch are merged, a road that
// stops one tile short of a crossing road is lengthened to meet it, and
// every crossing and every station's connection is recorded as a junction
// on the segments: the road graph that the route finding of visitors and
// employees walks. Road cells carry the road code on the occupation grid;
// buildings whose two access points lie on road cells are connected.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuPark/spParkLists.h"
#include "SIMU/Src/SimuPark/spRoadSegment.h"
#include "core/krGrid.h"

class krStream;

// The ends of a segment, start first.
struct spRoadEnds {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Placement answers of the road tools.
enum spRoadCheck : std::int32_t {
    spROAD_FREE = 0,
    spROAD_OCCUPIED = 1,
    spROAD_IN_ATTRACTION = 3,
    spROAD_SINGLE_TILE = 5
};

class spRoadNetwork {
public:
    using SegmentList = spList<spRoadSegment*>;
    using StationList = spList<spRoadJunction>;

    // Room for 256 segments. The building list is the park's (not owned);
    // the grid comes later (SetOccupationGrid), when the park has one.
    explicit spRoadNetwork(const spBuildingList* buildings);
    ~spRoadNetwork();
    spRoadNetwork(const spRoadNetwork&) = delete;
    spRoadNetwork& operator=(const spRoadNetwork&) = delete;

    void SetOccupationGrid(krGrid<std::uint16_t>* grid) { m_pGrid = grid; }

    // Adds the road from start to end (callers order the points): merging,
    // meeting, insertion with crossings, painting, and with reconnect every
    // building reconnected. Returns the new segment.
    spRoadSegment* AddRoad(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, bool reconnect);
    // Unpaints (an entrance's footprint under it marked as the entrance's
    // again), drops the crossings from the roads it crossed (repainting
    // them), deletes it; with reconnect every building reconnected. Returns
    // the former list position, -1 (nothing done) for a segment not in the
    // list.
    std::int32_t RemoveSegment(spRoadSegment* segment, bool reconnect);
    // The last segment in list order overlapping the 4 x 4 tile, or null.
    spRoadSegment* FindSegmentAt(std::int32_t x, std::int32_t y) const;
    // Placement of one tile: 3 strictly inside an attraction's perimeter
    // box, 1 a cell holds something other than free or road (or the
    // entrance's gate), else 0.
    std::int32_t CheckRoadTile(std::int32_t x, std::int32_t y, const spAttractionList& attractions) const;
    // Placement of a road: 3 inside an attraction, 5 start equals end, 1
    // occupied, else 0.
    std::int32_t CheckRoadEnd(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                              const spAttractionList& attractions) const;
    // Connects the building when both its access points lie on road cells
    // of a segment; otherwise it stays unconnected. A station's junction of
    // an earlier connection is dropped first: a segment holds at most one
    // junction of a station, on the road it is joined to now.
    void ConnectBuilding(spBuilding* building);
    void AddStation(spBuilding* station);
    // Drops every junction naming the station from every segment and its
    // entry from the stations.
    void RemoveStation(spBuilding* station);
    // Deletes every segment, unpainting its cells; with reconnect every
    // building reconnected (and so left unconnected).
    void Clear(bool reconnect);

    // Count, then x0, y0, x1, y1 per segment. Each road is added again
    // (merging applies; the saved ends already meet the roads they were
    // laid against and are not lengthened again), then every building is
    // reconnected. A block that
    // ends early adds nothing and is false; a segment with a bad count or
    // coordinates is reported and dropped.
    bool Load(krStream& stream);
    bool Save(krStream& stream) const;

    const SegmentList& GetSegments() const { return m_Segments; }
    // The ends of every segment as AddRoad of the road would leave them:
    // a piece touching another on its line becomes one road with it, a tile
    // longer than the two, and a road a tile short of a crossing road is
    // lengthened to meet it, so a road may add more to the network than its
    // own length. Worked out on a scratch network without grid or
    // buildings; this one is not changed.
    void EndsAfterAdding(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         spList<spRoadEnds>& out) const;
    const StationList& GetStations() const { return m_Stations; }

private:
    // Merging, meeting when asked, insertion with crossings and painting.
    spRoadSegment* Lay(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, bool meet);
    void Merge(spRoadSegment* s);
    void Meet(spRoadSegment* s);
    void Insert(spRoadSegment* s);
    // Drops the segment's crossings from the roads it crossed, forgets every
    // reference to it and deletes it (the list entry is the caller's).
    void Destroy(spRoadSegment* segment, bool repaintOthers);
    void ReconnectAll();
    void DropStationJunctions(const spBuilding* station);
    std::int32_t CheckArea(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const;
    // A cell of an entrance's footprint: the gate stands over its road, and
    // a road may be laid through it again.
    bool UnderEntrance(std::int32_t x, std::int32_t y) const;
    static bool StrictlyInside(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                               const spAttractionList& attractions);

    krGrid<std::uint16_t>* m_pGrid = nullptr;
    SegmentList m_Segments;
    const spBuildingList* m_pBuildings = nullptr;
    StationList m_Stations;
};
