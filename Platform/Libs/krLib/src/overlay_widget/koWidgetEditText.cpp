/*
 * Edits one line of text with a cursor, a maximum length and an insert or overwrite mode. A click
 * asks the widget manager for text entry, and while m_bEntry is set, OnEvent passes incoming
 * characters and keys to ApplyKey. ApplyKey edits a copy of the text, writes it back and moves the
 * cursor with it. Draw shows the cursor during entry, with a blink phase shared by all edit
 * widgets.
 */
#include "overlay_widget/koWidgetEditText.h"

#include <string>

#include "core/krINI.h"
#include "graph/kgFontDx8.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

// The stored type is the index here plus one, so the order matters: S32 is 1 and IP is 7. Text
// that matches no entry gives 0. The loop in ReadProperties counts to 7 and must follow the size
// of this table.
constexpr const char* kEditTypes[] = {"S32", "U32", "F32", "ALPHA", "ALPHANUM", "FILENAME", "IP"};
constexpr std::uint32_t kCursorColour = 0xFFFFFFFFu;

struct BlinkState {
    bool m_bStarted = false;
    bool m_bOn = true;
    std::uint32_t m_Since = 0;
};
// One state for every edit widget, so the blink goes on in step when entry moves from one to
// another.
BlinkState s_Blink;

} // namespace

koWidgetEditText::koWidgetEditText() { SetKind(koKIND_EDIT); }

void koWidgetEditText::CopyFrom(const koWidget& other)
{
    koWidget::CopyFrom(other);
    if (other.GetKind() == koKIND_EDIT) {
        const auto& edit = static_cast<const koWidgetEditText&>(other);
        m_EditType = edit.m_EditType;
        m_MaxLength = edit.m_MaxLength;
        m_Cursor = edit.m_Cursor;
        m_bEntry = edit.m_bEntry;
        m_bToUpper = edit.m_bToUpper;
        m_bToLower = edit.m_bToLower;
    }
}

void koWidgetEditText::ReadProperties(krINI& d, const char* sectionName)
{
    koWidget::ReadProperties(d, sectionName);
    const krString section(sectionName);
    const char* s = section.GetText();
    if (d.FindValue(s, "EDIT_MAX_LENGTH"))
        SetMaxLength(d.GetInt(s, "EDIT_MAX_LENGTH", -1));
    if (d.FindValue(s, "EDIT_TO_UPPER")) {
        const bool on = (d.GetInt(s, "EDIT_TO_UPPER", 0) & 1) != 0;
        // Events are sent for a change only; a description that repeats the present value stays
        // silent.
        if (on != m_bToUpper)
            OnEvent(koEV_EDIT_TO_UPPER, on);
    }
    if (d.FindValue(s, "EDIT_TO_LOWER")) {
        const bool on = (d.GetInt(s, "EDIT_TO_LOWER", 0) & 1) != 0;
        if (on != m_bToLower)
            OnEvent(koEV_EDIT_TO_LOWER, on);
    }
    if (d.FindValue(s, "EDIT_TYPE")) {
        int type = 0;
        for (int i = 0; i < 7; ++i)
            if (krString::StrCmpI(d.GetValueText(), kEditTypes[i]) == 0)
                type = i + 1;
        OnEvent(koEV_EDIT_TYPE, type);
    }
}

void koWidgetEditText::SetFocus(bool on)
{
    // Losing the focus ends entry, but gaining it does not start entry here.
    if (!on)
        m_bEntry = false;
    koWidget::SetFocus(on);
}

void koWidgetEditText::OnButtonDown(int button, koWidgetInput* input)
{
    if (button == 0) {
        if (koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager()) {
            // An entry already in progress is ended before this widget asks for its own.
            if (manager->IsTextEntry())
                manager->SetTextEntry(nullptr, false);
            manager->SetTextEntry(this, true);
        }
        // The cursor goes to the end of the text, wherever in the widget the click fell.
        m_Cursor = TextLength();
    }
    koWidget::OnButtonDown(button, input);
}

bool koWidgetEditText::OnEvent(int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d)
{
    switch (code) {
    case koEV_CHAR:
        // ApplyKey uses m_pText without a check, so a widget that has no text yet gets an empty
        // one first.
        if (!m_pText)
            m_pText = krNEW(krMEM_SLOT_OVERLAY, krStringW);
        if (m_bEntry)
            ApplyKey(static_cast<std::uint32_t>(a));
        break;
    // A new text puts the cursor back at the start, as the old position may lie beyond it.
    // ApplyKey writes with Assign and does not send this event, so typing keeps its place.
    case koEV_TEXT: m_Cursor = 0; break;
    case koEV_EDIT_TYPE: m_EditType = static_cast<std::int32_t>(a); break;
    case koEV_EDIT_ENTRY: m_bEntry = (a & 1) != 0; break;
    case koEV_EDIT_MAX_LENGTH: m_MaxLength = static_cast<std::int32_t>(a); break;
    case koEV_EDIT_TO_UPPER: m_bToUpper = (a & 1) != 0; break;
    case koEV_EDIT_TO_LOWER: m_bToLower = (a & 1) != 0; break;
    case koEV_EDIT_CURSOR:
        // Kept inside the text, so that no edit reaches outside it.
        if (m_pText)
            m_Cursor = a < 0 ? 0 : (a > TextLength() ? TextLength() : static_cast<std::int32_t>(a));
        break;
    case koEV_EDIT_INSERT: m_bInsert = (a & 1) != 0; break;
    default: break;
    }
    return koWidget::OnEvent(code, a, b, c, d);
}

void koWidgetEditText::ApplyKey(std::uint32_t code)
{
    std::u16string text(m_pText->GetText(), static_cast<std::size_t>(m_pText->GetLength()));
    const int length = static_cast<int>(text.size());
    // The cursor may come from CopyFrom or from before a change of text, so it is brought into 0
    // to length before it is used as an index.
    if (m_Cursor > length)
        m_Cursor = length;
    if (m_Cursor < 0)
        m_Cursor = 0;
    // Key codes and characters arrive through the same event. The mark in the high 16 bits
    // separates them, so a key whose low bits equal a character code is not typed as text.
    if ((code & koKEY_CODE_MARK) == koKEY_CODE_MARK) {
        switch (code & 0xFFFFu) {
        case koVK_END: m_Cursor = length; break;
        case koVK_HOME: m_Cursor = 0; break;
        case koVK_LEFT:
            if (m_Cursor > 0)
                --m_Cursor;
            break;
        case koVK_RIGHT:
            if (m_Cursor < length)
                ++m_Cursor;
            break;
        case koVK_INSERT: OnEvent(koEV_EDIT_INSERT, !m_bInsert); break;
        case koVK_DELETE:
            if (m_Cursor < length) {
                text.erase(static_cast<std::size_t>(m_Cursor), 1);
                m_pText->Assign(text.c_str());
            }
            break;
        default: break;
        }
        return;
    }
    // Backspace removes the character before the cursor: "abc" with the cursor at 2 becomes "ac"
    // with the cursor at 1. Delete, above, would remove the "c" and leave the cursor at 2.
    if (code == 8) {
        if (m_Cursor > 0) {
            --m_Cursor;
            text.erase(static_cast<std::size_t>(m_Cursor), 1);
            m_pText->Assign(text.c_str());
        }
        return;
    }
    // Enter ends the entry and adds no character. The manager is asked to end it; the flag is
    // cleared directly only when there is no manager.
    if (code == 13) {
        if (koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager())
            manager->SetTextEntry(this, false);
        else
            m_bEntry = false;
        return;
    }
    // Control characters (a zero would cut the text short) and values
    // beyond 16 bits are not text.
    if (code < 0x20 || code == 0x7F || code > 0xFFFF)
        return;
    // A negative maximum means no limit.
    if (m_MaxLength >= 0 && length >= m_MaxLength)
        return;
    const char16_t character = static_cast<char16_t>(code);
    // At the end there is nothing to overwrite, so the character is added in both modes. Typing x
    // in "abc" at cursor 1 gives "axbc" when inserting and "axc" when overwriting; the cursor
    // moves to 2 either way.
    if (m_Cursor == length || m_bInsert)
        text.insert(static_cast<std::size_t>(m_Cursor), 1, character);
    else
        text[static_cast<std::size_t>(m_Cursor)] = character;
    m_pText->Assign(text.c_str());
    ++m_Cursor;
}

bool koWidgetEditText::BlinkPhase(std::uint32_t ticks)
{
    if (!s_Blink.m_bStarted) {
        s_Blink.m_bStarted = true;
        s_Blink.m_Since = ticks;
    }
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // is 32. A call after a long pause flips the phase once, not once for each period missed.
    if (ticks - s_Blink.m_Since >= kBlinkPeriod) {
        s_Blink.m_bOn = !s_Blink.m_bOn;
        s_Blink.m_Since = ticks;
    }
    return s_Blink.m_bOn;
}

void koWidgetEditText::Draw()
{
    if (m_bEntry && BlinkPhase(koWidgetManager::GetTicks())) {
        const koGraphicRect r = GetRect();
        float x = r.x, y = r.y;
        static const krStringW s_Empty;
        // The layout gives the start of the text, so an empty string stands in when there is none
        // and the cursor still gets a position.
        m_Look.LayoutText(m_pText ? *m_pText : s_Empty, r, x, y);
        float height = static_cast<float>(m_Look.GetTextSize());
        // Without a text size of its own, the cursor takes the font's height; if that is zero too,
        // no cursor is drawn.
        if (height <= 0.0f)
            height = static_cast<float>(m_Look.GetFontHeight());
        kgFontDx8* font = m_Look.GetFontObject();
        if (font && m_pText && !m_pText->IsEmpty() && m_Cursor > 0) {
            std::int32_t w = 0, h = 0;
            // The cursor stands after the width of the characters before it. The count is limited
            // to the text's length, because the cursor is not brought into range until the next
            // key.
            const int count = m_Cursor < m_pText->GetLength() ? m_Cursor : m_pText->GetLength();
            font->GetTextExtent(m_pText->GetText(), m_Look.GetTextSize(), 0, count, w, h);
            x += static_cast<float>(w);
        }
        if (height > 0.0f)
            m_Look.DrawFilledRect(koGraphicRect{x, y, 2.0f, height}, m_ZPriority - 0.0002f, kCursorColour);
    }
    koWidget::Draw();
}
