// The park screen holds together as a player meets it, read from the frames
// (French texts, the settings' own): the tool buttons show their labels
// whole, the tooltips by the right edge hold their whole hint, Escape
// closes the open panel but leaves neither a tool nor the park, the
// laboratory opened with no dinosaur is drawn and can be left, a new
// enclosure takes the localised base name, and a clicked dinosaur leaves
// the panels on screen beside its own panel while its need billboard shows
// the energy bar's colour. One program run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "Port/dinput/DInput.h"
#include "Port/win32/Win32Input.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "krResident/src/wdSelectCtrl.h"
#include "graph/kgFontDx8.h"
#include "overlay_widget/koFontCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBoxLine.h"
#include "overlay_widget/koWidgetListBox.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"
#include "support/TextOnScreen.h"

namespace {

class ParkScreenPlayTest : public ParkPlayFixture {
protected:
    std::int32_t State() const { return ParkInterface()->GetStateManager()->GetCurrentID(); }
    bool Shown(const char* name) const
    {
        koWidget* widget = m_Driver.FindWidget(name);
        return widget && widget->IsVisible();
    }
    // The share of a widget's pixels that are as they were in the frame
    // taken when the park screen first showed.
    double AsAtStart(const std::vector<std::uint32_t>& frame, const char* name) const
    {
        koWidget* widget = m_Driver.FindWidget(name);
        if (!widget)
            return 0.0;
        const int area = static_cast<int>(widget->GetWidth()) * static_cast<int>(widget->GetHeight());
        return area > 0 ? 1.0 - static_cast<double>(ChangedIn(m_Start, frame, *widget)) / area : 0.0;
    }
    // The HUD's opaque panels are drawn where they stand.
    void ExpectHud(const char* when) const
    {
        const std::vector<std::uint32_t> frame = FrameOf(m_Driver);
        for (const char* panel : {"NAVIGATION_PANEL", "RIGHT_PANEL"})
            EXPECT_GT(AsAtStart(frame, panel), 0.6) << panel << " is not on screen " << when;
    }
    // Pixels of the frame near the point whose colour has the fill's hue
    // (a fill faded with the distance keeps its channel ratios).
    static int HueCount(const std::vector<std::uint32_t>& frame, int cx, int cy, std::uint32_t fill)
    {
        const double fr = (fill >> 16) & 0xFF, fg = (fill >> 8) & 0xFF, fb = fill & 0xFF;
        int count = 0;
        for (int y = cy - 100; y <= cy + 60; ++y)
            for (int x = cx - 100; x <= cx + 100; ++x) {
                const std::uint32_t p = PixelAt(frame, x, y);
                const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (g < 40.0)
                    continue;
                if (std::abs(r / g - fr / fg) < 0.15 && std::abs(b / g - fb / fg) < 0.15)
                    ++count;
            }
        return count;
    }

    std::vector<std::uint32_t> m_Start;
};

} // namespace

TEST_F(ParkScreenPlayTest, PanelsStayOnScreenThroughToolsTheLaboratoryAndASelectedDinosaur)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    m_Driver.MoveMouse(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    m_Start = FrameOf(m_Driver);

    // ----- the tool labels, in French
    ExpectLabelsWhole(m_Driver, vwmInterfaceController::GetCurrentInterface());

    // ----- tooltips of the buttons at the right edge: the box stays on the
    // screen whole, the sides of its outline unbroken, and holds the
    // whole hint, its ink as wide as the text measures and clear of the
    // outline
    for (const char* button : {"OPEN_TRANSPORT", "OPEN_PURCHASE", "OPEN_SHOW_LIST_PANEL", "OPEN_BUDGET_PANEL",
                               "OPEN_VISITOR_PANEL", "OPEN_OPTIONS"}) {
        SCOPED_TRACE(button);
        koWidget* widget = m_Driver.FindWidget(button);
        ASSERT_TRUE(widget && widget->IsVisible() && widget->GetHint() && !widget->GetHint()->IsEmpty());
        const int mx = static_cast<int>(widget->GetX() + widget->GetWidth() / 2.0f);
        const int my = static_cast<int>(widget->GetY() + widget->GetHeight() / 2.0f);
        m_Driver.MoveMouse(mx, my);
        ASSERT_TRUE(m_Driver.Step(2));
        std::int32_t textWidth = 0, textHeight = 0;
        kgFontDx8* font = koOverlayWidgetInternalCtrl::GetFontCtrl()->GetFontByIndex(0);
        ASSERT_NE(font, nullptr);
        font->GetTextExtent(widget->GetHint()->GetText(), 0, 0, -1, textWidth, textHeight);
        const std::vector<std::uint32_t> frame = FrameOf(m_Driver);
        // The outline is opaque blue, the hint cyan.
        const auto outline = [&](int x, int y) { return (PixelAt(frame, x, y) & 0xFFFFFFu) == 0x0000FFu; };
        int boxLeft = 800, boxRight = -1, boxTop = 600, boxBottom = -1, inkLeft = 800, inkRight = -1;
        for (int y = std::max(0, my - 60); y < std::min(600, my + 60); ++y)
            for (int x = 0; x < 800; ++x) {
                const std::uint32_t p = PixelAt(frame, x, y) & 0xFFFFFFu;
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (outline(x, y)) {
                    boxLeft = std::min(boxLeft, x);
                    boxRight = std::max(boxRight, x);
                    boxTop = std::min(boxTop, y);
                    boxBottom = std::max(boxBottom, y);
                } else if (r < 90 && g > 170 && b > 170) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        ASSERT_GE(boxRight, 0) << "no tooltip";
        EXPECT_LE(boxRight, 799);
        // Its sides (the mouse pointer may lie over the top edge).
        int broken = 0;
        for (int y = boxTop + 1; y < boxBottom; ++y)
            broken += !outline(boxLeft, y) + !outline(boxRight, y);
        EXPECT_EQ(broken, 0) << "the sides of the outline " << boxLeft << ".." << boxRight << " x " << boxTop << ".."
                             << boxBottom << " are broken in " << broken << " pixels";
        EXPECT_GT(inkLeft, boxLeft) << "the hint starts outside its box";
        EXPECT_LT(inkRight, boxRight) << "the hint runs onto or past its box's right border";
        EXPECT_GE(inkRight - inkLeft + 1, textWidth - 4)
            << "the hint is cut: " << inkLeft << ".." << inkRight << " of " << textWidth << " pixels";
    }
    m_Driver.MoveMouse(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));

    // ----- Escape: a tool stays open; in the park the open panel closes;
    // with nothing to close, nothing happens: no question, the park stays
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_CONSTRUCTION_MAIN);
    m_Driver.PressKey(port::DIK_ESCAPE);
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(State(), pvwSTATE_CONSTRUCTION_MAIN) << "Escape left the tool";
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_BUDGET_PANEL"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_NE(ParkInterface()->GetInfoPanelController().GetShownPanel(), ivwPANEL_NONE);
    for (int i = 0; i < 2; ++i) {
        m_Driver.PressKey(port::DIK_ESCAPE);
        ASSERT_TRUE(m_Driver.Step(3));
        EXPECT_EQ(ParkInterface()->GetInfoPanelController().GetShownPanel(), ivwPANEL_NONE);
        ASSERT_EQ(m_Driver.GetMode(), vwmMODE_PARK) << "Escape left the park";
        EXPECT_FALSE(Shown("REQUEST_PANEL")) << "Escape asks to leave the park";
    }

    // ----- the laboratory with no dinosaur: drawn, and left by its button
    ASSERT_TRUE(Park()->GetWorld()->GetDinosaurs().empty());
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_LABORATORY"));
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
    {
        koWidget* exit = m_Driver.FindWidget("CANCEL_LAB_MENU");
        ASSERT_TRUE(exit && exit->IsVisible());
        const std::vector<std::uint32_t> lab = FrameOf(m_Driver);
        int lit = 0, all = 0;
        for (int y = static_cast<int>(exit->GetY()); y < static_cast<int>(exit->GetY() + exit->GetHeight()); ++y)
            for (int x = static_cast<int>(exit->GetX()); x < static_cast<int>(exit->GetX() + exit->GetWidth());
                 ++x, ++all)
                lit += ColourDifference(PixelAt(lab, x, y), 0) > 40;
        EXPECT_GT(lit, all / 2) << "the laboratory's exit button is not drawn";
        // The attribute names read light on the dark panel: the ink of the
        // text differs strongly from the panel without it (black ink on the
        // dark green panel differs by a third of that).
        koWidget* label = m_Driver.FindWidget("LEFT_ATTRIBUTES_PERCEPTION_LABEL");
        ASSERT_TRUE(label && label->IsVisible() && label->GetText());
        const krStringW text = *label->GetText();
        label->SetText(nullptr);
        ASSERT_TRUE(m_Driver.Step(2));
        const std::vector<std::uint32_t> bare = FrameOf(m_Driver);
        label->SetText(&text);
        ASSERT_TRUE(m_Driver.Step(2));
        int ink = 0;
        for (int y = static_cast<int>(label->GetY()); y < static_cast<int>(label->GetY() + label->GetHeight()); ++y)
            for (int x = static_cast<int>(label->GetX()); x < static_cast<int>(label->GetX() + label->GetWidth()); ++x)
                ink += ColourDifference(PixelAt(lab, x, y), PixelAt(bare, x, y)) > 300;
        EXPECT_GT(ink, 15) << "the laboratory's attribute names do not stand out from their panel";
        // The action buttons' labels read light on their green.
        for (const char* button : {"SELECT_LAB_BREED", "CANCEL_LAB_MENU"})
            EXPECT_GT(LightInkOf(m_Driver, button), 15) << button << " label does not read on its button";

        // Breeding asked for without two patients: the warning stands in
        // front of the laboratory's panels, its text light on its panel
        // (behind them, the panels' texts and gauges covered it).
        ASSERT_TRUE(m_Driver.ClickWidget("SELECT_LAB_BREED"));
        ASSERT_TRUE(m_Driver.Step(3));
        ASSERT_TRUE(Shown("WARNING_PANEL"));
        auto* zone = static_cast<koWidgetListBox*>(m_Driver.FindWidget("WARNING_TEXT_ZONE"));
        ASSERT_TRUE(zone && zone->GetKind() == koKIND_LIST && zone->GetLineCount() > 0);
        koWidget* line = zone->GetLine(0)->GetCell(0);
        ASSERT_TRUE(line && line->GetText());
        const std::vector<std::uint32_t> warned = FrameOf(m_Driver);
        const krStringW message = *line->GetText();
        line->SetText(nullptr);
        ASSERT_TRUE(m_Driver.Step(2));
        const std::vector<std::uint32_t> unwritten = FrameOf(m_Driver);
        line->SetText(&message);
        int written = 0;
        for (int y = static_cast<int>(line->GetY()); y < static_cast<int>(line->GetY() + line->GetHeight()); ++y)
            for (int x = static_cast<int>(line->GetX()); x < static_cast<int>(line->GetX() + line->GetWidth()); ++x)
                written += ColourDifference(PixelAt(warned, x, y), PixelAt(unwritten, x, y)) > 300;
        EXPECT_GT(written, 40) << "the laboratory's warning is not read in front of its panels";
        ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
        ASSERT_TRUE(m_Driver.Step(3));
        ASSERT_FALSE(Shown("WARNING_PANEL"));
    }
    ASSERT_TRUE(m_Driver.ClickWidget("CANCEL_LAB_MENU"));
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL) << "the empty laboratory cannot be left";
    EXPECT_FALSE(Clock()->IsPaused());
    ExpectHud("after the laboratory");

    // ----- a new enclosure is named after the localised base name
    pwdWorldManager* world = Park()->GetWorld();
    float ground[3];
    ASSERT_TRUE(Park()->GetParkScene()->Pick(400, 300, ground));
    const std::int32_t x1 = static_cast<std::int32_t>(ground[0]) - 35, y1 = static_cast<std::int32_t>(ground[1]) - 35;
    trsFence* fence = world->CreateFence(0, x1, y1, x1 + 70, y1 + 70);
    ASSERT_NE(fence, nullptr);
    const krStringW& base = koOverlayWidgetInternalCtrl::GetText("&DefaultFenceName");
    ASSERT_FALSE(base.IsEmpty()) << "no localised base name for enclosures";
    EXPECT_EQ(std::u16string(fence->GetFence()->m_Name.GetText()), std::u16string(base.GetText()) + u"1");

    // ----- a dinosaur in it, clicked where it is drawn
    spDinosaurStore* store = Park()->GetSimulation()->GetStore();
    ASSERT_GT(store->GetEntryCount(), 0);
    trsDinosaur* dinosaur = world->CreateDinosaur(store->GetEntry(0)->m_Genotype);
    ASSERT_NE(dinosaur, nullptr);
    float position[2] = {static_cast<float>(x1 + 35), static_cast<float>(y1 + 35)};
    float heading[2] = {1.0f, 0.0f};
    ASSERT_TRUE(fence->GetFence()->FindPlacement(dinosaur->GetDinosaur(), position, heading, true));
    fence->GetFence()->AddDinosaur(dinosaur->GetDinosaur());
    fence->GetFence()->EnterDinosaur(dinosaur->GetDinosaur(), position, heading);
    ASSERT_TRUE(m_Driver.Step(3));
    Clock()->Pause();
    ASSERT_TRUE(m_Driver.Step(3));
    const gscGraphicContext& context = *Park()->GetParkScene()->GetGraphicContext();
    gscElement* element = gscElement::Of(dinosaur->GetSceneElement());
    ASSERT_TRUE(element && element->m_pWorldMatrix);
    float px = 0.0f, py = 0.0f;
    kmVector3 at = element->m_pWorldMatrix->GetPosition();
    at.z += 0.5f;
    ASSERT_TRUE(ProjectToPicture(context, at, px, py));
    m_Driver.Click(static_cast<int>(px), static_cast<int>(py));
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_EQ(State(), pvwSTATE_DINOSAUR_SELECTED);
    ASSERT_TRUE(Shown("DINO_INFO_PANEL"));
    // The camera settles on it.
    ASSERT_TRUE(m_Driver.Step(60));
    ExpectHud("with a dinosaur selected");
    {
        // The dinosaur panel covers its rectangle: its pixels go when it is
        // taken away for a frame.
        koWidget* panel = m_Driver.FindWidget("DINO_INFO_PANEL");
        const std::vector<std::uint32_t> with = FrameOf(m_Driver);
        panel->ShowAndEnable(false);
        ASSERT_TRUE(m_Driver.Step(2));
        const std::vector<std::uint32_t> without = FrameOf(m_Driver);
        panel->ShowAndEnable(true);
        ASSERT_TRUE(m_Driver.Step(2));
        const int area = static_cast<int>(panel->GetWidth()) * static_cast<int>(panel->GetHeight());
        EXPECT_GT(ChangedIn(with, without, *panel), area / 2) << "the dinosaur panel is not drawn where it stands";
        // It stands clear of the gauges above it and the map below it, which
        // would otherwise cover its frame and its last attribute rows.
        for (const char* hud : {"GAUGE_PANEL", "MAP_PANEL"}) {
            const koWidget* other = m_Driver.FindWidget(hud);
            ASSERT_TRUE(other && other->IsVisible()) << hud;
            EXPECT_TRUE(panel->GetY() >= other->GetY() + other->GetHeight() ||
                        other->GetY() >= panel->GetY() + panel->GetHeight())
                << "the dinosaur panel overlaps " << hud;
        }
        // Its buttons, tabs, attribute names and values read light, whole.
        for (const char* text :
             {"DINO_INFO_DINO_SELECTION_ICON", "DINO_INFO_VAL_CALCU_BUTTON", "DINO_INFO_BESOINS_BUTTON",
              "ATTRIBUTES_PERCEPTION_LABEL", "ATTRIBUTES_INTELLIGENCE_LABEL", "ATTRIBUTES_ORIGINALITY_LABEL",
              "ATTRIBUTES_PERCEPTION_INDICS"})
            EXPECT_GT(LightInkOf(m_Driver, text), 8) << text << " does not read on the dinosaur panel";
    }
    // Brought close with the zoom button (the billboard fades out with the
    // distance), its need billboard shows the energy bar's fill.
    ASSERT_TRUE(ZoomInUntilNear(*element, 18.0f));
    // The need billboard over it shows its health and energy fills.
    at = element->m_pWorldMatrix->GetPosition();
    ASSERT_TRUE(ProjectToPicture(context, at, px, py));
    const std::vector<std::uint32_t> selected = FrameOf(m_Driver);
    const int energy = HueCount(selected, static_cast<int>(px), static_cast<int>(py), 0x0ADCB4u);
    g_pSelectCtrl->UnselectAll();
    ASSERT_TRUE(m_Driver.Step(3));
    const std::vector<std::uint32_t> unselected = FrameOf(m_Driver);
    EXPECT_GT(energy, 10) << "the energy bar's fill is not on screen";
    EXPECT_GT(energy, 3 * HueCount(unselected, static_cast<int>(px), static_cast<int>(py), 0x0ADCB4u));
    Clock()->Resume();
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
    ExpectHud("after the dinosaur was let go");
}

// The camera's zoom buttons, the navigation's and the minimap's, keep their
// sign while they are held down: a light + or - stands out of the pressed
// face instead of a plain square.
TEST_F(ParkScreenPlayTest, AHeldZoomButtonKeepsItsSign)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    for (const char* name :
         {"NAVIGATION_ZOOM", "NAVIGATION_DEZOOM", "MAP_PANEL_ZOOMIN_BUTTON", "MAP_PANEL_ZOOMOUT_BUTTON"}) {
        SCOPED_TRACE(name);
        koWidget* button = m_Driver.FindWidget(name);
        ASSERT_TRUE(button && button->IsVisible());
        const int x0 = static_cast<int>(button->GetX()), y0 = static_cast<int>(button->GetY());
        const int x1 = x0 + static_cast<int>(button->GetWidth()), y1 = y0 + static_cast<int>(button->GetHeight());
        // Held at its lower right corner, so that the cursor, drawn from its
        // tip down and to the right, leaves the face uncovered.
        m_Driver.MoveMouse(x1 - 2, y1 - 2);
        port::win32::InjectMouseButton(window, 1, true, x1 - 2, y1 - 2);
        ASSERT_TRUE(m_Driver.Step(5));
        int width = 0, height = 0;
        const std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
        port::win32::InjectMouseButton(window, 1, false, x1 - 2, y1 - 2);
        ASSERT_TRUE(m_Driver.Step(2));
        ASSERT_EQ(static_cast<int>(frame.size()), width * height);
        auto light = [&](int x, int y) {
            const std::uint32_t c = frame[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
            return 0.30f * float((c >> 16) & 0xFF) + 0.59f * float((c >> 8) & 0xFF) + 0.11f * float(c & 0xFF);
        };
        // The face: the darkest of a column near the button's left edge; the
        // sign: pixels of the middle much lighter than it.
        float face = 255.0f;
        for (int y = y0 + 2; y < y1 - 2; ++y)
            face = std::min(face, light(x0 + 3, y));
        int sign = 0;
        for (int y = y0 + 3; y < y1 - 4; ++y)
            for (int x = x0 + 3; x < x1 - 4; ++x)
                sign += light(x, y) > face + 100.0f;
        EXPECT_GE(sign, 6) << "no sign on the held button (face lightness " << face << ")";
    }
}

// In a window no display mode is set: a screen size chosen on the options
// page leaves the window as it is, and the park screen is laid out for the
// window, its panels on the picture and its buttons within reach.
TEST_F(ParkScreenPlayTest, AScreenSizeChosenInAWindowLeavesTheParkScreenOnTheWindow)
{
    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_BUTTON"));
    m_Driver.Step(2);
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_OPTIONS);
    // The next sizes until one is larger than the window.
    koWidget* size = m_Driver.FindWidget("OPTIONS_SCREEN_SIZE_INDICATION");
    ASSERT_NE(size, nullptr);
    for (int i = 0; i < 8 && m_Driver.GetApplication()->GetSettings()->m_Width <= 800; ++i) {
        m_Driver.Click(static_cast<int>(size->GetX() + size->GetWidth() / 2.0f),
                       static_cast<int>(size->GetY() + size->GetHeight() / 2.0f));
        m_Driver.Step(2);
    }
    ASSERT_GT(m_Driver.GetApplication()->GetSettings()->m_Width, 800) << "the adapter offers no larger size";
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_OK_BUTTON"));
    m_Driver.Step(2);
    ASSERT_NO_FATAL_FAILURE(OpenFreeGame());
    ASSERT_TRUE(m_Driver.Step(3));

    int width = 0, height = 0;
    m_Driver.ReadFrame(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    for (const char* panel : {"GAUGE_PANEL", "TIME_PANEL", "RIGHT_PANEL", "NAVIGATION_PANEL", "MAP_PANEL"}) {
        koWidget* widget = m_Driver.FindWidget(panel);
        ASSERT_NE(widget, nullptr) << panel;
        EXPECT_LE(widget->GetX() + widget->GetWidth(), 800.0f) << panel;
        EXPECT_LE(widget->GetY() + widget->GetHeight(), 600.0f) << panel;
    }
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_OPTIONS"));
    m_Driver.Step(2);
    EXPECT_TRUE(Shown("OPTIONS_PANEL"));
}
