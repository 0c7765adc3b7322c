// The look of a widget in five words: text height, font, justification and
// mosaic; graphic index and frame; border, background and text colours
// (ARGB words).
#pragma once
#include <cstdint>

#include "overlay_widget/koGraphicCtrl.h"

class kgFontDx8;
class krStringW;

// Justification bits; LEFT|RIGHT centres horizontally, UP|DOWN vertically.
constexpr std::uint32_t koJUSTIFY_LEFT = 1;
constexpr std::uint32_t koJUSTIFY_RIGHT = 2;
constexpr std::uint32_t koJUSTIFY_UP = 4;
constexpr std::uint32_t koJUSTIFY_DOWN = 8;
constexpr std::uint32_t koJUSTIFY_UNSET = 0x7F;
constexpr std::uint32_t koFONT_UNSET = 0xFF;
constexpr std::uint32_t koTEXT_HEIGHT_UNSET = 0xFF;
constexpr std::uint32_t koGRAPHIC_NONE = 0xFFFF;

class koWidgetLook {
public:
    std::uint32_t m_Text = 0x007FFFFFu;    // height 0-7, font 8-15, justification 16-22, mosaic 24
    std::uint32_t m_Graphic = 0xFFFFFFFFu; // graphic 0-15, frame 16-31
    std::uint32_t m_BorderColor = 0xFF000000u;
    std::uint32_t m_BackColor = 0xFF000000u;
    std::uint32_t m_TextColor = 0xFF000000u;

    std::uint32_t GetTextHeight() const { return m_Text & 0xFFu; }
    std::uint32_t GetFont() const { return (m_Text >> 8) & 0xFFu; }
    std::uint32_t GetJustify() const { return (m_Text >> 16) & 0x7Fu; }
    bool IsMosaic() const { return (m_Text >> 24) & 1u; }
    std::uint32_t GetGraphic() const { return m_Graphic & 0xFFFFu; }
    std::uint32_t GetFrame() const { return m_Graphic >> 16; }

    void SetTextHeight(std::uint32_t v) { m_Text = (m_Text & ~0xFFu) | (v & 0xFFu); }
    void SetFont(std::uint32_t v) { m_Text = (m_Text & ~0xFF00u) | ((v & 0xFFu) << 8); }
    void SetJustify(std::uint32_t v) { m_Text = (m_Text & ~0x7F0000u) | ((v & 0x7Fu) << 16); }
    void SetMosaic(bool on) { m_Text = (m_Text & ~0x1000000u) | (on ? 0x1000000u : 0u); }
    void SetGraphic(std::uint32_t v) { m_Graphic = (m_Graphic & 0xFFFF0000u) | (v & 0xFFFFu); }
    void SetFrame(std::uint32_t v) { m_Graphic = (m_Graphic & 0xFFFFu) | ((v & 0xFFFFu) << 16); }

    bool HasFont() const { return GetFont() != koFONT_UNSET; }
    bool HasTextHeight() const { return GetTextHeight() != koTEXT_HEIGHT_UNSET; }
    bool HasJustify() const { return GetJustify() != koJUSTIFY_UNSET; }
    bool HasGraphic() const { return GetGraphic() != koGRAPHIC_NONE; }

    // The look's font, null when unset or unknown.
    kgFontDx8* GetFontObject() const;
    // The font's line height at the look's text height (0 when the height
    // is unset); -1 without a font.
    std::int32_t GetFontHeight() const;
    // Text size argument of the font calls: the text height byte, 0 when it
    // is unset (the font's own height).
    std::int32_t GetTextSize() const { return HasTextHeight() ? static_cast<std::int32_t>(GetTextHeight()) : 0; }

    void LoadGraphic() const;
    void ReleaseGraphic() const;
    // The frame rectangle of the look's graphic and frame; false without one.
    bool GetFrameRect(koGraphicRect& out) const;

    // Drawing at depth z.
    void DrawFilledRect(const koGraphicRect& r, float z, std::uint32_t colour) const;
    void DrawOutline(const koGraphicRect& r, float z, std::uint32_t colour) const;
    void DrawGraphic(const koGraphicRect& r, float z) const;
    // Where the text starts in the rectangle (not truncated); false without
    // a font.
    bool LayoutText(const krStringW& text, const koGraphicRect& r, float& x, float& y) const;
    void DrawText(const krStringW& text, const koGraphicRect& r, float z) const;
};
