#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spStation.h"

namespace {

using Road = std::array<std::int32_t, 4>;

class spRoadNetworkTest : public testing::Test {
protected:
    void SetUp() override { saIDProvider::Create(); }
    void TearDown() override
    {
        for (spBuilding* b : m_Buildings)
            krDELETE(b);
        m_Buildings.clear();
        saIDProvider::Destroy();
    }

    std::vector<Road> Segments(const spRoadNetwork& net) const
    {
        std::vector<Road> out;
        for (const spRoadSegment* s : net.GetSegments())
            out.push_back({s->m_X0, s->m_Y0, s->m_X1, s->m_Y1});
        return out;
    }
    std::uint16_t Code(std::int32_t x, std::int32_t y) { return spOccCode(m_Grid.At(x, y)); }
    // Every cell of the grid that carries the road code lies under a
    // segment, and every cell under a segment carries it.
    bool PaintMatchesSegments(const spRoadNetwork& net)
    {
        for (std::int32_t x = 0; x < m_Grid.GetRows(); ++x)
            for (std::int32_t y = 0; y < m_Grid.GetColumns(); ++y) {
                bool covered = false;
                for (const spRoadSegment* s : net.GetSegments())
                    covered = covered || s->ContainsCell(x, y);
                if (covered != (Code(x, y) == spOCC_ROAD))
                    return false;
            }
        return true;
    }
    spBuilding* AddBuilding(std::int32_t category, std::int32_t x, std::int32_t y, float a1x, float a1y, float a2x,
                            float a2y, std::int32_t rotation = 0)
    {
        auto& rec = m_Records.emplace_back();
        rec.m_Width = 2;
        rec.m_Depth = 2;
        rec.m_Category = category;
        rec.m_Access1X = a1x;
        rec.m_Access1Y = a1y;
        rec.m_Access2X = a2x;
        rec.m_Access2Y = a2y;
        spBuilding* b = spBuilding::Create(x, y, rotation, &rec, &m_Grid, nullptr, nullptr, nullptr, 0);
        m_Buildings.push_back(b);
        return b;
    }

    // A station of the game's shape: 8 x 3 cells, both access points in
    // the middle of its front.
    spBuilding* AddStation(spRoadNetwork& net, std::int32_t x, std::int32_t y, std::int32_t rotation)
    {
        auto& rec = m_Records.emplace_back();
        rec.m_Width = 8;
        rec.m_Depth = 3;
        rec.m_Category = pwdBUILDING_STATION;
        rec.m_Access1X = rec.m_Access2X = 4.0f;
        rec.m_Access1Y = rec.m_Access2Y = -1.0f;
        spBuilding* b = spBuilding::Create(x, y, rotation, &rec, &m_Grid, nullptr, nullptr, nullptr, 0);
        m_Buildings.push_back(b);
        // As the park adds a building.
        net.ConnectBuilding(b);
        net.AddStation(b);
        return b;
    }
    // The junctions of every segment that name the station.
    static int JunctionsOf(const spRoadNetwork& net, const spBuilding* station)
    {
        int count = 0;
        for (const spRoadSegment* s : net.GetSegments())
            for (const spRoadJunction& j : s->m_Junctions)
                count += j.m_pBuilding == station ? 1 : 0;
        return count;
    }
    // Whether a segment holds two equal junctions.
    static bool HoldsATwin(const spRoadNetwork& net)
    {
        for (const spRoadSegment* s : net.GetSegments())
            for (std::size_t i = 0; i < s->m_Junctions.size(); ++i)
                for (std::size_t k = i + 1; k < s->m_Junctions.size(); ++k)
                    if (s->m_Junctions[i] == s->m_Junctions[k])
                        return true;
        return false;
    }

    spOccupationGrid m_Grid{64, 64, 1.0f};
    spBuildingList m_Buildings;
    // A deque: the buildings keep pointers to their records.
    std::deque<pwdBuildingData> m_Records;
};

} // namespace

// Merging, meeting and adding twice: each case starts from an empty network
// and gives the segments in list order.
TEST_F(spRoadNetworkTest, MergeMeetAndDuplicates)
{
    struct Case {
        const char* name;
        std::vector<Road> add;
        std::vector<Road> expected;
    };
    const Case cases[] = {
        {"touching pieces on a row merge", {{0, 8, 8, 8}, {12, 8, 20, 8}}, {{0, 8, 20, 8}}},
        {"a gap of one cell keeps them apart", {{0, 8, 8, 8}, {13, 8, 20, 8}}, {{0, 8, 8, 8}, {13, 8, 20, 8}}},
        {"overlapping pieces in a column merge", {{8, 0, 8, 12}, {8, 8, 8, 24}}, {{8, 0, 8, 24}}},
        {"the same road twice is one", {{0, 8, 20, 8}, {0, 8, 20, 8}}, {{0, 8, 20, 8}}},
        {"a column road one tile short of a row is lengthened",
         {{0, 8, 20, 8}, {12, 0, 12, 4}},
         {{0, 8, 20, 8}, {12, 0, 12, 8}}},
        {"a column road starting one tile past a row is lengthened back",
         {{0, 8, 20, 8}, {12, 12, 12, 20}},
         {{0, 8, 20, 8}, {12, 8, 12, 20}}},
        {"a row road stopping short of a column is lengthened",
         {{24, 0, 24, 20}, {0, 8, 20, 8}},
         {{0, 8, 24, 8}, {24, 0, 24, 20}}},
        {"a column road meets the row it was laid against later",
         {{12, 0, 12, 4}, {0, 8, 20, 8}},
         {{0, 8, 20, 8}, {12, 0, 12, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Grid.Reset();
        spRoadNetwork net(&m_Buildings);
        net.SetOccupationGrid(&m_Grid);
        for (const Road& r : c.add)
            net.AddRoad(r[0], r[1], r[2], r[3], true);
        EXPECT_EQ(Segments(net), c.expected);
        EXPECT_TRUE(PaintMatchesSegments(net));
    }
}

TEST_F(spRoadNetworkTest, CrossingsAreJunctionsOnBothRoads)
{
    spRoadNetwork net(&m_Buildings);
    net.SetOccupationGrid(&m_Grid);
    spRoadSegment* row = net.AddRoad(0, 8, 20, 8, true);
    spRoadSegment* column = net.AddRoad(12, 0, 12, 4, true);
    ASSERT_EQ(row->m_Junctions.size(), 1u);
    ASSERT_EQ(column->m_Junctions.size(), 1u);
    EXPECT_EQ(row->m_Junctions[0], (spRoadJunction{12, 8, nullptr, column, row}));
    EXPECT_EQ(column->m_Junctions[0], (spRoadJunction{12, 8, nullptr, row, column}));
    // The column now ends on the crossing; the row's ends are free.
    EXPECT_EQ(column->m_EndFree, 0);
    EXPECT_EQ(column->m_StartFree, 1);
    EXPECT_EQ(row->m_StartFree, 1);
    EXPECT_EQ(row->m_EndFree, 1);
    EXPECT_EQ(row->JunctionIndex(12, 8), 0);
    EXPECT_EQ(row->JunctionIndex(4, 8), -1);

    // A second column further along x: junctions stand in decreasing x.
    spRoadSegment* second = net.AddRoad(4, 8, 4, 20, true);
    ASSERT_EQ(row->m_Junctions.size(), 2u);
    EXPECT_EQ(row->m_Junctions[0].m_X, 12);
    EXPECT_EQ(row->m_Junctions[1].m_X, 4);
    EXPECT_EQ(row->JunctionIndex(4, 8), 1);
    EXPECT_EQ(second->m_StartFree, 0);

    // The route search's view: the last segment over a tile.
    EXPECT_EQ(net.FindSegmentAt(12, 8), column);
    EXPECT_EQ(net.FindSegmentAt(16, 9), row);
    EXPECT_EQ(net.FindSegmentAt(40, 40), nullptr);

    // Removing the crossing column drops the junction from the row and
    // keeps the shared cells painted.
    EXPECT_EQ(net.RemoveSegment(column, true), 2);
    ASSERT_EQ(row->m_Junctions.size(), 1u);
    EXPECT_EQ(row->m_Junctions[0].m_pOther, second);
    EXPECT_EQ(Code(13, 9), spOCC_ROAD);
    EXPECT_EQ(Code(13, 2), spOCC_FREE);
    EXPECT_TRUE(PaintMatchesSegments(net));
    EXPECT_EQ(net.RemoveSegment(column, true), -1);
}

TEST_F(spRoadNetworkTest, PlacementChecks)
{
    spRoadNetwork net(&m_Buildings);
    net.SetOccupationGrid(&m_Grid);
    const spAttractionList none;
    net.AddRoad(0, 0, 8, 0, false);
    m_Grid.At(30, 30) = spOccWithCode(0, spOCC_WALL);
    m_Grid.At(40, 40) = spOccWithCode(0, spOCC_BLOCKED);
    EXPECT_EQ(net.CheckRoadTile(4, 0, none), spROAD_FREE); // over road
    EXPECT_EQ(net.CheckRoadTile(28, 28, none), spROAD_OCCUPIED);
    EXPECT_EQ(net.CheckRoadTile(26, 26, none), spROAD_FREE);
    EXPECT_EQ(net.CheckRoadEnd(20, 20, 20, 20, none), spROAD_SINGLE_TILE);
    EXPECT_EQ(net.CheckRoadEnd(36, 40, 44, 40, none), spROAD_OCCUPIED);
    EXPECT_EQ(net.CheckRoadEnd(36, 50, 44, 50, none), spROAD_FREE);
    // Tiles hanging over the grid's edge only test the cells inside it.
    EXPECT_EQ(net.CheckRoadTile(62, 62, none), spROAD_FREE);
}

TEST_F(spRoadNetworkTest, BuildingsConnectOnlyWithBothAccessPointsOnRoad)
{
    spRoadNetwork net(&m_Buildings);
    net.SetOccupationGrid(&m_Grid);
    // Access points at (x + 0, y + 2) and (x + 1, y + 2): just below the
    // footprint.
    spBuilding* both = AddBuilding(pwdBUILDING_SHOP, 10, 6, 0.0f, 2.0f, 1.0f, 2.0f);
    spBuilding* half = AddBuilding(pwdBUILDING_SHOP, 30, 6, 0.0f, 2.0f, 1.0f, 6.0f);
    spBuilding* station = AddBuilding(pwdBUILDING_STATION, 20, 6, 0.0f, 2.0f, 1.0f, 2.0f);
    net.AddStation(station);
    EXPECT_EQ(station->GetRoadLink(), station);
    EXPECT_EQ(both->m_RoadConnected, 0);

    spRoadSegment* row = net.AddRoad(0, 8, 40, 8, true);
    EXPECT_EQ(both->m_RoadConnected, 1);
    EXPECT_EQ(both->m_RoadJunction, (spRoadJunction{10, 8, nullptr, row, row}));
    EXPECT_EQ(half->m_RoadConnected, 0);
    // The station is registered as a junction of the road graph, and its
    // entry among the stations follows its new connection.
    ASSERT_EQ(station->m_RoadConnected, 1);
    const std::int32_t index = row->JunctionIndex(20, 8);
    ASSERT_GE(index, 0);
    EXPECT_EQ(row->m_Junctions[static_cast<std::size_t>(index)], (spRoadJunction{20, 8, station, nullptr, row}));
    ASSERT_EQ(net.GetStations().size(), 1u);
    EXPECT_EQ(net.GetStations()[0], (spRoadJunction{20, 8, station, row, row}));

    net.RemoveStation(station);
    EXPECT_EQ(row->JunctionIndex(20, 8), -1);
    EXPECT_TRUE(net.GetStations().empty());

    // Rotations 2 and 3 move the junction tile back by three cells, where
    // that is still on the road.
    spBuilding* turned = AddBuilding(pwdBUILDING_SHOP, 4, 12, 1.0f, 3.0f, 0.0f, 3.0f, 2);
    net.ConnectBuilding(turned);
    ASSERT_EQ(turned->m_RoadConnected, 1);
    EXPECT_EQ(turned->m_Access1X, 4);
    EXPECT_EQ(turned->m_Access1Y, 10);
    EXPECT_EQ(turned->m_RoadJunction.m_X, 1);
    EXPECT_EQ(turned->m_RoadJunction.m_Y, 10);
}

// A building turned twice or three times has its junction three cells back
// from its door along the road, where that is still on the road it joins;
// with its door in the road's first column or row (the road ends there), its
// junction is its door, so that nobody walks off the road to reach it.
TEST_F(spRoadNetworkTest, ATurnedBuildingsJunctionIsOnItsRoad)
{
    struct Case {
        std::int32_t rotation;
        bool atTheEnd; // the door in the road's first column (row)
        std::int32_t junctionX, junctionY;
    };
    for (const Case& c :
         {Case{2, false, 17, 20}, Case{2, true, 20, 20}, Case{3, false, 20, 17}, Case{3, true, 20, 20}}) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << (c.atTheEnd ? " at the end" : ""));
        spRoadNetwork net(&m_Buildings);
        net.SetOccupationGrid(&m_Grid);
        spBuilding* b = AddBuilding(pwdBUILDING_SHOP, 30, 30, 1.0f, 3.0f, 1.0f, 3.0f, c.rotation);
        // The building at the same place whatever the case: its door at
        // (20, 20), the road below or beside it.
        const std::int32_t dx = 20 - b->m_Access1X, dy = 20 - b->m_Access1Y;
        b->m_Access1X += dx;
        b->m_Access2X += dx;
        b->m_Access1Y += dy;
        b->m_Access2Y += dy;
        const std::int32_t back = c.atTheEnd ? 0 : 8;
        if (c.rotation == 2)
            net.AddRoad(20 - back, 17, 40, 17, false);
        else
            net.AddRoad(17, 20 - back, 17, 40, false);
        net.ConnectBuilding(b);
        ASSERT_EQ(b->m_RoadConnected, 1);
        EXPECT_EQ(b->m_RoadJunction.m_X, c.junctionX);
        EXPECT_EQ(b->m_RoadJunction.m_Y, c.junctionY);
        EXPECT_EQ(spOccCode(m_Grid.At(b->m_RoadJunction.m_X, b->m_RoadJunction.m_Y)), g_RoadCode);
    }
}

// A station is one junction of the road graph, however often it is
// reconnected, and none once it is gone. Each case builds a row road along x
// at y = 8 with stations on it and lays roads; every station then holds
// exactly one junction (on the road its front touches), no segment holds a
// junction twice, and after the stations are removed no junction and no
// entry of the stations names them.
TEST_F(spRoadNetworkTest, AStationIsOneJunctionWhateverTheReconnections)
{
    struct Case {
        const char* name;
        std::function<void(spRoadNetwork&, std::vector<spBuilding*>&)> build;
    };
    const Case cases[] = {
        {"reconnected again and again",
         [this](spRoadNetwork& net, std::vector<spBuilding*>& stations) {
             net.AddRoad(0, 8, 40, 8, true);
             stations.push_back(AddStation(net, 20, 12, 0));
             for (int i = 0; i < 3; ++i)
                 net.ConnectBuilding(stations[0]);
             net.AddStation(stations[0]);
         }},
        {"a road laid later up to the access tile, across another road",
         [this](spRoadNetwork& net, std::vector<spBuilding*>& stations) {
             net.AddRoad(0, 8, 12, 8, true);
             stations.push_back(AddStation(net, 20, 12, 0));
             stations.push_back(AddStation(net, 4, 5, 2));
             net.AddRoad(28, 0, 28, 20, true);
             net.AddRoad(16, 8, 32, 8, true);
         }},
        {"two stations facing each other at the same x, roads laid elsewhere",
         [this](spRoadNetwork& net, std::vector<spBuilding*>& stations) {
             net.AddRoad(0, 8, 40, 8, true);
             // Both junctions at x = 24: south of the road turned towards
             // it (0), north of it turned the other way (2).
             stations.push_back(AddStation(net, 20, 12, 0));
             stations.push_back(AddStation(net, 24, 5, 2));
             net.AddRoad(48, 0, 48, 40, true);
             net.AddRoad(0, 40, 20, 40, true);
             net.AddRoad(0, 52, 40, 52, true);
         }},
        {"roads loaded from a save after the stations were built, pieces merging again",
         [this](spRoadNetwork& net, std::vector<spBuilding*>& stations) {
             // As a park loads: its buildings first, then its roads.
             stations.push_back(AddStation(net, 20, 12, 0));
             stations.push_back(AddStation(net, 24, 5, 2));
             krTestMemoryStream saved;
             saved.PutInt32(4);
             for (std::int32_t v : {0, 8, 16, 8, 20, 8, 40, 8, 48, 0, 48, 40, 0, 40, 20, 40})
                 saved.PutInt32(v);
             saved.Rewind();
             ASSERT_TRUE(net.Load(saved));
         }},
        {"a road removed under a station and laid again",
         [this](spRoadNetwork& net, std::vector<spBuilding*>& stations) {
             spRoadSegment* row = net.AddRoad(0, 8, 40, 8, true);
             stations.push_back(AddStation(net, 20, 12, 0));
             net.AddRoad(32, 0, 32, 4, true);
             net.RemoveSegment(row, true);
             net.AddRoad(0, 8, 40, 8, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Grid.Reset();
        spRoadNetwork net(&m_Buildings);
        net.SetOccupationGrid(&m_Grid);
        std::vector<spBuilding*> stations;
        c.build(net, stations);
        EXPECT_FALSE(HoldsATwin(net));
        for (const spBuilding* station : stations) {
            ASSERT_EQ(station->m_RoadConnected, 1);
            EXPECT_EQ(JunctionsOf(net, station), 1);
            const spRoadSegment* row = net.FindSegmentAt(station->m_Access1X, station->m_Access1Y);
            ASSERT_NE(row, nullptr);
            EXPECT_GE(row->JunctionIndex(station->m_RoadJunction.m_X, station->m_RoadJunction.m_Y), 0);
        }
        // Removed as the park removes a building: from the network, then
        // from the buildings.
        for (spBuilding* station : stations) {
            net.RemoveStation(station);
            m_Buildings.erase(std::find(m_Buildings.begin(), m_Buildings.end(), station));
            EXPECT_EQ(JunctionsOf(net, station), 0);
            for (const spRoadJunction& j : net.GetStations())
                EXPECT_NE(j.m_pBuilding, station);
        }
        // What the roads do afterwards brings no removed station back.
        net.AddRoad(0, 60, 40, 60, true);
        for (spBuilding* station : stations) {
            EXPECT_EQ(JunctionsOf(net, station), 0);
            krDELETE(station);
        }
    }
}

TEST_F(spRoadNetworkTest, ClearLeavesNoRoadCellsAndReconnectsSafely)
{
    spRoadNetwork net(&m_Buildings);
    net.SetOccupationGrid(&m_Grid);
    spBuilding* shop = AddBuilding(pwdBUILDING_SHOP, 10, 6, 0.0f, 2.0f, 1.0f, 2.0f);
    spBuilding* station = AddBuilding(pwdBUILDING_STATION, 20, 6, 0.0f, 2.0f, 1.0f, 2.0f);
    net.AddRoad(0, 8, 40, 8, true);
    net.AddRoad(12, 0, 12, 4, true);
    net.AddStation(station);
    ASSERT_EQ(shop->m_RoadConnected, 1);

    net.Clear(true);
    EXPECT_TRUE(net.GetSegments().empty());
    EXPECT_TRUE(PaintMatchesSegments(net));
    EXPECT_EQ(shop->m_RoadConnected, 0);
    EXPECT_EQ(station->m_RoadConnected, 0);
    // No reference to a deleted segment survives.
    EXPECT_EQ(station->m_RoadJunction.m_pOwner, nullptr);
    EXPECT_EQ(net.GetStations()[0].m_pOwner, nullptr);
    net.RemoveStation(station);
    net.ConnectBuilding(shop);
    EXPECT_EQ(shop->m_RoadConnected, 0);

    // Road cells painted without a segment behind them connect nothing.
    for (std::int32_t x = 8; x < 16; ++x)
        for (std::int32_t y = 8; y < 12; ++y)
            m_Grid.At(x, y) = spOccWithCode(0, spOCC_ROAD);
    net.ConnectBuilding(shop);
    EXPECT_EQ(shop->m_RoadConnected, 0);
}

TEST_F(spRoadNetworkTest, SaveAndLoadMergeAgain)
{
    spRoadNetwork net(&m_Buildings);
    net.SetOccupationGrid(&m_Grid);
    net.AddRoad(0, 8, 20, 8, true);
    net.AddRoad(12, 0, 12, 4, true);
    net.AddRoad(32, 0, 32, 40, true);
    krTestMemoryStream stream;
    ASSERT_TRUE(net.Save(stream));
    EXPECT_EQ(stream.Bytes().size(), 4u + 3u * 16u);

    spOccupationGrid other(64, 64, 1.0f);
    spRoadNetwork loaded(&m_Buildings);
    loaded.SetOccupationGrid(&other);
    stream.Rewind();
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(Segments(loaded), Segments(net));
    const spRoadSegment* column = loaded.FindSegmentAt(12, 0);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->m_Junctions.size(), 1u);

    // Saved pieces that touch are merged on loading.
    krTestMemoryStream pieces;
    pieces.PutInt32(2);
    for (std::int32_t v : {0, 20, 8, 20, 12, 20, 24, 20})
        pieces.PutInt32(v);
    spRoadNetwork merged(&m_Buildings);
    pieces.Rewind();
    ASSERT_TRUE(merged.Load(pieces));
    EXPECT_EQ(Segments(merged), (std::vector<Road>{{0, 20, 24, 20}}));
}

// Roads laid as a player lays them, saved and loaded into a fresh network:
// the loaded network has the segments in the same order, the same
// crossings, and saves the same bytes.
TEST_F(spRoadNetworkTest, ALoadedNetworkIsTheOneLaid)
{
    struct Case {
        const char* name;
        std::vector<Road> add;
        std::vector<Road> laid;
    };
    const Case cases[] = {
        {"a column laid up to a row that lies beside a parallel row",
         {{0, 12, 40, 12}, {4, 8, 40, 8}, {8, 0, 8, 4}},
         {{0, 12, 40, 12}, {4, 8, 40, 8}, {8, 0, 8, 8}}},
        {"a column laid up from below to a row beside a parallel row",
         {{0, 8, 40, 8}, {4, 12, 40, 12}, {8, 16, 8, 28}},
         {{0, 8, 40, 8}, {4, 12, 40, 12}, {8, 12, 8, 28}}},
        {"a row laid up to a column that lies beside a parallel column",
         {{20, 0, 20, 40}, {24, 0, 24, 40}, {28, 8, 40, 8}},
         {{20, 0, 20, 40}, {24, 0, 24, 40}, {24, 8, 40, 8}}},
        {"a gap of one tile in a row filled by a crossing column: the row is one road",
         {{0, 20, 8, 20}, {16, 20, 24, 20}, {12, 8, 12, 32}},
         {{0, 20, 24, 20}, {12, 8, 12, 32}}},
        {"a gap of one tile in a column filled by a crossing row",
         {{12, 0, 12, 8}, {12, 16, 12, 40}, {4, 12, 20, 12}},
         {{4, 12, 20, 12}, {12, 0, 12, 40}}},
        {"crossings and a plain corner",
         {{0, 8, 40, 8}, {12, 0, 12, 40}, {12, 40, 40, 40}},
         {{0, 8, 40, 8}, {12, 0, 12, 40}, {12, 40, 40, 40}}},
    };
    // Each segment's junctions as (x, y, list index of the other segment).
    const auto junctions = [](const spRoadNetwork& net) {
        const auto& list = net.GetSegments();
        std::vector<std::vector<Road>> out;
        for (const spRoadSegment* s : list) {
            auto& own = out.emplace_back();
            for (const spRoadJunction& j : s->m_Junctions)
                own.push_back(
                    {j.m_X, j.m_Y,
                     static_cast<std::int32_t>(std::find(list.begin(), list.end(), j.m_pOther) - list.begin()), 0});
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Grid.Reset();
        spRoadNetwork net(&m_Buildings);
        net.SetOccupationGrid(&m_Grid);
        for (const Road& r : c.add)
            net.AddRoad(r[0], r[1], r[2], r[3], true);
        ASSERT_EQ(Segments(net), c.laid);
        EXPECT_TRUE(PaintMatchesSegments(net));
        krTestMemoryStream first;
        ASSERT_TRUE(net.Save(first));

        spOccupationGrid grid(64, 64, 1.0f);
        spRoadNetwork loaded(&m_Buildings);
        loaded.SetOccupationGrid(&grid);
        first.Rewind();
        ASSERT_TRUE(loaded.Load(first));
        EXPECT_EQ(Segments(loaded), c.laid);
        EXPECT_EQ(junctions(loaded), junctions(net));
        for (std::int32_t x = 0; x < grid.GetRows(); ++x)
            for (std::int32_t y = 0; y < grid.GetColumns(); ++y)
                ASSERT_EQ(spOccCode(grid.At(x, y)), Code(x, y)) << x << "," << y;
        krTestMemoryStream again;
        ASSERT_TRUE(loaded.Save(again));
        EXPECT_EQ(again.Bytes(), first.Bytes());
    }
}

TEST_F(spRoadNetworkTest, DamagedSavesAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> values;
        bool ok;
        std::size_t segments;
    };
    const Case cases[] = {
        {"truncated", {2, 0, 8, 20, 8, 40}, false, 0},
        {"negative count", {-1}, false, 0},
        {"oversized count", {0x7FFFFFFF, 0, 8, 20, 8}, false, 0},
        {"start after end", {1, 20, 8, 0, 8}, true, 0},
        {"diagonal", {1, 0, 0, 8, 8}, true, 0},
        // A road off the island refuses the whole block: none is laid.
        {"outside the grid", {2, 0, 40, 20, 40, 0, 8, 1024, 8}, false, 0},
        {"negative coordinate", {1, -4, 8, 8, 8}, false, 0},
        {"its width past the grid", {1, 0, 8, 61, 8}, false, 0},
        {"its width on the grid's last cells", {1, 0, 8, 60, 8}, true, 1},
        {"past the largest coordinate", {1, 0, 8, 2147483647, 8}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        krTestMemoryStream stream;
        for (std::int32_t v : c.values)
            stream.PutInt32(v);
        stream.Rewind();
        spRoadNetwork net(&m_Buildings);
        net.SetOccupationGrid(&m_Grid);
        EXPECT_EQ(net.Load(stream), c.ok);
        EXPECT_EQ(net.GetSegments().size(), c.segments);
    }
}
