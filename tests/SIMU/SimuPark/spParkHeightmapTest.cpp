/*
 * Builds small height maps from bytes and checks the matrix that GetNormal fills from them.
 * SetFromBytes has to load the heights first; GetNormal then takes a position in world units and a
 * forward vector. Flat ground, a slope and positions without a usable cell are covered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

namespace {

// Fills the bytes row by row, calling f with the column and the row; results must fit in 8 bits.
std::vector<std::uint8_t> Bytes(int w, int h, int (*f)(int x, int rowFromTop))
{
    std::vector<std::uint8_t> b(static_cast<std::size_t>(w * h));
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            b[static_cast<std::size_t>(r * w + x)] = static_cast<std::uint8_t>(f(x, r));
    return b;
}

} // namespace

TEST(spParkHeightmap, FlatGroundGivesTheUpNormal)
{
    spParkHeightmap map(16, 16, 2.0f);
    EXPECT_FLOAT_EQ(map.GetInvSampleSize(), 0.5f);
    const auto bytes = Bytes(16, 16, [](int, int) { return 50; });
    ASSERT_TRUE(map.SetFromBytes(bytes.data(), bytes.size()));
    kmMatrix m;
    const kmVector3 forward(0.6f, 0.0f, 0.8f); // points up and along x
    map.GetNormal(12.0f, 14.0f, forward, m);
    EXPECT_NEAR(m._31, 0.0f, 1e-6f);
    EXPECT_NEAR(m._32, 0.0f, 1e-6f);
    EXPECT_NEAR(m._33, 1.0f, 1e-6f);
    // S = N x F = (0, 0.6, 0); F' = S x N = (0.6, 0, 0): F on the ground.
    EXPECT_NEAR(m._21, 0.0f, 1e-6f);
    EXPECT_NEAR(m._22, 0.6f, 1e-6f);
    EXPECT_NEAR(m._11, 0.6f, 1e-6f);
    EXPECT_NEAR(m._13, 0.0f, 1e-6f);
    EXPECT_EQ(m._44, 1.0f);
}

TEST(spParkHeightmap, SlopeTiltsTheNormalAndEdgesGiveIdentity)
{
    spParkHeightmap map(16, 16, 2.0f);
    // Heights rise with x: the normal leans toward -x.
    const auto bytes = Bytes(16, 16, [](int x, int) { return 10 * x; });
    ASSERT_TRUE(map.SetFromBytes(bytes.data(), bytes.size()));
    kmMatrix m;
    // With samples 2 units apart, 14 falls on column 7, well inside the map.
    map.GetNormal(14.0f, 14.0f, kmVector3(1.0f, 0.0f, 0.0f), m);
    EXPECT_LT(m._31, 0.0f);
    EXPECT_NEAR(m._32, 0.0f, 1e-5f);
    EXPECT_GT(m._33, 0.0f);

    const kmMatrix identity;
    // 30 / 2 = 15 is the last column; the others lie before the map and far beyond it.
    for (float x : {15.0f * 2.0f, -3.0f, 1.0e30f}) {
        kmMatrix e;
        // A leftover value shows that the whole matrix is overwritten.
        e._12 = 7.0f;
        map.GetNormal(x, 10.0f, kmVector3(1.0f, 0.0f, 0.0f), e);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ((&e._11)[i], (&identity._11)[i]) << x;
    }
}
