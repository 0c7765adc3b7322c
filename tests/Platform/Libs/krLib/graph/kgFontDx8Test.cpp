// Bitmap fonts: the font file (loading, its errors, the generator's output),
// measuring, and on the port's Direct3D the glyph cells of the font
// textures, their reuse, and the text cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unistd.h>
#include <sys/wait.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgEngineDx8.h"
#include "kgFrameTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A font file built by the test: glyphs of w x 10 pixels side by side in a
// picture of 10 rows, cells of 16 x 16 unless given.
struct FontFile {
    std::int32_t version = 1;
    std::int32_t native = 10;
    std::int32_t lineHeight = 12;
    std::int32_t cellWidth = 16;
    std::int32_t cellHeight = 16;
    std::vector<std::uint16_t> codes;
    std::vector<std::array<std::uint16_t, 4>> boxes;
    std::int32_t countOverride = -1;
    std::size_t cut = 0; // bytes removed from the end

    void Add(std::uint16_t code, std::uint16_t width)
    {
        const std::uint16_t left = boxes.empty() ? 0 : boxes.back()[2];
        codes.push_back(code);
        boxes.push_back({left, 0, std::uint16_t(left + width), 10});
    }
    std::string Bytes() const
    {
        std::string out;
        auto i32 = [&](std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
        const std::int32_t width = boxes.empty() ? 1 : boxes.back()[2];
        i32(version);
        i32(width);
        i32(10);
        i32(native);
        i32(lineHeight);
        i32(cellWidth);
        i32(cellHeight);
        i32(countOverride >= 0 ? countOverride : std::int32_t(codes.size()));
        for (std::uint16_t c : codes)
            u16(c);
        i32(std::int32_t(boxes.size()));
        for (const auto& b : boxes)
            for (std::uint16_t v : b)
                u16(v);
        for (std::int32_t i = 0; i < width * 10; ++i)
            u16(0xFFFF);
        out.resize(out.size() - cut);
        return out;
    }
};

class kgFontFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_Dir = fs::temp_directory_path() / ("kgFontFileTest" + std::to_string(::getpid())); }
    void TearDown() override { fs::remove_all(m_Dir); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(m_Dir);
        const fs::path path = m_Dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path m_Dir;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST_F(kgFontFileTest, TheEnginesFontLoadsAndMeasures)
{
    kgFontDx8 font("Tahoma", 256, 1, 3);
    ASSERT_TRUE(font.LoadFile("Data/Fonte/Font.fnt")); // the name the library start-up uses
    EXPECT_GE(font.GetGlyphCount(), 95 + 96);
    EXPECT_EQ(font.GetNativeSize(), 14);
    EXPECT_EQ(font.GetLineHeight(0), 14);
    EXPECT_EQ(font.GetLineHeight(28), 28);
    EXPECT_EQ(font.GetCellsPerTexture(), 256u);
    const kgFontGlyph* a = font.FindGlyph('A');
    const kgFontGlyph* b = font.FindGlyph('B');
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->m_pTexture, nullptr); // no pixels read yet
    const int wa = a->m_Right - a->m_Left, wb = b->m_Right - b->m_Left;
    ASSERT_NE(font.FindGlyph(0xE9), nullptr); // Latin-1 letters are there

    struct Case {
        const char16_t* text;
        std::int32_t size;
        std::int32_t count;
        std::int32_t width;
        std::int32_t height;
    } cases[] = {
        {u"AB\nA", 0, -1, wa + wb, 32},     {u"A\r\nB", 0, -1, std::max(wa, wb), 48}, // CR then LF: two lines
        {u"AB", 28, -1, 2 * (wa + wb), 16},                                           // the height does not scale
        {u"ABAB", 0, 2, wa + wb, 16},       {u"\tA", 0, -1, wa, 16},
    };
    for (const Case& c : cases) {
        std::int32_t w = -1, h = -1;
        EXPECT_EQ(font.MeasureText(c.text, c.size, c.count, &w, &h), 0u);
        EXPECT_EQ(w, c.width) << int(c.text[0]);
        EXPECT_EQ(h, c.height) << int(c.text[0]);
    }
    std::int32_t w = 0, h = 0;
    font.GetTextExtent(u"BAB", 0, 1, 0, w, h);
    EXPECT_EQ(w, wa + wb);
    EXPECT_EQ(font.MeasureText(nullptr, 0, -1, &w, &h), 0x80004005u);
    EXPECT_EQ(font.MeasureText(u"A", 0, -1, nullptr, &h), 0x80004005u);
}

TEST_F(kgFontFileTest, BadFilesAreReportedAndLeaveTheFontAsItWas)
{
    krTestReportCapture reports({kgERR_FONT_OPEN, krERR_ASSERT_SILENT});
    FontFile good;
    good.Add('a', 5);
    good.Add('b', 7);
    FontFile wrongVersion = good;
    wrongVersion.version = 2;
    FontFile oversized = good;
    oversized.countOverride = 100000;
    FontFile truncated = good;
    truncated.cut = 30;
    FontFile noCell = good;
    noCell.cellHeight = 0;
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } bad[] = {
        {"v2.fnt", wrongVersion.Bytes(), "Incorrect font version, ("},
        {"big.fnt", oversized.Bytes(), "truncated or its sizes are wrong"},
        {"short.fnt", truncated.Bytes(), "truncated or its sizes are wrong"},
        {"header.fnt", good.Bytes().substr(0, 20), "Truncated font header"},
        {"nocell.fnt", noCell.Bytes(), "empty cell"},
    };
    kgFontDx8 font("NoName", 256, 0, 3);
    for (const auto& b : bad) {
        reports.Clear();
        EXPECT_FALSE(font.LoadFile(Write(b.name, b.bytes).c_str())) << b.name;
        EXPECT_EQ(font.GetGlyphCount(), 0) << b.name;
        ASSERT_EQ(reports.Reports().size(), 1u) << b.name;
        EXPECT_NE(reports.Reports()[0].text.find(b.message), std::string::npos) << reports.Reports()[0].text;
    }
    reports.Clear();
    EXPECT_FALSE(font.LoadFile((m_Dir / "missing.fnt").string().c_str()));
    EXPECT_EQ(reports.Reports()[0].text.rfind("can't open file ", 0), 0u);

    // A value listed twice: reported, the later box wins. A box wider than a
    // cell is cut to the cell.
    FontFile twice;
    twice.Add('a', 5);
    twice.Add('a', 7);
    twice.Add('w', 20);
    reports.Clear();
    ASSERT_TRUE(font.LoadFile(Write("twice.fnt", twice.Bytes()).c_str()));
    EXPECT_EQ(reports.Count(krERR_ASSERT_SILENT), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "kgFontDx8::LoadFile(): Unicode value 97 already loaded");
    EXPECT_EQ(font.FindGlyph('a')->m_Left, 5);
    EXPECT_EQ(font.FindGlyph('a')->m_Right, 12);
    EXPECT_EQ(font.FindGlyph('w')->m_Right - font.FindGlyph('w')->m_Left, 16);
}

TEST_F(kgFontFileTest, TheGeneratorRebuildsTheFontByteForByte)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    if (!tools)
        GTEST_FAIL() << "TAVO_TOOLS_DIR is not set";
    fs::create_directories(m_Dir);
    const fs::path out = m_Dir / "Font.fnt";
    const std::string command = std::string("\"") + tools + "/fontgen\" \"" + out.string() + "\"";
    const int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_FAIL() << "fontgen was built without FreeType";
    ASSERT_EQ(status, 0) << command;
    EXPECT_TRUE(ReadAll(out) == ReadAll("data/fonte/Font.fnt"));
}

namespace {

class kgFontDrawTest : public kgFrameTest {};

std::int64_t g_Now = 0;
std::int64_t Step() { return g_Now; }

} // namespace

TEST_F(kgFontDrawTest, GlyphsFillCellsThenTexturesThenReuseOldCells)
{
    // Textures of 64 x 64 texels: 16 cells of 16 x 16; at most 2 textures.
    kgFontDx8 font("NoName", 64, 0, 2);
    ASSERT_TRUE(font.LoadFile("data/fonte/Font.fnt"));
    kgFontDx8::SetTimeSource(&Step);
    g_Now = 100;
    Begin();
    std::string first16, next16;
    for (char c = 'A'; c < 'A' + 16; ++c)
        first16 += c;
    for (char c = 'a'; c < 'a' + 16; ++c)
        next16 += c;
    font.DrawText(0, 0, 0.5f, kgColor(255, 255, 255), first16.c_str());
    EXPECT_EQ(font.GetTextureCount(), 1);
    EXPECT_EQ(font.FindGlyph('P')->m_CellX, 48);
    EXPECT_EQ(font.FindGlyph('P')->m_CellY, 48);
    font.DrawText(0, 20, 0.5f, kgColor(255, 255, 255), "Q");
    EXPECT_EQ(font.GetTextureCount(), 2);
    EXPECT_EQ(font.GetTextureIndex(font.FindGlyph('Q')->m_pTexture), 1);
    EXPECT_EQ(font.FindGlyph('Q')->m_CellX, 0);
    EXPECT_EQ(font.FindGlyph('Q')->m_CellY, 0);
    // The first texture's glyphs drawn together go as one call: the 16
    // glyphs above were one draw call, 'Q' another.
    EXPECT_EQ(Calls().GetCurrentIndex(), 2u);
    End();

    g_Now = 3000;
    Begin();
    font.DrawText(0, 0, 0.5f, kgColor(255, 255, 255), next16.substr(0, 15).c_str()); // fills the second texture
    EXPECT_EQ(font.GetTextureCount(), 2);
    g_Now = 5200; // 'A'..'P' unused for 5100 ms, 'Q' and the others for less
    font.DrawText(0, 0, 0.5f, kgColor(255, 255, 255), "R");
    const kgFontGlyph* r = font.FindGlyph('R');
    ASSERT_NE(r->m_pTexture, nullptr);
    EXPECT_EQ(font.GetTextureIndex(r->m_pTexture), 0);
    EXPECT_EQ(r->m_CellX, 0); // the cell of 'A'
    EXPECT_EQ(r->m_CellY, 0);
    EXPECT_EQ(font.FindGlyph('A')->m_pTexture, nullptr);
    // 'A' comes back in another old cell (that of 'B').
    font.DrawText(0, 0, 0.5f, kgColor(255, 255, 255), "A");
    EXPECT_EQ(font.FindGlyph('A')->m_CellX, 16);
    EXPECT_EQ(font.FindGlyph('B')->m_pTexture, nullptr);

    // A character no file lists draws nothing and takes no cell.
    font.DrawText(0, 0, 0.5f, kgColor(255, 255, 255), "\x01\x7f");
    End();
    kgFontDx8::SetTimeSource(&ReadClock);
}

TEST_F(kgFontDrawTest, TheTextCacheKeepsOneLinePerFontColourSizeAndText)
{
    kgFontCtrl& cache = *m_pEngine->GetFontCtrl();
    kgFontDx8 other("NoName", 256, 0, 3);
    ASSERT_TRUE(other.LoadFile("data/fonte/Font.fnt"));
    Begin();
    const kgColor white(255, 255, 255);
    Font().DrawTextW(2, 40, 0.5f, white, u"H", 0);
    Font().DrawTextW(2, 40, 0.5f, white, u"H", 0);
    EXPECT_EQ(cache.GetUsedLineCount(), 1);
    Font().DrawTextW(2, 2, 0.5f, white, u"h", 0);
    EXPECT_EQ(cache.GetUsedLineCount(), 2);
    Font().DrawTextW(2, 2, 0.5f, kgColor(255, 0, 0), u"h", 0);
    EXPECT_EQ(cache.GetUsedLineCount(), 3);
    other.DrawTextW(2, 2, 0.5f, white, u"h", 0); // another font never shares a line
    EXPECT_EQ(cache.GetUsedLineCount(), 4);
    // Wider than a line (1024 texels): drawn glyph by glyph, never cached.
    std::u16string wide(120, u'W');
    std::int32_t w = 0, h = 0;
    Font().MeasureText(wide.c_str(), 0, -1, &w, &h);
    ASSERT_GT(w, 1024);
    Font().DrawTextW(0, 0, 0.5f, white, wide.c_str(), 0);
    EXPECT_EQ(cache.GetUsedLineCount(), 4);
    End();

    // The cached "H" lies where its glyphs would: near-white strokes.
    int full = 0;
    const kgFontGlyph* glyph = Font().FindGlyph('H');
    for (int y = 0; y < glyph->m_Bottom - glyph->m_Top; ++y)
        for (int x = 0; x < glyph->m_Right - glyph->m_Left; ++x) {
            const std::uint32_t p = Pixel(2 + x, 40 + y);
            full += p != 0xFFFFFFFFu && Near(p, 0xF4F4F4, 12);
        }
    EXPECT_GT(full, 5);

    // A font that goes away takes its lines with it.
    {
        kgFontDx8 temporary("NoName", 256, 0, 3);
        temporary.LoadFile("data/fonte/Font.fnt");
        Begin();
        temporary.DrawTextW(0, 0, 0.5f, white, u"x", 0);
        End();
        EXPECT_EQ(cache.GetUsedLineCount(), 5);
    }
    EXPECT_EQ(cache.GetUsedLineCount(), 4);

    // A smaller line size rebuilds the list with free lines.
    cache.SetCacheSize(512, 16);
    EXPECT_EQ(cache.GetUsedLineCount(), 0);
    EXPECT_EQ(cache.GetCacheWidth(), 512);
}

// A text rendered into a texture holds every glyph's texels from its cell,
// coloured, whether the glyph was loaded before, is loaded by the text
// itself or comes from the font's second texture; texels past the text keep
// what the target held.
TEST_F(kgFontDrawTest, RenderedTextHoldsEveryGlyphFromItsCell)
{
    // Textures of 64 x 64 texels: 16 cells each, at most 2 textures.
    kgFontDx8 font("NoName", 64, 0, 2);
    ASSERT_TRUE(font.LoadFile("data/fonte/Font.fnt"));
    Begin();
    font.DrawText(0, 0, 0.5f, kgColor(255, 255, 255), "AB");
    End();

    kgTextureID target;
    ASSERT_TRUE(target.CreateDynamic(1024, 32, kgCOLOR_A8R8G8B8, 1));
    kgImageClass view;
    ASSERT_TRUE(target.Lock(0, view));
    for (std::uint32_t y = 0; y < view.GetHeight(); ++y)
        std::fill_n(reinterpret_cast<std::uint32_t*>(view.GetRow(y)), view.GetWidth(), 0x11223344u);
    target.Unlock();

    // 22 different glyphs: 'A' and 'B' loaded, the rest loaded on the way,
    // the last six into the second texture, 'A' again at the end.
    const std::u16string text = u"AxByCzDEFGHIJKLMNOPQRSA";
    font.RenderToTexture(0.0f, 0.0f, kgColor(200, 100, 50), text.c_str(), target, 0);
    EXPECT_EQ(font.GetTextureCount(), 2);

    ASSERT_TRUE(target.Lock(0, view));
    std::vector<std::uint32_t> texels(std::size_t(view.GetWidth()) * view.GetHeight());
    for (std::uint32_t y = 0; y < view.GetHeight(); ++y)
        std::memcpy(&texels[std::size_t(y) * view.GetWidth()], view.GetRow(y), std::size_t(view.GetWidth()) * 4);
    const std::uint32_t width = view.GetWidth();
    target.Unlock();

    std::uint32_t x = 0;
    for (char16_t c : text) {
        SCOPED_TRACE(static_cast<char>(c));
        const kgFontGlyph* glyph = font.FindGlyph(c);
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(glyph->m_pTexture, nullptr);
        kgImageClass cells;
        ASSERT_TRUE(glyph->m_pTexture->m_Texture.Lock(0, cells));
        int inked = 0, wrong = 0;
        for (int row = 0; row < glyph->m_Bottom - glyph->m_Top; ++row)
            for (int col = 0; col < glyph->m_Right - glyph->m_Left; ++col) {
                const std::uint16_t s =
                    reinterpret_cast<const std::uint16_t*>(cells.GetRow(glyph->m_CellY + row))[glyph->m_CellX + col];
                const std::uint32_t expected = (std::uint32_t(s & 0xF000u) << 16) | ((s & 0x0FFFu) ? 0xC86432u : 0u);
                inked += (s & 0x0FFFu) != 0;
                wrong += texels[std::size_t(row) * width + x + col] != expected;
            }
        glyph->m_pTexture->m_Texture.Unlock();
        EXPECT_GT(inked, 0); // the glyph's pixels reached its cell
        EXPECT_EQ(wrong, 0);
        x += std::uint32_t(glyph->m_Right - glyph->m_Left);
    }
    EXPECT_EQ(texels[x], 0x11223344u);
    EXPECT_EQ(texels[std::size_t(31) * width + 1023], 0x11223344u);
}
