// The metro as a player builds it: a road led on from the entrance with the
// road tool, two stations chosen on the transport panel, turned with the
// key and placed against the road, a gift shop near the far one and a road
// branching off opposite the near one's door. Both stations join the road;
// visitors ride from the near station to the far one, paying the station's
// admission, which the books keep (the budget panel's income takes them
// in), and the stations count their visits.
// The near station is then sold with the selling tool: no junction of the
// road graph and no visitor's route names it any more, and the park runs on
// (the suite runs under the address sanitizer, which would stop a run that
// reads the sold station).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apVisitorBehavior.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "support/ParkViewClicks.h"

namespace {

class MetroPlayTest : public ParkViewClickFixture {
protected:
    // A station chosen on the transport panel, turned with the key until
    // the placement marker shows the rotation and placed with its corner at
    // the cell; null when it was not placed.
    spBuilding* PlaceStation(std::int32_t x, std::int32_t y, std::int32_t rotation)
    {
        const std::size_t before = World()->GetBuildings().size();
        ClickButton("OPEN_TRANSPORT");
        EXPECT_EQ(State(), pvwSTATE_ROAD_CONSTRUCTION);
        ClickButton("CONSTRUC_METRO_BUTTON");
        const gpkHelperInterface* marker = Park()->GetParkScene()->GetHelper();
        for (int turns = 0; turns < 4 && marker->GetRotation() != rotation; ++turns)
            PressKey(kDikPeriod);
        // The marker takes the state's turn when it moves.
        ClickWorld(static_cast<float>(x), static_cast<float>(y));
        EXPECT_EQ(marker->GetRotation(), rotation);
        EXPECT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
        ClickButton("PUTBACK_PANEL_BUTTON");
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        EXPECT_EQ(World()->GetBuildings().size(), before + 1) << "the station was not placed";
        if (World()->GetBuildings().size() != before + 1)
            return nullptr;
        spBuilding* b = World()->GetBuildings().back()->GetBuilding();
        EXPECT_EQ(b->GetCategory(), 9);
        EXPECT_EQ(b->m_Rotation, rotation);
        return b;
    }
    // The junctions of the road graph that name the building.
    int JunctionsNaming(const spBuilding* building) const
    {
        int count = 0;
        for (const spRoadSegment* s : SimPark()->GetRoadNetwork().GetSegments())
            for (const spRoadJunction& j : s->m_Junctions)
                count += j.m_pBuilding == building ? 1 : 0;
        return count;
    }
    // Walking visitors whose route passes the building.
    int RoutesThrough(const spBuilding* building) const
    {
        int count = 0;
        const apBehaviorManager* behaviors = Park()->GetBehaviorManager();
        for (std::size_t i = 0; i < behaviors->GetVisitorCount(); ++i)
            for (const spRoadJunction& w : behaviors->GetVisitor(i)->GetRoute())
                if (w.m_pBuilding == building) {
                    ++count;
                    break;
                }
        return count;
    }
};

} // namespace

TEST_F(MetroPlayTest, StationsFromTheTransportPanelCarryPayingVisitorsAndSellWithoutATrace)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    std::int32_t ex = 0, ey = 0;
    ASSERT_NO_FATAL_FAILURE(EntranceRoadEnd(ex, ey));
    ex = ex / 4 * 4;
    ey = ey / 4 * 4;
    DragRoad({{ex, ey}, {ex + 120, ey}});

    // A station at each end of the road, beside it and turned to face it;
    // a gift shop near the far one.
    spBuilding* near = PlaceStation(ex + 8, ey + 4, 0);
    spBuilding* far = PlaceStation(ex + 104, ey + 4, 0);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ClickButton("OPEN_BUILDING");
    ASSERT_EQ(State(), pvwSTATE_BUILDING_CONSTRUCTION);
    const spBuilding* shop = PlaceBuilding("CONSTRUCTION_SOUVENIRS_BUTTON", "BUILD_GIFTSHOP_BUTTON", ex + 88, ey + 4);
    ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
    ASSERT_NE(shop, nullptr);
    // A road branching off opposite the near station's door: its crossing
    // stands where the station's junction does along the road.
    const std::int32_t door = near->m_Access1X / 4 * 4;
    DragRoad({{door, ey}, {door, ey - 24}});

    // Joined to the road, each by one junction however often the roads
    // around were laid since.
    for (const spBuilding* station : {near, far}) {
        EXPECT_EQ(station->m_RoadConnected, 1) << "a station placed against the road is off it";
        EXPECT_EQ(JunctionsNaming(station), 1);
    }

    // Visitors come in; those bound for the far end take the metro: the
    // ride books the near station's admission, and both stations count it.
    port::srand(20261216u);
    const spFinance& books = Finance();
    const std::int32_t rides = books.m_BuildingIncomeCount[9];
    const std::int32_t income = books.m_BuildingIncome[9];
    for (int minute = 0; minute < 60 && books.m_BuildingIncomeCount[9] == rides; ++minute)
        RunPark(60.0);
    ASSERT_GT(books.m_BuildingIncomeCount[9], rides) << "no visitor rode the metro";
    EXPECT_GT(books.m_BuildingIncome[9], income) << "a ride paid nothing";
    EXPECT_GT(near->m_VisitsToday + near->m_VisitsYesterday, 0);
    EXPECT_GT(far->m_VisitsToday + far->m_VisitsYesterday, 0);

    // The day closes its books: the budget panel's income takes in the
    // day's fares (the station has no line of its own there).
    const spParkClock& clock = SimPark()->GetScheduleManager().GetClock();
    const std::int32_t day = clock.m_Day;
    for (int hour = 0; hour < 24 && clock.m_Day == day; ++hour)
        RunPark(60.0);
    ASSERT_NE(clock.m_Day, day) << "the park day did not end";
    ClickButton("OPEN_BUDGET_PANEL");
    ASSERT_TRUE(Shown("BUDGET_PANEL"));
    const spFinanceReport& report = Finance().ComputeReport();
    EXPECT_GT(report.m_BuildingIncome[9], 0) << "the day's fares are not in its books";
    EXPECT_EQ(Text("BUDGET_TOTAL_RIGHT_COST_NUMBER"), std::to_string(report.m_Income));
    ClickButton("BUDGET_OUTCOME_OK");
    ASSERT_FALSE(Shown("BUDGET_PANEL"));

    // Run on until a visitor is on its way through the near station, then
    // sell it with the selling tool.
    for (int second = 0; second < 600 && RoutesThrough(near) == 0; ++second)
        RunPark(1.0);
    ASSERT_TRUE(m_Driver.Step(2));
    ClickButton("OPEN_SELLING");
    ASSERT_EQ(State(), pvwSTATE_SELLING);
    const std::int32_t sales = Finance().m_SalesTotal;
    ClickWorld(static_cast<float>(near->m_MinX + 4), static_cast<float>(near->m_MinY + 1), 1.0f);
    ASSERT_TRUE(Shown("REQUEST_PANEL")) << "no question for the station";
    ClickButton("REQUEST_VALIDATE_ICON");
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_GT(Finance().m_SalesTotal, sales) << "the station was not sold";
    for (const trsBuilding* b : World()->GetBuildings())
        ASSERT_NE(b->GetBuilding(), near) << "the station is still in the park";
    // The pointer is only compared from here on: the station is freed.
    EXPECT_EQ(JunctionsNaming(near), 0) << "a junction still names the sold station";
    for (const spRoadJunction& j : SimPark()->GetRoadNetwork().GetStations())
        EXPECT_NE(j.m_pBuilding, near);
    EXPECT_EQ(RoutesThrough(near), 0);
    ClickButton("OPEN_SELLING");
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // Roads laid since bring no junction of it back, and the park runs on
    // for three hours with its visitors walking the roads.
    DragRoad({{door + 16, ey}, {door + 16, ey - 24}});
    EXPECT_EQ(JunctionsNaming(near), 0);
    EXPECT_EQ(JunctionsNaming(far), 1);
    RunPark(SimPark()->GetScheduleManager().GetClock().ScaleTime(3.0f * 3600.0f));
    EXPECT_EQ(JunctionsNaming(near), 0);
    EXPECT_EQ(RoutesThrough(near), 0);
}

// Stations turned twice and three times, each placed where a road ends at
// its front, its door in the first row or column of the road's cells: each
// is joined by a junction on a cell of that road, in both turns. Visitors
// bound for a gift shop beside the far station ride to it from the near
// one, and every walking visitor keeps to the roads, the buildings and
// their doors while they do.
TEST_F(MetroPlayTest, StationsFacingARoadsEndAreJoinedOnTheRoadAndRidersKeepToIt)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    std::int32_t ex = 0, ey = 0;
    ASSERT_NO_FATAL_FAILURE(EntranceRoadEnd(ex, ey));
    ex = ex / 4 * 4;
    ey = ey / 4 * 4;
    DragRoad({{ex, ey}, {ex + 120, ey}});
    // The near station's road leaves the main road along y and ends 24
    // cells on; the station, turned twice, stands past its end, its door
    // in the road's first column.
    const std::int32_t nx = ex + 16;
    DragRoad({{nx, ey}, {nx, ey - 24}});
    spBuilding* near = PlaceStation(nx - 3, ey - 27, 2);
    // The far station's road leaves the main road's end, turns along x 40
    // cells on and ends 16 cells further; the station, turned three times,
    // stands past that end, its door in the road's first row.
    const std::int32_t fx = ex + 104;
    DragRoad({{fx, ey}, {fx, ey - 40}, {fx + 16, ey - 40}});
    spBuilding* far = PlaceStation(fx + 20, ey - 43, 3);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ClickButton("OPEN_BUILDING");
    ASSERT_EQ(State(), pvwSTATE_BUILDING_CONSTRUCTION);
    const spBuilding* shop = PlaceBuilding("CONSTRUCTION_SOUVENIRS_BUTTON", "BUILD_GIFTSHOP_BUTTON", fx + 4, ey - 36);
    ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
    ASSERT_NE(shop, nullptr);

    for (const spBuilding* station : {near, far}) {
        SCOPED_TRACE(station == near ? "the near station" : "the far station");
        ASSERT_EQ(station->m_RoadConnected, 1) << "a station facing a road's end is off it";
        const spRoadJunction& joined = station->m_RoadJunction;
        ASSERT_NE(joined.m_pOwner, nullptr);
        EXPECT_TRUE(joined.m_pOwner->ContainsCell(joined.m_X, joined.m_Y))
            << "its junction (" << joined.m_X << ", " << joined.m_Y << ") is off its road";
        EXPECT_EQ(JunctionsNaming(station), 1);
    }

    // Visitors come in and ride; the walkers are watched every tick until
    // the far station has had riders and five minutes more have passed.
    port::srand(20261217u);
    const spFinance& books = Finance();
    const std::int32_t rides = books.m_BuildingIncomeCount[9];
    const int most = static_cast<int>(3600.0 / lpMAX_FRAME_STEP);
    const int more = static_cast<int>(300.0 / lpMAX_FRAME_STEP);
    int walking = 0, off = 0, after = -1;
    std::string stray;
    for (int tick = 0; tick < most && (after < 0 || tick < after); ++tick) {
        TickPark();
        off += CountVisitorsOffTheWalkways(stray, walking);
        if (after < 0 && books.m_BuildingIncomeCount[9] > rides && far->m_VisitsToday + far->m_VisitsYesterday > 0)
            after = tick + more;
    }
    ASSERT_GE(after, 0) << "no visitor rode the metro";
    EXPECT_GT(walking, 0);
    EXPECT_EQ(off, 0) << stray << " (of " << walking << " walkers watched)";
}
