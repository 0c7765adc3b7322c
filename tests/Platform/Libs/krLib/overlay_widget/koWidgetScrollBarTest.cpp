// Scroll bars: thumb layout, clamping, description keys and the mouse.
#include <gtest/gtest.h>

#include "core/krINI.h"
#include "koWidgetTestSupport.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {

using namespace kowtest;

// Creates bars with known geometry and logs their events, so that tests can check the layout and
// the messages together. Arrows are 16 pixels long in these tests, which leaves 100 - 32 = 68
// pixels of track on a bar 100 long.
class ScrollBarTest : public DescribedWidgetTest {
protected:
    // A bar at (50, 100) of the given size with its parts.
    koWidgetScrollBar* Bar(bool vertical, float w, float h)
    {
        auto* bar = static_cast<koWidgetScrollBar*>(
            Add(Manager().GetRoot(), "BAR", 50, 100, w, h, vertical ? koKIND_VSCROLL : koKIND_HSCROLL));
        // A bar added by hand gets its arrows and thumb here. Those made by CreateWidget from a
        // description have a thumb without this call.
        bar->CreateParts();
        bar->CreateCallbacks()->OnEvent = &LogEvent;
        return bar;
    }
};

// The thumb is the bar length less 37 and less 3 per position, but at least 5: range 10 gives 100
// - 37 - 30 = 33, and range 40 would be negative and gives 5. The travel is the remaining track,
// 68 - 33 = 35. The top is 16 + travel x position / (range - 1) in whole pixels, so position 5
// gives 16 + 19 = 35.
TEST_F(ScrollBarTest, ThumbShrinksThreePixelsPerPositionAndTravelsTheRest)
{
    struct Case {
        std::int32_t range, position;
        float thumbLength;
        std::int32_t travel;
        float thumbTop; // relative to the bar
    };
    const Case cases[] = {
        {10, 0, 33, 35, 16}, {10, 9, 33, 35, 51}, {10, 5, 33, 35, 16 + 35 * 5 / 9},
        {40, 39, 5, 63, 79}, // the minimum thumb
        {1, 0, 68, 0, 16},   // one position: the thumb fills the track
    };
    koWidgetScrollBar* bar = Bar(true, 16, 100);
    EXPECT_EQ(Manager().FindWidget("VsBtnUp", bar), bar->GetFirstArrow());
    EXPECT_EQ(Manager().FindWidget("VsBtnDown", bar)->GetY(), 100 + 84);
    for (const Case& c : cases) {
        // Packs the case into one number for failure messages: range 10 with position 5 shows as
        // 1005.
        SCOPED_TRACE(c.range * 100 + c.position);
        bar->SetScrollPosition(c.position, c.range);
        EXPECT_EQ(bar->GetThumb()->GetHeight(), c.thumbLength);
        EXPECT_EQ(bar->GetThumb()->GetWidth(), 16);
        EXPECT_EQ(bar->GetTravel(), c.travel);
        EXPECT_EQ(bar->GetThumb()->GetY() - bar->GetY(), c.thumbTop);
    }
    // A range of 0 sent directly is laid out as one position, not divided by.
    bar->SendEvent(koEV_VSCROLL_POSITION, 0, 0);
    EXPECT_EQ(bar->GetTravel(), 0);
    EXPECT_EQ(bar->GetThumb()->GetHeight(), 68);

    // The horizontal bar is the same along x, with square arrows of its
    // height; resizing lays it out again (the thumb takes the new length).
    Manager().RemoveWidget(bar, true);
    koWidgetScrollBar* h = Bar(false, 100, 16);
    h->SetScrollPosition(9, 10);
    EXPECT_EQ(Manager().FindWidget("HsBtnThmb", h)->GetX() - h->GetX(), 51);
    EXPECT_EQ(h->GetThumb()->GetWidth(), 33);
    h->SetSize(200, 16);
    // 200 - 37 - 30 = 133. The track grows to 168, so the travel stays at 35.
    EXPECT_EQ(h->GetThumb()->GetWidth(), 133);
    EXPECT_EQ(h->GetTravel(), 35);
    EXPECT_EQ(Manager().FindWidget("HsBtnRight", h)->GetX(), 50 + 184);
}

// Valid positions run from 0 to range - 1, so 7 of 5 becomes 4. A range of 0 is stored as given,
// but the position is then 0 and not -1.
TEST_F(ScrollBarTest, PositionIsClampedIntoTheRangeAndSentWithIt)
{
    koWidgetScrollBar* bar = Bar(true, 16, 100);
    struct Case {
        std::int32_t position, range, expected;
    };
    for (const Case& c : {Case{7, 5, 4}, Case{-3, 5, 0}, Case{2, 5, 2}, Case{5, 0, 0}}) {
        Log().clear();
        bar->SetScrollPosition(c.position, c.range);
        EXPECT_EQ(bar->GetScrollPosition(), c.expected);
        EXPECT_EQ(bar->GetRange(), c.range);
        // The travel goes out while the position event lays the bar out.
        EXPECT_EQ(Log().back(), "BAR:event56=" + std::to_string(c.expected));
    }
}

// A and B show the clamping at both ends. C and D have one key of the pair each and keep the
// default position 0 and range 1. E is horizontal, so its VS_ keys are ignored.
TEST_F(ScrollBarTest, DescriptionSetsThePositionOnlyWithBothKeys)
{
    krINI& d = Describe("[A]\nTYPE=VSCROLL\nPARENT=ROOT\nX=0\nY=0\nWIDTH=16\nHEIGHT=100\nVS_POSITION=7\nVS_RANGE=5\n"
                        "[B]\nTYPE=VSCROLL\nPARENT=ROOT\nVS_POSITION=-2\nVS_RANGE=5\n"
                        "[C]\nTYPE=VSCROLL\nPARENT=ROOT\nVS_POSITION=3\n"
                        "[D]\nTYPE=HSCROLL\nPARENT=ROOT\nHS_RANGE=8\n"
                        "[E]\nTYPE=HSCROLL\nPARENT=ROOT\nHS_POSITION=3\nHS_RANGE=8\nVS_POSITION=1\nVS_RANGE=2\n");
    for (const char* s : {"A", "B", "C", "D", "E"})
        ASSERT_TRUE(Manager().CreateWidget(d, s)) << s;
    struct Case {
        const char* name;
        std::int32_t position, range;
    };
    for (const Case& c : {Case{"A", 4, 5}, Case{"B", 0, 5}, Case{"C", 0, 1}, Case{"D", 0, 1}, Case{"E", 3, 8}}) {
        auto* bar = static_cast<koWidgetScrollBar*>(Find(c.name));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetScrollPosition(), c.position) << c.name;
        EXPECT_EQ(bar->GetRange(), c.range) << c.name;
    }
    auto* a = static_cast<koWidgetScrollBar*>(Find("A"));
    // Range 5 on 100 pixels: thumb 100 - 37 - 15 = 48, travel 20, at the end.
    EXPECT_EQ(a->GetThumb()->GetY(), 16 + 20);
}

// Each step starts from the position the previous one left, so the order of the table matters. An
// arrow moves by one, a click on the track by three, and the wheel by one per 120, forward being
// towards 0.
TEST_F(ScrollBarTest, ArrowsTrackWheelAndDragMoveThePosition)
{
    koWidgetScrollBar* bar = Bar(true, 16, 100); // track 116 .. 184
    bar->SetScrollPosition(5, 10);
    struct Step {
        const char* what;
        int y, wheel;
        std::int32_t expected;
    };
    // Thumb top for position p: 116 + 35 p / 9.
    const Step steps[] = {
        {"down arrow", 190, 0, 6},    {"up arrow", 105, 0, 5},    {"track above", 120, 0, 2},
        {"track above", 117, 0, 0},   {"track below", 180, 0, 3}, {"track below", 180, 0, 6},
        {"track below", 180, 0, 9},   {"track below", 180, 0, 9}, {"wheel forward", 150, 240, 7},
        {"wheel back", 150, -120, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        MoveTo(58, s.y);
        // Goes through the signed 16-bit type first, so -120 becomes the word 0xFF88, the form in
        // which OnMouseWheel takes it.
        if (s.wheel)
            Manager().OnMouseWheel(static_cast<std::uint16_t>(static_cast<std::int16_t>(s.wheel)));
        else
            Click();
        EXPECT_EQ(bar->GetScrollPosition(), s.expected);
    }
    // Dragging the thumb: position = (mouse y - 116) x range / travel.
    bar->SetScrollPosition(0);
    // At position 0 the thumb covers 116 to 149, so the press at 120 takes hold of it and does not
    // page the track.
    MoveTo(58, 120);
    Manager().OnButtonDown(0);
    EXPECT_TRUE(bar->IsDraggingThumb());
    MoveTo(58, 116 + 14);
    EXPECT_EQ(bar->GetScrollPosition(), 14 * 10 / 35);
    // Far below the bar the formula gives 284 x 10 / 35 = 81, which is held to the last position,
    // 9.
    MoveTo(58, 400);
    EXPECT_EQ(bar->GetScrollPosition(), 9);
    Manager().OnButtonUp(0);
    EXPECT_FALSE(bar->IsDraggingThumb());
    MoveTo(58, 130);
    EXPECT_EQ(bar->GetScrollPosition(), 9);
}

// The track is 37 - 32 = 5 pixels, just the minimum thumb. With no travel the drag formula would
// divide by zero, so the position must stay as it was.
TEST_F(ScrollBarTest, DragOnABarWithoutTravelIsIgnored)
{
    koWidgetScrollBar* bar = Bar(true, 16, 37); // no room: thumb 5, travel 0
    bar->SetScrollPosition(1, 10);
    ASSERT_EQ(bar->GetTravel(), 0);
    MoveTo(58, 118);
    Manager().OnButtonDown(0);
    MoveTo(58, 119);
    EXPECT_EQ(bar->GetScrollPosition(), 1);
    Manager().OnButtonUp(0);
}

// The press itself moves one step, and Update adds the repeats while the button is held. The range
// of 50 is wide enough that clamping cannot hide a repeat.
TEST_F(ScrollBarTest, HeldArrowRepeatsEveryHundredMilliseconds)
{
    koWidgetScrollBar* bar = Bar(true, 16, 100);
    bar->SetScrollPosition(0, 50);
    MoveTo(58, 190);
    Manager().OnButtonDown(0);
    EXPECT_EQ(bar->GetScrollPosition(), 1);
    // One second of 20 ms frames.
    for (int i = 0; i < 50; ++i) {
        // Time is advanced by hand, so the result does not depend on how fast the test runs.
        s_Ticks += 20;
        Manager().Update();
    }
    // 50 frames of 20 ms make 1000 ms, or ten intervals; nine are accepted as well, depending on
    // when the first interval starts.
    EXPECT_GE(bar->GetScrollPosition(), 1 + 9);
    EXPECT_LE(bar->GetScrollPosition(), 1 + 10);
    Manager().OnButtonUp(0);
    const std::int32_t released = bar->GetScrollPosition();
    EXPECT_EQ(Manager().GetRepeatClock(), 0);
    // Another 200 ms would be enough for two repeats if the release had not stopped them.
    for (int i = 0; i < 10; ++i) {
        s_Ticks += 20;
        Manager().Update();
    }
    EXPECT_EQ(bar->GetScrollPosition(), released);
}

} // namespace
