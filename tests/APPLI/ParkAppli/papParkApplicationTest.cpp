// The park application's island file, its entrance road and its level of
// detail; the park as a whole is played through the program's play tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "APPLI/Src/ParkAppli/papIslandFile.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"

namespace {

// Island file bytes: texts as int32 count + bytes, integers little-endian.
struct IslandBytes {
    std::string bytes;
    IslandBytes& Text(const std::string& text)
    {
        Int(static_cast<std::int32_t>(text.size()));
        bytes += text;
        return *this;
    }
    IslandBytes& Int(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
        return *this;
    }
};

IslandBytes WholeIsland()
{
    IslandBytes file;
    file.Text("ISL_NAME").Text("ground.tga").Text("detail.tga").Text("h.raw").Text("day");
    file.Text("waterA.tga").Text("waterB.tga").Text("b.raw").Int(12).Int(100).Int(200).Int(3).Text("amb");
    for (int i = 0; i < papISLAND_LAYER_COUNT; ++i)
        file.Text(i == 0 ? "roads" : "None");
    return file;
}

} // namespace

TEST(papIslandFile, PathTakesTheTwoCharactersAfterThePrefix)
{
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"isl12", "Data\\Design\\Landscape\\isl12\\isl12.lnd"},
        {"abc12", "Data\\Design\\Landscape\\isl12\\isl12.lnd"},
        {"isl07xyz", "Data\\Design\\Landscape\\isl07\\isl07.lnd"},
        {"isl1", "Data\\Design\\Landscape\\isl1\\isl1.lnd"},
        {"", "Data\\Design\\Landscape\\isl\\isl.lnd"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(papIslandFile::PathOf(krString(c.name)).GetText(), c.path) << c.name;
}

TEST(papIslandFile, ReadsEveryFieldAndStopsWhereAShortFileEnds)
{
    const IslandBytes whole = WholeIsland();
    papIslandFile island;
    island.Read(whole.bytes.data(), whole.bytes.size(), "whole");
    EXPECT_STREQ(island.m_HeightmapFile.GetText(), "h.raw");
    EXPECT_STREQ(island.m_BlockedFile.GetText(), "b.raw");
    EXPECT_EQ(island.m_WaterValue, 12);
    EXPECT_TRUE(island.m_bHasEntrance);
    EXPECT_EQ(island.m_EntranceX, 100);
    EXPECT_EQ(island.m_EntranceY, 200);
    EXPECT_EQ(island.m_EntranceOrientation, 3);
    EXPECT_STREQ(island.m_Ambience.GetText(), "amb");
    EXPECT_STREQ(island.m_Layers[0].GetText(), "roads");
    EXPECT_STREQ(island.m_Layers[24].GetText(), "None");

    // Cut inside the entrance: the texts before it are read, nothing after.
    IslandBytes cut;
    cut.Text("ISL").Text("a").Text("b").Text("h.raw").Text("sky").Text("w1").Text("w2").Text("b.raw").Int(5).Int(7);
    papIslandFile shortIsland;
    shortIsland.Read(cut.bytes.data(), cut.bytes.size(), "short");
    EXPECT_STREQ(shortIsland.m_HeightmapFile.GetText(), "h.raw");
    EXPECT_EQ(shortIsland.m_WaterValue, 5);
    EXPECT_FALSE(shortIsland.m_bHasEntrance);
    EXPECT_TRUE(shortIsland.m_Ambience.IsEmpty());
    EXPECT_TRUE(shortIsland.m_Layers[0].IsEmpty());

    // A text ends at its first zero byte; a count beyond the file reads nothing.
    IslandBytes zero;
    zero.Int(6).bytes += std::string("ab\0cde", 6);
    zero.Int(1000).bytes += "xy";
    papIslandFile zeroIsland;
    zeroIsland.Read(zero.bytes.data(), zero.bytes.size(), "zero");
    EXPECT_STREQ(zeroIsland.m_DisplayNameKey.GetText(), "ab");
    EXPECT_TRUE(zeroIsland.m_TextureA.IsEmpty());
}

// Damaged island files, each form with the fault the park's opening names.
TEST(papIslandFile, ADamagedIslandFileIsToldByItsFault)
{
    const std::string whole = WholeIsland().bytes;
    auto island = [](const char* heightmap, std::int32_t orientation, const std::string& name) {
        IslandBytes file;
        file.Text(name).Text("ground.tga").Text("detail.tga").Text(heightmap).Text("day");
        file.Text("waterA.tga").Text("waterB.tga").Text("b.raw").Int(12).Int(100).Int(200).Int(orientation);
        file.Text("amb");
        for (int i = 0; i < papISLAND_LAYER_COUNT; ++i)
            file.Text("None");
        return file.bytes;
    };
    IslandBytes hugeCount;
    hugeCount.Int(0x7FFFFFF0).bytes += "xy";
    const struct {
        const char* m_Form;
        std::string m_Bytes;
        gdtFileFault m_Fault;
    } cases[] = {
        {"whole", whole, gdtFILE_SOUND},
        {"empty", "", gdtFILE_EMPTY},
        {"cut inside the first count", whole.substr(0, 2), gdtFILE_CUT_SHORT},
        {"cut inside a text", whole.substr(0, 20), gdtFILE_CUT_SHORT},
        {"cut inside the entrance", whole.substr(0, 100), gdtFILE_CUT_SHORT},
        {"cut inside the layers", whole.substr(0, 190), gdtFILE_CUT_SHORT},
        {"one byte short", whole.substr(0, whole.size() - 1), gdtFILE_CUT_SHORT},
        {"bytes after the layers", whole + "x", gdtFILE_BAD_CONTENT},
        {"garbage", std::string(300, '\xA5'), gdtFILE_BAD_CONTENT},
        {"a count no text has", hugeCount.bytes, gdtFILE_BAD_CONTENT},
        {"control bytes in a name", island("h\x01.raw", 0, "ISL"), gdtFILE_BAD_CONTENT},
        {"an orientation past 3", island("h.raw", 7, "ISL"), gdtFILE_BAD_CONTENT},
        {"no height map named", island("", 0, "ISL"), gdtFILE_BAD_CONTENT},
        {"a name ended by a zero byte", island("h.raw", 0, std::string("IS\0L", 4)), gdtFILE_SOUND},
    };
    for (const auto& c : cases) {
        papIslandFile read;
        EXPECT_EQ(read.Read(c.m_Bytes.data(), c.m_Bytes.size(), c.m_Form), c.m_Fault) << c.m_Form;
    }
}

TEST(papIslandFile, TheCommittedIslandNamesItsGroundAndEntrance)
{
    EXPECT_TRUE(papIslandFile::Check(krString("isl01")).IsSound());
    papIslandFile island;
    ASSERT_TRUE(island.Load(krString("isl01")));
    EXPECT_FALSE(island.m_HeightmapFile.IsEmpty());
    EXPECT_FALSE(island.m_BlockedFile.IsEmpty());
    EXPECT_TRUE(island.m_bHasEntrance);
    EXPECT_GE(island.m_EntranceOrientation, 0);
    EXPECT_LE(island.m_EntranceOrientation, 3);

    papIslandFile missing;
    EXPECT_FALSE(missing.Load(krString("isl99")));
    EXPECT_TRUE(missing.m_HeightmapFile.IsEmpty());
    EXPECT_FALSE(missing.m_bHasEntrance);
}

TEST(papIslandFile, ToolRebuildsTheShippedIslandFileByteForByte)
{
    namespace fs = std::filesystem;
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    if (!tools)
        GTEST_FAIL() << "TAVO_TOOLS_DIR is not set";
    const fs::path out = fs::temp_directory_path() / ("tavo_islandgen_" + std::to_string(::getpid()));
    const std::string command = (fs::path(tools) / "islandgen").string() + " " + out.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(out / "isl01" / "isl01.lnd"), read("data/design/landscape/isl01/isl01.lnd"));
    std::error_code ignored;
    fs::remove_all(out, ignored);
}

TEST(papParkApplication, EntranceRoadRunsFromTheCentreTakenTowardZero)
{
    const struct {
        std::int32_t x, y, orientation;
        std::int32_t road[4];
    } cases[] = {
        {101, 57, 1, {100, 48, 100, 108}}, {-6, 10, 0, {-12, 8, 48, 8}},  {40, 40, 2, {-12, 40, 48, 40}},
        {40, 40, 3, {40, -12, 40, 48}},    {40, 41, 7, {40, 40, 40, 40}},
    };
    for (const auto& c : cases) {
        std::int32_t road[4];
        papParkApplication::EntranceRoad(c.x, c.y, c.orientation, road);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(road[i], c.road[i]) << c.x << "," << c.y << " orientation " << c.orientation;
    }
}

TEST(papParkApplication, LevelOfDetailFollowsTheQuality)
{
    EXPECT_FLOAT_EQ(papParkApplication::LODFactor(0), 2.0f);
    EXPECT_FLOAT_EQ(papParkApplication::LODFactor(1), 1.0f);
    EXPECT_FLOAT_EQ(papParkApplication::LODFactor(2), 0.5f);
    EXPECT_FLOAT_EQ(papParkApplication::LODFactor(3), 1.0f);
    EXPECT_LT(papParkApplication::LODFactor(4), 0.0f);
}
