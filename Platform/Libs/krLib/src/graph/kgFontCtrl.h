// The font table and its text cache. Every live font is listed here. The
// cache keeps lines of wide text rendered once into a texture of the line
// size (1024 x 32 unless set otherwise), so a repeated label is drawn as one
// textured quad; a line unused for more than half a second is freed at the
// next once-a-second ageing and keeps its texture for the next text.
//
// A line belongs to the font that rendered it: two fonts never share one.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMem.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgColor.h"
#include "graph/kgTextureCtrl.h"

class kgEngineDx8;

class kgFontDx8;

struct kgTextCacheLine {
    kgColor m_Colour;
    std::int32_t m_Size = 0;
    kgTextureID m_Texture; // empty until the line is first used
    std::uint32_t m_TextWidth = 0;
    std::uint32_t m_TextHeight = 0;
    std::int64_t m_LastUse = -1; // -1: free
    krStringW m_Text;
    const kgFontDx8* m_pFont = nullptr;
};

class kgFontCtrl {
public:
    static constexpr std::uint32_t kLineCount = 16;
    static constexpr std::int64_t kLineAgeMs = 500;

    // Cache on, lines of 1024 x 32, 16 free lines.
    explicit kgFontCtrl(kgEngineDx8& engine);
    // The engine that made the table.
    kgEngineDx8& GetEngine() const { return m_Engine; }
    // Frees every line's text and releases its texture.
    virtual ~kgFontCtrl();
    kgFontCtrl(const kgFontCtrl&) = delete;
    kgFontCtrl& operator=(const kgFontCtrl&) = delete;

    void AddFont(kgFontDx8* font);
    void RemoveFont(kgFontDx8* font);
    int GetFontCount() const { return static_cast<int>(m_Fonts.size()); }

    // Line size, each side at most the device's maximum texture side; a new
    // size frees every line and rebuilds the list.
    void SetCacheSize(std::int32_t width, std::int32_t height);
    // The line holding that text of that font, colour and size, rendering it
    // into a free line when none does; none when the cache is full or the
    // text does not fit a line.
    kgTextCacheLine* GetCacheLine(kgFontDx8* font, kgColor colour, const char16_t* text, std::int32_t size);
    // Frees the lines unused for more than 500 ms (engine clock).
    void AgeCache();
    void AgeCache(std::int64_t now);
    // Lines of a font that is going away are freed.
    void ForgetFont(const kgFontDx8* font);

    bool IsCacheOn() const { return m_bCacheOn; }
    void SetCacheOn(bool on) { m_bCacheOn = on; }
    std::int32_t GetCacheWidth() const { return static_cast<std::int32_t>(m_LineWidth); }
    std::int32_t GetCacheHeight() const { return static_cast<std::int32_t>(m_LineHeight); }
    int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
    const kgTextCacheLine& GetLine(int index) const { return m_Lines[static_cast<std::size_t>(index)]; }
    int GetUsedLineCount() const;

private:
    void FreeLine(kgTextCacheLine& line);
    void BuildLines();

    using FontList = std::vector<kgFontDx8*, krMemSTLAllocator<kgFontDx8*, krMEM_SLOT_GRAPH_FONTS>>;
    using LineList = std::vector<kgTextCacheLine, krMemSTLAllocator<kgTextCacheLine, krMEM_SLOT_GRAPH_FONTS>>;

    FontList m_Fonts;
    LineList m_Lines;
    bool m_bCacheOn = true;
    std::uint32_t m_LineWidth = 1024;
    std::uint32_t m_LineHeight = 32;
    std::uint32_t m_LineCount = kLineCount;
    kgEngineDx8& m_Engine;
};

// The engine's font table; null while there is no engine.
kgFontCtrl* kgFontTable();
