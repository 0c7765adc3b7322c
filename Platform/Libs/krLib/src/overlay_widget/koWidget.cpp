/*
 * Implements the widget base: reading a widget's properties from its description, changing its
 * state, drawing it and fitting it to a new screen size. Most properties read or set here are
 * passed on as OnEvent codes, so derived widgets and handlers see the change, and many are sent
 * only when the value differs. Positions are kept in screen coordinates, so whatever is given
 * relative to a parent is converted on the way in. Drawing and alignment walk the tree from parent
 * to children, and drawing must allow for handlers that change the tree meanwhile.
 */
#include "overlay_widget/koWidget.h"

#include <cmath>
#include <cstdlib>

#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "core/krMem.h"
#include "core/krNumber.h"
#include "overlay_widget/koFontCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koViewportScope.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

// Size of the font textures of widget fonts.
constexpr std::int32_t kFontTextureSize = 256;

// A value read as the description's "nothing": the key's default.
bool IsNull(const krString& value) { return value.IsEmpty() || krString::StrCmpI(value.GetText(), "NULL") == 0; }

struct JustifyWord {
    const char* m_pWord;
    std::uint32_t m_Bits;
};
// Bits 1 and 2 are the horizontal pair and 4 and 8 the vertical one. X is LEFT and RIGHT together
// (1 + 2 = 3), Y is UP and DOWN (4 + 8 = 12), and CENTER is all four (15).
constexpr JustifyWord kJustifyWords[] = {{"CENTER", 15}, {"X", 3},  {"Y", 12},  {"LEFT", 1},
                                         {"RIGHT", 2},   {"UP", 4}, {"DOWN", 8}};

} // namespace

// --- koWidget ---

koWidget::koWidget()
{
    // Reset leaves the kind at none, so SetKind has to come after it.
    koWidget::Reset();
    SetKind(koKIND_WIDGET);
}

koWidget::~koWidget()
{
    koWidget::Reset();
    m_Name.Clear();
}

// Name, look and sequence number are not touched. The pointers are nulled after deletion because
// the destructor runs Reset again on a widget that may already have been reset.
void koWidget::Reset()
{
    m_X = m_Y = m_Width = m_Height = -1.0f;
    m_ID = -1;
    // The upper half 0xFFFF stands for no kind, and the low byte, the priority, becomes 0.
    m_Type = 0xFFFF0000u;
    m_ZPriority = 0.0f;
    m_pHovered = nullptr;
    m_pFocused = nullptr;
    m_UserID = -1;
    m_Flags = 0;
    krDELETE(m_pText);
    m_pText = nullptr;
    krDELETE(m_pHint);
    m_pHint = nullptr;
    krDELETE(m_pCallbacks);
    m_pCallbacks = nullptr;
    ClearChildren();
}

int koWidget::GetKind() const
{
    // The kind is the upper 16 bits: 0x00050000 gives 5. SetKind(-1) stores 0xFFFF there, which is
    // read back as -1.
    const std::uint32_t kind = m_Type >> 16;
    return kind == 0xFFFFu ? -1 : static_cast<int>(kind);
}

// Takes over look, flags, kind, geometry and user id; name, id and place in the tree stay this
// widget's own. Text and hint are sent as events instead of sharing the pointers, since each
// widget deletes its own in Reset. A source without a text or hint leaves the present one in
// place.
void koWidget::CopyFrom(const koWidget& other)
{
    m_Look = other.m_Look;
    if (other.m_pText)
        OnEvent(koEV_TEXT, reinterpret_cast<koEventArg>(other.m_pText));
    if (other.m_pHint)
        OnEvent(koEV_HINT, reinterpret_cast<koEventArg>(other.m_pHint));
    m_Flags = other.m_Flags;
    // Only the kind is taken; the low half, with the priority, is kept.
    m_Type = (m_Type & 0xFFFFu) | (other.m_Type & 0xFFFF0000u);
    m_ZPriority = other.m_ZPriority;
    m_X = other.m_X;
    m_Y = other.m_Y;
    m_Width = other.m_Width;
    m_Height = other.m_Height;
    m_UserID = other.m_UserID;
    // Handlers are copied only between two existing tables; no table is created here.
    if (m_pCallbacks && other.m_pCallbacks)
        *m_pCallbacks = *other.m_pCallbacks;
}

koWidgetCallbacks* koWidget::CreateCallbacks()
{
    if (!m_pCallbacks)
        m_pCallbacks = krNEW(krMEM_SLOT_OVERLAY, koWidgetCallbacks);
    return m_pCallbacks;
}

koWidget* koWidget::FindChild(const char* name) const
{
    // Searches direct children only and returns the first match, ignoring case. A null name is
    // compared as an empty one.
    for (krTreeNode* node : m_Children) {
        koWidget* child = static_cast<koWidget*>(node);
        if (krString::StrCmpI(child->m_Name.GetText(), name ? name : "") == 0)
            return child;
    }
    return nullptr;
}

void koWidget::SetPositionRelative(float x, float y)
{
    if (const koWidget* parent = GetParentWidget())
        SetPosition(parent->m_X + x, parent->m_Y + y);
    else
        SetPosition(x, y);
}

bool koWidget::MoveInsideParent(float x, float y)
{
    // Only the top left corner is tested, so the widget may still reach over the parent's right or
    // bottom edge. With the parent at 100 and 50 wide, 100 is accepted and 150 refused. False
    // means either refused or already there; without a parent there is no limit.
    float tx = x, ty = y;
    if (const koWidget* parent = GetParentWidget()) {
        tx += parent->m_X;
        ty += parent->m_Y;
        if (!(parent->m_X <= tx && tx < parent->m_X + parent->m_Width && parent->m_Y <= ty &&
              ty < parent->m_Y + parent->m_Height))
            return false;
    }
    if (tx == m_X && ty == m_Y)
        return false;
    SetPosition(tx, ty);
    return true;
}

bool koWidget::ResizeIfChanged(float width, float height)
{
    if (width == m_Width && height == m_Height)
        return false;
    SetSize(width, height);
    return true;
}

bool koWidget::ReadColor(krINI& description, const char* section, const char* key, std::uint32_t& colour)
{
    krINI::IntList values;
    description.GetIntList(section, key, values);
    // The values are red, green, blue and alpha, each cut to its low byte, so 256 becomes 0. With
    // fewer than four the caller's colour stays as it was, and the result is true all the same.
    if (values.size() >= 4)
        colour = kgColor(static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                         static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3]))
                     .GetARGB();
    return true;
}

void koWidget::Enable(bool on)
{
    // The event goes out only on a real change, so handlers are not called for a state the widget
    // already has.
    if (IsEnabled() != on)
        OnEvent(koEV_ENABLE, on);
}

void koWidget::ShowAndEnable(bool on)
{
    if (IsVisible() != on)
        OnEvent(koEV_VISIBLE, on);
    if (IsEnabled() != on)
        OnEvent(koEV_ENABLE, on);
}

void koWidget::SetBorderColor(int red, int green, int blue, int alpha)
{
    // DrawSelf draws the outline only with the border flag set, so setting a colour also turns the
    // border on.
    if (!HasFlag(koFLAG_BORDER))
        OnEvent(koEV_BORDER, 1);
    OnEvent(koEV_BORDER_COLOR, red, green, blue, alpha);
}

void koWidget::SetBackColor(int red, int green, int blue, int alpha)
{
    if (!HasFlag(koFLAG_BACKGROUND))
        OnEvent(koEV_BACKGROUND, 1);
    OnEvent(koEV_BACK_COLOR, red, green, blue, alpha);
}

void koWidget::ReadProperties(krINI& d, const char* section)
{
    // Values are copied out at once: every lookup overwrites the document's
    // value buffer (and the section name may live in it).
    const krString name(section);
    const char* s = name.GetText();
    OnEvent(koEV_NAME, reinterpret_cast<koEventArg>(&name));

    // A successful FindValue leaves the value in the document's buffer, so GetValueText must
    // follow before any other lookup.
    auto present = [&](const char* key) { return d.FindValue(s, key); };
    auto presentFlag = [&](const char* key, int code, std::uint32_t flag) {
        if (present(key)) {
            // Only the lowest bit counts: 1 and 3 mean on, 0 and 2 mean off. An absent key leaves
            // the flag alone.
            const bool on = (krTextToInt(d.GetValueText()) & 1) != 0;
            if (HasFlag(flag) != on)
                OnEvent(code, on);
        }
    };

    ReadPlacement(d, s);
    if (present("PRIORITY"))
        OnEvent(koEV_PRIORITY, krTextToInt(d.GetValueText()));
    if (present("ZPRIORITY"))
        m_ZPriority = krTextToFloat(d.GetValueText());
    if (present("USER_ID"))
        OnEvent(koEV_USER_ID, krTextToInt(d.GetValueText()));
    presentFlag("VISIBLE", koEV_VISIBLE, koFLAG_VISIBLE);
    presentFlag("ENABLE", koEV_ENABLE, koFLAG_ENABLED);
    presentFlag("USER_MOVABLE", koEV_MOVABLE, koFLAG_MOVABLE);
    presentFlag("DRAG_AND_DROP", koEV_DRAG_AND_DROP, koFLAG_DRAG_AND_DROP);
    presentFlag("ALIGN_LEFT", koEV_ALIGN_LEFT, koFLAG_ALIGN_LEFT);
    presentFlag("ALIGN_UP", koEV_ALIGN_UP, koFLAG_ALIGN_UP);
    presentFlag("ALIGN_RIGHT", koEV_ALIGN_RIGHT, koFLAG_ALIGN_RIGHT);
    presentFlag("ALIGN_DOWN", koEV_ALIGN_DOWN, koFLAG_ALIGN_DOWN);
    presentFlag("ALIGN_CENTER", koEV_ALIGN_CENTER, koFLAG_ALIGN_CENTER);
    presentFlag("ALIGN_USER_DEFINED", koEV_ALIGN_USER, koFLAG_ALIGN_USER);
    // Unlike the flags above, mosaic and frame go back to 0 when their keys are absent. The frame
    // is held to 0..255, so 257 becomes 1.
    m_Look.SetMosaic((d.GetInt(s, "TEXTURE_MOSAIC", 0) & 1) != 0);
    m_Look.SetFrame(static_cast<std::uint32_t>(d.GetInt(s, "TEXTURE_FRAME", 0)) & 0xFFu);

    std::uint32_t colour = 0;
    if (present("BORDER_COLOR")) {
        // Starting from the current colour means a list that is too short keeps it, though the
        // border is still turned on.
        colour = m_Look.m_BorderColor;
        ReadColor(d, s, "BORDER_COLOR", colour);
        const kgColor c(colour);
        SetBorderColor(c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
    }
    if (present("BACK_COLOR")) {
        colour = m_Look.m_BackColor;
        ReadColor(d, s, "BACK_COLOR", colour);
        const kgColor c(colour);
        SetBackColor(c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
    }
    // The graphic event is sent even without the key, with the name NULL. The name is copied first
    // because the event gets its address, and the buffer does not keep it.
    d.Get(s, "TEXTURE", "NULL");
    const krString texture(d.GetValueText());
    OnEvent(koEV_GRAPHIC, reinterpret_cast<koEventArg>(&texture));

    ReadTextProperties(d, s);
}

// X, Y, WIDTH and HEIGHT (all four, or none is used), SIZE overriding them.
void koWidget::ReadPlacement(krINI& d, const char* s)
{
    auto present = [&](const char* key) { return d.FindValue(s, key); };
    if (!(present("X") && present("Y") && present("WIDTH") && present("HEIGHT")))
        return;
    float x = d.GetFloat(s, "X", 0.0f), y = d.GetFloat(s, "Y", 0.0f);
    float w = d.GetFloat(s, "WIDTH", 0.0f), h = d.GetFloat(s, "HEIGHT", 0.0f);
    if (present("SIZE")) {
        krINI::FloatList size;
        d.GetFloatList(s, "SIZE", size);
        // A SIZE with fewer than four numbers is ignored and the single keys stand.
        if (size.size() >= 4) {
            x = size[0];
            y = size[1];
            w = size[2];
            h = size[3];
        }
    }
    // A place or size that is not a number or lies beyond any screen is
    // bad data: the layout counts in whole pixels.
    const auto pixels = [&](float v, const char* key) {
        // The limit itself is accepted: -1000000 passes, 1000001 is reported and becomes 0.
        if (std::isfinite(v) && std::fabs(v) <= 1.0e6f)
            return v;
        krREPORT(krERR_WARNING, "Widget %s : %s out of range, 0 used", s, key);
        return 0.0f;
    };
    SetSize(pixels(w, "WIDTH"), pixels(h, "HEIGHT"));
    // X and Y count from the parent's corner, so the widget must already hang below a parent that
    // has its place: X = 10 under a parent at 200 gives 210.
    SetPositionRelative(pixels(x, "X"), pixels(y, "Y"));
}

// HINT, TEXT and the text's colour, height, font and justification.
void koWidget::ReadTextProperties(krINI& d, const char* s)
{
    // TEXT and HINT name text keys; "NULL" (the default) means none. A key
    // the text file lacks shows a placeholder.
    auto readText = [&](const char* key, int code, const char16_t* placeholder) {
        d.Get(s, key, "NULL");
        const krString textKey(d.GetValueText());
        // An absent, empty or NULL key sends no event, so a text set earlier stays.
        if (IsNull(textKey))
            return;
        krStringW text;
        koOverlayWidgetInternalCtrl::CopyText(textKey.GetText(), text);
        // An entry that exists but holds an empty text gets the placeholder too.
        if (text.IsEmpty())
            text.Assign(placeholder);
        OnEvent(code, reinterpret_cast<koEventArg>(&text));
    };
    readText("HINT", koEV_HINT, u"Empty HINT");
    readText("TEXT", koEV_TEXT, u"Empty TEXT");

    if (d.FindValue(s, "TEXT_COLOR")) {
        std::uint32_t colour = m_Look.m_TextColor;
        ReadColor(d, s, "TEXT_COLOR", colour);
        const kgColor c(colour);
        OnEvent(koEV_TEXT_COLOR, c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
    }
    if (d.FindValue(s, "TEXT_HEIGHT"))
        OnEvent(koEV_TEXT_HEIGHT, krTextToInt(d.GetValueText()));
    d.Get(s, "TEXT_FONT", "NULL");
    const krString fontName(d.GetValueText());
    if (!IsNull(fontName)) {
        if (koFontCtrl* fonts = koOverlayWidgetInternalCtrl::GetFontCtrl())
            OnEvent(koEV_FONT, fonts->GetFont(fontName.GetText(), kFontTextureSize));
    }
    krStringList words;
    d.GetStringList(s, "TEXT_JUSTIFY", words);
    // The bits add up over the words and the event is sent inside the loop, so LEFT followed by UP
    // on a widget with justification 0 sends 1 and then 5. An unknown word adds nothing, and
    // without any words the justification is kept.
    std::uint32_t bits = 0;
    for (const krString& word : words) {
        for (const JustifyWord& w : kJustifyWords)
            if (krString::StrCmpI(word.GetText(), w.m_pWord) == 0)
                bits |= w.m_Bits;
        if (bits != m_Look.GetJustify())
            OnEvent(koEV_JUSTIFY, static_cast<koEventArg>(bits));
    }
}

void koWidget::Draw()
{
    // DrawSelf includes the children, so the custom handler draws after the whole subtree.
    DrawSelf();
    DrawCustom();
}

void koWidget::DrawCustom()
{
    if (!m_pCallbacks || !m_pCallbacks->OnDraw)
        return;
    // A draw handler may draw through a viewport of its own (the 3-D park,
    // a turning preview, a portrait rendered into a texture); the widgets
    // drawn after it are laid out on the viewport they had before.
    const koViewportScope viewport;
    m_pCallbacks->OnDraw(this);
}

void koWidget::DrawSelf()
{
    // A widget without a parent is the root, which draws nothing of its own, only its children. A
    // smaller z lies in front: at z 0.5 the background is at 0.5, the graphic at 0.4999, the
    // border at 0.4998 and the text at 0.4997. The border therefore lies in front of the graphic
    // although it is drawn before it.
    if (m_pParent) {
        const koGraphicRect r = GetRect();
        const float z = m_ZPriority;
        if (HasFlag(koFLAG_BACKGROUND))
            m_Look.DrawFilledRect(r, z, m_Look.m_BackColor);
        if (HasFlag(koFLAG_BORDER))
            m_Look.DrawOutline(r, z - koWIDGET_BORDER_DEPTH, m_Look.m_BorderColor);
        if (m_Look.HasGraphic())
            m_Look.DrawGraphic(r, z - koWIDGET_GRAPHIC_DEPTH);
        if (m_pText && !m_pText->IsEmpty())
            m_Look.DrawText(*m_pText, r, z - koWIDGET_TEXT_DEPTH);
    }
    DrawChildren();
}

void koWidget::DrawChildren()
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    // The version is noted before the loop and compared after each child, before the iterator
    // moves on, since a changed tree may have freed the node it stands on.
    const std::uint32_t version = manager ? manager->GetTreeVersion() : 0;
    for (krTreeNode* node : m_Children) {
        koWidget* child = static_cast<koWidget*>(node);
        // The hovered child is left out here and drawn after the loop, so it comes after all its
        // siblings.
        if (child != m_pHovered && child->IsVisible())
            child->Draw();
        // A draw handler changed the tree: this list may be gone.
        if (manager && manager->GetTreeVersion() != version)
            return;
    }
    if (m_pHovered && m_pHovered->IsVisible())
        m_pHovered->Draw();
}

void koWidget::ApplyAlignment(float newWidth, float newHeight, float oldWidth, float oldHeight)
{
    koWidget* parent = GetParentWidget();
    if (parent) {
        if (HasFlag(koFLAG_ALIGN_USER)) {
            // The view's event handler lays this widget and its subtree out.
            float sizes[4] = {newWidth, newHeight, oldWidth, oldHeight};
            // The array lives only for this call, so a handler has to use the sizes before it
            // returns. The return below skips the children, which the handler lays out itself.
            OnEvent(koEV_ALIGNMENT, reinterpret_cast<koEventArg>(sizes));
            return;
        } else {
            const float dw = newWidth - oldWidth, dh = newHeight - oldHeight;
            // Offsets from the parent's corner. The rules take the screen
            // position as the offset, which holds for children of the root;
            // deeper widgets use their true offset so that they keep their
            // place in their parent.
            const float ox = m_X - parent->m_X, oy = m_Y - parent->m_Y;
            float X = ox, Y = oy, w = m_Width, h = m_Height;
            bool resized = false;
            // Centring overrides the edge flags. It uses the parent's present size, which is
            // already the new one because parents are laid out before their children.
            if (HasFlag(koFLAG_ALIGN_CENTER)) {
                X = (parent->m_Width - m_Width) * 0.5f;
                Y = (parent->m_Height - m_Height) * 0.5f;
            } else {
                if (HasFlag(koFLAG_ALIGN_LEFT)) {
                    X = 0.0f;
                    if (HasFlag(koFLAG_ALIGN_RIGHT)) {
                        // Left and right together stretch the widget: it starts at the parent's
                        // left edge and keeps its old gap on the right. From 640 to 800 with
                        // offset 20 and width 600 the gap is 640 - 620 = 20, so the new width is
                        // 780.
                        w = newWidth - (oldWidth - (ox + m_Width));
                        resized = true;
                    }
                } else if (HasFlag(koFLAG_ALIGN_RIGHT)) {
                    // Right alone moves the widget by the growth of the screen and keeps its
                    // width: from 640 to 800 an offset of 500 becomes 660.
                    X = ox + dw;
                }
                // The vertical flags follow the same rules, with up for left and down for right.
                if (HasFlag(koFLAG_ALIGN_UP)) {
                    Y = 0.0f;
                    if (HasFlag(koFLAG_ALIGN_DOWN)) {
                        h = newHeight - (oldHeight - (oy + m_Height));
                        resized = true;
                    }
                } else if (HasFlag(koFLAG_ALIGN_DOWN)) {
                    Y = oy + dh;
                }
            }
            if (resized)
                SetSize(w, h);
            // The offset is turned back into screen coordinates, and a widget that keeps its place
            // gets no SetPosition call.
            if (X != ox || Y != oy)
                SetPosition(parent->m_X + X, parent->m_Y + Y);
        }
    }
    // The children list may not change while the layout runs.
    for (krTreeNode* node : m_Children)
        static_cast<koWidget*>(node)->ApplyAlignment(newWidth, newHeight, oldWidth, oldHeight);
}
