// Buttons, group boxes and progress bars.
#include <gtest/gtest.h>

#include "koWidgetTestSupport.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koWidgetGroupBox.h"
#include "overlay_widget/koWidgetProgressBar.h"

namespace {

using namespace kowtest;

// Fixture for buttons driven by mouse input. State changes reach the log as event 45 with the new
// state as value, 1 for normal and 2 for down, so tests can check their order as well as the
// result.
class ButtonTest : public WidgetTest {
protected:
    koWidgetButton* NewButton(koWidget* parent, const char* name, float x, int subType, int start)
    {
        auto* b = static_cast<koWidgetButton*>(Add(parent, name, x, 0, 20, 20, koKIND_BUTTON));
        b->SetStartState(start);
        b->SetState(start);
        b->SetSubType(subType);
        // The logging callback is attached after the states are set, so the setup itself leaves
        // nothing in the log.
        b->CreateCallbacks()->OnEvent = &LogEvent;
        return b;
    }
    // The states of the buttons, as a text of 'N' and 'D'.
    static std::string States(std::initializer_list<koWidgetButton*> buttons)
    {
        std::string s;
        // A state other than down or normal gives '?', which matches no expected text.
        for (koWidgetButton* b : buttons)
            s += b->GetState() == koBUTTON_DOWN ? 'D' : b->GetState() == koBUTTON_NORMAL ? 'N' : '?';
        return s;
    }
};

TEST_F(ButtonTest, PushButtonStartingDownGoesNormalWhilePressedEvenReleasedOutside)
{
    koWidgetButton* b = NewButton(Manager().GetRoot(), "PUSH", 0, koBUTTON_PUSH, koBUTTON_DOWN);
    Add(Manager().GetRoot(), "ELSEWHERE", 100, 0, 20, 20);
    MoveTo(5, 5);
    // Cleared after the move, so events from entering the button do not mix with those of the
    // press.
    Log().clear();
    Manager().OnButtonDown(0);
    EXPECT_EQ(b->GetState(), koBUTTON_NORMAL);
    MoveTo(105, 5); // held: the button keeps the hover
    EXPECT_TRUE(b->IsHovered());
    Manager().OnButtonUp(0);
    EXPECT_EQ(b->GetState(), koBUTTON_DOWN);
    EXPECT_EQ(Log(), (std::vector<std::string>{"PUSH:event45=1", "PUSH:event45=2"}));
    // Losing the hover in another state returns it to its start state.
    MoveTo(5, 5);
    Manager().OnButtonDown(0);
    // Dropping the held flag by hand means the next move no longer keeps the hover on the button.
    // It leaves in the normal state and must go back to down, its start state.
    Manager().GetInput().held[0] = 0; // the release was lost
    MoveTo(105, 5);
    EXPECT_EQ(b->GetState(), koBUTTON_DOWN);
}

TEST_F(ButtonTest, ToggleButtonsInAGroupActAsRadioButtons)
{
    for (bool noEmpty : {false, true}) {
        SCOPED_TRACE(noEmpty);
        auto* group = static_cast<koWidgetGroupBox*>(Add(Manager().GetRoot(), "G", 0, 0, 100, 20, koKIND_GROUP));
        group->SetNoEmptySelection(noEmpty);
        // A starts down, so the first click on B has to release another button.
        koWidgetButton* a = NewButton(group, "A", 0, koBUTTON_TOGGLE, koBUTTON_DOWN);
        koWidgetButton* b = NewButton(group, "B", 30, koBUTTON_TOGGLE, koBUTTON_NORMAL);
        koWidgetButton* c = NewButton(group, "C", 60, koBUTTON_TOGGLE, koBUTTON_NORMAL);
        MoveTo(35, 5);
        Log().clear();
        Click();
        EXPECT_EQ(States({a, b, c}), "NDN");
        // The old button is released before the new one goes down. C does not change and sends
        // nothing.
        EXPECT_EQ(Log(), (std::vector<std::string>{"A:event45=1", "B:event45=2"}));
        // Pressing the down button again: up without the flag, kept with it.
        Click();
        EXPECT_EQ(States({a, b, c}), noEmpty ? "NDN" : "NNN");
        // A quiet selection sends nothing.
        Log().clear();
        group->SelectButton(c);
        EXPECT_EQ(States({a, b, c}), "NND");
        // Clearing the selection from code works in both passes: the flag against an empty
        // selection holds back the click above, not this call.
        group->SelectButton(nullptr);
        EXPECT_EQ(States({a, b, c}), "NNN");
        EXPECT_TRUE(Log().empty());
        Manager().RemoveWidget(group, true);
        // Finishes the removal before the next pass adds widgets under the same names.
        Manager().Update();
    }
}

TEST_F(ButtonTest, FrameFollowsStateEnabledAndHoverUnlessSkipped)
{
    ASSERT_TRUE(Manager().LoadGraphicFile(Fixture("TestGraphicDB.ini").c_str()));
    koWidgetButton* b = NewButton(Manager().GetRoot(), "B", 0, koBUTTON_TOGGLE, koBUTTON_NORMAL);
    // An enabled button uses frame 4, plus 2 when down and 1 when hovered, so down and hovered
    // gives 4 + 2 + 1 = 7. Disabled ones use 0 or 2. The graphic without hover frames drops the 1,
    // giving 4 and 6.
    const struct {
        const char* graphic;
        bool enabled, down, hovered;
        int frame;
    } cases[] = {
        {"BUTTON_PLAIN", false, false, false, 0},  {"BUTTON_PLAIN", false, true, false, 2},
        {"BUTTON_PLAIN", true, false, false, 4},   {"BUTTON_PLAIN", true, false, true, 5},
        {"BUTTON_PLAIN", true, true, false, 6},    {"BUTTON_PLAIN", true, true, true, 7},
        {"BUTTON_NO_HOVER", true, false, true, 4}, {"BUTTON_NO_HOVER", true, true, true, 6},
    };
    for (const auto& c : cases) {
        b->SetGraphic(krString(c.graphic));
        b->Enable(c.enabled);
        // State and hover are set directly rather than by mouse, so a row does not depend on the
        // one before it.
        b->SetStateQuiet(c.down ? koBUTTON_DOWN : koBUTTON_NORMAL);
        b->SetFlagQuiet(koFLAG_HOVERED, c.hovered);
        EXPECT_EQ(b->ChooseFrame(), c.frame) << c.graphic << c.enabled << c.down << c.hovered;
    }
}

// The bar needs no manager here. Its rectangle is 100 x 10 at (10, 20), and the value's share of
// the range sets the length: 60 in 0..200 gives 30 pixels. A share above one is not cut off, so
// 300 gives 150. The vertical bar at 40 % is 4 pixels high and stands on the lower edge, at y 26.
TEST(koWidgetProgressBar, BarFollowsTheValueWithoutDividingByAnEmptyRange)
{
    const struct {
        float min, max, value;
        bool vertical, zeroCenter;
        koGraphicRect bar; // width 0: nothing drawn
        std::uint32_t colour;
    } cases[] = {
        {0, 200, 60, false, false, {10, 20, 30, 10}, 0xFFFF7F00u},   // 30 %: orange
        {0, 200, 200, false, false, {10, 20, 100, 10}, 0xFF00FF00u}, // full: green
        {0, 200, 300, false, false, {10, 20, 150, 10}, 0xFF00FF00u}, // above every step: the last
        {0, 100, 40, true, false, {10, 26, 100, 4}, 0xFFFF7F00u},
        {-50, 50, 0, false, true, {60, 20, 1, 10}, 0xFFFF7F00u},    // 1-pixel line in the middle
        {-50, 50, -25, false, true, {35, 20, 25, 10}, 0xFFFF0000u}, // quarter left of the middle
        {-50, 50, 50, false, true, {60, 20, 50, 10}, 0xFF00FF00u},
        {-50, 50, -25, true, true, {10, 22.5f, 100, 2.5f}, 0xFFFF0000u},
        {5, 5, 5, false, false, {0, 0, 0, 0}, 0}, // empty range
    };
    for (const auto& c : cases) {
        koWidgetProgressBar bar;
        bar.SetSizeQuiet(100, 10);
        bar.SetPositionQuiet(10, 20);
        bar.SetAll(c.value, c.min, c.max);
        bar.OnEvent(koEV_PROGRESS_VERTICAL, c.vertical);
        // With a centred zero the bar runs from the middle, x 60, to the value. For -25 in -50..50
        // the value sits at a quarter, x 35, giving a width of 25.
        bar.SetZeroCenter(c.zeroCenter);
        koGraphicRect r;
        const bool drawn = bar.ComputeBar(r);
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.value);
        ASSERT_EQ(drawn, c.bar.width > 0);
        // An empty range yields no bar, so there is no rectangle, percentage or colour to compare.
        if (!drawn)
            continue;
        EXPECT_FLOAT_EQ(r.x, c.bar.x);
        EXPECT_FLOAT_EQ(r.y, c.bar.y);
        EXPECT_FLOAT_EQ(r.width, c.bar.width);
        EXPECT_FLOAT_EQ(r.height, c.bar.height);
        float p = 0;
        ASSERT_TRUE(bar.GetPercentage(p));
        // The colour goes by the share of the range, not by the raw value: 0 in -50..50 is half
        // way and orange, while -25 is a quarter and red.
        EXPECT_EQ(bar.GetColorFor(p), c.colour);
    }
}

} // namespace
