/*
 * Exercises two containers on hand-made values: a grid of sectors with danger totals and
 * per-profile values, and a list of persons with a capacity. The grid is resized, reset and
 * searched for its least dangerous sector; the list is filled and emptied to show its order.
 */
#include <gtest/gtest.h>

#include "SIMU/Src/SimuBase/spOccupantSet.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"

TEST(spSectorGrid, ResizeAndResetKeepLengths)
{
    spSectorGrid grid(4, 3, 8.0f);
    EXPECT_EQ(grid.m_LargestDanger, 0);
    grid.ResizeProfileValues(2);
    grid.At(3, 2).m_ProfileValues[1] = 9;
    grid.At(3, 2).m_DangerTotal = 5;
    grid.At(0, 0).m_FourthTotal = 1;
    grid.ResizeProfileValues(3);
    EXPECT_EQ(grid.At(3, 2).m_ProfileValues.size(), 3u);
    EXPECT_EQ(grid.At(3, 2).m_ProfileValues[1], 9);
    EXPECT_EQ(grid.At(3, 2).m_ProfileValues[2], 0);
    grid.Reset();
    EXPECT_EQ(grid.At(3, 2).m_DangerTotal, 0);
    EXPECT_EQ(grid.At(0, 0).m_FourthTotal, 0);
    EXPECT_EQ(grid.At(3, 2).m_ProfileValues.size(), 3u);
    EXPECT_EQ(grid.At(3, 2).m_ProfileValues[1], 0);
    grid.ResizeProfileValues(1);
    EXPECT_EQ(grid.At(1, 1).m_ProfileValues.size(), 1u);
    // 17 / 8 rounds down to 2. -1 gives -1, where plain integer division would give 0 and put a
    // position outside the grid into sector 0.
    EXPECT_EQ(spSectorGrid::SectorOf(17), 2);
    EXPECT_EQ(spSectorGrid::SectorOf(-1), -1);
}

TEST(spSectorGrid, FindLeastTakesTheFirstSmallest)
{
    spSectorGrid grid(8, 8, 8.0f);
    int x = -7, y = -7, value = 0;
    // The arguments are an x range, then a y range. All totals are 0, so the first sector scanned
    // wins the tie.
    grid.FindLeast(2, 5, 3, 6, x, y, value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);

    for (int sx = 0; sx < 8; ++sx)
        for (int sy = 0; sy < 8; ++sy)
            grid.At(sx, sy).m_DangerTotal = 10;
    grid.At(4, 5).m_DangerTotal = 3;
    grid.At(5, 4).m_DangerTotal = 3; // y is the outer loop: (5, 4) comes first
    grid.FindLeast(0, 7, 0, 7, x, y, value);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 4);

    x = y = -7;
    grid.FindLeast(5, 4, 0, 7, x, y, value); // empty rectangle
    EXPECT_EQ(value, 2147483647);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    // A rectangle reaching past the grid is scanned on the grid only.
    grid.FindLeast(-3, 20, 4, 40, x, y, value);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(x, 5);
}

TEST(spOccupantSet, FullAndRemoveFirstOnly)
{
    spOccupantSet set(2);
    // These addresses point at no real person: the set may store and compare them but must not
    // dereference them.
    auto* a = reinterpret_cast<saPerson*>(0x10);
    auto* b = reinterpret_cast<saPerson*>(0x20);
    EXPECT_FALSE(set.IsFull());
    set.Add(a);
    set.Add(b);
    EXPECT_TRUE(set.IsFull());
    set.Add(a); // past the capacity (callers test first): still full
    EXPECT_TRUE(set.IsFull());
    // The list is a, b, a here; only the first a goes and the others keep their order.
    set.Remove(a);
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.Get(0), b);
    EXPECT_EQ(set.Get(1), a);
    set.Remove(reinterpret_cast<saPerson*>(0x30));
    EXPECT_EQ(set.GetCount(), 2);
}
