// Edit fields fed through the manager's text entry, and combo boxes.
#include <gtest/gtest.h>

#include <string>

#include "core/krINI.h"
#include "koWidgetTestSupport.h"
#include "overlay_widget/koWidgetComboBox.h"
#include "overlay_widget/koWidgetEditText.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {

using namespace kowtest;

std::u16string Text(const koWidget* w)
{
    const krStringW* t = w ? w->GetText() : nullptr;
    return t ? std::u16string(t->GetText(), std::size_t(t->GetLength())) : std::u16string(u"<none>");
}

class EditTest : public WidgetTest {
protected:
    // A field at (10, 10), 100 x 20, clicked into text entry.
    koWidgetEditText* Field()
    {
        auto* edit = static_cast<koWidgetEditText*>(Add(Manager().GetRoot(), "EDIT", 10, 10, 100, 20, koKIND_EDIT));
        Add(Manager().GetRoot(), "ELSEWHERE", 200, 10, 50, 20)->CreateCallbacks()->OnEvent = &LogEvent;
        MoveTo(20, 15);
        Click();
        return edit;
    }
    // Characters as the window sends them; keys in braces: {L} Left, {R}
    // Right, {H} Home, {E} End, {I} Insert, {D} Delete, {B} backspace,
    // {N} Enter.
    void Type(const char* keys)
    {
        for (const char* p = keys; *p; ++p) {
            if (*p == '{') {
                switch (p[1]) {
                case 'L': Manager().OnKeyDown(koVK_LEFT); break;
                case 'R': Manager().OnKeyDown(koVK_RIGHT); break;
                case 'H': Manager().OnKeyDown(koVK_HOME); break;
                case 'E': Manager().OnKeyDown(koVK_END); break;
                case 'I': Manager().OnKeyDown(koVK_INSERT); break;
                case 'D': Manager().OnKeyDown(koVK_DELETE); break;
                case 'B': Manager().OnChar(8); break;
                case 'N': Manager().OnChar(13); break;
                default: break;
                }
                p += 2;
            } else {
                Manager().OnChar(static_cast<unsigned char>(*p));
            }
        }
    }
};

TEST_F(EditTest, TypedKeysEditTheText)
{
    struct Case {
        const char* keys;
        int maxLength;
        const char16_t* text;
        int cursor;
    };
    const Case cases[] = {
        {"abc", -1, u"abc", 3},
        {"abc{L}{L}x", -1, u"axbc", 2},
        {"abc{L}{L}{I}x", -1, u"axc", 2}, // overwrite
        {"ab{I}cd", -1, u"abcd", 4},      // at the end both modes append
        {"abcdef", 3, u"abc", 3},         // the maximum length drops the rest
        {"abc{H}{I}x", 3, u"abc", 0},     // also in overwrite mode
        {"abcd{B}e", 3, u"abe", 3},       // backspace makes room
        {"abc{H}{D}", -1, u"bc", 0},
        {"{B}ab{H}{B}", -1, u"ab", 0}, // backspace at 0 does nothing
        {"abc{H}{R}{E}{L}{D}", -1, u"ab", 2},
        {"a\tb\x01", -1, u"ab", 2}, // control characters are not text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        koWidgetEditText* edit = Field();
        edit->SetMaxLength(c.maxLength);
        ASSERT_TRUE(edit->IsInTextEntry());
        ASSERT_TRUE(Manager().IsTextEntry());
        Type(c.keys);
        EXPECT_EQ(Text(edit), c.text);
        EXPECT_EQ(edit->GetCursor(), c.cursor);
        Manager().RemoveWidget(edit, true);
        Manager().RemoveWidget(Find("ELSEWHERE"), true);
        Manager().SetTextEntry(nullptr, false);
        Manager().Update();
    }
}

TEST_F(EditTest, EnterOrAClickElsewhereEndsTheEntry)
{
    koWidgetEditText* edit = Field();
    Type("ab");
    MoveTo(220, 15); // focus stays on the field while typing
    Type("c");
    EXPECT_EQ(Text(edit), u"abc");
    Type("{N}");
    EXPECT_FALSE(edit->IsInTextEntry());
    EXPECT_FALSE(Manager().IsTextEntry());
    Log().clear();
    Manager().Update();
    Type("d"); // now an ordinary event of the widget under the mouse
    EXPECT_EQ(Text(edit), u"abc");
    EXPECT_EQ(Log(), (std::vector<std::string>{"ELSEWHERE:event10=100"}));
    // Clicking back puts the cursor at the end; a click elsewhere ends it.
    MoveTo(20, 15);
    Click();
    EXPECT_EQ(edit->GetCursor(), 3);
    EXPECT_TRUE(edit->IsInTextEntry());
    MoveTo(220, 15);
    Click();
    EXPECT_FALSE(edit->IsInTextEntry());
    // A text set by a view puts the cursor at 0; the cursor stays inside.
    const krStringW text(u"xyz");
    edit->SetText(&text);
    EXPECT_EQ(edit->GetCursor(), 0);
    edit->SetCursor(99);
    EXPECT_EQ(edit->GetCursor(), 3);
}

class ComboTest : public DescribedWidgetTest {};

TEST_F(ComboTest, ButtonOpensTheListAndAChosenLineClosesIt)
{
    krINI& d = Describe("[C]\nTYPE=COMBO\nPARENT=ROOT\nX=10\nY=10\nWIDTH=120\nHEIGHT=100\nVISIBLE=1\nENABLE=1\n"
                        "CB_REDUCED_HEIGHT=20\nCB_VSCROLL_WIDTH=16\nCB_LB_LINE_HEIGHT=20\nEDIT_MAX_LENGTH=1\n");
    ASSERT_TRUE(Manager().CreateWidget(d, "C"));
    auto* combo = static_cast<koWidgetComboBox*>(Find("C"));
    koWidgetListBox* list = combo->GetList();
    ASSERT_TRUE(list && combo->GetEdit() && combo->GetButton());
    EXPECT_EQ(Manager().FindWidget("CbBtnDeploy", combo), combo->GetButton());
    EXPECT_FALSE(combo->GetEdit()->IsEnabled());
    EXPECT_EQ(combo->GetHeight(), 20);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(list->GetLineHeight(), 20);
    EXPECT_EQ(combo->GetButton()->GetX(), 10 + 120 - 16);
    const char16_t* names[] = {u"one", u"two", u"three", u"four", u"five", u"six"};
    for (const char16_t* name : names) {
        const krStringW text(name);
        list->AddLine(koKIND_WIDGET)->GetCell(0)->SetText(&text);
    }
    MoveTo(120, 15); // the button
    Click();
    EXPECT_TRUE(combo->IsOpen());
    EXPECT_EQ(combo->GetHeight(), 100);
    EXPECT_TRUE(list->IsVisible());
    Manager().Update();
    // The list's scroll bar does not close it.
    MoveTo(125, 100); // its down arrow
    Click();
    EXPECT_TRUE(combo->IsOpen());
    EXPECT_EQ(list->GetScrollBar()->GetScrollPosition(), 1);
    MoveTo(40, 30 + 20 + 5); // second visible row: line 2
    Click();
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(combo->GetHeight(), 20);
    EXPECT_EQ(Text(combo->GetEdit()), u"three");
    // The button closes an open list as well.
    MoveTo(120, 15);
    Click();
    Click();
    EXPECT_FALSE(combo->IsOpen());
}

} // namespace
