// fontgen: writes the engine's bitmap font file from a TrueType font.
//
//   fontgen [output.fnt] [font.ttf] [pixel-size]
//
// defaults: data/fonte/Font.fnt (run from the repository root),
// /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf (Debian's
// fonts-dejavu-core, freely licensed) and 11 pixels to the em: a 14-pixel
// line, the size the interfaces draw their labels at, is then the font's own
// size, drawn 1:1 (capitals 9 pixels high, small letters 7), and the
// condensed face keeps the labels narrow enough for the park's buttons.
//
// The font file holds, little-endian: version 1, the glyph picture's width
// and height, the native size, the line height, the cell width and height,
// the count and Unicode values of the glyphs, the count and boxes (left, top,
// right, bottom; right and bottom exclusive) of the glyphs, and the glyph
// picture itself, top row first, one A4R4G4B4 word per pixel.
//
// Every glyph gets a box as wide as its advance and as high as the line, with
// the baseline at a fixed row, so that drawing boxes side by side sets text.
// Boxes lie in a grid of 16 x 16-pixel slots, 16 slots to a picture row; a
// box is never wider or higher than one cell. A pixel's alpha nibble is the
// glyph's coverage, its colour white wherever there is coverage, 0 elsewhere.
//
// FreeType renders the glyphs (hinted, anti-aliased); for one FreeType
// version and one font file the output is the same byte for byte, and a test
// rebuilds it and compares.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../ToolArgs.h"
#include "../ToolFile.h"

#if __has_include(<ft2build.h>)
#include <ft2build.h>
#include FT_FREETYPE_H

#define FONTGEN_HAS_FREETYPE 1
#else
#define FONTGEN_HAS_FREETYPE 0
#endif

namespace {

[[maybe_unused]] constexpr int kExitNoRasteriser = 3; // only without FreeType

#if FONTGEN_HAS_FREETYPE
constexpr int kVersion = 1;
constexpr int kCell = 16;        // cell width and height, pixels
constexpr int kSlotsPerRow = 16; // glyph slots per picture row
constexpr int kNativeSize = 14;  // the text size drawn 1:1: one line
constexpr int kLineHeight = 14;

// The characters of the font: printable ASCII, Latin-1 and the few others a
// French text needs (oe ligatures, typographic quotes, ellipsis, euro).
std::vector<std::uint16_t> CharacterSet()
{
    std::vector<std::uint16_t> set;
    for (int c = 32; c <= 126; ++c)
        set.push_back(static_cast<std::uint16_t>(c));
    for (int c = 160; c <= 255; ++c)
        set.push_back(static_cast<std::uint16_t>(c));
    for (int c : {0x152, 0x153, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x20AC})
        set.push_back(static_cast<std::uint16_t>(c));
    return set;
}

void Put32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

struct Box {
    std::uint16_t left, top, right, bottom;
};

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    return ToolWriteFile(path, bytes.data(), bytes.size());
}

// Draws the rendered glyph into its slot of the picture (4-bit coverage as
// alpha over white), cut to the line and to its advance; returns the
// advance, 1 to a cell wide.
int DrawGlyph(const FT_GlyphSlot g, int baseline, std::vector<std::uint16_t>& picture, int width, int slotX, int slotY)
{
    int advance = static_cast<int>((g->advance.x + 32) >> 6);
    if (advance > kCell)
        advance = kCell;
    if (advance < 1)
        advance = 1;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y) {
        const int py = baseline - g->bitmap_top + static_cast<int>(y);
        if (py < 0 || py >= kLineHeight)
            continue;
        for (unsigned x = 0; x < bm.width; ++x) {
            const int px = g->bitmap_left + static_cast<int>(x);
            if (px < 0 || px >= advance)
                continue;
            const unsigned coverage = bm.buffer[static_cast<int>(y) * bm.pitch + static_cast<int>(x)];
            const unsigned alpha = coverage >> 4;
            if (alpha == 0)
                continue;
            picture[static_cast<std::size_t>(slotY + py) * width + slotX + px] =
                static_cast<std::uint16_t>((alpha << 12) | 0x0FFF);
        }
    }
    return advance;
}

// The font file: header, characters, their boxes, then the picture.
std::vector<std::uint8_t> FontFileBytes(const std::vector<std::uint16_t>& chars, const std::vector<Box>& boxes,
                                        const std::vector<std::uint16_t>& picture, int width, int height)
{
    const int n = static_cast<int>(chars.size());
    std::vector<std::uint8_t> bytes;
    Put32(bytes, kVersion);
    Put32(bytes, width);
    Put32(bytes, height);
    Put32(bytes, kNativeSize);
    Put32(bytes, kLineHeight);
    Put32(bytes, kCell);
    Put32(bytes, kCell);
    Put32(bytes, n);
    for (std::uint16_t c : chars)
        Put16(bytes, c);
    Put32(bytes, n);
    for (const Box& b : boxes) {
        Put16(bytes, b.left);
        Put16(bytes, b.top);
        Put16(bytes, b.right);
        Put16(bytes, b.bottom);
    }
    for (std::uint16_t p : picture)
        Put16(bytes, p);
    return bytes;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(
            argc, argv,
            "usage: fontgen [output.fnt [font.ttf [pixel-size]]]\n  rasterises a TrueType font into the engine's font "
            "file (default data/fonte/Font.fnt from DejaVu Sans Condensed at 11 pixels)\n",
            3);
        end >= 0)
        return end;
    const std::string output = argc > 1 ? argv[1] : "data/fonte/Font.fnt";
    const std::string ttf = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
    const int pixelSize = argc > 3 ? std::atoi(argv[3]) : 11;
#if !FONTGEN_HAS_FREETYPE
    std::fprintf(stderr, "fontgen: built without FreeType (libfreetype-dev); cannot rasterise %s\n", ttf.c_str());
    (void)output;
    (void)pixelSize;
    return kExitNoRasteriser;
#else
    if (pixelSize < 4 || pixelSize > kCell) {
        std::fprintf(stderr, "fontgen: pixel size must lie in 4..%d\n", kCell);
        return 1;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "fontgen: FreeType does not start\n");
        return 1;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, ttf.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
        std::fprintf(stderr, "fontgen: cannot open %s\n", ttf.c_str());
        FT_Done_FreeType(library);
        return 1;
    }
    // The baseline lies at the ascender's row, rounded up; the descender
    // must then fit in the line.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int baseline = ascender < kLineHeight ? ascender : kLineHeight - 1;

    const std::vector<std::uint16_t> chars = CharacterSet();
    const int n = static_cast<int>(chars.size());
    const int width = kSlotsPerRow * kCell;
    const int rows = (n + kSlotsPerRow - 1) / kSlotsPerRow;
    const int height = rows * kCell;
    std::vector<std::uint16_t> picture(static_cast<std::size_t>(width) * height, 0);
    std::vector<Box> boxes;

    for (int i = 0; i < n; ++i) {
        const int slotX = (i % kSlotsPerRow) * kCell;
        const int slotY = (i / kSlotsPerRow) * kCell;
        int advance = 0;
        const FT_UInt index = FT_Get_Char_Index(face, chars[static_cast<std::size_t>(i)]);
        if (index == 0)
            std::fprintf(stderr, "fontgen: U+%04X missing from the font, drawn empty\n",
                         unsigned(chars[static_cast<std::size_t>(i)]));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
            advance = DrawGlyph(face->glyph, baseline, picture, width, slotX, slotY);
        boxes.push_back({static_cast<std::uint16_t>(slotX), static_cast<std::uint16_t>(slotY),
                         static_cast<std::uint16_t>(slotX + advance), static_cast<std::uint16_t>(slotY + kLineHeight)});
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const std::vector<std::uint8_t> bytes = FontFileBytes(chars, boxes, picture, width, height);
    if (!WriteFile(output, bytes)) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("fontgen: %d glyphs, picture %d x %d, %s\n", n, width, height, output.c_str());
    return 0;
#endif
}
