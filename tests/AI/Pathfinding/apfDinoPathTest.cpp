#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "AI/Src/Pathfinding/apfDinoPath.h"
#include "AI/Src/Pathfinding/apfOccupancyTest.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "support/DebugCapture.h"

namespace {

// A seed after which the path finder draws the turning sense.
unsigned SeedForSense(int sense)
{
    for (unsigned seed = 1;; ++seed) {
        port::srand(seed);
        if ((port::rand() & 1) == sense)
            return seed;
    }
}

class apfDinoPathTest : public testing::Test {
protected:
    void SetUp() override
    {
        saIDProvider::Create();
        saDinoIDConverter::Create(64);
    }
    void TearDown() override
    {
        saDinoIDConverter::Destroy();
        saIDProvider::Destroy();
    }

    // A map drawn with its top line at the largest y: '#' wall, 'D' the
    // dinosaur's cell, 'T' the target; the grid is the map's size.
    void Draw(const std::vector<std::string>& lines)
    {
        const int h = static_cast<int>(lines.size());
        const int w = static_cast<int>(lines[0].size());
        grid = std::make_unique<spOccupationGrid>(w, h, 1.0f);
        bounds = {0, 0, w - 1, h - 1};
        for (int i = 0; i < h; ++i)
            for (int x = 0; x < w; ++x) {
                const int y = h - 1 - i;
                const char c = lines[static_cast<std::size_t>(i)][static_cast<std::size_t>(x)];
                if (c == '#')
                    grid->At(x, y) = spOccWithCode(0, spOCC_WALL);
                if (c == 'D')
                    start = {x, y};
                if (c == 'T')
                    target = {x, y};
            }
        path = std::make_unique<apfDinoPath>(grid.get(), &bounds);
        dino = std::make_unique<saDinosaur>(grid.get(), nullptr, nullptr, 0);
        dino->m_CellX = start.x;
        dino->m_CellY = start.y;
        path->Register(dino.get());
    }

    bool IsWall(int x, int y) const { return spOccCode(grid->At(x, y)) == spOCC_WALL; }

    // Follows waypoints (replanning whenever the route runs out) until the
    // dinosaur stands on the target; every straight leg must avoid walls.
    bool Walk(int maxLegs)
    {
        for (int leg = 0; leg < maxLegs; ++leg) {
            if (dino->m_CellX == target.x && dino->m_CellY == target.y)
                return true;
            bool ok = false;
            const apfCell next = path->NextWaypoint(dino.get(), target.x, target.y, false, ok);
            if (!ok)
                return false;
            int x = dino->m_CellX;
            int y = dino->m_CellY;
            // Legs run in one of the eight directions.
            const int dx = next.x - x, dy = next.y - y;
            EXPECT_TRUE(dx == 0 || dy == 0 || dx == dy || dx == -dy) << dx << "," << dy;
            while (x != next.x || y != next.y) {
                x += (next.x > x) - (next.x < x);
                y += (next.y > y) - (next.y < y);
                EXPECT_FALSE(IsWall(x, y)) << "walked into the wall at " << x << "," << y;
            }
            dino->ClearFootprintAt(dino->m_CellX, dino->m_CellY);
            dino->m_CellX = x;
            dino->m_CellY = y;
            dino->MarkFootprintAt(x, y);
        }
        return false;
    }

    std::unique_ptr<spOccupationGrid> grid;
    apfBounds bounds{};
    std::unique_ptr<apfDinoPath> path;
    std::unique_ptr<saDinosaur> dino;
    apfCell start{0, 0};
    apfCell target{0, 0};
};

const std::vector<std::string> kOpen = {
    "....................", "....................", "....................", "....................",
    "....................", "....................", "....................", "....................",
};

} // namespace

TEST_F(apfDinoPathTest, OccupancyTestPassesFreeAndOwnCellsOnly)
{
    Draw(kOpen);
    const std::uint16_t own = static_cast<std::uint16_t>(dino->m_SmallIndex);
    EXPECT_TRUE(apfOccupancyTest::IsPassable(0x0000, own));
    EXPECT_TRUE(apfOccupancyTest::IsPassable(0x0800, own)); // bit 11 alone
    EXPECT_TRUE(apfOccupancyTest::IsPassable(static_cast<std::uint16_t>(0x1000 | own), own));
    EXPECT_FALSE(apfOccupancyTest::IsPassable(static_cast<std::uint16_t>(0x1000 | (own + 1)), own));
    EXPECT_FALSE(apfOccupancyTest::IsPassable(0x4000, own));
    EXPECT_FALSE(apfOccupancyTest::IsPassable(0x6000 | own, own));
    EXPECT_FALSE(apfOccupancyTest::IsPassable(0x9000, own));

    // An occupied cell in the first span (x 10, y 2..6) leaves the result
    // false although the other spans are still walked.
    dino->m_FootprintRadius = 2;
    grid->At(10, 3) = 0x7000;
    EXPECT_FALSE(path->IsFootprintFree(*dino, 10, 4, false));
    EXPECT_TRUE(path->IsFootprintFree(*dino, 14, 4, false));
    // The dinosaur's own marks do not block it.
    dino->MarkFootprintAt(14, 4);
    EXPECT_TRUE(path->IsFootprintFree(*dino, 14, 4, false));
    EXPECT_TRUE(path->IsFootprintFree(*dino, 15, 4, false));
}

TEST_F(apfDinoPathTest, StandingOnTheTargetGivesItsOwnCell)
{
    Draw({
        "........",
        "...D....",
        "........",
    });
    bool ok = false;
    const apfCell c = path->NextWaypoint(dino.get(), 3, 1, false, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.x, 3);
    EXPECT_EQ(c.y, 1);
    EXPECT_EQ(path->GetWaypointCount(dino.get()), 0);
}

TEST_F(apfDinoPathTest, RefusedTargetsGiveNoWaypoint)
{
    Draw({
        "..........",
        ".D.....#..",
        "..........",
    });
    struct Case {
        int x, y;
        const char* why;
    };
    bounds = {0, 0, 5, 2}; // the attraction covers x 0..5 only
    for (const Case& c : {Case{7, 1, "blocked"}, Case{8, 1, "outside the bounds"}, Case{-1, 1, "off the grid"},
                          Case{3, 40, "off the grid"}, Case{INT_MAX, INT_MIN, "far off the grid"}}) {
        SCOPED_TRACE(c.why);
        bool ok = true;
        const apfCell cell = path->NextWaypoint(dino.get(), c.x, c.y, false, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(cell.x, -1);
        EXPECT_EQ(cell.y, -1);
        EXPECT_EQ(path->GetWaypointCount(dino.get()), 0);
    }
    EXPECT_TRUE(path->IsFootprintFree(*dino, 8, 1, false));
    EXPECT_FALSE(path->IsFootprintFree(*dino, 8, 1, true));
}

TEST_F(apfDinoPathTest, TurningSenseChoosesTheFirstSidewaysStep)
{
    Draw({
        "....................",
        "....................",
        "....D#............T.",
        "....................",
        "....................",
    });
    const int expectedY[2] = {start.y + 1, start.y - 1}; // +45 degrees first, or -45
    for (int sense = 0; sense < 2; ++sense) {
        SCOPED_TRACE(sense);
        path->ClearWaypoints(dino.get());
        port::srand(SeedForSense(sense));
        bool ok = false;
        const apfCell first = path->NextWaypoint(dino.get(), target.x, target.y, false, ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(path->GetTurningSense(), sense);
        EXPECT_EQ(first.x, start.x + 1);
        EXPECT_EQ(first.y, expectedY[sense]);
        // The route ends on the target, at the bottom of the stack.
        ASSERT_GE(path->GetWaypointCount(dino.get()), 1);
        EXPECT_EQ(path->GetWaypoints(dino.get())[0].x, target.x);
        EXPECT_EQ(path->GetWaypoints(dino.get())[0].y, target.y);
    }
}

TEST_F(apfDinoPathTest, DepthFollowsIntelligenceAndEndsTheRoute)
{
    EXPECT_EQ(apfDinoPath::DepthForIntelligence(0), 15);
    EXPECT_EQ(apfDinoPath::DepthForIntelligence(19), 15);
    EXPECT_EQ(apfDinoPath::DepthForIntelligence(20), 20);
    EXPECT_EQ(apfDinoPath::DepthForIntelligence(59), 25);
    EXPECT_EQ(apfDinoPath::DepthForIntelligence(79), 30);
    EXPECT_EQ(apfDinoPath::DepthForIntelligence(80), 40);

    Draw({std::string(60, '.'), "D" + std::string(58, '.') + "T", std::string(60, '.')});
    for (int intelligence : {10, 90}) {
        SCOPED_TRACE(intelligence);
        dino->m_Intelligence = intelligence;
        path->ClearWaypoints(dino.get());
        bool ok = false;
        const apfCell c = path->NextWaypoint(dino.get(), target.x, target.y, false, ok);
        // A straight walk: the only waypoint is where the depth ran out.
        EXPECT_TRUE(ok);
        EXPECT_EQ(c.x, path->GetMaxDepth() + 1);
        EXPECT_EQ(c.y, start.y);
        EXPECT_EQ(path->GetMaxDepth(), intelligence < 20 ? 15 : 40);
    }
}

TEST_F(apfDinoPathTest, SmoothingDropsShallowTurns)
{
    // From (2, 2) to (10, 6) the snapped walk zigzags between straight and
    // diagonal steps: every change is a turning point without smoothing;
    // with it the shallow ones go and the route still ends on the target.
    Draw(kOpen);
    dino->m_CellX = dino->m_CellY = 2;
    int counts[2] = {0, 0};
    for (int smoothing = 0; smoothing < 2; ++smoothing) {
        path->ClearWaypoints(dino.get());
        port::srand(SeedForSense(0));
        bool ok = false;
        const apfCell first = path->NextWaypoint(dino.get(), 10, 6, smoothing != 0, ok);
        ASSERT_TRUE(ok);
        counts[smoothing] = path->GetWaypointCount(dino.get()) + 1;
        const apfCell last = counts[smoothing] == 1 ? first : path->GetWaypoints(dino.get())[0];
        EXPECT_EQ(last.x, 10);
        EXPECT_EQ(last.y, 6);
    }
    EXPECT_EQ(counts[0], 6); // (4,2) (6,4) (7,4) (8,5) (9,5) then the target
    EXPECT_LT(counts[1], counts[0]);
}

TEST_F(apfDinoPathTest, RouteRoundAUShapedWall)
{
    const std::vector<std::vector<std::string>> maps = {
        {
            // The U opens toward the dinosaur; the target lies behind its base.
            "..............................",
            "..........#########...........",
            "..................#...........",
            "..................#...........",
            "..D...............#......T....",
            "..................#...........",
            "..................#...........",
            "..........#########...........",
            "..............................",
        },
        {
            // The dinosaur stands in the U; the target lies behind its base.
            "..............................",
            "..........#########...........",
            "..........#...................",
            "..........#...................",
            "..T.......#......D............",
            "..........#...................",
            "..........#...................",
            "..........#########...........",
            "..............................",
        },
    };
    for (std::size_t m = 0; m < maps.size(); ++m)
        for (int intelligence : {10, 90})
            for (int sense = 0; sense < 2; ++sense) {
                SCOPED_TRACE(testing::Message()
                             << "map " << m << " intelligence " << intelligence << " sense " << sense);
                Draw(maps[m]);
                dino->m_Intelligence = intelligence;
                port::srand(SeedForSense(sense));
                EXPECT_TRUE(Walk(100));
            }
}

TEST_F(apfDinoPathTest, FootprintsNeverLeaveTheGrid)
{
    Draw({
        "..............",
        "...#########..",
        "...#..........",
        "...#..........",
        ".D.#.......T..",
        "...#..........",
        "...#..........",
        "..............",
    });
    dino->m_FootprintRadius = 1;
    EXPECT_FALSE(path->IsFootprintFree(*dino, 0, 4, false)); // half off the grid
    EXPECT_TRUE(path->IsFootprintFree(*dino, 1, 4, false));
    for (int round = 0; round < 20; ++round) {
        bool ok = false;
        const apfCell c = path->NextWaypoint(dino.get(), target.x, target.y, false, ok);
        if (!ok)
            break;
        EXPECT_GE(c.x, 1);
        EXPECT_GE(c.y, 1);
        EXPECT_LE(c.x, 12);
        EXPECT_LE(c.y, 6);
        for (int i = 0; i < path->GetWaypointCount(dino.get()); ++i) {
            const apfCell w = path->GetWaypoints(dino.get())[i];
            EXPECT_TRUE(w.x >= 1 && w.y >= 1 && w.x <= 12 && w.y <= 6) << w.x << "," << w.y;
        }
        dino->m_CellX = c.x;
        dino->m_CellY = c.y;
    }
}

TEST_F(apfDinoPathTest, BoxedInDinosaurGivesUpWithinTheBound)
{
    // A walled pocket where the walk cannot reach its depth: unbounded, the
    // search makes a quarter of a million footprint tests and fails.
    const char* const pocket[] = {
        "###########", //
        "#.#......##", //
        "#..##..#..#", //
        "#..##..####", //
        "#.#......##", //
        "#...#D..#.#", //
        "#....#...##", //
        "#..#...####", //
        "##.#.#.#.##", //
        "#.........#", //
        "###########", //
    };
    std::vector<std::string> lines(24, std::string(24, '.'));
    for (int i = 0; i < 11; ++i)
        lines[static_cast<std::size_t>(6 + i)].replace(7, 11, pocket[i]);
    lines[3][20] = 'T';
    Draw(lines);
    dino->m_Intelligence = 90;
    const unsigned seed = SeedForSense(1);
    port::srand(seed);
    path->SetSearchBudget(INT_MAX);
    bool ok = true;
    path->NextWaypoint(dino.get(), target.x, target.y, false, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(path->LastSearchGaveUp());
    const int unbounded = path->GetLastSearchTests();
    EXPECT_GT(unbounded, apfDinoPath::kDefaultSearchBudget);

    path->ClearWaypoints(dino.get());
    port::srand(seed);
    path->SetSearchBudget(apfDinoPath::kDefaultSearchBudget);
    const apfCell c = path->NextWaypoint(dino.get(), target.x, target.y, false, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(c.x, -1);
    EXPECT_TRUE(path->LastSearchGaveUp());
    EXPECT_LE(path->GetLastSearchTests(), apfDinoPath::kDefaultSearchBudget);
    EXPECT_EQ(path->GetWaypointCount(dino.get()), 0);
}

// The bound counts footprint tests, whatever the footprint's size: a Rex
// (footprint radius 5, a hundred cells to a test) walled off from its
// target plans its way in some six thousand tests, where a bound counted in
// cells would have stopped it short of a thousand with no route.
TEST_F(apfDinoPathTest, ALargeFootprintHasTheWholeBound)
{
    Draw({
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
        "....############........................", //
        "........................#...............", //
        "........................#...............", //
        "........................#...............", //
        "........................#..............#", //
        "........................#.......T......#", //
        "........................#..............#", //
        "........D...............#..............#", //
        "........................#..............#", //
        "........................#..............#", //
        "........................#..............#", //
        "........................#..............#", //
        "........................#..............#", //
        ".......................................#", //
        ".......................................#", //
        ".......................................#", //
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
        "........................................", //
    });
    dino->m_FootprintRadius = 5;
    dino->m_Intelligence = 81;
    dino->MarkFootprintAt(start.x, start.y);
    port::srand(SeedForSense(0));
    bool ok = false;
    path->NextWaypoint(dino.get(), target.x, target.y, false, ok);
    EXPECT_TRUE(ok) << "no route after " << path->GetLastSearchTests() << " footprint tests";
    EXPECT_FALSE(path->LastSearchGaveUp());
    EXPECT_GT(path->GetLastSearchTests(), 1000);
    EXPECT_LT(path->GetLastSearchTests(), apfDinoPath::kDefaultSearchBudget);
    // Its first leg is planned (the walk keeps no visited set and may end
    // where its depth runs out; the motion then plans the rest).
    EXPECT_GT(path->GetWaypointCount(dino.get()), 0);
}

TEST_F(apfDinoPathTest, BoundLeavesRoutesThatEndNormallyUnchanged)
{
    // Random obstacle fields: wherever the unbounded search ends within the
    // budget, the bounded one gives exactly the same waypoints.
    int compared = 0;
    for (unsigned trial = 0; trial < 60; ++trial) {
        port::srand(1000 + trial);
        std::vector<std::string> lines(24, std::string(32, '.'));
        for (auto& line : lines)
            for (char& c : line)
                c = port::rand() % 100 < 22 ? '#' : '.';
        lines[12][2] = 'D';
        lines[4][28] = 'T';
        Draw(lines);
        dino->m_Intelligence = static_cast<std::int32_t>(trial % 100);
        std::vector<std::pair<int, int>> routes[2];
        bool gaveUp = false;
        for (int bounded = 0; bounded < 2; ++bounded) {
            path->ClearWaypoints(dino.get());
            path->SetSearchBudget(bounded ? apfDinoPath::kDefaultSearchBudget : INT_MAX);
            port::srand(trial);
            bool ok = false;
            routes[bounded].push_back({path->NextWaypoint(dino.get(), target.x, target.y, trial % 2 == 0, ok).x, ok});
            for (int i = 0; i < path->GetWaypointCount(dino.get()); ++i)
                routes[bounded].push_back({path->GetWaypoints(dino.get())[i].x, path->GetWaypoints(dino.get())[i].y});
            if (!bounded)
                gaveUp = path->GetLastSearchTests() > apfDinoPath::kDefaultSearchBudget;
        }
        if (gaveUp)
            continue;
        ++compared;
        EXPECT_EQ(routes[0], routes[1]) << trial;
    }
    EXPECT_GT(compared, 40);
}

TEST_F(apfDinoPathTest, UnknownDinosaurIsReported)
{
    Draw(kOpen);
    saDinosaur stranger(grid.get(), nullptr, nullptr, 0);
    DebugCapture capture;
    EXPECT_EQ(path->IndexOf(&stranger), 0);
    path->Unregister(dino.get());
    bool ok = true;
    const apfCell c = path->NextWaypoint(&stranger, 5, 5, false, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(c.x, -1);
    path->Unregister(&stranger); // not registered: ignored
}

TEST_F(apfDinoPathTest, ApproachCellIsTheNearestFreeOneOnTheCircle)
{
    Draw({
        "....................",
        "....................",
        "....................",
        "....................",
        "..D.................",
        "....................",
        "....................",
        "....................",
        "....................",
    });
    apfCell c{0, 0};
    // Circle of radius 3 round (10, 4): its nearest cell to the dinosaur is
    // (7, 4); block it and one of (7, 3) / (7, 5) comes next.
    ASSERT_TRUE(path->FindApproachCell(*dino, 10, 4, 2.6f, c));
    EXPECT_EQ(c.x, 7);
    EXPECT_EQ(c.y, 4);
    grid->At(7, 4) = 0x7000;
    ASSERT_TRUE(path->FindApproachCell(*dino, 10, 4, 2.6f, c));
    EXPECT_EQ(c.x, 7);
    EXPECT_EQ(std::abs(c.y - 4), 1);
}

TEST_F(apfDinoPathTest, BlockingCellOfAKindInTheCorridor)
{
    Draw(std::vector<std::string>(20, std::string(30, '.')));
    dino->m_FootprintRadius = 1; // corridor half-width 2
    grid->At(15, 11) = spOccWithCode(3, spOCC_ELEMENT);
    grid->At(8, 12) = spOccWithCode(4, spOCC_ELEMENT);
    grid->At(3, 14) = spOccWithCode(5, spOCC_ELEMENT); // outside the corridor
    grid->At(4, 10) = spOccWithCode(6, spOCC_WALL);    // another kind
    std::int32_t index = -1;
    ASSERT_TRUE(path->FindBlockingCell(*dino, 2, 10, 20, 10, spOCC_ELEMENT, index));
    EXPECT_EQ(index, 4);
    // Reversed corridor: the nearest to the new start.
    ASSERT_TRUE(path->FindBlockingCell(*dino, 20, 10, 2, 10, spOCC_ELEMENT, index));
    EXPECT_EQ(index, 3);
    // Equal ends: the one cell.
    EXPECT_FALSE(path->FindBlockingCell(*dino, 9, 9, 9, 9, spOCC_ELEMENT, index));
    EXPECT_TRUE(path->FindBlockingCell(*dino, 8, 12, 8, 12, spOCC_ELEMENT, index));
    // A diagonal corridor running off the grid scans only the grid.
    grid->At(12, 13) = spOccWithCode(7, spOCC_ELEMENT);
    ASSERT_TRUE(path->FindBlockingCell(*dino, -10, -10, 40, 40, spOCC_ELEMENT, index));
    EXPECT_EQ(index, 7);
}

// A lunch box set into each of the four walls of an enclosure (one cell of
// it in the wall, one inside, as the enclosure tool places it): two of the
// largest dinosaurs (footprint radius 3) find approach cells at the eating
// reach (2.0 per size + 1), both inside the enclosure and clear of each
// other, so one can wait while the other eats; and never a cell outside,
// however open the ground there.
TEST_F(apfDinoPathTest, ALunchBoxInAnyWallHasRoomForTwoLargeDinosaursInside)
{
    struct Wall {
        const char* name;
        int boxX, boxY; // the box's low corner; the box is 2 x 2
        int startX, startY;
    };
    // Enclosure walls on x = 10, x = 50, y = 10, y = 50; the grid 61 x 61.
    const Wall walls[] = {
        {"west", 10, 29, 30, 30},
        {"east", 49, 29, 30, 30},
        {"south", 29, 10, 30, 30},
        {"north", 29, 49, 30, 30},
    };
    const float reach = 2.0f * (3 + 1);
    for (const Wall& w : walls) {
        SCOPED_TRACE(w.name);
        std::vector<std::string> lines(61, std::string(61, '.'));
        Draw(lines);
        bounds = {10, 10, 50, 50};
        for (int i = 10; i <= 50; ++i) {
            grid->At(10, i) = grid->At(50, i) = spOccWithCode(0, spOCC_WALL);
            grid->At(i, 10) = grid->At(i, 50) = spOccWithCode(0, spOCC_WALL);
        }
        for (int x = w.boxX; x <= w.boxX + 1; ++x)
            for (int y = w.boxY; y <= w.boxY + 1; ++y)
                grid->At(x, y) = spOccWithCode(0, spOCC_WALL);
        const int rx = (2 * w.boxX + 1) / 2, ry = (2 * w.boxY + 1) / 2;
        saDinosaur first(grid.get(), nullptr, nullptr, 0), second(grid.get(), nullptr, nullptr, 0);
        for (saDinosaur* d : {&first, &second}) {
            d->m_FootprintRadius = 3;
            d->m_CellX = w.startX;
            d->m_CellY = w.startY;
            path->Register(d);
        }
        apfCell a{0, 0}, b{0, 0};
        ASSERT_TRUE(path->FindApproachCell(first, rx, ry, reach, a));
        first.m_CellX = a.x;
        first.m_CellY = a.y;
        first.MarkFootprintAt(a.x, a.y);
        ASSERT_TRUE(path->FindApproachCell(second, rx, ry, reach, b)) << "no room for the second";
        for (const apfCell& c : {a, b}) {
            EXPECT_GT(c.x, 10);
            EXPECT_LT(c.x, 50);
            EXPECT_GT(c.y, 10);
            EXPECT_LT(c.y, 50);
        }
        EXPECT_GE((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y), 7 * 7);
        path->Unregister(&first);
        path->Unregister(&second);
    }
}
