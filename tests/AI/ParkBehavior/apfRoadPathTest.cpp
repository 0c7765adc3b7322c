#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apfRoadPath.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"

namespace {

using Road = std::array<std::int32_t, 4>;
using Point = std::array<std::int32_t, 2>;

struct StationSpec {
    std::int32_t x, y; // footprint corner; the access points lie two cells below it
    bool open;
};

// A grid with roads and stations; everything it made goes with it.
struct RoadWorld {
    RoadWorld(const std::vector<Road>& roads, const std::vector<StationSpec>& stations)
    {
        m_Net.SetOccupationGrid(&m_Grid);
        for (const Road& r : roads)
            m_Net.AddRoad(r[0], r[1], r[2], r[3], false);
        m_Records.reserve(stations.size());
        for (const StationSpec& s : stations) {
            auto& rec = m_Records.emplace_back();
            rec.m_Width = 2;
            rec.m_Depth = 2;
            rec.m_Category = pwdBUILDING_STATION;
            rec.m_Access1X = 0.0f;
            rec.m_Access1Y = 2.0f;
            rec.m_Access2X = 1.0f;
            rec.m_Access2Y = 2.0f;
            spBuilding* b = spBuilding::Create(s.x, s.y, 0, &rec, &m_Grid, nullptr, nullptr, nullptr, 0);
            b->m_State = s.open ? spBUILDING_NOMINAL : spBUILDING_CONSTRUCTION;
            m_Buildings.push_back(b);
            m_Net.AddStation(b);
            m_Net.ConnectBuilding(b);
        }
    }
    ~RoadWorld()
    {
        m_Net.Clear(false);
        for (spBuilding* b : m_Buildings)
            krDELETE(b);
    }

    spOccupationGrid m_Grid{128, 128, 1.0f};
    spBuildingList m_Buildings;
    std::vector<pwdBuildingData> m_Records;
    spRoadNetwork m_Net{&m_Buildings};
};

class apfRoadPathTest : public testing::Test {
protected:
    void SetUp() override { saIDProvider::Create(); }
    void TearDown() override { saIDProvider::Destroy(); }

    static std::vector<Point> Points(const spRoadJunctionList& route)
    {
        std::vector<Point> out;
        for (const spRoadJunction& j : route)
            out.push_back({j.m_X, j.m_Y});
        return out;
    }
};

} // namespace

// Routes and lengths on small networks. Roads are 4 cells wide: a road from
// (x0, y) to (x1, y) covers rows x0..x1 + 3 and columns y..y + 3.
TEST_F(apfRoadPathTest, RoutesOnSmallNetworks)
{
    struct Case {
        const char* name;
        std::vector<Road> roads;
        std::vector<StationSpec> stations;
        Point start, end;
        std::int32_t length;
        std::vector<Point> route;
    };
    const std::vector<Case> cases = {
        // Along one road: no waypoint, the straight distance.
        {"same segment", {{0, 8, 40, 8}}, {}, {5, 9}, {30, 10}, 26, {}},
        // The start is attached to the nearest road point, which opens the
        // route; the distance to it counts.
        {"off-road start", {{0, 8, 40, 8}}, {}, {5, 30}, {30, 9}, 22 + 26, {{5, 8}}},
        {"off-road both ends", {{0, 8, 40, 8}}, {}, {5, 30}, {30, 0}, 22 + 25 + 8, {{5, 8}, {30, 8}}},
        // Round the corner of an L.
        {"L-shaped road", {{0, 8, 40, 8}, {40, 8, 40, 60}}, {}, {5, 9}, {41, 50}, 36 + 43, {{40, 8}}},
        // Two roads that never meet, joined by two open stations: the ride
        // between them is free.
        {"linked stations",
         {{0, 8, 40, 8}, {0, 40, 40, 40}},
         {{20, 6, true}, {20, 38, true}},
         {5, 9},
         {30, 41},
         16 + 11,
         {{20, 8}, {20, 40}}},
        // A station on a road does not block the road: the walk goes on past
        // it along the same segment.
        {"through a station",
         {{0, 8, 60, 8}, {40, 0, 40, 30}},
         {{20, 6, true}},
         {5, 9},
         {41, 25},
         16 + 20 + 18,
         {{20, 8}, {40, 8}}},
        {"closed station",
         {{0, 8, 40, 8}, {0, 40, 40, 40}},
         {{20, 6, true}, {20, 38, false}},
         {5, 9},
         {30, 41},
         -1,
         {}},
        {"no road", {}, {}, {5, 9}, {30, 41}, -1, {}},
        // Along one long road with a station at each end: the metro is the
        // shorter way, walked to and from.
        {"the metro along one road",
         {{0, 8, 120, 8}},
         {{4, 6, true}, {110, 6, true}},
         {1, 9},
         {115, 9},
         4 + 6,
         {{4, 8}, {110, 8}}},
        // The same stations where walking is shorter: no ride.
        {"walking where the metro is longer",
         {{0, 8, 120, 8}},
         {{4, 6, true}, {110, 6, true}},
         {40, 9},
         {60, 9},
         20,
         {}},
        // A station under construction takes nobody along the road either.
        {"one road, the far station closed",
         {{0, 8, 120, 8}},
         {{4, 6, true}, {110, 6, false}},
         {1, 9},
         {115, 9},
         114,
         {}},
        // The metro is ridden from wherever it is the shorter way: to a
        // station just past the end, walking back to it,
        {"a station just past the end",
         {{0, 8, 120, 8}},
         {{4, 6, true}, {100, 6, true}},
         {1, 9},
         {97, 9},
         4 + 4,
         {{4, 8}, {100, 8}}},
        // from a station just behind the start,
        {"a station just behind the start",
         {{0, 8, 120, 8}},
         {{4, 6, true}, {100, 6, true}},
         {7, 9},
         {100, 9},
         4 + 1,
         {{4, 8}, {100, 8}}},
        // from a station just past the start, to another road,
        {"a station just past the start",
         {{0, 8, 120, 8}, {0, 40, 120, 40}},
         {{4, 6, true}, {100, 6, true}, {60, 38, true}},
         {97, 9},
         {60, 41},
         4 + 1,
         {{100, 8}, {60, 40}}},
        // and the walk to it is counted from the start, not from the
        // crossing behind it.
        {"a crossing behind the start",
         {{0, 8, 120, 8}, {0, 0, 0, 30}},
         {{20, 6, true}, {100, 6, true}},
         {12, 9},
         {100, 9},
         9 + 1,
         {{20, 8}, {100, 8}}},
        // Round a square of roads either way is as long: the way through
        // the junction below the start, reached first, is taken.
        {"either way round a square",
         {{0, 8, 40, 8}, {0, 40, 40, 40}, {0, 8, 0, 40}, {40, 8, 40, 40}},
         {},
         {20, 9},
         {20, 41},
         21 + 32 + 21,
         {{0, 8}, {0, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadWorld world(c.roads, c.stations);
        apfRoadPath path(&world.m_Net);
        // What is already in the route stays in front of the new waypoints.
        spRoadJunctionList route{{-7, -7, nullptr, nullptr, nullptr}};
        EXPECT_EQ(path.FindRoute(c.start[0], c.start[1], c.end[0], c.end[1], route), c.length);
        std::vector<Point> expected{{-7, -7}};
        expected.insert(expected.end(), c.route.begin(), c.route.end());
        EXPECT_EQ(Points(route), expected);
    }
}

// A walker between two crossings that leaves through the far one walks
// straight to it: neither the route nor its length holds a walk back to the
// near one.
TEST_F(apfRoadPathTest, RouteLeavingThroughFarJunctionSkipsNearOne)
{
    RoadWorld world({{0, 8, 60, 8}, {10, 0, 10, 30}, {40, 0, 40, 30}}, {});
    apfRoadPath path(&world.m_Net);
    const apfRoadPath::Location at = path.LocateOnRoad(20, 9);
    ASSERT_NE(at.m_pSegment, nullptr);
    ASSERT_GE(at.m_Below, 0);
    ASSERT_GE(at.m_Above, 0);
    EXPECT_EQ(at.m_pSegment->m_Junctions[static_cast<std::size_t>(at.m_Below)].m_X, 10);
    EXPECT_EQ(at.m_pSegment->m_Junctions[static_cast<std::size_t>(at.m_Above)].m_X, 40);

    spRoadJunctionList route;
    EXPECT_EQ(path.FindRoute(20, 9, 41, 25, route), 21 + 18);
    EXPECT_EQ(Points(route), (std::vector<Point>{{40, 8}}));
}

TEST_F(apfRoadPathTest, LocateAndNearestPoint)
{
    RoadWorld world({{0, 8, 60, 8}, {30, 0, 30, 30}}, {});
    apfRoadPath path(&world.m_Net);
    // A junction exactly at the point is both below and above.
    const apfRoadPath::Location on = path.LocateOnRoad(5, 30);
    EXPECT_EQ(on.m_pSegment, nullptr);
    // A cell just west of the northern road, or just north of the other,
    // is beside the road, not on it; a cell on one road beside the other
    // is on its own.
    EXPECT_EQ(path.LocateOnRoad(27, 20).m_pSegment, nullptr);
    EXPECT_EQ(path.LocateOnRoad(45, 6).m_pSegment, nullptr);
    const apfRoadPath::Location beside = path.LocateOnRoad(28, 9);
    ASSERT_NE(beside.m_pSegment, nullptr);
    EXPECT_EQ(beside.m_pSegment->m_Y0, beside.m_pSegment->m_Y1) << "taken for the crossing road";
    const apfRoadPath::Location cross = path.LocateOnRoad(30, 20);
    ASSERT_NE(cross.m_pSegment, nullptr);
    EXPECT_EQ(cross.m_Below, cross.m_pSegment->JunctionIndex(30, 8));
    EXPECT_EQ(cross.m_Above, -1);
    const apfRoadPath::Location exact = path.LocateOnRoad(30, 8);
    EXPECT_EQ(exact.m_Below, exact.m_Above);

    std::int32_t x = 0, y = 0;
    struct Near {
        Point from, to;
    };
    for (const Near& n : {Near{{70, 12}, {60, 8}}, Near{{-5, 9}, {0, 8}}, Near{{33, 50}, {30, 30}}}) {
        EXPECT_TRUE(path.NearestRoadPoint(n.from[0], n.from[1], x, y));
        EXPECT_EQ((Point{x, y}), n.to) << n.from[0] << "," << n.from[1];
    }
    apfRoadPath none(nullptr);
    EXPECT_FALSE(none.NearestRoadPoint(1, 1, x, y));
    EXPECT_EQ((Point{x, y}), (Point{-1, -1}));
}
