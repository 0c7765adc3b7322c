/*
 * Draws text with bitmap fonts whose glyph pixels are fetched from the font file on demand.
 * LoadFile keeps only the metrics, codes and boxes; when StepGlyph meets a glyph without a cell,
 * LoadChar copies its pixels into a cell of a font texture, taking over an idle glyph's cell once
 * the texture limit is reached. DrawTextW tries the font table's text cache first and otherwise
 * falls to DrawRun, which fills the batcher's text pool with quads. RenderToTexture copies the
 * same cells into another texture, and that is how cache lines are filled. Set must come before
 * LoadFile, which derives the cells per texture from the texture size.
 */
#include "graph/kgFontDx8.h"

#include <cstring>

#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krWholeFile.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgFontCtrl.h"
#include "graph/kgImageClass.h"
#include "graph/kgObjectTable.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgVertexCtrl.h"

namespace {

// The engine the font table was given when it was made (the fonts register
// there); null without one.
kgEngineDx8* FontEngine() { return kgTableEngine<kgFontCtrl, &kgFontTable>(); }

} // namespace

kgFontDx8* g_pDefaultFont = nullptr;
kgFontDx8::TimeSource kgFontDx8::s_pTimeSource = nullptr;

namespace {

constexpr std::uint32_t kErrorFail = 0x80004005u;

// A screen-space vertex of the text pool: position with rhw, colour, one
// texture-coordinate pair.
struct kgTextVertex {
    // These fields are written straight into the locked vertex buffer, so their order and types
    // are the vertex layout itself.
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};

// The six vertices (two triangles) of a glyph's quad at (x, y), its size
// times factor, written to v unless v is null; answers the quad's width.
float WriteGlyphQuad(kgTextVertex* v, const kgFontGlyph& glyph, const kgFontTexture& texture, float x, float y, float z,
                     float factor, std::uint32_t colour)
{
    float gw = static_cast<float>(glyph.m_Right - glyph.m_Left);
    float gh = static_cast<float>(glyph.m_Bottom - glyph.m_Top);
    // An empty texture size counts as 1, which keeps the divisions below defined.
    const float tw = static_cast<float>(texture.m_Width ? texture.m_Width : 1);
    const float th = static_cast<float>(texture.m_Height ? texture.m_Height : 1);
    // The coordinates are taken before the size is scaled, so factor changes the quad on screen
    // and not the texels it covers. A glyph 10 wide at cell x 32 of a 256 wide texture spans u
    // from 32/256 to 42/256.
    const float ua = glyph.m_CellX / tw;
    const float va = glyph.m_CellY / th;
    const float ub = (glyph.m_CellX + gw) / tw;
    const float vb = (glyph.m_CellY + gh) / th;
    // an unscaled size has factor 1, which leaves it exact
    gw *= factor;
    gh *= factor;
    // Direct3D samples pixel centres at integer coordinates: the quad's
    // edges lie half a pixel before them, so texels land on pixels.
    const float X0 = x - 0.5f, X1 = x + gw - 0.5f, Y0 = y - 0.5f, Y1 = y + gh - 0.5f;
    if (v) {
        // There is no index buffer, so two corners are repeated: bottom left, top left, bottom
        // right, then top right, bottom right, top left. Both triangles run clockwise on screen.
        v[0] = {X0, Y1, z, 1.0f, colour, ua, vb};
        v[1] = {X0, Y0, z, 1.0f, colour, ua, va};
        v[2] = {X1, Y1, z, 1.0f, colour, ub, vb};
        v[3] = {X1, Y0, z, 1.0f, colour, ub, va};
        v[4] = {X1, Y1, z, 1.0f, colour, ub, vb};
        v[5] = {X0, Y0, z, 1.0f, colour, ua, va};
    }
    return gw;
}

template <class C>
std::uint16_t CodeOf(C c)
{
    // Where char is signed, byte 0xE9 widened directly would become 0xFFE9; passing through
    // uint8_t keeps it 0x00E9.
    if constexpr (sizeof(C) == 1)
        return static_cast<std::uint8_t>(c);
    else
        return static_cast<std::uint16_t>(c);
}

} // namespace

std::int64_t kgFontDx8::Now()
{
    // A time source, when set, takes precedence over the engine clock. With neither the time is 0,
    // a value that the ageing of glyphs and of cache lines leaves alone.
    if (s_pTimeSource)
        return s_pTimeSource();
    if (FontEngine() && FontEngine()->GetClock())
        return FontEngine()->GetClock()->GetTime();
    return 0;
}

kgFontDx8::kgFontDx8()
{
    if (kgFontCtrl* table = kgFontTable())
        table->AddFont(this);
}

kgFontDx8::kgFontDx8(const char* name, std::int32_t textureSize, std::int32_t style, std::int32_t maxTextures)
    : kgFontDx8()
{
    Set(name, textureSize, style, maxTextures);
}

kgFontDx8::~kgFontDx8()
{
    if (kgFontCtrl* table = kgFontTable()) {
        // Cache lines hold a pointer to this font, so they are freed while it still exists.
        table->ForgetFont(this);
        table->RemoveFont(this);
    }
    FreeTextures();
}

// Glyph entries keep their box and file name and lose only their cell, so LoadChar can read the
// pixels again at the next draw. Clearing m_pTexture also keeps them from pointing at deleted
// records.
void kgFontDx8::FreeTextures()
{
    for (kgFontTexture* record : m_Textures)
        krDELETE(record);
    m_Textures.clear();
    m_pCurrentTexture = nullptr;
    m_NextCell = 0;
    for (auto& entry : m_Glyphs)
        entry.second.m_pTexture = nullptr;
}

// Only stores the settings; textures are square, and a negative size becomes 0. The values are
// used later, by LoadFile for the cell count and by LoadChar for the texture limit.
void kgFontDx8::Set(const char* name, std::int32_t textureSize, std::int32_t style, std::int32_t maxTextures)
{
    m_Name.Assign(name ? name : "");
    const std::uint32_t side = textureSize > 0 ? static_cast<std::uint32_t>(textureSize) : 0;
    m_TextureWidth = side;
    m_TextureHeight = side;
    m_Style = style;
    m_MaxTextures = maxTextures;
}

std::int32_t kgFontDx8::GetLineHeight(std::int32_t size) const
{
    if (size == 0 || m_NativeSize == 0)
        return m_LineHeight;
    // With native size 16 and line height 20, size 24 gives 1.5 * 20 = 30; a fraction is dropped.
    return static_cast<std::int32_t>(static_cast<float>(size) / static_cast<float>(m_NativeSize) *
                                     static_cast<float>(m_LineHeight));
}

// Unlike Glyph, this never adds an entry, so it can ask about a code without changing the table.
const kgFontGlyph* kgFontDx8::FindGlyph(std::uint16_t unicode) const
{
    auto it = m_Glyphs.find(unicode);
    return it == m_Glyphs.end() ? nullptr : &it->second;
}

// Adds an entry for a code not seen before. Such an entry has no file name, which is how LoadChar
// knows there are no pixels to fetch.
kgFontGlyph& kgFontDx8::Glyph(std::uint16_t unicode)
{
    kgFontGlyph& glyph = m_Glyphs[unicode];
    glyph.m_Unicode = unicode;
    return glyph;
}

int kgFontDx8::GetTextureIndex(const kgFontTexture* texture) const
{
    for (std::size_t i = 0; i < m_Textures.size(); ++i)
        if (m_Textures[i] == texture)
            return static_cast<int>(i);
    return -1;
}

// Loads the whole file to check its sizes, then takes the header and lists from memory. Each
// rejection comes before the first member is changed, so a refused file leaves the font as it was.
// Further files can be loaded into the same font and add their glyphs to it.
bool kgFontDx8::LoadFile(const krString& fileName)
{
    const char* name = fileName.GetText();
    std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t, krMEM_SLOT_GRAPH_FONTS>> bytes;
    const krWholeFileResult loaded = krLoadWholeFile(name, bytes);
    if (loaded != krWHOLE_FILE_LOADED) {
        // Only a missing file is reported here; other load failures just return false.
        if (loaded == krWHOLE_FILE_MISSING)
            krREPORT(kgERR_FONT_OPEN, "can't open file %s", name);
        return false;
    }
    const std::size_t got = bytes.size();

    krBinaryReader reader(bytes.data(), got, name);
    std::int32_t version = 0;
    if (!reader.ReadInt32(version) || version != kVersion) {
        krREPORT(kgERR_FONT_OPEN, "Incorrect font version, (%s)", name);
        return false;
    }
    std::int32_t header[7] = {}; // picture W, H, native size, line height, cell w, cell h, n
    for (std::int32_t& field : header)
        if (!reader.ReadInt32(field)) {
            krREPORT(kgERR_FONT_OPEN, "Truncated font header, (%s)", name);
            return false;
        }
    const std::int32_t pictureWidth = header[0];
    const std::int32_t pictureHeight = header[1];
    const std::int32_t fileCellWidth = header[4];
    const std::int32_t fileCellHeight = header[5];
    // Layout in bytes: 32 for the version and header, 2n of codes, 4 for a second count, 8n of
    // boxes, then the picture at 2 per pixel. The lists therefore end at 36 + 2 * 5n. With 100
    // glyphs and a 256 x 64 picture the end is 36 + 2 * (500 + 16384) = 33804. The sum is 64-bit
    // because the product of two 32-bit sides may not fit in 32 bits.
    const std::int32_t n = header[6];
    // The glyph picture follows the lists; every glyph's pixels are read
    // from it later, so the whole picture must be in the file.
    const std::uint64_t pictureEnd =
        36ull + 2ull * (5ull * static_cast<std::uint64_t>(n > 0 ? n : 0) +
                        static_cast<std::uint64_t>(pictureWidth > 0 ? pictureWidth : 0) *
                            static_cast<std::uint64_t>(pictureHeight > 0 ? pictureHeight : 0));
    // Codes are 16 bits wide, so more than 65536 distinct glyphs cannot exist.
    if (n < 0 || n > 65536 || pictureWidth <= 0 || pictureHeight <= 0 || pictureEnd > got) {
        krREPORT(kgERR_FONT_OPEN, "Font file %s is truncated or its sizes are wrong (%d glyphs, picture %d x %d)", name,
                 n, pictureWidth, pictureHeight);
        return false;
    }
    // Across several files the cell width grows to the widest, while the height stays that of the
    // first file. A 16 x 24 cell followed by a file with 20 x 30 becomes 20 x 24, and taller boxes
    // are cut in AddFileGlyph.
    const std::uint32_t cellWidth = fileCellWidth > 0 && static_cast<std::uint32_t>(fileCellWidth) > m_CellWidth
                                        ? static_cast<std::uint32_t>(fileCellWidth)
                                        : m_CellWidth;
    const std::uint32_t cellHeight =
        m_CellHeight == 0 ? static_cast<std::uint32_t>(fileCellHeight > 0 ? fileCellHeight : 0) : m_CellHeight;
    if (cellWidth == 0 || cellHeight == 0) {
        krREPORT(kgERR_FONT_OPEN, "Font file %s has an empty cell (%d x %d)", name, fileCellWidth, fileCellHeight);
        return false;
    }

    std::vector<std::uint16_t, krMemSTLAllocator<std::uint16_t, krMEM_SLOT_GRAPH_FONTS>> codes(
        static_cast<std::size_t>(n));
    // The size check above already covers n codes and n boxes, so these reads are not tested one
    // by one.
    for (std::uint16_t& code : codes)
        reader.ReadUInt16(code);
    std::int32_t m = 0;
    reader.ReadInt32(m);
    if (m != n)
        krREPORT(kgERR_FONT_OPEN, "Font file %s lists %d glyphs and %d boxes", name, n, m);
    // A disagreement between the two counts is reported but not fatal: 100 codes with 90 boxes
    // load 90 glyphs, and a negative box count loads none.
    const std::int32_t count = m < n ? (m > 0 ? m : 0) : n;

    m_NativeSize = header[2];
    m_LineHeight = header[3];
    m_CellWidth = cellWidth;
    m_CellHeight = cellHeight;
    // Whole cells only: a 256 x 256 texture with cells of 24 x 30 has 8 rows of 10, so 80. A cell
    // larger than the texture gives 0, and LoadChar then places nothing.
    m_CellsPerTexture = (m_TextureHeight / m_CellHeight) * (m_TextureWidth / m_CellWidth);

    const std::int64_t now = Now();
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t box[4] = {};
        for (std::uint16_t& side : box)
            reader.ReadUInt16(side);
        AddFileGlyph(codes[static_cast<std::size_t>(i)], box, pictureWidth, pictureHeight, name, now);
    }
    return true;
}

// A glyph of a font file: its box (left, top, right, bottom) in the file's
// picture, its pixels read from the file when it is drawn.
void kgFontDx8::AddFileGlyph(std::uint16_t code, const std::uint16_t (&box)[4], std::int32_t pictureWidth,
                             std::int32_t pictureHeight, const char* name, std::int64_t now)
{
    // A box must lie in the picture and fit one cell: cut it down to
    // what does.
    std::uint16_t left = box[0], top = box[1], right = box[2], bottom = box[3];
    // The sums below are made in 32 bits, since left plus the cell width may exceed 65535. The
    // result is never above the 16-bit side passed first, so narrowing loses nothing.
    const auto limit = [](std::uint32_t a, std::uint32_t b) { return static_cast<std::uint16_t>(a < b ? a : b); };
    // With cells 20 wide, a box from 40 to 70 in a 256 wide picture passes this limit and is then
    // cut to 60.
    right = limit(right, static_cast<std::uint32_t>(pictureWidth));
    bottom = limit(bottom, static_cast<std::uint32_t>(pictureHeight));
    right = limit(right, static_cast<std::uint32_t>(left) + m_CellWidth);
    bottom = limit(bottom, static_cast<std::uint32_t>(top) + m_CellHeight);
    // A reversed box, or one starting beyond the picture, becomes empty. Later code casts right
    // minus left to unsigned, where a negative width would turn huge.
    if (right < left)
        right = left;
    if (bottom < top)
        bottom = top;
    if (right != box[2] || bottom != box[3])
        krREPORT(kgERR_FONT_OPEN, "Font file %s: box of glyph %d cut to the picture and the cell", name, int(code));
    // A repeated code is reported and the later box replaces the earlier one.
    if (m_Glyphs.count(code))
        krREPORT(krERR_ASSERT_SILENT, "kgFontDx8::LoadFile(): Unicode value %d already loaded", int(code));
    kgFontGlyph& glyph = Glyph(code);
    // A glyph that held a cell gives it up for good: its pixels may now
    // come from another file.
    glyph.m_Left = left;
    glyph.m_Top = top;
    glyph.m_Right = right;
    glyph.m_Bottom = bottom;
    glyph.m_CellX = 0;
    glyph.m_CellY = 0;
    glyph.m_LastUse = now;
    glyph.m_FileName.Assign(name);
    glyph.m_pTexture = nullptr;
}

void kgFontDx8::CreateTexture(kgFontTexture* record)
{
    if (!record)
        return;
    record->m_Width = m_TextureWidth;
    record->m_Height = m_TextureHeight;
    // Without an engine this is 0 and no limit applies. One maximum serves both sides because Set
    // makes them equal.
    const std::uint32_t maxWidth = FontEngine() ? FontEngine()->GetMaxTextureWidth() : 0;
    if (maxWidth != 0 && maxWidth < record->m_Width) {
        krREPORT(kgERR_FONT_INIT, "kgFontDx8::CreateTexture() ERROR, Texture size too big");
        record->m_Width = maxWidth;
        record->m_Height = maxWidth;
    }
    // This format has 16 bits per texel, like the file's picture, so LoadChar can copy pixels
    // without converting them.
    record->m_Texture.CreateDynamic(record->m_Width, record->m_Height, kgCOLOR_A4R4G4B4, 1);
}

// Gives a glyph a cell and fills it from the font file. The cell is the next unused one of the
// current texture, else one taken from an idle glyph when the texture limit is reached, else the
// first of a new texture. A glyph that already has a cell returns at once.
void kgFontDx8::LoadChar(std::uint16_t unicode)
{
    kgFontGlyph& glyph = Glyph(unicode);
    if (glyph.m_pTexture)
        return;
    // A value the font files do not list has no pixels to read: it keeps no
    // cell and draws nothing.
    if (glyph.m_FileName.IsEmpty() || m_CellsPerTexture == 0)
        return;

    const std::int64_t now = Now();
    kgFontTexture* texture = nullptr;
    std::uint32_t cell = 0;
    bool reclaimed = false;
    if (m_pCurrentTexture && m_NextCell < m_CellsPerTexture) {
        texture = m_pCurrentTexture;
        cell = m_NextCell;
    } else if (static_cast<std::int32_t>(m_Textures.size()) >= m_MaxTextures) {
        // The first pass marks each idle glyph with -1 and the second takes the first one marked.
        // The others keep their mark and their cell, so a later call can take them; being drawn
        // before that replaces the mark with a time.
        for (auto& entry : m_Glyphs) {
            kgFontGlyph& g = entry.second;
            if (g.m_pTexture && g.m_LastUse != 0 && now - g.m_LastUse > kGlyphAgeMs)
                g.m_LastUse = -1;
        }
        for (auto& entry : m_Glyphs) {
            kgFontGlyph& g = entry.second;
            if (&g == &glyph || !g.m_pTexture || g.m_LastUse != -1)
                continue;
            texture = g.m_pTexture;
            // This is the inverse of the cellX and cellY computation below. With a 256 wide
            // texture and 32 x 32 cells, position (64, 96) is cell 8 * 3 + 2 = 26, and 26 leads
            // back to (64, 96).
            cell = (m_TextureWidth / m_CellWidth) * (g.m_CellY / m_CellHeight) + g.m_CellX / m_CellWidth;
            g.m_pTexture = nullptr;
            g.m_CellX = 0;
            g.m_CellY = 0;
            break;
        }
        // The glyph stays without a texture, so callers only advance over it; the next draw tries
        // again.
        if (!texture) {
            krREPORT(kgERR_FONT_DRAW, "kgFontDx8::LoadChar -> unable to find a free position in any texture");
            glyph.m_LastUse = now;
            return;
        }
        m_pCurrentTexture = texture;
        reclaimed = true;
        glyph.m_LastUse = now;
    } else {
        kgFontTexture* record = krNEW(krMEM_SLOT_GRAPH_FONTS, kgFontTexture);
        if (!record)
            return;
        CreateTexture(record);
        m_Textures.push_back(record);
        m_pCurrentTexture = record;
        m_NextCell = 0;
        texture = record;
        cell = 0;
    }

    const std::uint32_t perRow = m_TextureWidth / m_CellWidth;
    const std::uint32_t cellX = m_CellWidth * (cell % perRow);
    const std::uint32_t cellY = m_CellHeight * (cell / perRow);

    krFile file;
    kgImageClass view;
    const bool opened = file.Open(glyph.m_FileName.GetText(), "rb");
    const bool locked = opened && texture->m_Texture.Lock(0, view);
    if (locked) {
        // Only the picture width at byte 4 and the glyph count at byte 28 are needed; the version
        // is read to step over it.
        std::int32_t version = 0, width = 0, n = 0;
        bool ok = file.Read(&version, 4, 1) == 1 && file.Read(&width, 4, 1) == 1 && file.Seek(28, SEEK_SET) == 0 &&
                  file.Read(&n, 4, 1) == 1 && width > 0 && n >= 0;
        const std::uint32_t glyphWidth = static_cast<std::uint32_t>(glyph.m_Right - glyph.m_Left);
        std::uint16_t row[256 + 1];
        for (std::uint32_t y = glyph.m_Top; ok && y < glyph.m_Bottom; ++y) {
            const std::uint32_t ty = cellY + (y - glyph.m_Top);
            if (ty >= view.GetHeight())
                break;
            // Start of this glyph's row in the picture, after 36 bytes and five 16-bit values per
            // glyph. With n 100, width 256, y 2 and left 10 it is 36 + 2 * (500 + 512 + 10) =
            // 2080.
            const long offset = static_cast<long>(
                36 + 2 * (5 * static_cast<std::int64_t>(n) + static_cast<std::int64_t>(y) * width + glyph.m_Left));
            // The row buffer bounds the read: of a wider glyph only the first 256 pixels are
            // taken.
            std::uint32_t wanted = glyphWidth < 256 ? glyphWidth : 256;
            ok = file.Seek(offset, SEEK_SET) == 0 && file.Read(row, 2, wanted) == wanted;
            if (!ok) {
                krREPORT(kgERR_FONT_OPEN, "can't read glyph %d from %s", int(unicode), glyph.m_FileName.GetText());
                break;
            }
            auto* texels = reinterpret_cast<std::uint16_t*>(view.GetRow(ty));
            const std::uint32_t textureWidth = view.GetWidth();
            // The full cell width is written, not just the glyph's: zeros to its right wipe what a
            // wider glyph left in a reclaimed cell.
            for (std::uint32_t x = 0; x < m_CellWidth; ++x) {
                const std::uint32_t tx = cellX + x;
                if (tx >= textureWidth)
                    break;
                texels[tx] = x < wanted ? row[x] : 0;
            }
        }
        texture->m_Texture.Unlock();
    } else if (!opened) {
        krREPORT(kgERR_FONT_OPEN, "can't open file %s", glyph.m_FileName.GetText());
    }
    file.Close();

    // After a reclaim the texture is marked full. Its other cells may still belong to glyphs, so
    // handing them out in sequence would overwrite those; the next glyph has to search for an idle
    // cell again.
    m_NextCell = reclaimed ? m_CellsPerTexture : m_NextCell + 1;
    glyph.m_CellX = static_cast<std::uint16_t>(cellX);
    glyph.m_CellY = static_cast<std::uint16_t>(cellY);
    glyph.m_pTexture = texture;
}

// The width is that of the widest row. Codes 10 and 13 each start a row, so the pair counts as
// two, and other codes below 32 take no space. A negative count measures up to the terminator.
// With native size 16 and size 24, glyphs 10 and 12 wide give 15 + 18 = 33.
std::uint32_t kgFontDx8::MeasureText(const char16_t* text, std::int32_t size, std::int32_t count, std::int32_t* width,
                                     std::int32_t* height)
{
    if (!text || !width || !height)
        return kErrorFail;
    if (size == 0)
        size = m_NativeSize;
    const float factor = m_NativeSize != 0 ? static_cast<float>(size) / static_cast<float>(m_NativeSize) : 1.0f;
    float x = 0.0f, w = 0.0f;
    float h = static_cast<float>(m_CellHeight);
    for (std::int32_t i = 0; (count < 0 || i < count) && text[i] != 0; ++i) {
        const std::uint16_t c = CodeOf(text[i]);
        if (c == 10 || c == 13) {
            h += static_cast<float>(m_CellHeight);
            x = 0.0f;
        } else if (c >= 32) {
            const kgFontGlyph& glyph = Glyph(c);
            x += static_cast<float>(glyph.m_Right - glyph.m_Left) * factor;
            if (x > w)
                w = x;
        }
    }
    *width = static_cast<std::int32_t>(w);
    *height = static_cast<std::int32_t>(h);
    return 0;
}

void kgFontDx8::GetTextExtent(const char16_t* text, std::int32_t size, std::int32_t first, std::int32_t count,
                              std::int32_t& width, std::int32_t& height)
{
    width = 0;
    height = 0;
    if (!text || first < 0)
        return;
    // Walking up to first makes sure the text is that long; a start beyond the terminator leaves
    // the extent at 0 x 0.
    for (std::int32_t i = 0; i < first; ++i)
        if (text[i] == 0)
            return;
    // A count of 0 or less means the rest of the text.
    MeasureText(text + first, size, count <= 0 ? -1 : count, &width, &height);
}

void kgFontDx8::DrawText(float x, float y, float z, kgColor colour, const char* text)
{
    DrawGlyphs(x, y, z, colour, text, 0);
}

void kgFontDx8::DrawGlyphs(float x, float y, float z, kgColor colour, const char* text, std::int32_t size)
{
    DrawRun(x, y, z, colour, text, size);
}

void kgFontDx8::DrawGlyphsW(float x, float y, float z, kgColor colour, const char16_t* text, std::int32_t size)
{
    DrawRun(x, y, z, colour, text, size);
}

void kgFontDx8::DrawTextW(float x, float y, float z, kgColor colour, const char16_t* text, std::int32_t size)
{
    if (!text)
        return;
    kgFontCtrl* table = kgFontTable();
    kgPrimitiveBatcher* batcher = FontEngine() ? FontEngine()->GetPrimitiveBatcher() : nullptr;
    // The cache needs the table, a batcher and its switch on. A null line, from a full cache or a
    // text too large for a line, falls through to drawing the glyphs.
    if (table && batcher && table->IsCacheOn()) {
        if (kgTextCacheLine* line = table->GetCacheLine(this, colour, text, size)) {
            // Replaces the 0 left by GetCacheLine, so ageing starts counting from this draw.
            line->m_LastUse = Now();
            // The line holds the text rendered at the font's native size;
            // it is drawn scaled to the requested size on both axes, as the
            // glyphs drawn one by one are. Taking only the requested extent
            // of the native rendering would show the text's first letters,
            // too large, and cut the rest.
            std::int32_t nativeWidth = 0, nativeHeight = 0;
            MeasureText(text, 0, -1, &nativeWidth, &nativeHeight);
            const std::int32_t wanted = size == 0 ? m_NativeSize : size;
            // With native size 16, size 24 and a native extent of 100 x 20, the factor is 1.5 and
            // the quad is 150 x 30.
            const float factor =
                m_NativeSize != 0 ? static_cast<float>(wanted) / static_cast<float>(m_NativeSize) : 1.0f;
            const float source[4] = {0.0f, 0.0f, static_cast<float>(nativeWidth), static_cast<float>(nativeHeight)};
            const float dest[4] = {x, y, static_cast<float>(nativeWidth) * factor,
                                   static_cast<float>(nativeHeight) * factor};
            batcher->DrawImagePart2D(source, dest, z, line->m_Texture, nullptr);
            return;
        }
    }
    DrawGlyphsW(x, y, z, colour, text, size);
}

// The step shared by DrawRun and RenderToTexture. It moves the pen only for a line break, back to
// x0 and one cell down; the caller adds the glyph's width itself. Null means there is nothing to
// draw or advance over, while a glyph without a texture still has to be advanced over.
kgFontGlyph* kgFontDx8::StepGlyph(std::uint16_t code, float& x, float& y, float x0, std::int64_t now)
{
    if (code == 10 || code == 13) {
        y += static_cast<float>(m_CellHeight);
        x = x0;
        return nullptr;
    }
    if (code < 32)
        return nullptr;
    kgFontGlyph* glyph = &Glyph(code);
    if (!glyph->m_pTexture) {
        LoadChar(code);
        glyph = &Glyph(code);
    }
    // The fresh time keeps the glyph's cell from being reclaimed for another character of the same
    // text.
    glyph->m_LastUse = now;
    return glyph;
}

// Writes one quad per glyph into vertices reserved from the text pool and draws them in batches. A
// batch ends when the next glyph lies in another font texture, when the reservation is full, or at
// the end of the text.
template <class C>
void kgFontDx8::DrawRun(float x, float y, float z, kgColor colour, const C* text, std::int32_t size)
{
    kgEngineDx8* engine = FontEngine();
    kgPrimitiveBatcher* batcher = engine ? engine->GetPrimitiveBatcher() : nullptr;
    kgEngineStateCtrl* states = engine ? engine->GetStateCtrl() : nullptr;
    if (!text || !batcher || !states)
        return;
    kgVertexPool& pool = batcher->GetTextPool();
    std::uint32_t length = 0;
    while (text[length] != 0)
        ++length;
    if (length == 0)
        return;

    engine->SetRenderState(states->GetNamed(kgSTATE_SET_FONT));
    if (size == 0)
        size = m_NativeSize;
    const bool scaled = size != m_NativeSize && m_NativeSize != 0;
    const float factor = scaled ? static_cast<float>(size) / static_cast<float>(m_NativeSize) : 1.0f;
    // Rounded down to whole quads, so no glyph is split between two draws: a capacity of 1000
    // becomes 996.
    const std::uint32_t capacity = pool.GetCapacity() / 6 * 6;
    const std::int64_t now = Now();
    const float x0 = x;
    const std::uint32_t colourWord = colour.GetARGB();

    // A run of vertices reserved in the pool: texts longer than one pool
    // buffer are drawn in several runs.
    std::uint32_t first = 0, reserved = 0, pending = 0;
    kgVertex* buffer = nullptr;
    kgTextVertex* out = nullptr;
    const kgFontTexture* current = nullptr;
    auto reserve = [&](std::uint32_t charsLeft) {
        // Six vertices for each remaining character is an upper bound, as line breaks and glyphs
        // without pixels use none.
        reserved = charsLeft * 6 < capacity ? charsLeft * 6 : capacity;
        buffer = pool.Alloc(first, reserved);
        // When the allocation or the lock fails, out is null; the loop then still moves the pen
        // but writes and draws nothing.
        out = buffer && buffer->Lock(first, reserved) ? static_cast<kgTextVertex*>(buffer->GetData()) : nullptr;
    };
    auto flush = [&]() {
        // The buffer is unlocked before the draw that reads it, and with nothing pending no draw
        // is issued.
        if (buffer)
            buffer->Unlock();
        if (pending && buffer) {
            buffer->UseRange(first, pending);
            engine->Draw();
            pool.Advance(pending);
        }
        // Moves past the vertices just drawn so the rest of the reservation stays usable: of 60
        // reserved with 18 drawn, 42 remain, starting 18 further on.
        first += pending;
        reserved -= pending;
        pending = 0;
    };

    reserve(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        kgFontGlyph* glyph = StepGlyph(CodeOf(text[i]), x, y, x0, now);
        if (!glyph)
            continue;
        if (!glyph->m_pTexture) {
            // No pixels for this character: it only advances.
            x += static_cast<float>(glyph->m_Right - glyph->m_Left) * factor;
            continue;
        }
        if (glyph->m_pTexture != current || pending + 6 > reserved) {
            // A full reservation is replaced by one sized for the characters from i on. A mere
            // change of texture draws what is pending and locks the remainder of the same
            // reservation again.
            if (pending + 6 > reserved) {
                flush();
                reserve(length - i);
            } else if (pending) {
                flush();
                if (buffer)
                    out = buffer->Lock(first, reserved) ? static_cast<kgTextVertex*>(buffer->GetData()) : nullptr;
            }
            if (glyph->m_pTexture != current) {
                // The new texture is selected after the flush, because the pending quads belong to
                // the previous one.
                current = glyph->m_pTexture;
                current->m_Texture.Use(0);
            }
        }
        // The quad's width comes back even when nothing is written, so positions do not depend on
        // the buffer.
        x += WriteGlyphQuad(out ? out + pending : nullptr, *glyph, *current, x, y, z, factor, colourWord);
        if (out)
            pending += 6;
    }
    flush();
}

template void kgFontDx8::DrawRun<char>(float, float, float, kgColor, const char*, std::int32_t);
template void kgFontDx8::DrawRun<char16_t>(float, float, float, kgColor, const char16_t*, std::int32_t);

// Copies glyph texels from the font textures into target by CPU. Texels go over one to one, and
// size affects only the spacing between glyphs; GetCacheLine passes the native size, where the
// factor is 1.
void kgFontDx8::RenderToTexture(float x, float y, kgColor colour, const char16_t* text, kgTextureID& target,
                                std::int32_t size)
{
    if (!text || target.IsEmpty())
        return;
    if (size == 0)
        size = m_NativeSize;
    const bool scaled = size != m_NativeSize && m_NativeSize != 0;
    const float factor = scaled ? static_cast<float>(size) / static_cast<float>(m_NativeSize) : 1.0f;
    const float x0 = x;
    const std::int64_t now = Now();
    const bool wide = target.GetColorType() == kgCOLOR_A8R8G8B8;
    const std::uint32_t rgb = colour.GetARGB() & 0x00FFFFFFu;
    // The top four bits of each channel, packed for a 16-bit target: red 255, green 128, blue 64
    // become 0xF84.
    const std::uint16_t rgb4 = static_cast<std::uint16_t>(((colour.GetRed() >> 4) << 8) |
                                                          ((colour.GetGreen() >> 4) << 4) | (colour.GetBlue() >> 4));
    // Each unlock sends the whole level to the device, so the target stays
    // locked for the whole text and a font texture for as long as the glyphs
    // come from it; the texels copied are the same as with a lock per glyph.
    // Loading a glyph writes its font texture: before a glyph that has no
    // cell yet, the font texture held is let go (and the target too when it
    // is one of this font's textures).
    bool targetIsFontTexture = false;
    for (const kgFontTexture* texture : m_Textures)
        targetIsFontTexture = targetIsFontTexture || texture->m_Texture.GetTexture() == target.GetTexture();
    kgImageClass destination, source;
    bool targetLocked = false;
    kgTextureID* held = nullptr;
    const auto releaseSource = [&held] {
        if (held)
            held->Unlock();
        held = nullptr;
    };
    for (std::uint32_t i = 0; text[i] != 0; ++i) {
        const std::uint16_t code = CodeOf(text[i]);
        // Codes below 32 never load a glyph, so the locks can stay across them.
        if ((held || (targetLocked && targetIsFontTexture)) && code >= 32) {
            const kgFontGlyph* known = FindGlyph(code);
            if (!known || !known->m_pTexture) {
                releaseSource();
                if (targetLocked && targetIsFontTexture) {
                    target.Unlock();
                    targetLocked = false;
                }
            }
        }
        kgFontGlyph* glyph = StepGlyph(code, x, y, x0, now);
        if (!glyph)
            continue;
        const std::uint32_t gw = static_cast<std::uint32_t>(glyph->m_Right - glyph->m_Left);
        const std::uint32_t gh = static_cast<std::uint32_t>(glyph->m_Bottom - glyph->m_Top);
        // A glyph starting left of or above the target is skipped whole, since the unsigned
        // positions below cannot hold a negative value; the pen still moves on.
        if (glyph->m_pTexture && x >= 0.0f && y >= 0.0f) {
            if (!targetLocked)
                targetLocked = target.Lock(0, destination);
            kgTextureID& font = glyph->m_pTexture->m_Texture;
            // The source lock changes hands only when the font texture does. If the new lock
            // fails, held stays null and this glyph is not copied.
            if (targetLocked && held != &font) {
                releaseSource();
                if (font.Lock(0, source))
                    held = &font;
            }
            if (targetLocked && held) {
                const std::uint32_t dx = static_cast<std::uint32_t>(x);
                const std::uint32_t dy = static_cast<std::uint32_t>(y);
                // Clipped to the target and to the font texture: a text
                // never writes past either.
                for (std::uint32_t row = 0; row < gh; ++row) {
                    const std::uint32_t sy = glyph->m_CellY + row, ty = dy + row;
                    if (sy >= source.GetHeight() || ty >= destination.GetHeight())
                        break;
                    const auto* s = reinterpret_cast<const std::uint16_t*>(source.GetRow(sy));
                    for (std::uint32_t col = 0; col < gw; ++col) {
                        const std::uint32_t sx = glyph->m_CellX + col, tx = dx + col;
                        if (sx >= source.GetWidth() || tx >= destination.GetWidth())
                            break;
                        const std::uint16_t texel = s[sx];
                        if (wide) {
                            auto* d = reinterpret_cast<std::uint32_t*>(destination.GetRow(ty));
                            // Alpha comes from the texel and colour from the caller, except that a
                            // texel with zero colour stays black. Texel 0x8FFF with colour
                            // 0xFF8040 gives 0x80FF8040.
                            d[tx] =
                                (static_cast<std::uint32_t>(texel & 0xF000u) << 16) | ((texel & 0x0FFFu) ? rgb : 0u);
                        } else {
                            auto* d = reinterpret_cast<std::uint16_t*>(destination.GetRow(ty));
                            // The same rule in 16 bits: 0x8FFF with rgb4 0xF84 gives 0x8F84, and a
                            // texel with zero colour is copied unchanged.
                            d[tx] = (texel & 0x0FFFu) ? static_cast<std::uint16_t>((texel & 0xF000u) | rgb4) : texel;
                        }
                    }
                }
            }
        }
        // The pen keeps its fraction; only the copy position is cut to whole pixels, so rounding
        // does not add up along the row.
        x += static_cast<float>(gw) * factor;
    }
    // The last font texture and the target may still be locked when the text ends, and both are
    // let go here.
    releaseSource();
    if (targetLocked)
        target.Unlock();
}
