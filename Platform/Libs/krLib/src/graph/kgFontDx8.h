// Bitmap fonts. A font file (".fnt") holds a 16-bit A4R4G4B4 picture of all
// glyphs, the Unicode value of every glyph and its box in the picture.
// Loading reads only the description; a glyph's pixels are copied from the
// file into a free cell of one of the font's square A4R4G4B4 textures the
// first time it is drawn. When the font has all the textures it may have and
// every cell is taken, cells of glyphs unused for more than five seconds are
// reused.
//
// Text is drawn as screen-space quads (two triangles per character) in the
// primitive batcher's text pool with the "Font" render-state set. Wide text
// goes through the font table's text cache when it can (kgFontCtrl).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "core/krMem.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgColor.h"
#include "graph/kgTextureCtrl.h"

// One font texture: a dynamic A4R4G4B4 texture of one level.
struct kgFontTexture {
    kgTextureID m_Texture;
    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
};

struct kgFontGlyph {
    std::uint16_t m_Unicode = 0;
    std::uint16_t m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0; // pixels of the picture
    std::uint16_t m_CellX = 0, m_CellY = 0;                         // texel position of the cell
    std::int64_t m_LastUse = 0;                                     // engine milliseconds; -1: the cell may be taken
    krString m_FileName;                                            // where the pixels are read from
    kgFontTexture* m_pTexture = nullptr;                            // none while the glyph has no cell
};

class kgFontDx8 {
public:
    static constexpr std::int32_t kVersion = 1;
    static constexpr std::int64_t kGlyphAgeMs = 5000;

    // An empty font, added to the engine's font table.
    kgFontDx8();
    kgFontDx8(const char* name, std::int32_t textureSize, std::int32_t style, std::int32_t maxTextures);
    // Removes the font from the table; its textures go with it.
    virtual ~kgFontDx8();
    kgFontDx8(const kgFontDx8&) = delete;
    kgFontDx8& operator=(const kgFontDx8&) = delete;

    // Name, size of the (square) font textures in texels, style value and
    // most font textures.
    void Set(const char* name, std::int32_t textureSize, std::int32_t style, std::int32_t maxTextures);
    // Reads a font description; false (reported) for a file that cannot be
    // opened or read, or of another version: the glyph table is then as it
    // was.
    bool LoadFile(const krString& fileName);
    bool LoadFile(const char* fileName) { return LoadFile(krString(fileName)); }
    // Gives the glyph a cell and copies its pixels there.
    void LoadChar(std::uint16_t unicode);
    void CreateTexture(kgFontTexture* record);

    // Line height at a size (0: native).
    std::int32_t GetLineHeight(std::int32_t size) const;
    // Extent of the text from first; count 0 (or -1) means to the end.
    void GetTextExtent(const char16_t* text, std::int32_t size, std::int32_t first, std::int32_t count,
                       std::int32_t& width, std::int32_t& height);
    // count -1: the whole text. 0x80004005 when text or output is missing.
    std::uint32_t MeasureText(const char16_t* text, std::int32_t size, std::int32_t count, std::int32_t* width,
                              std::int32_t* height);

    void DrawText(float x, float y, float z, kgColor colour, const char* text);
    void DrawTextW(float x, float y, float z, kgColor colour, const char16_t* text, std::int32_t size);
    void DrawGlyphs(float x, float y, float z, kgColor colour, const char* text, std::int32_t size);
    void DrawGlyphsW(float x, float y, float z, kgColor colour, const char16_t* text, std::int32_t size);
    // Copies the glyphs of the text into level 0 of the target texture
    // (A8R8G8B8 or A4R4G4B4), clipped to the target.
    void RenderToTexture(float x, float y, kgColor colour, const char16_t* text, kgTextureID& target,
                         std::int32_t size);

    const krString& GetName() const { return m_Name; }
    std::int32_t GetTextureSize() const { return static_cast<std::int32_t>(m_TextureWidth); }
    std::int32_t GetStyle() const { return m_Style; }
    std::int32_t GetMaxTextures() const { return m_MaxTextures; }
    std::int32_t GetNativeSize() const { return m_NativeSize; }
    std::uint32_t GetCellWidth() const { return m_CellWidth; }
    std::uint32_t GetCellHeight() const { return m_CellHeight; }
    std::uint32_t GetCellsPerTexture() const { return m_CellsPerTexture; }
    int GetTextureCount() const { return static_cast<int>(m_Textures.size()); }
    int GetTextureIndex(const kgFontTexture* texture) const;
    // Null for a value the table does not hold.
    const kgFontGlyph* FindGlyph(std::uint16_t unicode) const;
    int GetGlyphCount() const { return static_cast<int>(m_Glyphs.size()); }

    // The clock the font's ages are measured on: the engine clock, or the
    // function given here (tests step time with it; null restores).
    using TimeSource = std::int64_t (*)();
    static void SetTimeSource(TimeSource source) { s_pTimeSource = source; }
    static std::int64_t Now();

private:
    template <class C>
    void DrawRun(float x, float y, float z, kgColor colour, const C* text, std::int32_t size);
    // One step of a text walk: a line break moves (x, y) to the start of the
    // next line and, like any other control character, answers null; a
    // printable character answers its glyph, given a cell when it can get
    // one, and marked used now.
    kgFontGlyph* StepGlyph(std::uint16_t code, float& x, float& y, float x0, std::int64_t now);
    kgFontGlyph& Glyph(std::uint16_t unicode);
    void AddFileGlyph(std::uint16_t code, const std::uint16_t (&box)[4], std::int32_t pictureWidth,
                      std::int32_t pictureHeight, const char* name, std::int64_t now);
    void FreeTextures();

    using GlyphMap = std::map<std::uint16_t, kgFontGlyph, std::less<std::uint16_t>,
                              krMemSTLAllocator<std::pair<const std::uint16_t, kgFontGlyph>, krMEM_SLOT_GRAPH_FONTS>>;
    using TextureList = std::vector<kgFontTexture*, krMemSTLAllocator<kgFontTexture*, krMEM_SLOT_GRAPH_FONTS>>;

    krString m_Name;
    std::int32_t m_NativeSize = 0;
    std::int32_t m_LineHeight = 0;
    std::int32_t m_Style = 0;
    std::uint32_t m_CellWidth = 0;
    std::uint32_t m_CellHeight = 0;
    std::uint32_t m_TextureWidth = 0;
    std::uint32_t m_TextureHeight = 0;
    std::uint32_t m_CellsPerTexture = 0;
    std::int32_t m_MaxTextures = 0;
    TextureList m_Textures;
    kgFontTexture* m_pCurrentTexture = nullptr;
    std::uint32_t m_NextCell = 0;
    GlyphMap m_Glyphs;

    static TimeSource s_pTimeSource;
};

// The process-wide default font: set while the engine runs 3-D.
extern kgFontDx8* g_pDefaultFont;
