/*
 * Keeps the list of live fonts and a set of cache lines, each a texture holding one text already
 * rendered. GetCacheLine looks for a line with the same font, colour, size and text; failing that,
 * the font measures the text and renders it into a free line. m_LastUse carries the state of a
 * line: -1 is free, 0 is filled but not yet stamped, another value is the time of the last use.
 * DrawTextW writes that time after each hit, and AgeCache compares it with the clock.
 */
#include "graph/kgFontCtrl.h"

#include <algorithm>

#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgFontDx8.h"
#include "graph/kgImageClass.h"

kgFontCtrl::kgFontCtrl(kgEngineDx8& engine) : m_Engine(engine) { BuildLines(); }

kgFontCtrl::~kgFontCtrl()
{
    m_Lines.clear();
    m_Fonts.clear();
}

void kgFontCtrl::AddFont(kgFontDx8* font)
{
    // A font is listed once however often it is added, so one RemoveFont is enough to drop it.
    if (font && std::find(m_Fonts.begin(), m_Fonts.end(), font) == m_Fonts.end())
        m_Fonts.push_back(font);
}

void kgFontCtrl::RemoveFont(kgFontDx8* font)
{
    auto it = std::find(m_Fonts.begin(), m_Fonts.end(), font);
    if (it != m_Fonts.end())
        m_Fonts.erase(it);
}

void kgFontCtrl::BuildLines()
{
    m_Lines.clear();
    m_Lines.resize(m_LineCount);
}

void kgFontCtrl::FreeLine(kgTextCacheLine& line)
{
    line.m_Text.Clear();
    line.m_Colour = kgColor();
    line.m_Size = 0;
    line.m_TextWidth = 0;
    line.m_TextHeight = 0;
    line.m_LastUse = -1;
    line.m_pFont = nullptr;
}

void kgFontCtrl::SetCacheSize(std::int32_t width, std::int32_t height)
{
    std::uint32_t w = width > 0 ? static_cast<std::uint32_t>(width) : 0;
    std::uint32_t h = height > 0 ? static_cast<std::uint32_t>(height) : 0;
    // Without a device there is no maximum to apply, and the size is taken as asked.
    if (m_Engine.GetDevice()) {
        w = std::min(w, m_Engine.GetMaxTextureWidth());
        h = std::min(h, m_Engine.GetMaxTextureHeight());
    }
    if (w == m_LineWidth && h == m_LineHeight)
        return;
    m_LineWidth = w;
    m_LineHeight = h;
    // Textures already made have the old size, so the lines are replaced along with them.
    BuildLines();
}

kgTextCacheLine* kgFontCtrl::GetCacheLine(kgFontDx8* font, kgColor colour, const char16_t* text, std::int32_t size)
{
    if (!font || !text)
        return nullptr;
    const int length = krStringW::StrLen(text);
    kgTextCacheLine* free = nullptr;
    for (kgTextCacheLine& line : m_Lines) {
        if (line.m_LastUse == -1) {
            // The first free line is remembered, but the search goes on: a match may lie further
            // along.
            if (!free)
                free = &line;
            continue;
        }
        // Lengths are compared before the characters, so std::equal never runs past the line's own
        // text.
        if (line.m_pFont == font && line.m_Colour == colour && line.m_Size == size &&
            line.m_Text.GetLength() == length && std::equal(text, text + length, line.m_Text.GetText()))
            return &line;
    }
    // A line in use is not evicted here; on null DrawTextW draws glyph by glyph.
    if (!free)
        return nullptr;
    std::int32_t width = 0, height = 0;
    font->MeasureText(text, size, -1, &width, &height);
    if (width < 0 || height < 0 || static_cast<std::uint32_t>(width) > m_LineWidth ||
        static_cast<std::uint32_t>(height) > m_LineHeight)
        return nullptr;
    // The line is rendered at the native size while the request may be
    // larger: the native extent must fit too, or the texture would be
    // written past its end.
    std::int32_t nativeWidth = 0, nativeHeight = 0;
    font->MeasureText(text, 0, -1, &nativeWidth, &nativeHeight);
    if (static_cast<std::uint32_t>(nativeWidth) > m_LineWidth ||
        static_cast<std::uint32_t>(nativeHeight) > m_LineHeight)
        return nullptr;
    free->m_Colour = colour;
    free->m_Text.Assign(text);
    free->m_Size = size;
    free->m_TextWidth = static_cast<std::uint32_t>(width);
    free->m_TextHeight = static_cast<std::uint32_t>(height);
    free->m_pFont = font;
    // AgeCache passes over 0, so the line cannot be freed before its first stamp.
    free->m_LastUse = 0;
    if (free->m_Texture.IsEmpty())
        free->m_Texture.CreateDynamic(m_LineWidth, m_LineHeight, kgCOLOR_A8R8G8B8, 1);
    // The line's texels outside the new text are cleared so that a shorter
    // text does not show the rest of the previous one.
    kgImageClass view;
    if (free->m_Texture.Lock(0, view)) {
        for (std::uint32_t y = 0; y < view.GetHeight(); ++y)
            std::fill_n(view.GetRow(y), view.GetRowBytes(), std::uint8_t(0));
        free->m_Texture.Unlock();
    }
    font->RenderToTexture(0.0f, 0.0f, colour, text, free->m_Texture, font->GetNativeSize());
    return free;
}

void kgFontCtrl::AgeCache() { AgeCache(kgFontDx8::Now()); }

void kgFontCtrl::AgeCache(std::int64_t now)
{
    // With a last use of 1000, the line stays at 1500 and is freed at 1501.
    for (kgTextCacheLine& line : m_Lines)
        if (line.m_Text.IsAllocated() && line.m_LastUse != -1 && line.m_LastUse != 0 &&
            now - line.m_LastUse > kLineAgeMs)
            FreeLine(line);
}

void kgFontCtrl::ForgetFont(const kgFontDx8* font)
{
    // Lines match by font address, so none may outlive its font: a later font at that address
    // would find them.
    for (kgTextCacheLine& line : m_Lines)
        if (line.m_pFont == font)
            FreeLine(line);
}

int kgFontCtrl::GetUsedLineCount() const
{
    int count = 0;
    for (const kgTextCacheLine& line : m_Lines)
        count += line.m_LastUse != -1;
    return count;
}
