// List boxes: scrolling, selection by clicks, lines and their names, word
// wrapping, description keys and refused values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/krINI.h"
#include "koWidgetTestSupport.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {

using namespace kowtest;

std::vector<std::string>& Warnings()
{
    static std::vector<std::string> s_Warnings;
    return s_Warnings;
}
void RecordWarning(krErrorInfo* info) { Warnings().push_back(info->m_Text); }

class ListBoxTest : public DescribedWidgetTest {
protected:
    void SetUp() override
    {
        DescribedWidgetTest::SetUp();
        Warnings().clear();
        m_pRegistry->Register(krERR_WARNING, "warning", &RecordWarning);
    }
    // A list at (10, 20), 200 x 100, with a 16-pixel scroll bar and lines of
    // 20 pixels.
    koWidgetListBox* List(int columns = 1)
    {
        const std::int32_t id = Manager().NewListBox(Manager().GetRoot(), 16);
        auto* list = static_cast<koWidgetListBox*>(Manager().GetWidget(id));
        list->SetName(krString("LIST"));
        list->SetColumnCount(columns);
        list->SetLineHeight(20);
        list->SetSize(200, 100);
        list->SetPositionRelative(10, 20);
        list->ShowAndEnable(true);
        list->CreateParts();
        list->CreateCallbacks()->OnEvent = &LogEvent;
        return list;
    }
    static void Fill(koWidgetListBox* list, int lines)
    {
        for (int i = 0; i < lines; ++i)
            list->AddLine(koKIND_WIDGET);
    }
};

TEST_F(ListBoxTest, ScrollRangeFollowsTheLinesAndTheFirstVisibleLineFollowsTheBar)
{
    koWidgetListBox* list = List();
    koWidgetScrollBar* bar = list->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Manager().FindWidget("LbVs", list), bar);
    EXPECT_EQ(bar->GetX(), 10 + 200 - 16);
    EXPECT_EQ(list->GetColumnWidth(0), 184); // one column: the list less the bar

    Fill(list, 3); // fewer than fit
    Manager().Update();
    EXPECT_EQ(bar->GetRange(), 1);
    EXPECT_EQ(list->GetVisibleLineCount(), 3);

    Fill(list, 7);
    Manager().Update();
    EXPECT_EQ(bar->GetRange(), 6);
    bar->SetScrollPosition(4);
    Manager().Update();
    EXPECT_EQ(list->GetFirstVisibleLine(), 4);
    EXPECT_EQ(list->GetVisibleLineCount(), 5);
    // Lines lie at their rows, those above the window above the list.
    EXPECT_EQ(list->GetLine(4)->GetCell(0)->GetY(), 20);
    EXPECT_EQ(list->GetLine(6)->GetContainer()->GetY(), 60);
    EXPECT_EQ(list->GetLine(0)->GetContainer()->GetY(), 20 - 80);
    EXPECT_EQ(list->GetLine(5)->GetCell(0)->GetWidth(), 184);

    list->AddLine(koKIND_WIDGET);
    Manager().Update();
    EXPECT_EQ(bar->GetRange(), 7);
    EXPECT_EQ(bar->GetScrollPosition(), 0);
    EXPECT_EQ(list->GetFirstVisibleLine(), 0);
    // The wheel anywhere over the list scrolls it.
    MoveTo(50, 50);
    Manager().OnMouseWheel(static_cast<std::uint16_t>(-240));
    Manager().Update();
    EXPECT_EQ(list->GetFirstVisibleLine(), 2);
    EXPECT_EQ(list->GetLine(2)->GetCell(0)->GetY(), 20);
}

TEST_F(ListBoxTest, ClicksSelectTheRowAndColumnUnderTheMouse)
{
    koWidgetListBox* list = List(3);
    list->SetColumnWidth(0, 50);
    list->SetColumnWidth(1, 60);
    list->SetColumnWidth(2, 40);
    Fill(list, 8);
    Manager().Update();
    list->GetScrollBar()->SetScrollPosition(2);
    Manager().Update();
    struct Case {
        const char* what;
        int x, y, window;
        int selection;
        const char* column; // the column event, "" when none
    };
    const Case cases[] = {
        {"row 1, column 1", 70, 45, 0, 3, "LIST:event66=1"},
        {"row 0, column 0", 15, 20, 0, 2, "LIST:event66=0"},
        {"past the columns: the last one", 190, 99, 0, 5, "LIST:event66=2"},
        {"on the scroll bar", 200, 30, 0, 5, ""},
        {"right button clears", 70, 45, 2, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveTo(c.x, c.y);
        Log().clear();
        Click(c.window);
        EXPECT_EQ(list->GetSelection(), c.selection);
        const bool sent = std::find(Log().begin(), Log().end(), c.column) != Log().end();
        EXPECT_EQ(sent, c.column[0] != 0);
    }
    // Below the last line: nothing.
    list->Clear();
    Fill(list, 2);
    Manager().Update();
    MoveTo(50, 20 + 45);
    Click();
    EXPECT_EQ(list->GetSelection(), -1);
    // Text lists are not selected by clicks.
    list->SetSelection(-1);
    list->AddText(krStringW(u"x"), 0);
    MoveTo(50, 25);
    Click();
    EXPECT_EQ(list->GetSelection(), -1);
}

TEST_F(ListBoxTest, RemovingLinesKeepsTheSelectionOnItsLineAndNamesUnique)
{
    koWidgetListBox* list = List(2);
    Fill(list, 4);
    EXPECT_NE(Manager().FindWidget("Cntr3"), nullptr);
    EXPECT_EQ(list->GetLine(2)->GetCell(1), Manager().FindWidget("L2i1"));
    list->SetSelection(2);
    list->RemoveLine(0); // above: the selection moves with its line
    EXPECT_EQ(list->GetSelection(), 1);
    list->RemoveLine(1); // the selected line itself
    EXPECT_EQ(list->GetSelection(), -1);
    // A line appended after removals gets a name no other line has.
    list->AddLine(koKIND_BUTTON);
    Manager().Update();
    EXPECT_EQ(list->GetLine(2)->GetCell(0)->GetName().GetText(), std::string("L4i0"));
    EXPECT_EQ(list->GetLine(2)->GetCell(0)->GetKind(), koKIND_BUTTON);
    EXPECT_EQ(Manager().FindWidget("L1i0"), list->GetLine(0)->GetCell(0));
    // After a clear the names start over.
    list->SetSelection(1);
    list->Clear();
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(list->GetLineCount(), 0);
    EXPECT_EQ(list->GetLine(0), nullptr);
    Manager().Update();
    EXPECT_EQ(Manager().FindWidget("Cntr1"), nullptr);
    list->AddLine(koKIND_WIDGET);
    EXPECT_EQ(list->GetLine(0)->GetContainer()->GetName().GetText(), std::string("Cntr0"));
    // A cell changes kind in place, under its name.
    ASSERT_TRUE(list->GetLine(0)->ChangeCellKind(1, koKIND_PROGRESS));
    Manager().Update();
    EXPECT_EQ(Manager().FindWidget("L0i1")->GetKind(), koKIND_PROGRESS);
    EXPECT_EQ(list->GetLine(0)->GetCell(1), Manager().FindWidget("L0i1"));
}

// Word wrapping with fixed widths: letters 'a'..'z' are 8 pixels wide, 'W'
// 56, a blank 5.
struct FixedSink : koWidgetListBox::WrapSink {
    std::vector<std::u16string> lines;
    void NewLine() override { lines.emplace_back(); }
    void Append(const char16_t* text, int count) override { lines.back().append(text, std::size_t(count)); }
    float Measure(const char16_t* text, int count) override
    {
        float w = 0;
        for (int i = 0; i < count; ++i)
            w += text[i] == u' ' ? 5.0f : text[i] == u'W' ? 56.0f : 8.0f;
        return w;
    }
};

TEST(ListBoxWrapTest, WordsWrapAtTheColumnWidth)
{
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        // Two 40-pixel words and a blank in 60 pixels.
        {u"abcde fghij", {u"abcde ", u"fghij"}},
        // 56-pixel words: the blank starts a line unwritten, the second word
        // does not fit after it, so the middle line stays empty.
        {u"W W", {u"W", u"", u"W"}},
        // CR and LF each start a line.
        {u"ab\r\ncd", {u"ab", u"", u"cd"}},
        // A first word wider than the column leaves the first line empty.
        {u"abcdefgh ab", {u"", u"abcdefgh", u"ab"}},
        {u"ab\tcd", {u"ab cd"}},
        {u"", {u""}},
    };
    for (const Case& c : cases) {
        FixedSink sink;
        const std::u16string text(c.text);
        koWidgetListBox::WrapText(text.c_str(), int(text.size()), 60.0f, sink);
        EXPECT_EQ(sink.lines, c.lines) << std::string(text.begin(), text.end());
    }
}

TEST_F(ListBoxTest, DescriptionKeysAndRefusedValues)
{
    krINI& d = Describe("[L]\nTYPE=LIST\nPARENT=ROOT\nX=0\nY=0\nWIDTH=120\nHEIGHT=100\n"
                        "LB_VSCROLL_WIDTH=12\nLB_SELECTED_SEPARATOR_COLOR=1 2 3 255\nLB_SELECTED_LINE_COLOR=9 8 7 6\n"
                        "LB_LINE_HEIGHT=25\nLB_NB_COLUMNS=2\nLB_LINE_SEPARATOR=0\nLB_COLUMN0_WIDTH=30\n"
                        "[BAD]\nTYPE=LIST\nPARENT=ROOT\nX=0\nY=0\nWIDTH=120\nHEIGHT=100\n"
                        "LB_LINE_HEIGHT=0\nLB_NB_COLUMNS=17\n");
    ASSERT_TRUE(Manager().CreateWidget(d, "L"));
    auto* list = static_cast<koWidgetListBox*>(Find("L"));
    ASSERT_NE(list->GetScrollBar(), nullptr);
    EXPECT_EQ(list->GetScrollBar()->GetWidth(), 12);
    EXPECT_EQ(list->GetLineHeight(), 25);
    EXPECT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->GetColumnWidth(0), 30);
    EXPECT_EQ(list->GetColumnWidth(1), 0);
    EXPECT_EQ(list->GetSeparatorColor(), 0xFF010203u);
    EXPECT_EQ(list->GetSelectedLineColor(), 0x06090807u);
    // LB_LINE_SEPARATOR 0 puts the separator under the first line only.
    EXPECT_EQ(list->GetListFlags() & (koWidgetListBox::kFirstSeparator | koWidgetListBox::kAllSeparators),
              koWidgetListBox::kFirstSeparator);
    // A colour key the section lacks changes nothing: no highlight follows
    // the mouse, in the colour of the last key that was there.
    EXPECT_EQ(list->GetListFlags() & (koWidgetListBox::kHighlightLine | koWidgetListBox::kHighlightCell), 0u);

    ASSERT_TRUE(Manager().CreateWidget(d, "BAD"));
    auto* bad = static_cast<koWidgetListBox*>(Find("BAD"));
    EXPECT_EQ(Warnings().size(), 2u);
    EXPECT_EQ(bad->GetLineHeight(), -1);
    EXPECT_EQ(bad->GetColumnCount(), 1);
    EXPECT_EQ(bad->GetListFlags(), 0u) << "no colour key, no separator and no highlight";
    // Without a line height nothing is visible, clicks select nothing and
    // the frame runs.
    Fill(bad, 3);
    bad->SetLineHeight(0);
    EXPECT_EQ(bad->GetVisibleLineCount(), 0);
    MoveTo(5, 5);
    Click();
    Manager().Update();
    Manager().Draw();
    EXPECT_EQ(bad->GetSelection(), -1);
    // Column counts and indices beyond the table are clamped or ignored.
    bad->SetColumnCount(40);
    EXPECT_EQ(bad->GetColumnCount(), koWidgetListBox::kMaxColumns);
    bad->SetColumnWidth(16, 99);
    bad->SetColumnWidth(-1, 99);
    EXPECT_EQ(bad->GetColumnWidth(16), 0);
    bad->SetColumnCount(0);
    EXPECT_EQ(bad->GetColumnCount(), 1);
}

TEST_F(ListBoxTest, EquivalentListCellAppendsLinesAndRedescribesTheCell)
{
    krINI& d = Describe("[L]\nTYPE=LIST\nPARENT=ROOT\nX=0\nY=0\nWIDTH=120\nHEIGHT=100\nLB_LINE_HEIGHT=20\n"
                        "LB_NB_COLUMNS=2\n"
                        "[CELL]\nTYPE=BUTTON\nPARENT=L\nEQUIVALENT=L3i1\nUSER_ID=7\n"
                        "[AGAIN]\nTYPE=BUTTON\nPARENT=L\nEQUIVALENT=L3i1\nUSER_ID=8\n");
    ASSERT_TRUE(Manager().CreateWidget(d, "L"));
    auto* list = static_cast<koWidgetListBox*>(Find("L"));
    list->AddLine(koKIND_WIDGET);
    ASSERT_TRUE(Manager().CreateWidget(d, "CELL"));
    ASSERT_EQ(list->GetLineCount(), 4);
    koWidget* cell = list->GetLine(3)->GetCell(1);
    EXPECT_EQ(cell->GetKind(), koKIND_BUTTON);
    EXPECT_EQ(cell->GetName().GetText(), std::string("CELL"));
    EXPECT_EQ(cell->GetUserID(), 7);
    EXPECT_EQ(cell->GetParentWidget(), list->GetLine(3)->GetContainer());
    // The same cell again: no new line, the renamed cell is found.
    ASSERT_TRUE(Manager().CreateWidget(d, "AGAIN"));
    EXPECT_EQ(list->GetLineCount(), 4);
    EXPECT_EQ(list->GetLine(3)->GetCell(1), cell);
    EXPECT_EQ(cell->GetUserID(), 8);
    Manager().Update();
}

} // namespace
