/*
 * Checks how the occupation grid turns a file of one byte per cell into 16-bit cell codes, and
 * that the island's data fits it. The first tests write tiny files through the fixture, load them
 * and compare single cells. The last two use the real island: one runs the terrain generator and
 * compares its output with the stored files, the other loads those files and samples grid and
 * heights. Their data paths are relative to the working directory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"

namespace {

namespace fs = std::filesystem;

class spOccupationGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        m_Dir = fs::temp_directory_path() / ("spOccupationGridTest_" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override
    {
        // With the error_code overload a failed removal is reported in ec and does not throw out
        // of the teardown.
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    // The stream closes when the function returns, so the bytes are written out before a caller
    // loads the path.
    std::string Write(const char* name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = m_Dir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    fs::path m_Dir;
};

std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The iterators do not convert to bytes, so the braces pick the range constructor, not an
    // initializer list.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped island's files (the island file isl01.lnd names them).
const char* const kBlockedFile = "data/design/landscape/isl01/isl01_blocked.raw";
const char* const kHeightFile = "data/design/landscape/isl01/isl01_height.raw";

} // namespace

TEST_F(spOccupationGridTest, BlockedFileTopRowFirst)
{
    // The file's first row is the highest y: byte i of a grid w wide and h high lands in (i % w, h
    // - 1 - i / w). Here byte 0 goes to (0, 1) and byte 3 to (1, 0).
    const std::string path = Write("two.raw", {1, 0, 0, 1});
    spOccupationGrid grid(2, 2, 1.0f, path.c_str(), spOCC_BLOCKED);
    EXPECT_TRUE(grid.IsLoaded());
    EXPECT_EQ(grid.At(0, 1), 0x9000);
    EXPECT_EQ(grid.At(1, 0), 0x9000);
    EXPECT_EQ(grid.At(0, 0), 0);
    EXPECT_EQ(grid.At(1, 1), 0);

    spOccupationGrid none(3, 3, 1.0f);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.At(2, 2), 0);
}

TEST_F(spOccupationGridTest, ResetKeepsOnlyBlockedTerrain)
{
    const std::string path = Write("three.raw", {1, 0, 0, 0, 0, 0, 0, 0, 1});
    spOccupationGrid grid(3, 3, 1.0f, path.c_str(), spOCC_BLOCKED);
    // Bit 11 (0x0800) outlives a building's removal, but Reset clears it like the other codes.
    grid.At(1, 1) = 0x1805;
    grid.At(2, 1) = 0x7000;
    grid.At(1, 2) = 0x0800;
    grid.Reset();
    EXPECT_EQ(grid.At(0, 2), 0x9000);
    EXPECT_EQ(grid.At(2, 0), 0x9000);
    EXPECT_EQ(grid.At(1, 1), 0);
    EXPECT_EQ(grid.At(2, 1), 0);
    EXPECT_EQ(grid.At(1, 2), 0);
}

TEST_F(spOccupationGridTest, ShortOrMissingFileIsFailure)
{
    // 3 of 4 bytes: the last cell, (1, 0), stays free and the load fails.
    const std::string path = Write("short.raw", {1, 1, 1});
    spOccupationGrid grid(2, 2, 1.0f);
    // A value in the cell the file does not reach: the 0 expected later shows that Load clears it
    // and does not just leave it alone.
    grid.At(1, 0) = 0x7000;
    EXPECT_FALSE(grid.Load(path.c_str(), spOCC_BLOCKED));
    EXPECT_EQ(grid.At(0, 1), 0x9000);
    EXPECT_EQ(grid.At(0, 0), 0x9000);
    EXPECT_EQ(grid.At(1, 0), 0);

    const std::string empty = Write("empty.raw", {});
    EXPECT_FALSE(grid.Load(empty.c_str(), spOCC_BLOCKED));
    spOccupationGrid missing(2, 2, 1.0f, (m_Dir / "missing.raw").string().c_str(), spOCC_BLOCKED);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(grid.Load(nullptr, spOCC_BLOCKED));
}

TEST_F(spOccupationGridTest, ToolRebuildsTheShippedIslandByteForByte)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    if (!tools)
        GTEST_FAIL() << "TAVO_TOOLS_DIR is not set";
    const fs::path tool = fs::path(tools) / "terraingen";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    const std::string command = tool.string() + " " + m_Dir.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(ReadAll(m_Dir / "isl01_blocked.raw") == ReadAll(kBlockedFile));
    EXPECT_TRUE(ReadAll(m_Dir / "isl01_height.raw") == ReadAll(kHeightFile));
    for (const char* layer : {"isl01_palms.lay", "isl01_bushes.lay", "isl01_boulders.lay", "isl01_ferns.lay"})
        EXPECT_TRUE(ReadAll(m_Dir / layer) == ReadAll(fs::path("data/design/landscape/isl01") / layer)) << layer;
}

TEST_F(spOccupationGridTest, ShippedIslandIsAnIslandWithFlatBuildableLand)
{
    spOccupationGrid grid(spOccupationGrid::kParkSize, spOccupationGrid::kParkSize, 1.0f, kBlockedFile, spOCC_BLOCKED);
    ASSERT_TRUE(grid.IsLoaded());
    spParkHeightmap heights(spParkHeightmap::kParkSamples, spParkHeightmap::kParkSamples,
                            spParkHeightmap::kParkCellSize);
    ASSERT_TRUE(heights.Load(kHeightFile));

    // Sea all round: every cell of the border is blocked and low.
    for (int i = 0; i < 1024; i += 7) {
        // Only every seventh index is checked, 0 to 1022, on each of the four edges.
        EXPECT_EQ(spOccCode(grid.At(i, 0)), spOCC_BLOCKED);
        EXPECT_EQ(spOccCode(grid.At(0, i)), spOCC_BLOCKED);
        EXPECT_EQ(spOccCode(grid.At(i, 1023)), spOCC_BLOCKED);
        EXPECT_EQ(spOccCode(grid.At(1023, i)), spOCC_BLOCKED);
    }
    EXPECT_LT(heights.GetHeight(10.0f, 10.0f), 17.0f);

    // The central plain: free and exactly flat over a 200 x 200 square.
    const float centre = heights.GetHeight(256.0f, 256.0f);
    for (int x = 412; x <= 612; x += 4)
        for (int y = 412; y <= 612; y += 4) {
            ASSERT_EQ(grid.At(x, y), 0) << x << "," << y;
            // Heights are asked for at half the cell index: cells 412 to 612 lie at 206.0 to
            // 306.0, around the centre 256.0. The comparison is exact, so even a tiny slope fails.
            ASSERT_EQ(heights.GetHeight(x * 0.5f, y * 0.5f), centre) << x << "," << y;
        }
    EXPECT_FLOAT_EQ(centre, 40.0f);

    // Hills: a mountain in the north, well above the plain.
    EXPECT_GT(heights.GetHeight(260.0f, 400.0f), 100.0f);
    // Of the 1048576 cells roughly 29 to 67 percent must be free, so neither an all-sea nor an
    // all-land file passes.
    std::size_t freeCells = 0;
    for (int x = 0; x < 1024; ++x)
        for (int y = 0; y < 1024; ++y)
            freeCells += grid.At(x, y) == 0;
    EXPECT_GT(freeCells, 300000u);
    EXPECT_LT(freeCells, 700000u);
}
