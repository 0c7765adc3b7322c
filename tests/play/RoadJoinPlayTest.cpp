// Buildings and the entrance that no road joins, as a player leaves them:
// a gift shop and a restaurant placed with their doors two cells short of
// the road, the road from the entrance sold with the selling tool (the
// entrance's piece goes with it), the park saved and loaded from the menu,
// and the entrance's road laid again with the road tool. Visitors never
// choose what no road joins and never leave the roads for it; the loaded
// park has the grid and the joins it was saved with, and the entrance joins
// its road laid again, so that visitors come again. And roads laid side by
// side load back as they were laid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "Port/crt/PortRand.h"
#include "support/ParkViewClicks.h"

namespace {

class RoadJoinPlayTest : public ParkViewClickFixture {
protected:
    // What a load must give back: the occupation grid and every building's
    // join (its id, whether a road joins it and where).
    struct Joins {
        std::vector<std::uint16_t> grid;
        std::vector<std::string> buildings;
    };
    Joins Snapshot() const
    {
        Joins s;
        const spOccupationGrid* grid = SimPark()->GetOccupationGrid();
        for (std::int32_t x = 0; x < grid->GetRows(); ++x)
            for (std::int32_t y = 0; y < grid->GetColumns(); ++y)
                s.grid.push_back(grid->At(x, y));
        for (const spBuilding* b : SimPark()->m_Buildings)
            s.buildings.push_back(std::to_string(b->GetID()) +
                                  (b->m_RoadConnected ? " joined at " + std::to_string(b->m_RoadJunction.m_X) + "," +
                                                            std::to_string(b->m_RoadJunction.m_Y)
                                                      : " not joined"));
        return s;
    }
    // Ticks the park for the game seconds, counting the walking visitors
    // and those off the walkways.
    void Watch(double seconds, int& walking, int& off, std::string& first,
               std::vector<const saVisitor*>* stranded = nullptr)
    {
        const int ticks = static_cast<int>(seconds / lpMAX_FRAME_STEP);
        for (int tick = 0; tick < ticks; ++tick) {
            TickPark();
            off += CountVisitorsOffTheWalkways(first, walking, stranded);
        }
    }
    // The visitors standing off the walkways now (a road sold under them).
    std::vector<const saVisitor*> Stranded() const
    {
        std::vector<const saVisitor*> stranded;
        for (const saVisitor* v : SimPark()->m_Visitors)
            if (!OnWalkway(v))
                stranded.push_back(v);
        return stranded;
    }
    std::int32_t Visits(const spBuilding* b) const { return b->m_VisitsToday + b->m_VisitsYesterday; }
};

} // namespace

TEST_F(RoadJoinPlayTest, VisitorsKeepToTheRoadsAndTheEntranceJoinsItsRoadLaidAgainAfterASaleASaveAndALoad)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(3));
    port::srand(20261217u);
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    const spRoadSegment* entranceRoad = SimPark()->GetRoadNetwork().GetSegments().front();
    const std::int32_t gateX = entranceRoad->m_X0, gateY = entranceRoad->m_Y0;

    // The road on east from the entrance's (one road with it), and a branch
    // north that stays when that road is sold. A restaurant on the road; a
    // gift shop and a second restaurant with their doors two cells short
    // of it, joined to nothing.
    DragRoad({{ex, ey}, {ex + 80, ey}});
    DragRoad({{ex + 40, ey}, {ex + 40, ey - 40}});
    ClickButton("OPEN_BUILDING");
    ASSERT_EQ(State(), pvwSTATE_BUILDING_CONSTRUCTION);
    spBuilding* joined = PlaceBuilding("CONSTRUCTION_BUILDINGS_BUTTON", "BUILD_RESTAURANT_BUTTON", ex + 24, ey + 4);
    spBuilding* shop = PlaceBuilding("CONSTRUCTION_SOUVENIRS_BUTTON", "BUILD_GIFTSHOP_BUTTON", ex + 8, ey + 6, false);
    spBuilding* far = PlaceBuilding("CONSTRUCTION_BUILDINGS_BUTTON", "BUILD_RESTAURANT_BUTTON", ex + 56, ey + 6, false);
    ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    ASSERT_TRUE(joined && shop && far);
    spBuilding* entrance = SimPark()->GetEntrance();
    ASSERT_NE(entrance, nullptr);
    ASSERT_TRUE(entrance->m_RoadConnected);

    // Visitors come and go for a while: into the joined restaurant, never
    // into the buildings no road joins, never across the grass.
    int walking = 0, off = 0;
    std::string first;
    Watch(900.0, walking, off, first);
    EXPECT_GT(walking, 1000) << "hardly a visitor walked";
    EXPECT_GT(Visits(joined), 0) << "no visitor reached the joined restaurant";
    EXPECT_EQ(Visits(shop) + Visits(far), 0) << "visitors went into buildings no road joins";
    EXPECT_EQ(off, 0) << "with unjoined buildings, of " << walking << " walking visitors seen, first " << first;

    // A piece of the road sold with the selling tool: the whole road goes,
    // the entrance's piece with it, and the entrance is joined no more.
    ClickButton("OPEN_SELLING");
    ASSERT_EQ(State(), pvwSTATE_SELLING);
    ClickWorld(static_cast<float>(ex + 16), static_cast<float>(ey + 1), 1.0f);
    ASSERT_TRUE(Shown("REQUEST_PANEL")) << "no question before the road's sale";
    ClickButton("REQUEST_VALIDATE_ICON");
    ClickButton("OPEN_SELLING");
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    EXPECT_EQ(SimPark()->GetRoadNetwork().FindSegmentAt(gateX, gateY), nullptr) << "the entrance's road stayed";
    EXPECT_FALSE(entrance->m_RoadConnected);
    EXPECT_FALSE(joined->m_RoadConnected);

    // Visitors on the branch keep to it, the leaving ones too: none sets
    // out across the grass for the entrance. (Those the sale left on the
    // grass walk back to a road first.)
    std::vector<const saVisitor*> stranded = Stranded();
    walking = off = 0;
    first.clear();
    Watch(300.0, walking, off, first, &stranded);
    EXPECT_GT(walking, 1000) << "hardly a visitor walked on the branch";
    EXPECT_EQ(off, 0) << "with the entrance unjoined, of " << walking << " walking visitors seen, first " << first;

    // Saved, and loaded from the menu's saved games: the park has the grid
    // and the joins it was saved with.
    const Joins saved = Snapshot();
    ASSERT_TRUE(ParkInterface()->SaveToSlot("slot001.sav", NarrowToWide(krString("Unjoined park"))));
    ASSERT_NO_FATAL_FAILURE(PickTheFirstSaveFromTheMenu());
    ASSERT_TRUE(m_Driver.ClickWidget("LOAD_LOAD_BUTTON"));
    StepUntilMode(vwmMODE_PARK);
    ASSERT_TRUE(m_Driver.Step(3));
    m_LookX = m_LookY = -1000.0f;
    const Joins loaded = Snapshot();
    EXPECT_EQ(loaded.buildings, saved.buildings);
    ASSERT_EQ(loaded.grid.size(), saved.grid.size());
    std::size_t differing = 0, firstDiffering = 0;
    for (std::size_t i = loaded.grid.size(); i-- > 0;)
        if (loaded.grid[i] != saved.grid[i]) {
            ++differing;
            firstDiffering = i;
        }
    const auto columns = static_cast<std::size_t>(SimPark()->GetOccupationGrid()->GetColumns());
    EXPECT_EQ(differing, 0u) << "cells of the loaded grid differ, first (" << firstDiffering / columns << ", "
                             << firstDiffering % columns << "): " << saved.grid[firstDiffering] << " saved, "
                             << loaded.grid[firstDiffering] << " loaded";
    entrance = SimPark()->GetEntrance();
    ASSERT_NE(entrance, nullptr);
    EXPECT_FALSE(entrance->m_RoadConnected);

    // The loaded park runs on: its visitors keep to the roads.
    stranded = Stranded();
    walking = off = 0;
    first.clear();
    Watch(300.0, walking, off, first, &stranded);
    EXPECT_GT(walking, 1000) << "hardly a visitor walked in the loaded park";
    EXPECT_EQ(off, 0) << "after the load, of " << walking << " walking visitors seen, first " << first;

    // The entrance's road laid again from where it began: the road tool
    // takes it, the entrance and the restaurant join it, and visitors come
    // in again and keep to the roads.
    DragRoad({{gateX, gateY}, {ex + 80, ey}});
    EXPECT_TRUE(entrance->m_RoadConnected) << "the entrance does not join its road laid again";
    std::int32_t arrivals = 0;
    spBuilding* restaurant = nullptr;
    for (spBuilding* b : SimPark()->m_Buildings)
        if (b->m_MinX == ex + 24 && b->m_MinY == ey + 4)
            restaurant = b;
    ASSERT_NE(restaurant, nullptr);
    EXPECT_TRUE(restaurant->m_RoadConnected);
    const std::size_t before = SimPark()->m_Visitors.size();
    walking = off = 0;
    first.clear();
    const int ticks = static_cast<int>(900.0 / lpMAX_FRAME_STEP);
    for (int tick = 0; tick < ticks; ++tick) {
        const std::size_t count = SimPark()->m_Visitors.size();
        TickPark();
        arrivals += SimPark()->m_Visitors.size() > count;
        off += CountVisitorsOffTheWalkways(first, walking);
    }
    EXPECT_GT(arrivals, 0) << "no visitor came in by the entrance joined again (" << before << " before)";
    EXPECT_EQ(off, 0) << "with the road laid again, of " << walking << " walking visitors seen, first " << first;
}

// A road laid beside the entrance's road (the two touch: roads are four
// cells wide), and a road laid up to it from the north, one tile short: the
// road tool lengthens it to meet the road beside the entrance's, and no
// further. Saved, loaded from the menu and saved again with the game held,
// the park writes the same bytes: the loaded roads are the roads laid, with
// the same crossings.
TEST_F(RoadJoinPlayTest, ARoadLaidUpToTheRoadBesideTheEntrancesLoadsBackAsItWasLaid)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(3));
    const spRoadSegment* entranceRoad = SimPark()->GetRoadNetwork().GetSegments().front();
    ASSERT_TRUE(entranceRoad->m_AlongX);
    const std::int32_t x0 = entranceRoad->m_X0, x1 = entranceRoad->m_X1, y = entranceRoad->m_Y0;
    ASSERT_GE(x1 - x0, 16) << "the entrance's road is too short to lay beside";

    // Beside the entrance's road to the north, from its second tile on and
    // past its end; then north of it, one tile short of it, a road on north
    // across the first.
    DragRoad({{x0 + 4, y - 4}, {x1 + 20, y - 4}});
    DragRoad({{x0 + 12, y - 8}, {x0 + 12, y - 56}});
    // The park's network (a load makes a new park).
    const auto segments = [this] {
        std::vector<std::array<std::int32_t, 4>> out;
        for (const spRoadSegment* s : SimPark()->GetRoadNetwork().GetSegments())
            out.push_back({s->m_X0, s->m_Y0, s->m_X1, s->m_Y1});
        return out;
    };
    const auto crossings = [this] {
        std::vector<std::string> out;
        for (const spRoadSegment* s : SimPark()->GetRoadNetwork().GetSegments())
            for (const spRoadJunction& j : s->m_Junctions)
                if (j.m_pOther)
                    out.push_back(std::to_string(j.m_X) + "," + std::to_string(j.m_Y) + " from " +
                                  std::to_string(s->m_X0) + "," + std::to_string(s->m_Y0) + " to " +
                                  std::to_string(j.m_pOther->m_X0) + "," + std::to_string(j.m_pOther->m_Y0));
        return out;
    };
    const auto laid = segments();
    ASSERT_NE(std::find(laid.begin(), laid.end(), std::array<std::int32_t, 4>{x0 + 12, y - 56, x0 + 12, y - 4}),
              laid.end())
        << "the road from the north does not end on the road beside the entrance's";
    const auto laidCrossings = crossings();
    const Joins joins = Snapshot();

    // Held, so that no game time passes between the two saves.
    Clock()->Pause();
    ASSERT_TRUE(m_Driver.Step(2));
    std::string first;
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadBackHeld("roads", first));
    EXPECT_EQ(segments(), laid);
    EXPECT_EQ(crossings(), laidCrossings);
    EXPECT_EQ(Snapshot().buildings, joins.buildings);

    ExpectSavedAgainAs("roads", first);
}
