/*
 * Checks which cells krGrid hands to a visitor for circles, lines, rows and columns, including
 * clipping at the edges and early stops. Recorder notes the visited cells and answers true on
 * chosen ones to request a stop. Picture turns an ASCII drawing into the expected set of cells
 * around a centre. Circle tests mostly compare sets, where order and repeats do not matter, while
 * line tests compare the exact sequence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/krGrid.h"

namespace {

using Cell = std::pair<int, int>;

// Records every visited cell in order; stops on the cells it is told to.
class Recorder : public krGridVisitor<std::uint16_t> {
public:
    bool Visit(std::int32_t row, std::int32_t column, std::uint16_t* cell) override
    {
        cells.emplace_back(row, column);
        // Writes through the pointer, so visiting changes the grid's contents; the tests that
        // visit compare positions and not these counters.
        ++*cell;
        // The cell is recorded before the answer is given, so a stopping cell still appears in the
        // list.
        return stopAt.count({row, column}) != 0;
    }
    std::vector<Cell> cells;
    std::set<Cell> stopAt;
    std::set<Cell> Set() const { return {cells.begin(), cells.end()}; }
};

// Cells of an ASCII picture: line i is row (centreRow - half + i), character
// j is column (centreColumn - half + j).
std::set<Cell> Picture(const std::vector<std::string>& lines, int centreRow, int centreColumn)
{
    std::set<Cell> cells;
    const int half = static_cast<int>(lines.size()) / 2;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        for (int j = 0; j < static_cast<int>(lines[i].size()); ++j)
            if (lines[i][j] == '#')
                cells.emplace(centreRow - half + i, centreColumn - half + j);
    return cells;
}

// The index is the radius, and each drawing is 2 * radius + 1 lines high.
const std::vector<std::vector<std::string>> kFilledCircles = {
    {"#"},
    {".#.", "###", ".#."},
    {".###.", "#####", "#####", "#####", ".###."},
    {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."},
    {"...###...", ".#######.", ".#######.", "#########", "#########", "#########", ".#######.", ".#######.",
     "...###..."},
};

} // namespace

TEST(krGrid, ConstructionKeepsSizesAndZeroedCells)
{
    krGrid<std::uint16_t> grid(12, 7, 2.0f);
    ASSERT_TRUE(grid.IsValid());
    EXPECT_EQ(grid.GetRows(), 12);
    EXPECT_EQ(grid.GetColumns(), 7);
    EXPECT_FLOAT_EQ(grid.GetInvCellSize(), 0.5f);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(grid.At(r, c), 0);
    grid.At(11, 6) = 5; // rows are separate lines: the far corner is writable
    EXPECT_EQ(grid.GetLine(11)[6], 5);

    // Zero rows make the grid invalid, and a visit to it must simply do nothing.
    krGrid<std::uint16_t> empty(0, 5, 1.0f);
    EXPECT_FALSE(empty.IsValid());
    Recorder rec;
    empty.VisitFilledCircle(0, 0, 3, rec);
    EXPECT_TRUE(rec.cells.empty());
}

TEST(krGrid, FilledCircleCellsForRadiusZeroToFour)
{
    krGrid<std::uint16_t> grid(32, 32, 1.0f);
    for (int radius = 0; radius <= 4; ++radius) {
        SCOPED_TRACE(radius);
        Recorder rec;
        grid.VisitFilledCircle(10, 20, radius, rec);
        EXPECT_EQ(rec.Set(), Picture(kFilledCircles[static_cast<std::size_t>(radius)], 10, 20));
    }
    Recorder none;
    // A negative radius visits nothing, whereas radius 0 visits the centre.
    grid.VisitFilledCircle(10, 20, -1, none);
    EXPECT_TRUE(none.cells.empty());
}

TEST(krGrid, FilledCircleIsClippedAtEveryEdge)
{
    krGrid<std::uint16_t> grid(6, 5, 1.0f);
    // The last centre lies one column outside the grid. Its columns run from -4 to 2, so 0 to 2
    // must still be visited.
    const std::pair<int, int> centres[] = {{0, 0}, {5, 4}, {0, 4}, {5, 0}, {2, -1}};
    for (auto [row, column] : centres) {
        SCOPED_TRACE(row * 100 + column);
        Recorder rec;
        grid.VisitFilledCircle(row, column, 3, rec);
        std::set<Cell> expected;
        // The expected shape is drawn in full and then cut to 6 by 5, so clipping must not alter
        // the shape inside.
        for (const Cell& c : Picture(kFilledCircles[3], row, column))
            if (c.first >= 0 && c.first < 6 && c.second >= 0 && c.second < 5)
                expected.insert(c);
        EXPECT_EQ(rec.Set(), expected);
        EXPECT_FALSE(expected.empty());
    }
    // Entirely outside: nothing.
    Recorder rec;
    // The nearest cell of this circle would be at index 18, far beyond both sizes.
    grid.VisitFilledCircle(20, 20, 2, rec);
    EXPECT_TRUE(rec.cells.empty());
}

TEST(krGrid, FilledCircleStopEndsTheCurrentSpanOnly)
{
    krGrid<std::uint16_t> grid(16, 16, 1.0f);
    Recorder rec;
    // The first span is row 8, columns 6..10: stopping at (8, 7) skips
    // (8, 8..10) of that span, which no other span of radius 2 covers.
    rec.stopAt = {{8, 7}};
    grid.VisitFilledCircle(8, 8, 2, rec);
    std::set<Cell> expected = Picture(kFilledCircles[2], 8, 8);
    // (8, 7) stays in the expected set because it was visited before the stop; the three cells
    // after it go, and the other spans remain complete.
    expected.erase({8, 8});
    expected.erase({8, 9});
    expected.erase({8, 10});
    EXPECT_EQ(rec.Set(), expected);
}

TEST(krGrid, CircleOutline)
{
    krGrid<std::uint16_t> grid(16, 16, 1.0f);
    Recorder rec;
    rec.stopAt = {{5, 7}}; // the outline ignores the visitor's answer
    grid.VisitCircle(5, 5, 2, rec);
    const std::set<Cell> expected = Picture({".###.", "#...#", "#...#", "#...#", ".###."}, 5, 5);
    EXPECT_EQ(rec.Set(), expected);

    Recorder centre;
    grid.VisitCircle(5, 5, 0, centre);
    // Comparing the list instead of the set also shows that the centre is visited exactly once.
    EXPECT_EQ(centre.cells, (std::vector<Cell>{{5, 5}}));
}

TEST(krGrid, LinesInBothDirections)
{
    krGrid<std::uint16_t> grid(16, 16, 1.0f);
    struct Case {
        int r0, c0, r1, c1;
        std::vector<Cell> cells;
    };
    // The longer axis advances one cell per visit, and the other index moves once its progress
    // from the start adds up to a whole cell. From (0, 0) to (5, 2) the column gains 2/5 per row:
    // 0.4, 0.8, 1.2, 1.6, 2.0 give 0, 0, 1, 1, 2. The way back counts from the other end, so row 1
    // then has column 1 instead of 0.
    const Case cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}}},
        {2, 5, 0, 0, {{2, 5}, {2, 4}, {2, 3}, {1, 2}, {1, 1}, {0, 0}}},
        {3, 3, 6, 0, {{3, 3}, {4, 2}, {5, 1}, {6, 0}}},
        {4, 4, 4, 4, {{4, 4}}},
        // Shared row or column: from the smaller index to the larger.
        {7, 9, 7, 6, {{7, 6}, {7, 7}, {7, 8}, {7, 9}}},
        {9, 2, 6, 2, {{6, 2}, {7, 2}, {8, 2}, {9, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r0 << "," << c.c0 << " -> " << c.r1 << "," << c.c1);
        Recorder rec;
        // False means that the line ran to its end without a stop.
        EXPECT_FALSE(grid.VisitLine(c.r0, c.c0, c.r1, c.c1, rec));
        EXPECT_EQ(rec.cells, c.cells);
    }
}

TEST(krGrid, LinesAndSpansAreClippedAndStop)
{
    krGrid<std::uint16_t> grid(4, 4, 1.0f);
    Recorder rec;
    // Starting outside does not end the walk; cells off the grid are skipped until the line enters
    // it.
    grid.VisitLine(-2, -2, 5, 5, rec);
    EXPECT_EQ(rec.cells, (std::vector<Cell>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));

    Recorder row;
    // The arguments are the row and then the two column ends. Reversed ends are put in order and
    // clipped, so 6 to -3 becomes 0 to 3.
    grid.VisitRow(1, 6, -3, row);
    EXPECT_EQ(row.cells, (std::vector<Cell>{{1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    Recorder column;
    // Here the two row ends come first and the column last.
    grid.VisitColumn(9, -9, 2, column);
    EXPECT_EQ(column.cells, (std::vector<Cell>{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
    Recorder outside;
    // Row 4 is one past the last row and column -1 one before the first.
    grid.VisitRow(4, 0, 3, outside);
    grid.VisitColumn(0, 3, -1, outside);
    EXPECT_TRUE(outside.cells.empty());

    Recorder stop;
    stop.stopAt = {{1, 1}};
    // The stop falls on the second cell, so two cells are recorded and the call returns true.
    EXPECT_TRUE(grid.VisitLine(0, 0, 3, 3, stop));
    EXPECT_EQ(stop.cells.size(), 2u);
    Recorder stopRow;
    stopRow.stopAt = {{2, 1}};
    EXPECT_TRUE(grid.VisitRow(2, 0, 3, stopRow));
    EXPECT_EQ(stopRow.cells.size(), 2u);
}
