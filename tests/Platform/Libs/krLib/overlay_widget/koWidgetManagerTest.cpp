/*
 * Tests a tree of overlay widgets end to end: loading it from description text, inheriting looks,
 * routing mouse and keyboard input, removing, replacing and aligning. The description tests feed
 * sections to the manager and read the resulting tree back, while most of the others build small
 * trees with Add and drive them through the manager's input calls. Handlers append to the shared
 * Log(), so the order of delivery can be compared as a list of strings. Hover decides who receives
 * a click or a key, so a MoveTo comes before the input it aims. Removals take effect only in
 * Update, which the tests call before looking for the result.
 */
#include "overlay_widget/koWidgetManager.h"

#include <gtest/gtest.h>

#include <set>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "core/krINI.h"
#include "graph/kgFontDx8.h"
#include "koWidgetTestSupport.h"
#include "overlay_widget/koFontCtrl.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koWidgetGroupBox.h"
#include "overlay_widget/koWidgetProgressBar.h"

namespace {

using namespace kowtest;

std::u16string Text(const koWidget* w)
{
    const krStringW* t = w ? w->GetText() : nullptr;
    return t ? std::u16string(t->GetText(), std::size_t(t->GetLength())) : std::u16string(u"<none>");
}

// A description document written to the scratch folder.
class DescriptionTest : public DescribedWidgetTest {};

// Loads one interface and checks the tree, geometry, texts, names, looks and kind-specific keys in
// turn. The expected values come from the files LoadInterface reads, so a change there has to be
// matched here.
TEST_F(DescriptionTest, DescriptionLoadsIntoTheTreeItDescribes)
{
    LoadInterface();
    koWidget* root = Manager().GetRoot();
    koWidget* panel = Find("PANEL");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParentWidget(), root);
    // Children in description order, each below the widget its PARENT names.
    std::vector<std::string> names;
    // Children are held as plain tree nodes, so each is cast back to the widget type before its
    // name can be read.
    for (krTreeNode* node : panel->GetChildren())
        names.push_back(static_cast<koWidget*>(node)->GetName().GetText());
    EXPECT_EQ(names, (std::vector<std::string>{"TITLE", "MODES", "OK", "LOAD"}));
    EXPECT_EQ(Find("MODE_A")->GetParentWidget(), Find("MODES"));
    EXPECT_EQ(Find("MODES")->GetKind(), koKIND_GROUP);
    EXPECT_EQ(Find("LOAD")->GetKind(), koKIND_PROGRESS);
    EXPECT_EQ(Find("TITLE")->GetKind(), koKIND_WIDGET); // "widget": TYPE ignores case
    EXPECT_EQ(Find("STRAY"), nullptr);                  // no TYPE, nothing made
    // The included file's sections come after the main file's.
    ASSERT_NE(Find("DIALOG"), nullptr);
    // The sequence number grows with creation, so a larger one proves that DIALOG was made after
    // the main file's last widget.
    EXPECT_GT(Find("DIALOG")->GetSequence(), Find("LOAD")->GetSequence());

    // Positions are relative to the parent; z is the parent's less 0.001.
    EXPECT_FLOAT_EQ(Find("MODE_B")->GetX(), 10 + 10 + 50);
    EXPECT_FLOAT_EQ(Find("MODE_B")->GetY(), 20 + 30);
    EXPECT_FLOAT_EQ(Find("MODE_B")->GetWidth(), 40);
    // MODE_A sits three levels below the root: 1 - 3 x 0.001 = 0.997. A tolerance is used because
    // repeated float subtraction need not give the exact decimal.
    EXPECT_NEAR(Find("MODE_A")->GetZPriority(), 0.997f, 1e-5f);

    // Texts are looked up in the selected .loc file; a missing key shows
    // the placeholder; no TEXT key, no text.
    EXPECT_EQ(Text(Find("TITLE")), u"Test panel");
    EXPECT_EQ(Text(Manager().FindWidget("OK", Find("DIALOG"))), u"Empty TEXT");
    EXPECT_EQ(Text(Find("MODE_A")), u"<none>");
    EXPECT_EQ(Find("MODE_A")->GetHint(), nullptr);
    ASSERT_NE(Find("OK")->GetHint(), nullptr);

    // The first OK created keeps the name; a parent filter finds the other.
    EXPECT_EQ(Find("OK")->GetParentWidget(), panel);
    EXPECT_EQ(Manager().FindWidget("OK", Find("DIALOG"))->GetParentWidget(), Find("DIALOG"));
    // Widget names are case-sensitive, unlike TYPE values: "root" finds nothing while "ROOT" finds
    // the root.
    EXPECT_EQ(Manager().FindWidget("root"), nullptr);
    EXPECT_EQ(Manager().FindWidget("ROOT"), root);

    // Inherited look: the panel's text height reaches the title; the
    // #DEFAULT justification reaches everyone; colours and graphics.
    EXPECT_EQ(Find("TITLE")->GetLook().GetTextHeight(), 12u);
    // 15 is all four justification bits together, the value that the word CENTER gives in
    // JustifyWordsCombine.
    EXPECT_EQ(Find("TITLE")->GetLook().GetJustify(), 15u);
    EXPECT_EQ(Find("TITLE")->GetLook().m_TextColor, 0xFFFFFFFFu);
    EXPECT_EQ(panel->GetLook().m_BackColor, 0xFF000080u);
    EXPECT_TRUE(panel->HasFlag(koFLAG_BACKGROUND));
    EXPECT_TRUE(Find("OK")->HasFlag(koFLAG_BORDER));
    const koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    // The look stores the index that FindGraphic returns for the name, so the two can be compared
    // directly.
    EXPECT_EQ(int(Find("MODE_A")->GetLook().GetGraphic()), graphics->FindGraphic("BUTTON_PLAIN"));
    EXPECT_FALSE(Find("OK")->GetLook().HasGraphic());

    // Kind keys.
    EXPECT_EQ(Button("MODE_A")->GetState(), koBUTTON_DOWN);
    EXPECT_EQ(Button("MODE_A")->GetSubType(), koBUTTON_TOGGLE);
    EXPECT_EQ(Button("OK")->GetState(), koBUTTON_NORMAL);
    EXPECT_TRUE(Button("OK")->IsPushButton());
    EXPECT_TRUE(static_cast<koWidgetGroupBox*>(Find("MODES"))->IsNoEmptySelection());
    auto* bar = static_cast<koWidgetProgressBar*>(Find("LOAD"));
    EXPECT_FLOAT_EQ(bar->GetValue(), 60);
    EXPECT_FLOAT_EQ(bar->GetMax(), 200);
}

// A file that cannot be opened is reported through the return value alone, and the widget map must
// be left as it was.
TEST_F(DescriptionTest, UnreadableFilesCreateNothing)
{
    // Taken before the failing loads, because the map may already hold widgets such as the root.
    const int before = int(Manager().GetMap().size());
    EXPECT_FALSE(Manager().Load("tests/no/such/interface.ini"));
    EXPECT_FALSE(Manager().LoadTextFile("tests/no/such/texts.loc"));
    EXPECT_FALSE(Manager().LoadGraphicFile("tests/no/such/graphics.ini"));
    EXPECT_EQ(int(Manager().GetMap().size()), before);
}

// W lacks HEIGHT, so its other three keys are dropped and the width stays at -1, the value of a
// widget never placed. S has SIZE alone, which is not enough either. B has all four keys, so SIZE
// may replace them with 5 6 7 8.
TEST_F(DescriptionTest, RectangleNeedsAllFourKeysAndSizeOnlyReplacesThem)
{
    krINI& d = Describe("[W]\nTYPE=WIDGET\nPARENT=ROOT\nX=1\nY=2\nWIDTH=3\n"
                        "[S]\nTYPE=WIDGET\nPARENT=ROOT\nSIZE=5 6 7 8\n"
                        "[B]\nTYPE=WIDGET\nPARENT=ROOT\nX=1\nY=2\nWIDTH=3\nHEIGHT=4\nSIZE=5 6 7 8\n");
    for (const char* s : {"W", "S", "B"})
        ASSERT_TRUE(Manager().CreateWidget(d, s));
    EXPECT_FLOAT_EQ(Find("W")->GetWidth(), -1.0f);
    EXPECT_FLOAT_EQ(Find("S")->GetX(), -1.0f);
    EXPECT_FLOAT_EQ(Find("B")->GetX(), 5.0f);
    EXPECT_FLOAT_EQ(Find("B")->GetHeight(), 8.0f);
}

// The bits are left 1, right 2, up 4 and down 8, and the words are ORed whatever their case. X
// stands for left and right and Y for up and down, so "X UP" is 3 | 4 = 7 and "left down" is 1 | 8
// = 9.
TEST_F(DescriptionTest, JustifyWordsCombine)
{
    const struct {
        const char* words;
        std::uint32_t bits;
    } cases[] = {{"LEFT RIGHT", 3}, {"CENTER", 15}, {"left down", 9}, {"Y", 12}, {"X UP", 7}};
    for (const auto& c : cases) {
        const std::string text = std::string("[J]\nTYPE=WIDGET\nTEXT_JUSTIFY=") + c.words + "\n";
        krINI& d = Describe(text.c_str());
        // The widget is made and attached by hand and then reads the section itself, so the
        // section needs no PARENT key.
        koWidget* w = Manager().NewOfKind(koKIND_WIDGET);
        Manager().AddWidget(Manager().GetRoot(), w);
        w->ReadProperties(d, "J");
        EXPECT_EQ(w->GetLook().GetJustify(), c.bits) << c.words;
    }
}

// Covers both ways of creation: C is added directly and takes font and height from P, while D
// comes from a section whose TEXT_HEIGHT overrides the inherited 12 but leaves the font at 2.
TEST_F(DescriptionTest, ChildInheritsFontAndHeightUnlessItsSectionSaysOtherwise)
{
    koWidget* parent = Add(Manager().GetRoot(), "P", 0, 0, 100, 100);
    // Set before the children are added, since they are expected to pick up the parent's look on
    // joining it.
    parent->SetFont(2);
    parent->SetTextHeight(12);
    koWidget* child = Add(parent, "C", 0, 0, 10, 10);
    EXPECT_EQ(child->GetLook().GetFont(), 2u);
    EXPECT_EQ(child->GetLook().GetTextHeight(), 12u);
    krINI& d = Describe("[D]\nTYPE=WIDGET\nPARENT=P\nTEXT_HEIGHT=20\n");
    ASSERT_TRUE(Manager().CreateWidget(d, "D"));
    EXPECT_EQ(Find("D")->GetLook().GetFont(), 2u);
    EXPECT_EQ(Find("D")->GetLook().GetTextHeight(), 20u);
}

// With EQUIVALENT naming an existing widget, the section is applied to that widget: the pointer
// and the map size stay the same, while the name and the user id change.
TEST_F(DescriptionTest, EquivalentRedescribesAnExistingWidget)
{
    koWidget* original = Add(Manager().GetRoot(), "ORIGINAL", 0, 0, 10, 10);
    const int before = int(Manager().GetMap().size());
    krINI& d = Describe("[RENAMED]\nTYPE=WIDGET\nPARENT=ROOT\nEQUIVALENT=ORIGINAL\nUSER_ID=7\n"
                        "[NEW_ONE]\nTYPE=BUTTON\nPARENT=ROOT\nEQUIVALENT=NOBODY\n");
    ASSERT_TRUE(Manager().CreateWidget(d, "RENAMED"));
    // An unchanged count shows that no second widget was made and left behind under the old name.
    EXPECT_EQ(int(Manager().GetMap().size()), before);
    EXPECT_EQ(Find("RENAMED"), original);
    EXPECT_EQ(original->GetUserID(), 7);
    // An EQUIVALENT naming nobody makes a new widget.
    ASSERT_TRUE(Manager().CreateWidget(d, "NEW_ONE"));
    EXPECT_EQ(Find("NEW_ONE")->GetKind(), koKIND_BUTTON);
}

// Builds a single chain in which N0 hangs from ROOT and every later widget from the one before, so
// each creation goes one level deeper than the last.
TEST_F(DescriptionTest, NestingBeyondTheLimitIsRefused)
{
    std::string text;
    for (int i = 0; i < koWidgetManager::kMaxDepth; ++i)
        text +=
            "[N" + std::to_string(i) + "]\nTYPE=WIDGET\nPARENT=" + (i ? "N" + std::to_string(i - 1) : "ROOT") + "\n";
    // Has to exist before the creation loop, because it collects the warning that the refused
    // widget raises.
    krTestReportCapture reports({krERR_WARNING});
    krINI& d = Describe(text.c_str());
    int made = 0;
    // Adds up the boolean results, so the count of successes also gives the number in the name of
    // the first refused widget.
    for (int i = 0; i < koWidgetManager::kMaxDepth; ++i)
        made += Manager().CreateWidget(d, ("N" + std::to_string(i)).c_str());
    EXPECT_EQ(made, koWidgetManager::kMaxDepth - 1); // the root is the first level
    // N0 to N(made - 1) exist, so N(made) is the last section of the chain and the one that was
    // refused.
    EXPECT_EQ(Find(("N" + std::to_string(made)).c_str()), nullptr);
    EXPECT_GE(reports.Count(krERR_WARNING), 1u);
}

// The box is the 50 x 12 text plus 4 and 2 pixels, placed 10 right of and 20 below the mouse. At x
// = 760 it would end at 770 + 54 = 824, so it is moved back to 800 - 54 = 746. At y = 570 it would
// end at 604, so it goes to 600 - 14 = 586.
TEST(koWidgetManagerTooltip, BoxFollowsTheMouseAndStaysOnScreen)
{
    const struct {
        int x, y;
        koGraphicRect box;
    } cases[] = {
        {100, 100, {110, 120, 54, 14}},
        {760, 100, {746, 120, 54, 14}}, // would reach the right edge
        {100, 570, {110, 586, 54, 14}}, // would reach the bottom edge
        {790, 590, {746, 586, 54, 14}},
    };
    for (const auto& c : cases) {
        const koGraphicRect b = koWidgetManager::ComputeTooltipBox(c.x, c.y, 50, 12, 800, 600);
        EXPECT_FLOAT_EQ(b.x, c.box.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(b.y, c.box.y) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(b.width, c.box.width);
        EXPECT_FLOAT_EQ(b.height, c.box.height);
    }
}

// No bits and left | up both give the top left corner, right | down puts the text flush with the
// far edges, and both bits of an axis centre it on that axis.
TEST_F(WidgetTest, TextIsLaidOutByTheJustificationBits)
{
    koFontCtrl* fonts = koOverlayWidgetInternalCtrl::GetFontCtrl();
    const int index = fonts->GetFont("data/fonte/Font.fnt", 256);
    kgFontDx8* font = fonts->GetFontByIndex(index);
    koWidgetLook look;
    look.SetFont(std::uint32_t(index));
    look.SetTextHeight(0);
    const krStringW text(u"Abc");
    std::int32_t w = 0, h = 0;
    // Measured with the font under test, so the expected right and bottom positions follow the
    // font data instead of being fixed numbers.
    font->GetTextExtent(text.GetText(), 0, 0, -1, w, h);
    ASSERT_GT(w, 0);
    // Vertical centring goes by half the line height, not by the measured text height h, and the
    // halving drops a fraction, while the horizontal half width keeps it.
    const float half = float(font->GetLineHeight(0) / 2); // whole pixels
    // The odd width and height put the centre at half pixels, 10 + 50.5 and 20 + 25.5, so any
    // rounding of the rectangle's centre would show.
    const koGraphicRect r{10, 20, 101, 51};
    const struct {
        std::uint32_t justify;
        float x, y;
    } cases[] = {
        {0, 10, 20},
        {1 | 4, 10, 20},
        {2 | 8, 10 + 101 - float(w), 20 + 51 - float(h)},
        {15, 10 + 50.5f - float(w) * 0.5f, 20 + 25.5f - half},
    };
    for (const auto& c : cases) {
        look.SetJustify(c.justify);
        float x = 0, y = 0;
        ASSERT_TRUE(look.LayoutText(text, r, x, y));
        EXPECT_FLOAT_EQ(x, c.x) << c.justify;
        EXPECT_FLOAT_EQ(y, c.y) << c.justify;
    }
    // Without a font nothing is laid out (and nothing drawn).
    look.SetFont(koFONT_UNSET);
    float x = 0, y = 0;
    EXPECT_FALSE(look.LayoutText(text, r, x, y));
}

// A click runs from the deepest hovered widget up through its parents. The hovered chain is frozen
// while a button is held, so the release goes to the widgets that saw the press.
TEST_F(WidgetTest, ClicksRunHandlersDeepestFirstAndPressAndReleaseReachTheSameWidgets)
{
    koWidget* outer = Add(Manager().GetRoot(), "OUTER", 0, 0, 100, 100);
    koWidget* inner = Add(outer, "INNER", 10, 10, 20, 20);
    koWidget* other = Add(outer, "OTHER", 50, 50, 20, 20);
    for (koWidget* w : {outer, inner, other}) {
        // CreateCallbacks comes first; the next line then adds its handler to the table this call
        // set up.
        w->CreateCallbacks()->OnButtonUp = &LogUp;
        w->GetCallbacks()->OnButtonDown = &LogDown;
    }
    // INNER covers 10 to 30 and OTHER 50 to 70 in both directions, so this point hits only INNER
    // and OUTER.
    MoveTo(15, 15);
    m_pManager->OnButtonDown(0);
    MoveTo(55, 55); // held: the hovered chain stays
    EXPECT_EQ(outer->GetHoveredChild(), inner);
    m_pManager->OnButtonUp(0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"INNER:down0", "OUTER:down0", "INNER:up0", "OUTER:up0"}));
    // Released, the next update follows the mouse; the right button arrives
    // as widget button 1.
    Log().clear();
    MoveTo(55, 55);
    Click(2);
    EXPECT_EQ(Log(), (std::vector<std::string>{"OTHER:down1", "OUTER:down1", "OTHER:up1", "OUTER:up1"}));
}

// A and B share one rectangle and every MoveTo stays inside it, so only priority, z, creation
// order and the enabled flag can decide between them. Priority is compared first, then the smaller
// z, which lies in front, and on a tie the later widget wins.
TEST_F(WidgetTest, HoverPicksByPriorityThenZAndIgnoresVisibility)
{
    koWidget* a = Add(Manager().GetRoot(), "A", 0, 0, 50, 50);
    koWidget* b = Add(Manager().GetRoot(), "B", 0, 0, 50, 50);
    MoveTo(5, 5);
    EXPECT_EQ(Manager().GetRoot()->GetHoveredChild(), b); // later of equal priority
    a->SetPriority(1);
    MoveTo(6, 6);
    // The higher priority beats the later creation, although both widgets still have the same z.
    EXPECT_EQ(Manager().GetRoot()->GetHoveredChild(), a);
    a->SetPriority(0);
    a->SetZPriority(0.5f); // the later b lies behind a: a keeps the hover
    b->SetZPriority(0.6f);
    MoveTo(7, 7);
    EXPECT_EQ(Manager().GetRoot()->GetHoveredChild(), a);
    b->SetZPriority(0.5f);
    MoveTo(7, 8);
    EXPECT_EQ(Manager().GetRoot()->GetHoveredChild(), b);
    // Hidden but enabled is still hovered and clicked; disabled is not.
    b->Show(false);
    MoveTo(8, 8);
    EXPECT_EQ(Manager().GetRoot()->GetHoveredChild(), b);
    b->Enable(false);
    MoveTo(9, 9);
    EXPECT_EQ(Manager().GetRoot()->GetHoveredChild(), a);
    // Losing the hover must also clear the widget's own flag, not just the parent's pointer to its
    // hovered child.
    EXPECT_FALSE(b->IsHovered());
}

// OnNotify runs first with code 14 and the event code as its value, then OnEvent with the event's
// code and first argument. Setters travel the same way: SetPriority(3) arrives as event 23 with
// argument 3.
TEST_F(WidgetTest, EveryEventReachesNotifyAndHandlerAfterItIsApplied)
{
    koWidget* w = Add(Manager().GetRoot(), "W", 0, 0, 10, 10);
    w->CreateCallbacks()->OnEvent = &LogEvent;
    w->GetCallbacks()->OnNotify = &LogNotify;
    w->SendEvent(999, 5);
    w->SetPriority(3);
    EXPECT_EQ(w->GetPriority(), 3u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"W:notify14=999", "W:event999=5", "W:notify14=23", "W:event23=3"}));
    Log().clear();
    w->SetHover(true);
    // The repeated call changes nothing and so must not be reported; the log holds one entry for
    // the two calls.
    w->SetHover(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"W:notify2=0"}));
    // Colours arrive as red, green, blue, alpha and are kept as ARGB.
    w->SetBackColor(1, 2, 3, 4);
    EXPECT_EQ(w->GetLook().m_BackColor, 0x04010203u);
    EXPECT_TRUE(w->HasFlag(koFLAG_BACKGROUND));
}

// Characters and keys share event 10. A character arrives as its code, 'q' as 113, while a key has
// 0xFFFF in its upper half, so 0x25 becomes 0xFFFF0025 and cannot be mistaken for a character.
TEST_F(WidgetTest, KeysAndCharactersGoDownTheFocusedChain)
{
    koWidget* a = Add(Manager().GetRoot(), "A", 0, 0, 50, 50);
    koWidget* b = Add(Manager().GetRoot(), "B", 60, 0, 50, 50);
    a->CreateCallbacks()->OnEvent = &LogEvent;
    b->CreateCallbacks()->OnEvent = &LogEvent;
    MoveTo(5, 5);
    Manager().OnChar('q');
    Manager().OnKeyDown(0x25);
    EXPECT_EQ(Log(), (std::vector<std::string>{"A:event10=113", "A:event10=" + std::to_string(0xFFFF0025LL)}));
    // In text entry the key reaches the entry widget wherever the mouse is.
    Manager().SetTextEntry(a, true);
    Log().clear();
    // The mouse is now over B, yet the next character must still go to A because text entry holds
    // the focus.
    MoveTo(70, 5);
    Manager().OnChar('z');
    EXPECT_EQ(Log(), (std::vector<std::string>{"A:event10=122"}));
    // A button press ends the entry; focus follows the hover again.
    Manager().OnButtonDown(0);
    Manager().OnButtonUp(0);
    EXPECT_FALSE(Manager().IsTextEntry());
    // Hover and focus are worked out again on a mouse update, so this move is made before the next
    // character is sent.
    MoveTo(71, 5);
    Log().clear();
    Manager().OnChar('y');
    EXPECT_EQ(Log(), (std::vector<std::string>{"B:event10=121"}));
    // The root keeps its focus.
    Manager().GetRoot()->SetFocus(false);
    // The focused chain starts at the root; if the root could lose its focus, no key would find a
    // way down.
    EXPECT_TRUE(Manager().GetRoot()->HasFocus());
}

// The wheel comes in as a 16-bit word to be read as signed: 0xFF88 is 65416, and 65416 - 65536 =
// -120.
TEST_F(WidgetTest, WheelTowardTheUserArrivesAsMinus120)
{
    // Static because a handler is a plain function pointer, and a lambda converts to one only if
    // it captures nothing.
    static int s_Wheel = 0;
    koWidget* w = Add(Manager().GetRoot(), "W", 0, 0, 50, 50);
    w->CreateCallbacks()->OnMouseMove = [](koWidget*, koWidgetInput* input) -> koEventArg {
        s_Wheel = input->wheel;
        return 0;
    };
    MoveTo(5, 5);
    Manager().OnMouseWheel(0xFF88u);
    EXPECT_EQ(s_Wheel, -120);
    // The wheel value lasts only while the event is delivered, so that later mouse moves do not
    // scroll again.
    EXPECT_EQ(Manager().GetInput().wheel, 0);
}

// RemoveWidget only queues the widgets. The handler's own widget and its parent stay valid until
// Update, so the click can finish its way up the chain after the handler has asked for the
// removal.
TEST_F(WidgetTest, RemovalIsDeferredAndAHandlerMayRemoveItsOwnWidget)
{
    koWidget* panel = Add(Manager().GetRoot(), "PANEL", 0, 0, 100, 100);
    koWidget* close = Add(panel, "CLOSE", 0, 0, 20, 20);
    Add(close, "ICON", 0, 0, 5, 5);
    static koWidgetManager* s_Manager = nullptr;
    // Handed over through a static, since the handler below cannot capture the fixture.
    s_Manager = m_pManager.get();
    close->CreateCallbacks()->OnButtonUp = [](koWidget* w, int, koWidgetInput*) {
        s_Manager->RemoveWidget(w->GetParentWidget(), true);
        Log().push_back("removed");
    };
    panel->CreateCallbacks()->OnButtonUp = &LogUp; // still alive after its child's handler
    MoveTo(5, 5);
    Click();
    EXPECT_EQ(Log(), (std::vector<std::string>{"removed", "PANEL:up0"}));
    EXPECT_NE(Find("ICON"), nullptr);
    // PANEL, CLOSE and ICON: removing a widget queues its whole subtree, and until Update they can
    // all still be found by name.
    EXPECT_EQ(Manager().GetRemovalQueueSize(), 3);
    Manager().Update();
    EXPECT_EQ(Find("PANEL"), nullptr);
    EXPECT_EQ(Find("CLOSE"), nullptr);
    EXPECT_EQ(Find("ICON"), nullptr);
    EXPECT_EQ(Manager().GetRoot()->GetChildren().size(), 0u);
}

// Passing false queues the descendants only, so LIST keeps its identity and its place under the
// root.
TEST_F(WidgetTest, RemovingOnlyTheChildrenKeepsTheWidget)
{
    koWidget* list = Add(Manager().GetRoot(), "LIST", 0, 0, 100, 100);
    Add(list, "LINE0", 0, 0, 10, 10);
    Add(list, "LINE1", 0, 10, 10, 10);
    Manager().RemoveWidget(list, false);
    Manager().Update();
    EXPECT_EQ(Find("LIST"), list);
    EXPECT_EQ(list->GetParentWidget(), Manager().GetRoot());
    EXPECT_TRUE(list->GetChildren().empty());
    EXPECT_EQ(Find("LINE1"), nullptr);
}

// The replacement takes over the id, the parent and the position among the siblings, so code that
// holds the id now reaches the new widget.
TEST_F(WidgetTest, ReplacedWidgetTakesTheOldIdAndPlace)
{
    koWidget* parent = Add(Manager().GetRoot(), "P", 0, 0, 100, 100);
    koWidget* first = Add(parent, "FIRST", 0, 0, 10, 10);
    koWidget* old = Add(parent, "OLD", 0, 0, 10, 10);
    Add(parent, "LAST", 0, 0, 10, 10);
    const std::int32_t id = old->GetID();
    koWidget* replacement = Manager().NewOfKind(koKIND_BUTTON);
    // No parent is given here; ReplaceWidget is what puts the new widget under P.
    Manager().AddWidget(nullptr, replacement);
    Manager().ReplaceWidget(old, replacement);
    EXPECT_EQ(Manager().GetWidget(id), replacement);
    EXPECT_EQ(replacement->GetParentWidget(), parent);
    // Walks the child list to show that the replacement stands where OLD was, right after FIRST,
    // and was not appended behind LAST.
    auto it = parent->GetChildren().begin();
    EXPECT_EQ(*it++, first);
    EXPECT_EQ(*it, replacement);
    Manager().Update(); // the old widget goes here
    EXPECT_EQ(Find("OLD"), nullptr);
}

// Starts the counter just below the 16-bit limit, so the four widgets cross it. The ids must stay
// distinct and avoid -1, and a lookup by a shared name must still give the widget created first.
TEST_F(WidgetTest, WrappedWidgetCounterKeepsCreationOrderAndNoneId)
{
    koWidgetManager::SetWidgetCounter(0xFFFE);
    std::set<std::int32_t> ids;
    koWidget* first = Add(Manager().GetRoot(), "TWIN", 0, 0, 1, 1);
    for (int i = 0; i < 3; ++i) {
        koWidget* w = Add(Manager().GetRoot(), "TWIN", 0, 0, 1, 1);
        EXPECT_NE(w->GetID(), -1);
        ids.insert(w->GetID());
    }
    ids.insert(first->GetID());
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(Find("TWIN"), first);
}

// The parent spans 100 to 200 across and 100 to 150 down. A request for (190, 90) with a 30 x 20
// child is limited to x = 200 - 30 = 170 and y = 100, and the grandchild keeps its offset of 5
// from the child.
TEST_F(WidgetTest, PositionStaysInsideAVisibleParentAndChildrenFollow)
{
    static float s_Moved[2];
    koWidget* parent = Add(Manager().GetRoot(), "P", 100, 100, 100, 50);
    koWidget* child = Add(parent, "C", 10, 10, 30, 20);
    koWidget* grandChild = Add(child, "G", 5, 5, 5, 5);
    child->CreateCallbacks()->OnMove = [](koWidget*, float x, float y) {
        s_Moved[0] = x;
        s_Moved[1] = y;
    };
    child->SetPosition(190, 90);
    EXPECT_FLOAT_EQ(child->GetX(), 170); // flush with the right edge
    EXPECT_FLOAT_EQ(child->GetY(), 100);
    EXPECT_FLOAT_EQ(s_Moved[0], 190); // the handler sees the request
    EXPECT_FLOAT_EQ(grandChild->GetX(), 175);
    EXPECT_FLOAT_EQ(grandChild->GetY(), 105);
}

// The widget moves by the mouse's own distance, not to the mouse: 15 to 25 and 15 to 18 shift it
// by 10 and 3, from (10, 10) to (20, 13).
TEST_F(WidgetTest, MovableWidgetDragsWithTheRightButtonInsideItsParent)
{
    koWidget* parent = Add(Manager().GetRoot(), "P", 0, 0, 200, 200);
    koWidget* w = Add(parent, "W", 10, 10, 20, 20);
    w->SetUserMovable(true);
    MoveTo(15, 15);
    Manager().OnButtonDown(2);
    Manager().OnMouseMove(25, 18);
    EXPECT_FLOAT_EQ(w->GetX(), 20);
    EXPECT_FLOAT_EQ(w->GetY(), 13);
    Manager().OnMouseMove(300, 18); // outside the parent: no move
    EXPECT_FLOAT_EQ(w->GetX(), 20);
    Manager().OnButtonUp(2);
    EXPECT_FALSE(w->HasFlag(koFLAG_DRAGGING));
}

// The screen grows by 224 across and 168 down. R moves to 700 + 224 = 924. S starts at 0 and, with
// its right margin of 50 kept, is 1024 - 50 = 974 wide and moves down to 500 + 168 = 668. D is
// centred in its parent, not on the screen: (200 - 50) / 2 = 75 and (100 - 50) / 2 = 25.
TEST_F(WidgetTest, AlignmentFitsAnInterfaceLaidOutFor800x600)
{
    static float s_Sizes[4];
    koWidget* root = Manager().GetRoot();
    koWidget* right = Add(root, "R", 700, 10, 100, 20);
    right->SetAlignRight(true);
    koWidget* stretch = Add(root, "S", 50, 500, 700, 100);
    stretch->SetAlignLeft(true);
    stretch->SetAlignRight(true);
    stretch->SetAlignDown(true);
    koWidget* centre = Add(root, "C", 0, 0, 200, 100);
    koWidget* dialog = Add(centre, "D", 10, 10, 50, 50);
    dialog->SetAlignCenter(true);
    koWidget* user = Add(root, "U", 1, 1, 1, 1);
    user->SetAlignUserDefined(true);
    // A user-aligned widget is left where it is and told the sizes instead: the argument carries a
    // pointer to four floats, the new width and height and then the old ones. They are copied at
    // once, so the test does not depend on how long that array lives.
    user->CreateCallbacks()->OnEvent = [](koWidget*, int code, koEventArg a, koEventArg, koEventArg, koEventArg) {
        if (code == koEV_ALIGNMENT)
            std::copy_n(reinterpret_cast<const float*>(a), 4, s_Sizes);
    };
    root->ApplyAlignment(1024, 768, 800, 600);
    EXPECT_FLOAT_EQ(right->GetX(), 924);
    EXPECT_FLOAT_EQ(right->GetY(), 10);
    EXPECT_FLOAT_EQ(stretch->GetX(), 0);
    EXPECT_FLOAT_EQ(stretch->GetWidth(), 974); // right margin of 50 kept
    EXPECT_FLOAT_EQ(stretch->GetY(), 668);
    EXPECT_FLOAT_EQ(dialog->GetX(), 75);
    EXPECT_FLOAT_EQ(dialog->GetY(), 25);
    EXPECT_FLOAT_EQ(user->GetX(), 1);
    EXPECT_FLOAT_EQ(s_Sizes[0], 1024);
    EXPECT_FLOAT_EQ(s_Sizes[3], 600);
}

TEST_F(WidgetTest, ShowingAndHidingLoadsAndReleasesTheGraphic)
{
    ASSERT_TRUE(Manager().LoadGraphicFile(Fixture("TestGraphicDB.ini").c_str()));
    koWidget* w = Add(Manager().GetRoot(), "W", 0, 0, 10, 10);
    // Hidden before the graphic is set, so that the later Show(true) is a real change from hidden
    // to visible.
    w->Show(false);
    w->SetGraphic(krString("BUTTON_PLAIN"));
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    koGraphicRecord* record = graphics->GetGraphic(graphics->FindGraphic("BUTTON_PLAIN"));
    // Without an engine there is no texture table: the handle stays empty,
    // and nothing breaks.
    w->Show(true);
    w->Show(false);
    EXPECT_TRUE(record->m_Texture.IsEmpty());
    // An unknown name does not keep the previous graphic; the look ends up with none.
    w->SetGraphic(krString("NOT_DECLARED"));
    EXPECT_FALSE(w->GetLook().HasGraphic());
}

} // namespace
