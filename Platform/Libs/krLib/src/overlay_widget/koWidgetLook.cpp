/*
 * Turns the packed indices and colours of a look into calls on the font, graphic and batcher
 * objects. The look holds only indices, so each method fetches the controller it needs afresh and
 * does nothing, or reports failure, when that controller or the look's own index is missing. Text
 * goes through two steps: LayoutText finds the starting point from the justification bits, and
 * DrawText rounds it to whole pixels and draws there.
 */
#include "overlay_widget/koWidgetLook.h"

#include <cmath>

#include "core/krString.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgFontDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "overlay_widget/koFontCtrl.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

namespace {

kgPrimitiveBatcher* Batcher() { return g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr; }

} // namespace

kgFontDx8* koWidgetLook::GetFontObject() const
{
    koFontCtrl* fonts = koOverlayWidgetInternalCtrl::GetFontCtrl();
    if (!fonts || !HasFont())
        return nullptr;
    return fonts->GetFontByIndex(static_cast<int>(GetFont()));
}

std::int32_t koWidgetLook::GetFontHeight() const
{
    kgFontDx8* font = GetFontObject();
    return font ? font->GetLineHeight(GetTextSize()) : -1;
}

void koWidgetLook::LoadGraphic() const
{
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    if (graphics && HasGraphic())
        graphics->LoadGraphicTexture(static_cast<int>(GetGraphic()));
}

void koWidgetLook::ReleaseGraphic() const
{
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    if (graphics && HasGraphic())
        graphics->ReleaseGraphicTexture(static_cast<int>(GetGraphic()));
}

bool koWidgetLook::GetFrameRect(koGraphicRect& out) const
{
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    if (!graphics || !HasGraphic() || !graphics->GetGraphic(static_cast<int>(GetGraphic())))
        return false;
    // Only the low byte of the 16-bit frame is used, here and in DrawGraphic: frame 0x0103 selects
    // 3, and the unset 0xFFFF becomes 255.
    graphics->GetFrameRect(static_cast<int>(GetGraphic()), static_cast<int>(GetFrame() & 0xFFu), out);
    return true;
}

void koWidgetLook::DrawFilledRect(const koGraphicRect& r, float z, std::uint32_t colour) const
{
    // A fully transparent fill shows nothing, but the 2-D sets test and
    // write depth: a list's unset selected-line colour (0) would still hide
    // the chosen line's button and text, which lie behind it and are drawn
    // in a later set.
    if ((colour >> 24) == 0)
        return;
    if (kgPrimitiveBatcher* batcher = Batcher()) {
        const float p0[2] = {r.x, r.y};
        // The second corner lies inside the rectangle: x 10 with width 5 gives 14, not 15.
        const float p1[2] = {r.x + r.width - 1.0f, r.y + r.height - 1.0f};
        batcher->DrawRect2D(p0, p1, z, kgColor(colour), true);
    }
}

void koWidgetLook::DrawOutline(const koGraphicRect& r, float z, std::uint32_t colour) const
{
    if (kgPrimitiveBatcher* batcher = Batcher()) {
        const float p0[2] = {r.x, r.y};
        const float p1[2] = {r.x + r.width - 1.0f, r.y + r.height - 1.0f};
        batcher->DrawRect2D(p0, p1, z, kgColor(colour), false);
    }
}

void koWidgetLook::DrawGraphic(const koGraphicRect& r, float z) const
{
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    if (graphics && HasGraphic())
        graphics->DrawGraphic(r, z, static_cast<int>(GetGraphic()), IsMosaic(), static_cast<int>(GetFrame() & 0xFFu));
}

// Unset justification is 0x7F, which has all four direction bits set, so such a text is centred
// both ways.
bool koWidgetLook::LayoutText(const krStringW& text, const koGraphicRect& r, float& x, float& y) const
{
    kgFontDx8* font = GetFontObject();
    if (!font)
        return false;
    std::int32_t width = 0, height = 0;
    if (!text.IsEmpty())
        font->GetTextExtent(text.GetText(), GetTextSize(), 0, -1, width, height);
    else
        height = static_cast<std::int32_t>(GetTextHeight());
    const std::uint32_t j = GetJustify();
    // Both bits are tested together first, because a centred text would also pass the test for
    // left alone. A text 40 wide in a rectangle at x 10, width 100, starts at 10 + 50 - 20 = 40.
    if ((j & 3u) == 3u)
        x = r.x + r.width * 0.5f - static_cast<float>(width) * 0.5f;
    else if (j & 1u)
        x = r.x;
    else if (j & 2u)
        x = r.x + r.width - static_cast<float>(width);
    else
        x = r.x;
    if ((j & 12u) == 12u)
        y = r.y + r.height * 0.5f - static_cast<float>(font->GetLineHeight(GetTextSize()) / 2);
    else if (j & 4u)
        y = r.y;
    else if (j & 8u)
        y = r.y + r.height - static_cast<float>(height);
    else
        y = r.y;
    return true;
}

void koWidgetLook::DrawText(const krStringW& text, const koGraphicRect& r, float z) const
{
    float x = 0.0f, y = 0.0f;
    // LayoutText succeeds only with a font, which is why the call below can use GetFontObject
    // without a check.
    if (text.IsEmpty() || !LayoutText(text, r, x, y) || !Batcher())
        return;
    GetFontObject()->DrawTextW(std::trunc(x), std::trunc(y), z, kgColor(m_TextColor), text.GetText(), GetTextSize());
}
