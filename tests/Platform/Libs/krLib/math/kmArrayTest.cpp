// The engine's owning one- and two-dimensional arrays.
#include <gtest/gtest.h>

#include <cstdint>

#include "math/kmArray2.h"
#include "math/krArray1.h"

TEST(krArray1, ResizeKeepsElementsAndZeroFrees)
{
    krArray1<std::uint32_t> palette;
    EXPECT_EQ(palette.GetCount(), 0u);
    EXPECT_TRUE(palette.IsOwner());
    ASSERT_TRUE(palette.Resize(4));
    for (std::uint32_t i = 0; i < 4; ++i)
        palette[i] = 100 + i;
    ASSERT_TRUE(palette.Resize(256));
    EXPECT_EQ(palette.GetCount(), 256u);
    EXPECT_EQ(palette[3], 103u);
    ASSERT_TRUE(palette.Resize(2));
    EXPECT_EQ(palette[1], 101u);
    EXPECT_TRUE(palette.Resize(0));
    EXPECT_EQ(palette.GetData(), nullptr);
    EXPECT_EQ(palette.GetCount(), 0u);
    ASSERT_TRUE(palette.Resize(3));
    palette.Free();
    EXPECT_EQ(palette.GetData(), nullptr);
}

TEST(kmArray2, ResizeAssignAndAddressing)
{
    kmArray2<std::uint8_t> pixels;
    ASSERT_TRUE(pixels.Resize(3, 2)); // rows of 3 bytes, 2 rows
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 3; ++x)
            pixels.At(x, y) = static_cast<std::uint8_t>(10 * y + x);
    EXPECT_EQ(pixels.GetData()[4], 11); // data + y x first dimension + x

    // Same element count, other shape: the storage stays.
    std::uint8_t* before = pixels.GetData();
    ASSERT_TRUE(pixels.Resize(2, 3));
    EXPECT_EQ(pixels.GetData(), before);
    EXPECT_EQ(pixels.GetDim1(), 2u);
    ASSERT_TRUE(pixels.Resize(3, 2));

    kmArray2<std::uint8_t> copy;
    ASSERT_TRUE(copy.Assign(pixels));
    EXPECT_EQ(copy.GetDim1(), 3u);
    EXPECT_EQ(copy.GetDim2(), 2u);
    EXPECT_EQ(copy.At(2, 1), 12);
    EXPECT_NE(copy.GetData(), pixels.GetData());

    EXPECT_FALSE(pixels.Resize(0, 5)); // no storage left
    EXPECT_EQ(pixels.GetData(), nullptr);
    EXPECT_EQ(pixels.GetSize(), 0u);
    EXPECT_TRUE(copy.Assign(pixels)); // assigning an empty array empties
    EXPECT_EQ(copy.GetData(), nullptr);

    // A size whose byte count does not fit is refused, the array unchanged.
    ASSERT_TRUE(pixels.Resize(4, 4));
    EXPECT_FALSE(pixels.Resize(0x10000u, 0x10000u));
    EXPECT_EQ(pixels.GetDim1(), 4u);
    pixels.Free();
    EXPECT_EQ(pixels.GetData(), nullptr);
}
