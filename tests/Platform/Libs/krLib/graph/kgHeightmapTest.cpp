#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "graph/kgHeightmap.h"

namespace {

class SizedHeightmap : public kgHeightmap {
public:
    SizedHeightmap(std::uint32_t w, std::uint32_t h)
    {
        m_Width = w;
        m_Height = h;
    }
};

} // namespace

TEST(kgHeightmap, UniformBytesGiveTheirHeight)
{
    SizedHeightmap map(6, 5);
    std::vector<std::uint8_t> bytes(30, 100);
    ASSERT_TRUE(map.SetFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(*map.GetCell(0, 0), 25600);
    EXPECT_EQ(*map.GetCell(5, 4), 25600);
    EXPECT_FLOAT_EQ(map.GetHeight(2.5f, 1.25f), 100.0f);
    EXPECT_FLOAT_EQ(map.GetHeight(-0.5f, 1.0f), 100.0f); // truncates to 0: inside
    EXPECT_EQ(map.GetHeight(-2.0f, 1.0f), 0.0f);
    EXPECT_EQ(map.GetHeight(5.0f, 1.0f), 0.0f); // last column
    EXPECT_EQ(map.GetHeight(1.0f, 4.0f), 0.0f); // last row
}

TEST(kgHeightmap, FirstFileRowIsTheLastMapRowAndSmoothingSpreads)
{
    SizedHeightmap map(5, 5);
    std::vector<std::uint8_t> bytes(25, 0);
    bytes[0 * 5 + 4] = 255; // file row 0 is map row 4: sample (4, 4)
    ASSERT_TRUE(map.SetFromBytes(bytes.data(), bytes.size()));
    // The corner's first-pass value sums itself for its five outside
    // neighbours; the second pass spreads it again.
    EXPECT_GT(*map.GetCell(4, 4), 0);
    EXPECT_GT(*map.GetCell(3, 3), 0);
    EXPECT_EQ(*map.GetCell(0, 0), 0);
    EXPECT_EQ(*map.GetCell(4, 0), 0);
    // Interpolation between the last two columns.
    const float a = map.GetHeight(3.0f, 3.0f);
    const float b = map.GetHeight(3.5f, 3.0f);
    EXPECT_GT(b, a);
}

TEST(kgHeightmap, MissingOrShortFileIsFailure)
{
    SizedHeightmap map(4, 4);
    EXPECT_FALSE(map.Load("no/such/heightmap.raw"));
    std::vector<std::uint8_t> bytes(15, 1);
    EXPECT_FALSE(map.SetFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(map.GetHeight(1.0f, 1.0f), 0.0f);
}

TEST(kgHeightmap, ALoneSampleSpreadsOverItsNeighboursAndLeavesItself)
{
    // 255 in the middle of a 5 x 5 field of 0: the first pass gives each of
    // its eight neighbours 255 x 32 = 8160 and the sample itself nothing;
    // the second pass averages those again.
    SizedHeightmap map(5, 5);
    std::vector<std::uint8_t> bytes(25, 0);
    bytes[2 * 5 + 2] = 255;
    ASSERT_TRUE(map.SetFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(*map.GetCell(2, 2), 8160);            // eight neighbours of 8160
    EXPECT_EQ(*map.GetCell(1, 1), 2040);            // two of them
    EXPECT_EQ(*map.GetCell(2, 1), 4080);            // four
    EXPECT_EQ(*map.GetCell(0, 0), 1020);            // one, (1, 1)
    EXPECT_EQ(*map.GetCell(2, 0), (8160 * 3) >> 3); // (1, 1), (2, 1), (3, 1)
}

TEST(kgHeightmap, LoadsARawFileLastRowFirstAndInterpolates)
{
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / "kgHeightmapTest.raw";
    // 4 columns x 3 rows; the file's rows are the map's rows 2, 1, 0.
    const std::uint8_t rows[3][4] = {{8, 8, 8, 8}, {4, 4, 4, 4}, {0, 0, 0, 0}};
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(rows), sizeof rows);
    }
    SizedHeightmap map(4, 3);
    ASSERT_TRUE(map.Load(path.string().c_str()));
    // Row 0 (the file's last row) is low, row 2 high; inner columns alike.
    for (std::uint32_t x = 0; x < 4; ++x) {
        EXPECT_LT(*map.GetCell(x, 0), *map.GetCell(x, 1));
        EXPECT_LT(*map.GetCell(x, 1), *map.GetCell(x, 2));
    }
    for (std::uint32_t y = 0; y < 3; ++y)
        EXPECT_EQ(*map.GetCell(1, y), *map.GetCell(2, y));
    auto s = [&](std::uint32_t x, std::uint32_t y) { return *map.GetCell(x, y) / 256.0f; };
    EXPECT_NEAR(map.GetHeight(1.25f, 0.5f), 0.5f * s(1, 0) + 0.5f * s(1, 1), 1e-4f);
    EXPECT_NEAR(map.GetHeight(2.5f, 0.0f), 0.5f * s(2, 0) + 0.5f * s(3, 0), 1e-4f);  // the last two columns
    EXPECT_NEAR(map.GetHeight(-0.5f, 0.0f), 1.5f * s(0, 0) - 0.5f * s(1, 0), 1e-4f); // truncates to column 0
    EXPECT_EQ(map.GetHeight(-2.0f, 0.5f), 0.0f);
    EXPECT_EQ(map.GetHeight(3.0f, 0.5f), 0.0f); // the last column
    EXPECT_EQ(map.GetHeight(1.0f, 2.0f), 0.0f); // the last row
    // A file shorter than the grid is refused.
    fs::resize_file(path, 11);
    EXPECT_FALSE(map.Load(path.string().c_str()));
    fs::remove(path);
}
