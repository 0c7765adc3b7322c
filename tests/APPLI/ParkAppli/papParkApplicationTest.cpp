// The park application's island file, its entrance road and its level of
// detail; the park as a whole is played through the program's play tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papIslandFile.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "DISPLAY/Src/GraphPark/gpkObjectLayer.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"

namespace {

// Island file bytes: texts as int32 count + bytes, integers little-endian.
struct IslandBytes {
    // Public, so that a test can append raw bytes behind a count that does not match them.
    std::string bytes;
    // Writes the byte count and then the bytes without a closing zero, so Text("day") adds 7
    // bytes. Like Int it returns the builder itself, which lets the calls chain in the order of
    // the file's fields.
    IslandBytes& Text(const std::string& text)
    {
        Int(static_cast<std::int32_t>(text.size()));
        bytes += text;
        return *this;
    }
    IslandBytes& Int(std::int32_t value)
    {
        // The lowest byte goes first whatever the machine's own order, so 100 becomes 64 00 00 00
        // in hex. The cast to unsigned lets a negative value shift as a plain bit pattern: -1
        // gives four FF bytes.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
        return *this;
    }
};

// A sound island file whose byte offsets the damage cases rely on. The eight texts fill bytes 0 to
// 92, the water value 93 to 96, the entrance 97 to 108 and the ambience 109 to 115; the layers
// start at 116. A text of another length here moves the places where those cases cut.
IslandBytes WholeIsland()
{
    IslandBytes file;
    file.Text("ISL_NAME").Text("ground.tga").Text("detail.tga").Text("h.raw").Text("day");
    file.Text("waterA.tga").Text("waterB.tga").Text("b.raw").Int(12).Int(100).Int(200).Int(3).Text("amb");
    // Every layer slot has to be written, even an unused one, or the file counts as cut short.
    // "None" stands for a slot without objects.
    for (int i = 0; i < papISLAND_LAYER_COUNT; ++i)
        file.Text(i == 0 ? "roads" : "None");
    return file;
}

} // namespace

TEST(papIslandFile, PathTakesTheTwoCharactersAfterThePrefix)
{
    // The first three characters are dropped whatever they are and at most two are taken after
    // them: "abc12" and "isl12" both give isl12, "isl07xyz" gives isl07. A name that is too short
    // adds what it has, so "isl1" gives isl1 and an empty name gives just isl.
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
    // Read works on bytes in memory, so the field tests need no file on disk; the last argument is
    // only a label here.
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
    // The water value 5 is complete, and so is the entrance's x of 7, but y and the orientation
    // are missing. One coordinate does not make an entrance, so the flag has to stay false.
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
    // The length 6 is given to the string on purpose: built from the literal alone it would stop
    // at the zero byte and hold only "ab", four bytes fewer than the count says.
    zero.Int(6).bytes += std::string("ab\0cde", 6);
    // The count promises 1000 bytes where two follow, so the second text has to stay empty instead
    // of holding "xy".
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
    // Builds a complete file in which only the height map name, the orientation, the display name
    // or the entrance cell differ, so a refusal can come from that one field alone. The defaults
    // 100, 200 are a cell well inside the island.
    auto island = [](const char* heightmap, std::int32_t orientation, const std::string& name, std::int32_t x = 100,
                     std::int32_t y = 200) {
        IslandBytes file;
        file.Text(name).Text("ground.tga").Text("detail.tga").Text(heightmap).Text("day");
        file.Text("waterA.tga").Text("waterB.tga").Text("b.raw").Int(12).Int(x).Int(y).Int(orientation);
        file.Text("amb");
        for (int i = 0; i < papISLAND_LAYER_COUNT; ++i)
            file.Text("None");
        return file.bytes;
    };
    // A count close to the largest int32, where adding a read position in 32 bits could overflow.
    // It is expected as bad content, unlike a believable count that the file is merely too short
    // for.
    IslandBytes hugeCount;
    hugeCount.Int(0x7FFFFFF0).bytes += "xy";
    // The cuts follow from WholeIsland's offsets. 20 bytes hold the 12 of the name, a count of 10
    // and "grou"; 100 bytes end after three of the four bytes of the entrance's x; 190 bytes end
    // one byte into the tenth layer's count, as 116 + 9 + 8 * 8 = 189. Entrance cells run from 0
    // to 1023, and Read judges that single cell only: 1023, 1023 is sound here, while Check also
    // wants room for the whole footprint.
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
        {"an entrance left of the island", island("h.raw", 0, "ISL", -1, 200), gdtFILE_BAD_CONTENT},
        {"an entrance below the island", island("h.raw", 0, "ISL", 100, 1024), gdtFILE_BAD_CONTENT},
        {"an entrance at the largest x", island("h.raw", 2, "ISL", 2147483647, -2147483647 - 1), gdtFILE_BAD_CONTENT},
        {"an entrance on the island's last cell", island("h.raw", 0, "ISL", 1023, 1023), gdtFILE_SOUND},
        {"no height map named", island("", 0, "ISL"), gdtFILE_BAD_CONTENT},
        {"a name ended by a zero byte", island("h.raw", 0, std::string("IS\0L", 4)), gdtFILE_SOUND},
    };
    for (const auto& c : cases) {
        // A fresh object for each form, so that no field read from the form before can influence
        // the result.
        papIslandFile read;
        EXPECT_EQ(read.Read(c.m_Bytes.data(), c.m_Bytes.size(), c.m_Form), c.m_Fault) << c.m_Form;
    }
}

TEST(papIslandFile, TheCommittedIslandNamesItsGroundAndEntrance)
{
    // Check reports a fault with its file, while Load fills the object and answers yes or no; the
    // committed island has to pass both.
    EXPECT_TRUE(papIslandFile::Check(krString("isl01")).IsSound());
    papIslandFile island;
    ASSERT_TRUE(island.Load(krString("isl01")));
    EXPECT_FALSE(island.m_HeightmapFile.IsEmpty());
    EXPECT_FALSE(island.m_BlockedFile.IsEmpty());
    EXPECT_TRUE(island.m_bHasEntrance);
    EXPECT_GE(island.m_EntranceOrientation, 0);
    EXPECT_LE(island.m_EntranceOrientation, 3);

    papIslandFile missing;
    // A load that fails leaves the object as constructed: no height map name and no entrance.
    EXPECT_FALSE(missing.Load(krString("isl99")));
    EXPECT_TRUE(missing.m_HeightmapFile.IsEmpty());
    EXPECT_FALSE(missing.m_bHasEntrance);
}

// The island's landscape objects: each design grows on it through its layer,
// on dry land inside the display's sector grid and clear of the plain where
// the entrance and its road stand; the designs that block (their record's
// third value) block every cell of their footprint.
TEST(papIslandFile, TheCommittedIslandGrowsItsLandscapeObjectsOffTheClearGround)
{
    papIslandFile island;
    ASSERT_TRUE(island.Load(krString("isl01")));
    const pwdDesignDataBase design(g_DesignPaths);
    ASSERT_EQ(design.m_Objects.size(), 4);
    // One grid cell per unit here, so placement coordinates index this grid directly. The height
    // map below is asked at half of them.
    const spOccupationGrid blocked(spOccupationGrid::kParkSize, spOccupationGrid::kParkSize, 1.0f,
                                   island.m_BlockedFile.GetText(), spOCC_BLOCKED);
    ASSERT_TRUE(blocked.IsLoaded());
    spParkHeightmap heights(spParkHeightmap::kParkSamples, spParkHeightmap::kParkSamples,
                            spParkHeightmap::kParkCellSize);
    ASSERT_TRUE(heights.Load(island.m_HeightmapFile.GetText()));
    // Placements per design, summed over the layers, because several layers may name the same
    // design.
    std::vector<std::size_t> grown(std::size_t(design.m_Objects.size()), 0);
    for (const krString& layer : island.m_Layers) {
        // Unused slots have no file to load and are passed over without regard to case.
        if (layer.IsEqualNoCase("None"))
            continue;
        krString name;
        gpkPlacementList placements;
        ASSERT_TRUE(gpkLoadObjectLayer(layer.GetText(), name, placements)) << layer.GetText();
        // The layer file gives its design by name, and -1 marks a name that no design carries. The
        // assertion after the search has to come before the index is used.
        int found = -1;
        for (int i = 0; i < design.m_Objects.size(); ++i)
            if (krString::EqualNoCase(design.m_Objects[i].m_Name, name))
                found = i;
        ASSERT_GE(found, 0) << layer.GetText() << " names no design: " << name.GetText();
        const pwdLandscapeObjectRecord& record = design.m_Objects[found];
        grown[std::size_t(found)] += placements.size();
        for (const gpkObjectPlacement& p : placements) {
            // 960 is the edge of the sector grid, 15 sectors of 64 cells. It is smaller than the
            // 1024 cells of the island, so a placement can be on the island and still fail here.
            ASSERT_TRUE(p.m_X >= 0.0f && p.m_Y >= 0.0f && p.m_X < 960.0f && p.m_Y < 960.0f) << p.m_X << "," << p.m_Y;
            // The height map takes half the placement's coordinates: an object at 400, 300 is
            // looked up at 200, 150. Ground at 17 or lower counts as sea.
            EXPECT_GT(heights.GetHeight(p.m_X * 0.5f, p.m_Y * 0.5f), 17.0f) << "in the sea: " << p.m_X << "," << p.m_Y;
            // The distance is measured in a straight line from the entrance's own cell, not from
            // the middle of its footprint.
            EXPECT_GT(std::hypot(p.m_X - float(island.m_EntranceX), p.m_Y - float(island.m_EntranceY)), 150.0f)
                << "on the entrance's plain: " << p.m_X << "," << p.m_Y;
            EXPECT_GT(p.m_Scale, 0.5f);
            // Only designs whose third value is 1 have to block; for the others the footprint
            // check below is left out.
            if (record.m_Values[2] != 1)
                continue;
            // The first two values are the footprint's width and depth, centred on the placement.
            // With a width of 3 at x 100 the first cell is int(98.5) = 98, and the cells 98, 99
            // and 100 must be blocked.
            const int x0 = int(p.m_X - 0.5f * float(record.m_Values[0]));
            const int y0 = int(p.m_Y - 0.5f * float(record.m_Values[1]));
            for (int y = y0; y < y0 + record.m_Values[1]; ++y)
                for (int x = x0; x < x0 + record.m_Values[0]; ++x)
                    ASSERT_EQ(spOccCode(blocked.At(x, y)), spOCC_BLOCKED)
                        << name.GetText() << " at " << p.m_X << "," << p.m_Y << " does not block " << x << "," << y;
        }
    }
    // Catches a design that no layer names, which the loop over the layers would never notice, as
    // well as one with fewer than 100 placements.
    for (int i = 0; i < design.m_Objects.size(); ++i)
        EXPECT_GE(grown[std::size_t(i)], 100u) << design.m_Objects[i].m_Name.GetText() << " hardly grows on the island";
}

// The island checked as a park opens it, on a scratch copy of the island's
// files, the ground's pictures and the buildings' designs (the check reads
// them from the working folder, as the game does).
class papIslandCheckTest : public ::testing::Test {
protected:
    // Remembers the working folder before leaving it, clears what an earlier run with the same
    // process id may have left, and copies the three folders. The working folder changes last, and
    // from then on the relative paths of the tests and of Check lead into the copy.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_Home = fs::current_path();
        m_Dir = fs::temp_directory_path() / ("tavo_island_check_" + std::to_string(getpid()));
        fs::remove_all(m_Dir);
        for (const char* folder :
             {"data/design/buildings", "data/design/landscape/isl01", "data/graphics/textures/landscape"}) {
            fs::create_directories(m_Dir / folder);
            fs::copy(m_Home / folder, m_Dir / folder, fs::copy_options::recursive);
        }
        fs::current_path(m_Dir);
    }
    // Goes home before deleting, because the working folder is the one to be removed and later
    // tests read their data from the old one. The error codes keep a failed cleanup from throwing.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::current_path(m_Home, ec);
        std::filesystem::remove_all(m_Dir, ec);
    }
    // Reads in binary mode so that no byte is translated. The path is relative and so means the
    // scratch copy once SetUp has run.
    static std::string ReadScratch(const char* file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteScratch(const char* file, const std::string& bytes)
    {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the next Check reads them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The island file with its entrance fields replaced.
    static std::string WithEntrance(std::string bytes, std::int32_t x, std::int32_t y, std::int32_t orientation)
    {
        // The texts vary in length, so the entrance is found by walking over eight counts and
        // their bytes. On WholeIsland's bytes the walk would stop at 93, and the water value takes
        // it to 97. The bytes passed in must be a whole island file.
        std::size_t at = 0;
        for (int text = 0; text < 8; ++text) {
            std::uint32_t count = 0;
            // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended
            // and setting the higher bits of the count.
            for (int i = 0; i < 4; ++i)
                count |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
            at += 4 + count;
        }
        at += 4; // the water value
        for (const std::int32_t value : {x, y, orientation}) {
            // The three values are overwritten in place, four bytes each, so the ambience and the
            // layers behind them keep their positions.
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
            at += 4;
        }
        return bytes;
    }

    std::filesystem::path m_Home;
    std::filesystem::path m_Dir;
};

// The entrance (6 cells wide, 3 deep, turned for orientations 1 and 3)
// stands whole on the island or the island file is refused, though every
// field of the file reads well; a ground picture that does not decode is
// refused as well. Each damaged file is named by its path on disk.
TEST_F(papIslandCheckTest, AnEntranceOffTheIslandOrAGroundPictureThatDoesNotDecodeIsRefusedByName)
{
    constexpr const char* kIsland = "data/design/landscape/isl01/isl01.lnd";
    const std::string island = ReadScratch(kIsland);
    ASSERT_TRUE(papIslandFile::Check(krString("isl01")).IsSound());
    // Pairs on both sides of the limit of 1024 cells. Unturned, x 1018 + 6 = 1024 fits and 1019
    // does not, and y 1021 + 3 = 1024 fits and 1022 does not. For orientations 1 and 3 the 3 and
    // the 6 change places, so x may reach 1021 and y 1018.
    const struct {
        std::int32_t x, y, orientation;
        bool fits;
    } entrances[] = {
        {1018, 512, 0, true}, {1019, 512, 0, false}, {480, 1021, 0, true},       {480, 1022, 0, false},
        {1021, 512, 1, true}, {1022, 512, 1, false}, {480, 1018, 3, true},       {480, 1019, 3, false},
        {0, 0, 2, true},      {-1, 0, 2, false},     {100000, 100000, 0, false},
    };
    for (const auto& e : entrances) {
        SCOPED_TRACE(std::to_string(e.x) + ", " + std::to_string(e.y) + " turned " + std::to_string(e.orientation));
        WriteScratch(kIsland, WithEntrance(island, e.x, e.y, e.orientation));
        const gdtFileProblem problem = papIslandFile::Check(krString("isl01"));
        EXPECT_EQ(problem.m_Fault, e.fits ? gdtFILE_SOUND : gdtFILE_BAD_CONTENT);
        if (!e.fits) {
            EXPECT_STREQ(problem.m_File.GetText(), kIsland);
        }
    }
    // The sound island file has to be back first, or its last bad entrance could be reported in
    // place of the picture's fault.
    WriteScratch(kIsland, island);

    for (const char* picture :
         {"data/graphics/textures/landscape/isl01_ground.tga", "data/graphics/textures/landscape/detail.tga"}) {
        SCOPED_TRACE(picture);
        const std::string good = ReadScratch(picture);
        // Two kinds of damage: a picture cut after 1000 bytes, and one of the right size whose
        // content is no picture.
        for (const std::string& damaged : {good.substr(0, 1000), std::string(good.size(), '\xA5')}) {
            WriteScratch(picture, damaged);
            const gdtFileProblem problem = papIslandFile::Check(krString("isl01"));
            EXPECT_EQ(problem.m_Fault, gdtFILE_BAD_CONTENT);
            EXPECT_STREQ(problem.m_File.GetText(), picture);
        }
        // Restored so that the next picture is judged alone and the missing grid below is the only
        // fault left.
        WriteScratch(picture, good);
    }

    // A missing grid is named as on disk too, not by the island file's
    // Windows path.
    std::filesystem::remove("data/design/landscape/isl01/isl01_height.raw");
    const gdtFileProblem missing = papIslandFile::Check(krString("isl01"));
    EXPECT_EQ(missing.m_Fault, gdtFILE_MISSING);
    EXPECT_STREQ(missing.m_File.GetText(), "data/design/landscape/isl01/isl01_height.raw");
}

TEST(papIslandFile, ToolRebuildsTheShippedIslandFileByteForByte)
{
    namespace fs = std::filesystem;
    // The folder of the built tools comes from the environment; without it the test fails instead
    // of passing unrun.
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    if (!tools)
        GTEST_FAIL() << "TAVO_TOOLS_DIR is not set";
    // The process id keeps test runs at the same time out of each other's output.
    const fs::path out = fs::temp_directory_path() / ("tavo_islandgen_" + std::to_string(::getpid()));
    const std::string command = (fs::path(tools) / "islandgen").string() + " " + out.string() + " > /dev/null";
    // The tool has to finish with status 0 before its output is compared.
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
    // The expected roads follow from rounding x and y toward zero to a multiple of 4 and running 8
    // to one side and 52 to the other. For -6, 10 that is -4, 8, so x runs from -12 to 48;
    // rounding down to -8 would give -16 to 44. Orientations 0 and 2 run along x, 1 and 3 along y,
    // with 2 and 3 the mirror of 0 and 1. Any other orientation, here 7, gives a road of no
    // length.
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
    // The factor halves from quality 0 to 2, but 3 goes back to the 1.0 of quality 1, so the row
    // is not monotonic. Past 3 the answer is negative, which no valid quality gives.
    EXPECT_FLOAT_EQ(papParkApplication::LODFactor(0), 2.0f);
    EXPECT_FLOAT_EQ(papParkApplication::LODFactor(1), 1.0f);
    EXPECT_FLOAT_EQ(papParkApplication::LODFactor(2), 0.5f);
    EXPECT_FLOAT_EQ(papParkApplication::LODFactor(3), 1.0f);
    EXPECT_LT(papParkApplication::LODFactor(4), 0.0f);
}
