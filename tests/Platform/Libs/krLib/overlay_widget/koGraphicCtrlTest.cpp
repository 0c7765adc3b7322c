/*
 * Checks how graphic records are read from ini files and found by name, and how a frame number
 * becomes a rectangle in a texture, of which a percentage then takes a part. The geometry tests
 * call static functions on values filled in by hand, while the loading tests run on the engine
 * fixture with a fresh control. Further tests cover the font cache, the shipped ini files and the
 * committed textures. Data paths are relative, so the tests depend on the working directory, and
 * the texture test also needs a tools directory from the environment.
 */
#include "overlay_widget/koGraphicCtrl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "koWidgetTestSupport.h"
#include "graph/kgFontDx8.h"
#include "overlay_widget/koFontCtrl.h"

namespace {

using kowtest::Fixture;

class koGraphicCtrlTest : public EngineTest {
protected:
    // As a member of the derived fixture it is built after the EngineTest base and destroyed
    // before it.
    koGraphicCtrl m_Graphics;
};

TEST_F(koGraphicCtrlTest, GraphicsFileWithDefaultsIncludesAndSkipLists)
{
    ASSERT_TRUE(m_Graphics.Load(Fixture("TestGraphicDB.ini").c_str()));
    // Main file's sections in order, then the included file's.
    EXPECT_EQ(m_Graphics.GetGraphicCount(), 6);
    EXPECT_EQ(m_Graphics.FindGraphic("BUTTON_PLAIN"), 0);
    EXPECT_EQ(m_Graphics.FindGraphic("button_plain"), 0); // names ignore case
    EXPECT_EQ(m_Graphics.FindGraphic("GAUGE"), 4);
    EXPECT_EQ(m_Graphics.FindGraphic("NOT_THERE"), -1);
    // Declared again in the included file: the later record wins.
    EXPECT_EQ(m_Graphics.FindGraphic("REDECLARED"), 5);
    EXPECT_EQ(m_Graphics.GetGraphic(5)->m_X, 2);

    const koGraphicRecord* plain = m_Graphics.GetGraphic(0);
    EXPECT_STREQ(plain->m_FileName.GetText(), "data/overlay/widget_buttons.tga"); // from #DEFAULT
    EXPECT_EQ(plain->m_NbObjects, 8);
    EXPECT_FALSE(m_Graphics.IsFrameShown(0, 1));
    // The skip mask has 32 bits and the frame number wraps around in it, so frame 35 reads bit 3.
    EXPECT_FALSE(m_Graphics.IsFrameShown(0, 35)); // 35 mod 32
    EXPECT_TRUE(m_Graphics.IsFrameShown(0, 5));

    // A section without keys: 1 x 1 at (0, 0), one frame; the file from
    // #DEFAULT (the key's own default is "NULL").
    const koGraphicRecord* empty = m_Graphics.GetGraphic(m_Graphics.FindGraphic("EMPTY"));
    EXPECT_EQ(empty->m_X, 0);
    EXPECT_EQ(empty->m_Width, 1);
    EXPECT_EQ(empty->m_Height, 1);
    EXPECT_EQ(empty->m_NbObjects, 1);
    EXPECT_EQ(empty->m_SkipMask, 0u);
    EXPECT_TRUE(m_Graphics.GetGraphic(4)->m_Texture.IsEmpty()); // nothing loaded yet
}

TEST_F(koGraphicCtrlTest, UnreadableFileIsToldAndKeepsTheRecords)
{
    // A good file goes first, so that the two records still counted below prove the failed load
    // did not empty the list.
    ASSERT_TRUE(m_Graphics.Load(Fixture("TestGraphicExtra.ini").c_str()));
    krTestReportCapture reports({krERR_WARNING});
    EXPECT_FALSE(m_Graphics.Load("tests/no/such/graphics.ini"));
    ASSERT_EQ(reports.Count(krERR_WARNING), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "koGraphicCtrl::Load () : Cannot load file : tests/no/such/graphics.ini");
    EXPECT_EQ(m_Graphics.GetGraphicCount(), 2);
    // With two records the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(m_Graphics.GetGraphic(2), nullptr);
    EXPECT_EQ(m_Graphics.GetGraphic(-1), nullptr);
}

TEST(koGraphicCtrlFrames, FramesFillTheTextureRowByRow)
{
    koGraphicRecord r;
    r.m_X = 10;
    r.m_Y = 20;
    r.m_Width = 32;
    r.m_Height = 32;
    // The first row starts at the record's x, so frames 0 to 2 lie at 10, 42 and 74. Frame 3 would
    // run from 106 to 138, past 128, so it wraps to x 0, not 10, and y 20 + 32 = 52. With frame 1
    // skipped, frames 2 and 3 move back one cell to 42 and 74.
    const struct {
        std::uint32_t skip;
        int frame;
        float x, y;
    } cases[] = {
        {0, 0, 10, 20},       {0, 1, 42, 20},       {0, 2, 74, 20},
        {0, 3, 0, 52},        {0, 4, 32, 52},       {1u << 1, 1, 42, 20}, // a skipped frame shares the next one's cell
        {1u << 1, 2, 42, 20}, {1u << 1, 3, 74, 20},
    };
    for (const auto& c : cases) {
        r.m_SkipMask = c.skip;
        const koGraphicRect f = koGraphicCtrl::ComputeFrameRect(r, c.frame, 128);
        EXPECT_FLOAT_EQ(f.x, c.x) << "frame " << c.frame << " skip " << c.skip;
        EXPECT_FLOAT_EQ(f.y, c.y) << "frame " << c.frame << " skip " << c.skip;
        EXPECT_FLOAT_EQ(f.width, 32);
    }
}

TEST(koGraphicCtrlFrames, PartsAnchorBySignOfThePercentage)
{
    const koGraphicRect frame{0, 0, 64, 16};
    const koGraphicRect dest{100, 50, 200, 40};
    koGraphicRect s, t;
    // Zero per cent on either axis leaves nothing to draw, which the function tells by returning
    // false.
    EXPECT_FALSE(koGraphicCtrl::ComputePart(frame, dest, 0, 100, s, t));
    EXPECT_FALSE(koGraphicCtrl::ComputePart(frame, dest, 100, 0, s, t));
    // A negative percentage keeps the far end. Half of 64 is 32, taken from x 64 - 32 = 32, and on
    // the destination half of 200 starts at 100 + 200 - 100 = 200.
    ASSERT_TRUE(koGraphicCtrl::ComputePart(frame, dest, -50, 100, s, t));
    EXPECT_FLOAT_EQ(s.x, 32);
    EXPECT_FLOAT_EQ(s.width, 32);
    EXPECT_FLOAT_EQ(t.x, 200);
    EXPECT_FLOAT_EQ(t.width, 100);
    EXPECT_FLOAT_EQ(t.height, 40);
    ASSERT_TRUE(koGraphicCtrl::ComputePart(frame, dest, 100, -40, s, t)); // vertical gauge at 40 %
    EXPECT_FLOAT_EQ(s.y, 9);                                              // 16 - 6.4, cut to 9
    EXPECT_FLOAT_EQ(s.height, 6.4f);
    EXPECT_FLOAT_EQ(t.y, 50 + 24);
    EXPECT_FLOAT_EQ(t.height, 16);
}

TEST_F(koGraphicCtrlTest, FontIsLoadedOncePerName)
{
    koFontCtrl fonts;
    const int a = fonts.GetFont("data/fonte/Font.fnt", 256);
    // The lookup ignores case, so a second spelling of the name gives the same index and loads
    // nothing new.
    EXPECT_EQ(fonts.GetFont("DATA/FONTE/FONT.FNT", 256), a);
    EXPECT_EQ(fonts.GetFontCount(), 1);
    ASSERT_NE(fonts.GetFontByIndex(a), nullptr);
    EXPECT_GT(fonts.GetFontByIndex(a)->GetGlyphCount(), 0);
    // A file that cannot be read still gives a font, without glyphs.
    krTestReportCapture quiet({krERR_WARNING, krERR_FAILED, krErrKind(0x80000020u)});
    // The unreadable file still takes a slot, so the caller gets a usable index and an empty font
    // instead of an error.
    const int b = fonts.GetFont("tests/no/such/font.fnt", 256);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(fonts.GetFontByIndex(b)->GetGlyphCount(), 0);
    EXPECT_EQ(fonts.GetFontByIndex(9), nullptr);
}

TEST_F(koGraphicCtrlTest, ShippedGraphicsFilesDeclareTheButtonFramesAndGauge)
{
    // These paths are spelt with backslashes and a capital DATA, so the loader has to cope with
    // both.
    for (const char* path : {"DATA\\overlay\\MenuGraphicDB.ini", "DATA\\overlay\\ParkGraphicDB.ini"}) {
        koGraphicCtrl graphics;
        ASSERT_TRUE(graphics.Load(path)) << path;
        const koGraphicRecord* button = graphics.GetGraphic(graphics.FindGraphic("BUTTON"));
        ASSERT_NE(button, nullptr) << path;
        EXPECT_FALSE(graphics.IsFrameShown(graphics.FindGraphic("BUTTON"), 3));
        // Frame 7 lands in the second row of the 128-texel texture.
        const koGraphicRect f = koGraphicCtrl::ComputeFrameRect(*button, 7, 128);
        // A skipped frame takes no cell, so a change to the skip list in the ini file can move
        // frame 7 and break these numbers.
        EXPECT_FLOAT_EQ(f.x, 32);
        EXPECT_FLOAT_EQ(f.y, 16);
        EXPECT_GE(graphics.FindGraphic("GAUGE"), 0) << path;
    }
}

TEST(WidgetTextures, GeneratorRebuildsTheCommittedFilesByteForByte)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    // The process id in the name keeps test runs going on at the same time out of each other's
    // output.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("widget_textures_" + std::to_string(::getpid()));
    // The quotes keep paths with spaces in one piece when the shell splits the command.
    const std::string command = std::string("\"") + tools + "/texgen\" --widgets \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    for (const char* name : {"widget_buttons.tga", "widget_gauge.tga"}) {
        const auto committed = bytes(std::filesystem::path("data/overlay") / name);
        // A file that cannot be opened reads as empty, so without this check two missing files
        // would compare as equal.
        EXPECT_FALSE(committed.empty()) << name;
        EXPECT_EQ(bytes(out / name), committed) << name;
    }
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up does not fail the test.
    std::filesystem::remove_all(out, ec);
}

} // namespace
