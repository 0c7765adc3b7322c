// The arithmetic of the construction and selling states: a dragged
// perimeter's corners whichever way it is dragged, road ends and road
// prices, a predefined show's footprint, the lunch-box sides, the profile
// gauges and the amount a sale brings back.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "VIEW/Src/ParkView/pvwStateBuildingConstruction.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"

using pvwConstruction::Cell;

TEST(pvwConstructionRules, TheDraggedPerimeterHasItsLowCornerFirstWhicheverWayItIsDragged)
{
    struct Case {
        float anchor[2];
        float current[2];
    };
    // The same rectangle dragged from each of its four corners.
    const Case cases[] = {{{100.0f, 200.0f}, {140.0f, 232.0f}},
                          {{140.0f, 232.0f}, {100.0f, 200.0f}},
                          {{100.0f, 232.0f}, {140.0f, 200.0f}},
                          {{140.0f, 200.0f}, {100.0f, 232.0f}}};
    for (const Case& c : cases) {
        Cell low, high;
        pvwConstruction::PerimeterCorners(c.anchor, c.current, low, high);
        EXPECT_EQ(low, (Cell{100, 200}));
        EXPECT_EQ(high, (Cell{139, 231}));
    }
    // Fractions are cut, not rounded.
    Cell low, high;
    const float a[2] = {10.9f, 20.5f}, b[2] = {30.7f, 40.2f};
    pvwConstruction::PerimeterCorners(a, b, low, high);
    EXPECT_EQ(low, (Cell{10, 20}));
    EXPECT_EQ(high, (Cell{29, 39}));
}

TEST(pvwConstructionRules, RoadEndsComeSmallerFirstAndTheCostIsPerTileOfFourCells)
{
    // Along x and along y, drawn both ways: the same ends and the same cost.
    const float west[2] = {100.0f, 60.0f}, east[2] = {140.0f, 60.0f};
    const float south[2] = {100.0f, 60.0f}, north[2] = {100.0f, 100.0f};
    for (const auto& [start, end] :
         {std::pair{west, east}, std::pair{east, west}, std::pair{south, north}, std::pair{north, south}}) {
        Cell first, second;
        pvwConstruction::RoadEnds(start, end, first, second);
        EXPECT_EQ(first, (Cell{100, 60}));
        EXPECT_LE(first.x + first.y, second.x + second.y);
        // 40 cells = 10 tiles at 10 a tile.
        EXPECT_EQ(pvwConstruction::RoadCost(first, second, 10), 100u);
    }
    // A price that does not divide evenly is rounded down.
    EXPECT_EQ(pvwConstruction::RoadCost({0, 0}, {6, 0}, 10), 15u);
    // Ends out of order (never built) cost nothing rather than wrapping to
    // an unsigned giant.
    EXPECT_EQ(pvwConstruction::RoadCost({40, 0}, {0, 0}, 10), 0u);
}

// A road costs its length, or what the roads are worth more once it is laid
// when that is more: a piece against another on its line joins it as one
// road a tile longer than the two, a road a tile short of a road across is
// lengthened to meet it (at both ends between two), and a road laid over
// one already there pays its own length. The roads are left as they were.
TEST(pvwConstructionRules, ARoadCostsWhatItAddsToTheRoadsWhenThatIsMoreThanItsLength)
{
    struct Case {
        const char* what;
        std::vector<spRoadEnds> laid;
        Cell first, second;
        std::uint32_t cost;
    };
    const std::vector<Case> cases = {
        {"alone", {}, {0, 0}, {8, 0}, 20},
        {"against a piece on its line", {{0, 0, 4, 0}}, {8, 0}, {12, 0}, 20},
        {"going on from a road's end", {{0, 0, 8, 0}}, {8, 0}, {16, 0}, 20},
        {"a tile short of a road across", {{0, 0, 40, 0}}, {20, 4}, {20, 12}, 30},
        {"a tile short of a road across at both ends", {{0, 0, 40, 0}, {0, 24, 40, 24}}, {20, 4}, {20, 20}, 60},
        {"over a road already there", {{0, 0, 16, 0}}, {4, 0}, {8, 0}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spRoadNetwork roads(nullptr);
        for (const spRoadEnds& e : c.laid)
            roads.AddRoad(e.x0, e.y0, e.x1, e.y1, false);
        const std::size_t segments = roads.GetSegments().size();
        EXPECT_EQ(pvwConstruction::RoadBuildCost(roads, c.first, c.second, 10), c.cost);
        EXPECT_EQ(roads.GetSegments().size(), segments);
        for (std::size_t i = 0; i < segments; ++i) {
            EXPECT_EQ(roads.GetSegments()[i]->m_X1, c.laid[i].x1);
            EXPECT_EQ(roads.GetSegments()[i]->m_Y1, c.laid[i].y1);
        }
    }
}

TEST(pvwConstructionRules, ARoadDragRunsStraightAlongItsLongerAxis)
{
    const float start[2] = {100.0f, 100.0f};
    float end[2];
    const float mostlyX[2] = {140.0f, 108.0f};
    pvwConstruction::StraightRoadEnd(start, mostlyX, end);
    EXPECT_FLOAT_EQ(end[0], 140.0f);
    EXPECT_FLOAT_EQ(end[1], 100.0f);
    const float mostlyY[2] = {92.0f, 60.0f};
    pvwConstruction::StraightRoadEnd(start, mostlyY, end);
    EXPECT_FLOAT_EQ(end[0], 100.0f);
    EXPECT_FLOAT_EQ(end[1], 60.0f);
    // A diagonal at equal distance runs along y (the marker's rule).
    const float diagonal[2] = {120.0f, 120.0f};
    pvwConstruction::StraightRoadEnd(start, diagonal, end);
    EXPECT_FLOAT_EQ(end[0], 100.0f);
    EXPECT_FLOAT_EQ(end[1], 120.0f);
}

TEST(pvwConstructionRules, APredefinedShowsMarkerTakesItsWallsAndTurnsWithIt)
{
    float footprint[2];
    pvwConstruction::ShowFootprint(10, 6, 1, 0, footprint);
    EXPECT_FLOAT_EQ(footprint[0], 13.0f);
    EXPECT_FLOAT_EQ(footprint[1], 9.0f);
    pvwConstruction::ShowFootprint(10, 6, 1, 1, footprint);
    EXPECT_FLOAT_EQ(footprint[0], 9.0f);
    EXPECT_FLOAT_EQ(footprint[1], 13.0f);
    pvwConstruction::ShowFootprint(10, 6, 1, 2, footprint);
    EXPECT_FLOAT_EQ(footprint[0], 13.0f);

    Cell low, high;
    const float ground[2] = {50.7f, 80.2f};
    pvwConstruction::ShowCorners(ground, 10, 6, 4, 0, low, high);
    EXPECT_EQ(low, (Cell{54, 84}));
    EXPECT_EQ(high, (Cell{54 + 8 + 10, 84 + 8 + 6}));
    pvwConstruction::ShowCorners(ground, 10, 6, 4, 3, low, high);
    EXPECT_EQ(high, (Cell{54 + 8 + 6, 84 + 8 + 10}));
}

TEST(pvwConstructionRules, ALunchBoxFacesAwayFromTheWallItSitsIn)
{
    // An enclosure 40 x 30: the outside points of its four sides.
    EXPECT_EQ(pvwConstruction::LunchBoxSide({-4, 12}, 40, 30), 2);
    EXPECT_EQ(pvwConstruction::LunchBoxSide({37, 12}, 40, 30), 0);
    EXPECT_EQ(pvwConstruction::LunchBoxSide({12, -4}, 40, 30), 3);
    EXPECT_EQ(pvwConstruction::LunchBoxSide({12, 27}, 40, 30), 1);
    // The left side wins at a corner (tested first).
    EXPECT_EQ(pvwConstruction::LunchBoxSide({-4, -4}, 40, 30), 2);
    EXPECT_EQ(pvwConstruction::LunchBoxSide({12, 12}, 40, 30), -1);
}

TEST(pvwConstructionRules, AProfileGaugeShowsTheInterestInPercentOfTheScaleClamped)
{
    EXPECT_FLOAT_EQ(pvwStateBuildingConstruction::GaugeValue(30.0f, 100.0f), 30.0f);
    EXPECT_FLOAT_EQ(pvwStateBuildingConstruction::GaugeValue(30.0f, 50.0f), 60.0f);
    EXPECT_FLOAT_EQ(pvwStateBuildingConstruction::GaugeValue(80.0f, 50.0f), 100.0f);
    EXPECT_FLOAT_EQ(pvwStateBuildingConstruction::GaugeValue(-20.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(pvwStateBuildingConstruction::GaugeValue(20.0f, 0.0f), 0.0f);
    // The six categories of the panel, and none of the others.
    for (int category = 0; category < 13; ++category)
        EXPECT_EQ(pvwStateBuildingConstruction::IsOfferedCategory(category), category <= 4 || category == 12)
            << category;
}
