// The modal message and request panels and the scrolling message lines, on
// widgets of a real widget manager, driven by real mouse clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Libs/krLib/overlay_widget/koWidgetTestSupport.h"
#include "VIEW/Src/BaseView/bvwMessageLines.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "bvwTestSupport.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"

namespace {

// What the owner, the sound and the callbacks saw, in order.
std::vector<std::string> g_Events;

// Logs to the same g_Events as Sound and Callback, so one comparison checks the order between the
// three as well as the calls themselves.
class Owner : public bvwPanelOwner {
public:
    void OnPanelOpen() override { g_Events.push_back("open"); }
    void OnPanelClose() override { g_Events.push_back("close"); }
};

class Sound : public bvwInterfaceSound {
public:
    void PlayInterfaceSound(const char* name) override { g_Events.push_back(std::string("sound ") + name); }
};

// data must be a C string. A null pointer can't be appended, so the tests that pass null data rely
// on this callback never being run.
void Callback(void* data) { g_Events.push_back(std::string("callback ") + static_cast<const char*>(data)); }

krStringW Wide(const char* text) { return NarrowToWide(krString(text)); }

std::string Narrow(const krStringW* text) { return text ? std::string(WideToNarrow(*text).GetText()) : std::string(); }

class PanelTest : public kowtest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        bvwtest::RecordWarnings(*m_pRegistry);
        // The log is a global shared by all the tests, so each one has to start from an empty log.
        g_Events.clear();
        // A message panel at (0, 0) and a request panel at (300, 0), each
        // 200 x 100 with its text zone on top and its icons at the bottom.
        MakePanel("WARNING", 0.0f, {"WARNING_OUTCOME_ICON"});
        MakePanel("REQUEST", 300.0f, {"REQUEST_VALIDATE_ICON", "REQUEST_CANCEL_ICON"});
    }

    // Builds the names that the panels look up, such as WARNING_PANEL and WARNING_TEXT_ZONE, from
    // the prefix. Icons are 40 x 20, placed 100 apart at y = 70, so the second icon of the panel
    // at x = 300 covers x from 400 to 440.
    void MakePanel(const char* prefix, float x, std::vector<const char*> icons)
    {
        const std::string name(prefix);
        koWidget* panel = Add(Manager().GetRoot(), (name + "_PANEL").c_str(), x, 0, 200, 100);
        auto* zone = static_cast<koWidgetListBox*>(Manager().GetWidget(Manager().NewListBox(panel, 16)));
        zone->SetName(krString((name + "_TEXT_ZONE").c_str()));
        zone->SetSize(180, 60);
        zone->SetPositionRelative(0, 0);
        zone->SetLineHeight(12);
        zone->SetColumnCount(1);
        zone->SetColumnWidth(0, 180);
        zone->ShowAndEnable(true);
        zone->CreateParts();
        float iconX = 0;
        for (const char* icon : icons) {
            Add(panel, icon, iconX, 70, 40, 20, koKIND_BUTTON);
            iconX += 100;
        }
        // The panel starts hidden and disabled, so the tests can tell that it was Show that opened
        // it.
        panel->ShowAndEnable(false);
    }

    // A left (window button 0) or right (window button 2) click at a point.
    void ClickAt(int x, int y, int windowButton)
    {
        MoveTo(x, y);
        Click(windowButton);
    }

    int TextLines(const char* zoneName) { return static_cast<koWidgetListBox*>(Find(zoneName))->GetLineCount(); }
    std::string TextLine(const char* zoneName, int line)
    {
        koWidgetListBoxLine* l = static_cast<koWidgetListBox*>(Find(zoneName))->GetLine(line);
        koWidget* cell = l ? l->GetCell(0) : nullptr;
        return cell ? Narrow(cell->GetText()) : std::string("<none>");
    }

    // The panels keep using the owner and the sound after construction. As fixture members these
    // outlive the panels, which are locals of the tests.
    Owner m_Owner;
    Sound m_Sound;
};

using Events = std::vector<std::string>;

TEST_F(PanelTest, ShowWritesTheTextOpensThePanelAndTellsTheOwner)
{
    bvwMessagePanel panel(&m_Owner, "WARNING_PANEL", "WARNING_TEXT_ZONE", "WARNING_OUTCOME_ICON", &m_Sound);
    EXPECT_TRUE(bvwtest::Warnings().empty());
    EXPECT_FALSE(panel.IsShown());

    // An array and not a literal, because the callback's data is a void pointer and a const string
    // wouldn't convert to it.
    char data[] = "ok";
    panel.Show(Wide("Not enough money"), &Callback, data);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_TRUE(Find("WARNING_PANEL")->IsEnabled());
    // Show tells the owner at once but must not run the callback, which waits for the click on the
    // icon.
    EXPECT_EQ(g_Events, (Events{"open"}));
    ASSERT_EQ(TextLines("WARNING_TEXT_ZONE"), 1);
    EXPECT_EQ(TextLine("WARNING_TEXT_ZONE", 0), "Not enough money");

    // A second message replaces the first.
    panel.Show(Wide("Too many lunch boxes"), nullptr, nullptr);
    ASSERT_EQ(TextLines("WARNING_TEXT_ZONE"), 1);
    EXPECT_EQ(TextLine("WARNING_TEXT_ZONE", 0), "Too many lunch boxes");

    // Hide: hidden and disabled, nobody told.
    g_Events.clear();
    // Hide closes without the owner, the sound or the callback, unlike a click on the icon.
    panel.Hide();
    EXPECT_FALSE(panel.IsShown());
    EXPECT_FALSE(Find("WARNING_PANEL")->IsEnabled());
    EXPECT_TRUE(g_Events.empty());
}

TEST_F(PanelTest, LeftClickOnTheIconClosesRightClickDoesNothing)
{
    bvwMessagePanel panel(&m_Owner, "WARNING_PANEL", "WARNING_TEXT_ZONE", "WARNING_OUTCOME_ICON", &m_Sound);
    char data[] = "warning";
    panel.Show(Wide("Careful"), &Callback, data);
    g_Events.clear();

    // The point (10, 80) lies on the icon, which covers 0 to 40 by 70 to 90, so only the button
    // used explains why nothing happens.
    ClickAt(10, 80, 2);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_TRUE(g_Events.empty());

    ClickAt(10, 80, 0);
    EXPECT_FALSE(panel.IsShown());
    // The order is part of the contract: the owner learns of the closing first, then the click
    // sounds, and the callback runs last.
    EXPECT_EQ(g_Events, (Events{"close", "sound clic#3", "callback warning"}));
}

TEST_F(PanelTest, RequestCallsTheCallbackOfTheButtonPressed)
{
    bvwRequestPanel request(&m_Owner, "REQUEST_PANEL", "REQUEST_TEXT_ZONE", "REQUEST_VALIDATE_ICON",
                            "REQUEST_CANCEL_ICON", &m_Sound);
    EXPECT_EQ(request.GetValidateIcon(), Find("REQUEST_VALIDATE_ICON"));
    EXPECT_EQ(request.GetCancelIcon(), Find("REQUEST_CANCEL_ICON"));
    char yes[] = "validate", no[] = "cancel";

    request.Show(Wide("Sell it?"), &Callback, yes, &Callback, no);
    // x = 310 falls on the validate icon (300 to 340) and x = 410, further down, on the cancel
    // icon (400 to 440).
    ClickAt(310, 80, 0);
    EXPECT_EQ(g_Events, (Events{"open", "close", "sound clic#3", "callback validate"}));
    EXPECT_FALSE(request.IsShown());

    g_Events.clear();
    request.Show(Wide("Sell it?"), &Callback, yes, &Callback, no);
    ClickAt(410, 80, 0);
    EXPECT_EQ(g_Events, (Events{"open", "close", "sound clic#3", "callback cancel"}));

    // Without callbacks a close is silent but for the click.
    g_Events.clear();
    request.Show(Wide("Sell it?"), nullptr, nullptr, nullptr, nullptr);
    ClickAt(310, 80, 0);
    EXPECT_EQ(g_Events, (Events{"open", "close", "sound clic#3"}));
}

TEST_F(PanelTest, MissingWidgetsAreReportedAndNeverDereferenced)
{
    // The owner and the sound are null here too, so Show and Hide must cope without any of their
    // five collaborators.
    bvwMessagePanel panel(nullptr, "NO_PANEL", "NO_ZONE", "NO_ICON", nullptr);
    EXPECT_TRUE(bvwtest::Warned("NO_PANEL"));
    EXPECT_TRUE(bvwtest::Warned("NO_ZONE"));
    EXPECT_TRUE(bvwtest::Warned("NO_ICON"));
    panel.Show(Wide("text"), &Callback, nullptr);
    panel.Hide();
    // With no panel widget to open, Show leaves the panel reported as not shown.
    EXPECT_FALSE(panel.IsShown());

    bvwRequestPanel request(&m_Owner, "REQUEST_PANEL", "REQUEST_TEXT_ZONE", "NO_VALIDATE", "REQUEST_CANCEL_ICON",
                            &m_Sound);
    EXPECT_TRUE(bvwtest::Warned("NO_VALIDATE"));
    char no[] = "cancel";
    // The validate callback gets null data, which it couldn't print, but with no validate icon
    // nothing can trigger it. The cancel icon must go on working alone.
    request.Show(Wide("?"), &Callback, nullptr, &Callback, no);
    ClickAt(410, 80, 0);
    EXPECT_EQ(g_Events, (Events{"open", "close", "sound clic#3", "callback cancel"}));
}

TEST_F(PanelTest, IconOfADeletedPanelDoesNothing)
{
    // Made with new so that the test decides when it dies, while its widgets live on in the
    // manager.
    auto* panel = new bvwMessagePanel(&m_Owner, "WARNING_PANEL", "WARNING_TEXT_ZONE", "WARNING_OUTCOME_ICON", &m_Sound);
    panel->Show(Wide("bye"), &Callback, nullptr);
    delete panel;
    // Cleared after the delete, so the "open" from Show is gone and the log holds only what the
    // click causes.
    g_Events.clear();
    ClickAt(10, 80, 0);
    EXPECT_TRUE(g_Events.empty());
    // The widget is still visible, so the click did have an icon to land on. The silence comes
    // from the icon no longer calling the deleted panel.
    EXPECT_TRUE(Find("WARNING_PANEL")->IsVisible());
}

// --------------------------------------------------------------- lines

class MessageLinesTest : public kowtest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        bvwtest::RecordWarnings(*m_pRegistry);
        koWidget* container = Add(Manager().GetRoot(), "MESSAGE_PANEL", 0, 0, 300, 80);
        for (int i = 0; i < 4; ++i) {
            Add(container, kMessages[i], 0, float(i * 20), 300, 20);
            // Each background sits one unit right of and below its message and is meant to carry
            // the same text.
            Add(container, kBackgrounds[i], 1, float(i * 20 + 1), 300, 20);
        }
    }
    std::string Message(int line) { return Narrow(Find(kMessages[line])->GetText()); }
    std::string Background(int line) { return Narrow(Find(kBackgrounds[line])->GetText()); }
    // Compares every background with its message on the way, so each check of the returned list
    // covers both sets of widgets.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i) {
            out.push_back(Message(i));
            EXPECT_EQ(Background(i), Message(i)) << "line " << i + 1;
        }
        return out;
    }

    // The same arrays name the widgets in SetUp and are handed to bvwMessageLines, so the two
    // can't drift apart.
    static constexpr const char* kMessages[4] = {"LINE1_MESSAGE", "LINE2_MESSAGE", "LINE3_MESSAGE", "LINE4_MESSAGE"};
    static constexpr const char* kBackgrounds[4] = {"LINE1_BACKGROUND", "LINE2_BACKGROUND", "LINE3_BACKGROUND",
                                                    "LINE4_BACKGROUND"};
};

using Texts = std::vector<std::string>;

TEST_F(MessageLinesTest, PushKeepsTheNewestOnLineOneAndDropsTheOldest)
{
    // Text is put in a line before the object exists, to show that the constructor empties what it
    // finds.
    const krStringW stale = Wide("stale");
    Find("LINE3_MESSAGE")->SetText(&stale);
    bvwMessageLines lines("MESSAGE_PANEL", kMessages, kBackgrounds, 4, nullptr);
    EXPECT_EQ(Messages(), (Texts{"", "", "", ""})) << "emptied when made";

    // Five messages go through four lines: each push moves the others down one, and the fifth
    // pushes "m1" off the end.
    for (const char* text : {"m1", "m2", "m3", "m4", "m5"})
        lines.PushMessage(Wide(text));
    EXPECT_EQ(Messages(), (Texts{"m5", "m4", "m3", "m2"}));

    // SetMessage replaces the whole content, not just line one. The push that follows then moves
    // "only" down to line two.
    lines.SetMessage(Wide("only"));
    EXPECT_EQ(Messages(), (Texts{"only", "", "", ""}));
    lines.PushMessage(Wide("next"));
    EXPECT_EQ(Messages(), (Texts{"next", "only", "", ""}));
    lines.Clear();
    EXPECT_EQ(Messages(), (Texts{"", "", "", ""}));

    lines.Show(false);
    EXPECT_FALSE(Find("MESSAGE_PANEL")->IsVisible());
    lines.Show(true);
    EXPECT_TRUE(Find("MESSAGE_PANEL")->IsVisible());
    EXPECT_TRUE(bvwtest::Warnings().empty());
}

TEST_F(MessageLinesTest, MissingWidgetsAreReportedAndSkipped)
{
    // Only the second message widget is missing; its background exists and must still be served.
    const char* messages[] = {"LINE1_MESSAGE", "NO_LINE2"};
    const char* backgrounds[] = {"LINE1_BACKGROUND", "LINE2_BACKGROUND"};
    bvwMessageLines lines("NO_CONTAINER", messages, backgrounds, 2, nullptr);
    EXPECT_TRUE(bvwtest::Warned("NO_CONTAINER"));
    EXPECT_TRUE(bvwtest::Warned("NO_LINE2"));
    lines.Show(true);
    lines.PushMessage(Wide("a"));
    // This push moves "a" to the second line, where it has to reach the background although there
    // is no message widget beside it.
    lines.PushMessage(Wide("b"));
    EXPECT_EQ(Message(0), "b");
    EXPECT_EQ(Background(1), "a");
    lines.Clear();
    EXPECT_EQ(Background(1), "");
}

} // namespace
