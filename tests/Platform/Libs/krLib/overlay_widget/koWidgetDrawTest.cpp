// A screen of widgets drawn by the real engine on the off-screen driver,
// read back pixel by pixel.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <fstream>
#include <memory>

#include "Platform/Libs/krLib/graph/kgFrameTestSupport.h"
#include "core/krINI.h"
#include "graph/kgEngineStateCtrl.h"
#include "koWidgetTestSupport.h"
#include "overlay_widget/koFontCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetProgressBar.h"
#include "overlay_widget/koWidgetRender.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {

using namespace kowtest;

// Fixture that runs the widget manager on a live engine with a 200 x 120 window at the origin, so
// widget coordinates and pixel coordinates are the same. A test adds widgets, moves the mouse if
// needed, calls DrawFrame and then compares single pixels.
class WidgetDrawTest : public WidgetTest {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 120;
    // Opaque black. The tests read 0x000000 as "nothing was drawn here", so a widget whose
    // presence is to be proved needs another colour.
    static constexpr std::uint32_t kBackground = 0xFF000000u;

    void SetUp() override
    {
        // The video subsystem has to be up before the engine opens its window.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_pEngine = std::make_unique<kgFrameEngine>();
        m_pEngine->CreateCtrls();
        m_pEngine->SetWindowRect(0, 0, kWidth, kHeight);
        // The && keeps Begin3D from running when Begin3DInit has failed. The assertion then ends
        // SetUp and prints the error kind in hex.
        ASSERT_TRUE(m_pEngine->Begin3DInit() && m_pEngine->Begin3D()) << std::hex << m_pEngine->GetErrorKind();
        m_pEngine->GetStateCtrl()->LoadDefaultStates(krString("data/states"));
        m_pEngine->SetBackgroundColor(kgColor(kBackground));
        // The widget side comes up last, on a running engine, and TearDown goes in reverse:
        // widgets first, then the engine and its window.
        WidgetTest::SetUp();
    }
    void TearDown() override
    {
        WidgetTest::TearDown();
        kgCloseEngineWindow(m_pEngine);
    }

    // Clears colour and depth before the manager draws, so a widget hidden since the last frame
    // leaves no old pixels behind. It does not call the manager's Update; a test that adds or
    // scrolls list lines does that first.
    void DrawFrame()
    {
        m_pEngine->BeginScene();
        m_pEngine->Clear();
        m_pEngine->ClearZ(1.0f);
        Manager().Draw();
        m_pEngine->EndScene();
    }

    std::uint32_t Pixel(int x, int y) { return kgBackBufferPixel(*m_pEngine, x, y); }
    static ::testing::AssertionResult Near(std::uint32_t got, std::uint32_t want) { return kgNearColour(got, want, 3); }

    // A 32 x 16 toggle button that starts in the normal state. The caller changes the state or
    // disables the button afterwards, so one helper serves the different frames.
    koWidgetButton* AddButton(const char* name, float x, float y)
    {
        auto* b = static_cast<koWidgetButton*>(Add(Manager().GetRoot(), name, x, y, 32, 16, koKIND_BUTTON));
        b->SetGraphic(krString("BUTTON"));
        b->SetStartState(koBUTTON_NORMAL);
        b->SetState(koBUTTON_NORMAL);
        b->SetSubType(koBUTTON_TOGGLE);
        return b;
    }

    kgScopedInterpreter m_Interpreter;
    std::unique_ptr<kgFrameEngine> m_pEngine;
};

TEST_F(WidgetDrawTest, ButtonFramesLandOnTheirPixels)
{
    ASSERT_TRUE(Manager().LoadGraphicFile(Fixture("DrawGraphicDB.ini").c_str()));
    AddButton("NORMAL", 0, 0);
    AddButton("HOVERED", 40, 0);
    AddButton("DOWN", 80, 0)->SetState(koBUTTON_DOWN);
    AddButton("DISABLED", 120, 0)->Enable(false);
    koWidgetButton* downHovered = AddButton("DOWN_HOVERED", 40, 30);
    downHovered->SetState(koBUTTON_DOWN);
    // A push button without graphic, bordered, pressed: the outer and the
    // inner border.
    auto* plain = static_cast<koWidgetButton*>(Add(Manager().GetRoot(), "PLAIN", 100, 40, 40, 20, koKIND_BUTTON));
    // The button covers x 100..139 and y 40..59. Its outer border is therefore checked at (100,
    // 40) and (139, 59), the inner one a pixel further in at (101, 41) and (138, 58).
    plain->SetBackColor(0, 0, 255, 255);
    plain->SetBorderColor(255, 255, 0, 255);
    plain->SetState(koBUTTON_DOWN);
    // A gauge at 30 % of 0..200: orange over its left 30 pixels.
    auto* bar = static_cast<koWidgetProgressBar*>(Add(Manager().GetRoot(), "BAR", 0, 100, 100, 10, koKIND_PROGRESS));
    // The value comes first, then the range: 60 in 0..200 is 0.3 of 100 pixels, which fills x
    // 0..29. Pixel 29 must be orange and pixel 30 background.
    bar->SetAll(60, 0, 200);

    // This point lies in HOVERED (x 40..71, y 0..15) and above DOWN_HOVERED, which starts at y 30
    // and so shows its unhovered frame first.
    MoveTo(50, 8);
    DrawFrame();
    // Cell interiors show the frame's face colour; the top-left pixel shows
    // the bevel (light raised, dark pressed).
    EXPECT_TRUE(Near(Pixel(10, 8), 0x2850C8)) << "normal (frame 4)";
    EXPECT_TRUE(Near(Pixel(0, 0), 0xF0F0F0));
    EXPECT_TRUE(Near(Pixel(50, 8), 0x5A8CFA)) << "hovered (frame 5)";
    EXPECT_TRUE(Near(Pixel(90, 8), 0x28A03C)) << "down (frame 6)";
    EXPECT_TRUE(Near(Pixel(80, 0), 0x101010));
    EXPECT_TRUE(Near(Pixel(130, 8), 0x808080)) << "disabled (frame 0)";
    EXPECT_TRUE(Near(Pixel(36, 8), 0x000000)) << "nothing between the buttons";
    EXPECT_TRUE(Near(Pixel(50, 38), 0x28A03C)) << "down, not hovered";

    EXPECT_TRUE(Near(Pixel(100, 40), 0xFFFF00)) << "outer border";
    EXPECT_TRUE(Near(Pixel(139, 59), 0xFFFF00));
    EXPECT_TRUE(Near(Pixel(101, 41), 0xFFFF00)) << "inner border of the pressed button";
    EXPECT_TRUE(Near(Pixel(138, 58), 0xFFFF00));
    EXPECT_TRUE(Near(Pixel(110, 50), 0x0000FF)) << "background";

    EXPECT_TRUE(Near(Pixel(5, 105), 0xFF7F00)) << "gauge";
    EXPECT_TRUE(Near(Pixel(29, 105), 0xFF7F00));
    EXPECT_TRUE(Near(Pixel(30, 105), 0x000000));

    // Moving onto the lower button shows its hovered frame; a hidden widget
    // draws nothing; the hovered one of two overlapping widgets is drawn
    // last, over the later sibling.
    koWidget* under = Add(Manager().GetRoot(), "UNDER", 150, 70, 30, 20);
    under->SetBackColor(255, 0, 0, 255);
    // UNDER covers x 150..179, y 70..89 and OVER x 160..189, y 80..99, so the mouse at (165, 85)
    // is inside both. With priority 1, UNDER is expected to take the hover although OVER was added
    // later.
    under->SetPriority(1);
    koWidget* over = Add(Manager().GetRoot(), "OVER", 160, 80, 30, 20);
    over->SetBackColor(0, 255, 0, 255);
    MoveTo(165, 85);
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(165, 85), 0xFF0000)) << "hovered sibling on top";
    // This pixel belongs to OVER alone and proves that OVER is still drawn, just beneath its
    // hovered sibling.
    EXPECT_TRUE(Near(Pixel(185, 95), 0x00FF00));
    // One move checks both directions: DOWN_HOVERED gains the hover and changes to frame 7, while
    // HOVERED falls back to frame 4.
    MoveTo(50, 38);
    Find("NORMAL")->Show(false);
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(50, 38), 0x64DC78)) << "down and hovered (frame 7)";
    EXPECT_TRUE(Near(Pixel(50, 8), 0x2850C8)) << "no longer hovered";
    EXPECT_TRUE(Near(Pixel(10, 8), 0x000000)) << "hidden";
}

TEST_F(WidgetDrawTest, ListBoxDrawsItsVisibleLinesAndSelection)
{
    const std::int32_t id = Manager().NewListBox(Manager().GetRoot(), 16);
    auto* list = static_cast<koWidgetListBox*>(Manager().GetWidget(id));
    list->SetLineHeight(20);
    // 60 pixels of height hold three lines of 20, at y 10..29, 30..49 and 50..69 once the list
    // sits at (10, 10). A fourth line would start at 70, outside the list.
    list->SetSize(120, 60);
    list->SetPositionRelative(10, 10);
    list->ShowAndEnable(true);
    list->CreateParts();
    list->SetSelectedLineColor(0, 0, 255, 255);
    const std::uint32_t colours[] = {0xFF0000, 0x000000, 0x00FF00, 0xFFFF00};
    for (std::uint32_t c : colours) {
        koWidget* cell = list->AddLine(koKIND_WIDGET)->GetCell(0);
        if (c)
            cell->SetBackColor(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF), 255);
    }
    list->SetSelection(1);
    // Update brings the lines to their rows; drawing before it would not show the new layout.
    Manager().Update();
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(20, 15), 0xFF0000)) << "line 0";
    EXPECT_TRUE(Near(Pixel(20, 35), 0x0000FF)) << "line 1, selected";
    EXPECT_TRUE(Near(Pixel(20, 55), 0x00FF00)) << "line 2";
    EXPECT_TRUE(Near(Pixel(20, 75), 0x000000)) << "line 3 lies below the window";
    // Scrolled by one line.
    list->GetScrollBar()->SetScrollPosition(1);
    // The first visible line follows the scroll bar during Update, not at the moment the position
    // is set.
    Manager().Update();
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(20, 15), 0x0000FF));
    EXPECT_TRUE(Near(Pixel(20, 55), 0xFFFF00));
    EXPECT_TRUE(Near(Pixel(20, 5), 0x000000)) << "line 0 lies above the window";
}

// A list described with a chosen-line colour only, as the game's are: the
// name on the chosen line stays readable with the mouse resting on it (the
// click that chose it leaves it there), with the text cache and without.
TEST_F(WidgetDrawTest, ChosenLineUnderTheMouseKeepsItsName)
{
    koFontCtrl* fonts = koOverlayWidgetInternalCtrl::GetFontCtrl();
    ASSERT_NE(fonts, nullptr);
    const int font = fonts->GetFont("data/fonte/Font.fnt", 256);
    // Without glyphs no text could appear, so stop here rather than fail later in the pixel
    // counts.
    ASSERT_GT(fonts->GetFontByIndex(font)->GetGlyphCount(), 0);
    const auto path = Scratch() / "list.ini";
    {
        // The inner scope closes the stream, so the whole description is on disk before Load reads
        // it.
        std::ofstream out(path);
        out << "[L]\nTYPE=LIST\nPARENT=ROOT\nX=10\nY=10\nWIDTH=120\nHEIGHT=60\nVISIBLE=1\nENABLE=1\n"
               "LB_LINE_HEIGHT=20\nLB_SELECTED_LINE_COLOR=0 0 255 255\n";
    }
    krINI description;
    ASSERT_TRUE(description.Load(path.string().c_str(), true));
    ASSERT_TRUE(Manager().CreateWidget(description, "L"));
    auto* list = static_cast<koWidgetListBox*>(Manager().FindWidget("L"));
    ASSERT_NE(list, nullptr);
    const krStringW name(u"MMMMMMMM");
    for (int i = 0; i < 2; ++i) {
        // Both cells get the same name, font and colour and no background. Their text pixels can
        // then be compared by number, and the fill of the chosen line shows behind the letters.
        koWidget* cell = list->AddLine(koKIND_WIDGET)->GetCell(0);
        cell->SetFont(font);
        cell->SetTextColor(255, 255, 255, 255);
        cell->SetText(&name);
    }
    // Pixels inside a line's rows (its first and last rows are shared with
    // the neighbours') of the fill's blue, and of the text: light in every
    // channel, over the black or the blue.
    const auto count = [this](int top, bool text) {
        int n = 0;
        // 18 rows of 109 columns, 1962 pixels in all. More than 1000 blue ones therefore means
        // that over half of the area is filled, with room left for the letters.
        for (int y = top + 1; y < top + 19; ++y)
            for (int x = 11; x < 120; ++x) {
                const std::uint32_t p = Pixel(x, y);
                // Text needs more than 0x80 in red, green and blue. The fill has no red or green,
                // so it cannot be counted as text.
                n += text ? ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) > 0x80
                          : Near(p, 0x0000FF);
            }
        return n;
    };
    for (int chosen : {0, 1}) {
        SCOPED_TRACE(chosen);
        m_pEngine->GetFontCtrl()->SetCacheOn(chosen == 0);
        const int chosenTop = 11 + 20 * chosen, otherTop = 11 + 20 * (1 - chosen);
        MoveTo(100, chosenTop + 10);
        Click();
        Manager().Update();
        ASSERT_EQ(list->GetSelection(), chosen);
        DrawFrame();
        EXPECT_GT(count(chosenTop, false), 1000) << "the chosen line is filled";
        EXPECT_EQ(count(otherTop, false), 0) << "the other line is not";
        const int otherText = count(otherTop, true);
        EXPECT_GT(otherText, 40) << "the other line's name";
        // Equal counts mean nothing covers the chosen name. The lower limit of 40 above keeps two
        // missing names from passing as equal.
        EXPECT_EQ(count(chosenTop, true), otherText) << "the chosen line's name, whole";
    }
}

// The draw callback is a plain function and cannot capture anything, so it hands the viewport to
// the test through this global.
kgViewPort g_SeenViewport;

// Draw callback of the render view: records the current viewport and fills it with red. If there
// is none it returns early, and the record stays as the test reset it.
void ClearRed(koWidget*)
{
    const kgViewPort* v = g_pEngineDx8->GetCurrentViewport().GetViewPort();
    if (!v)
        return;
    g_SeenViewport = *v;
    // A device clear without rectangles is confined to the viewport set on the device, so the
    // current one must be applied first. Just the colour target is cleared, not the depth.
    g_pEngineDx8->GetCurrentViewport().Apply();
    g_pEngineDx8->GetDevice()->Clear(0, nullptr, port::D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
}

TEST_F(WidgetDrawTest, RenderViewDrawsInItsOwnViewportAndRestoresTheOldOne)
{
    auto* view = static_cast<koWidgetRender*>(Add(Manager().GetRoot(), "RENDERVIEW", 50, 20, 40, 30, koKIND_RENDER));
    view->SetDepthRange(0.2f, 0.4f);
    view->CreateCallbacks()->OnDraw = &ClearRed;
    g_SeenViewport = kgViewPort();
    // Taken before the frame, to check that drawing the view puts the engine's viewport back.
    const kgViewportID before = m_pEngine->GetCurrentViewport();
    DrawFrame();
    EXPECT_TRUE(m_pEngine->GetCurrentViewport() == before);
    EXPECT_EQ(g_SeenViewport.m_X, 50);
    EXPECT_EQ(g_SeenViewport.m_Y, 20);
    EXPECT_EQ(g_SeenViewport.m_Width, 40);
    EXPECT_EQ(g_SeenViewport.m_Height, 30);
    EXPECT_FLOAT_EQ(g_SeenViewport.m_MinZ, 0.2f);
    EXPECT_FLOAT_EQ(g_SeenViewport.m_MaxZ, 0.4f);
    // The view covers x 50..89 and y 20..49. Two opposite corners must be red, and the pixels just
    // past its left, right and bottom edges must stay black.
    EXPECT_TRUE(Near(Pixel(50, 20), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(89, 49), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(49, 20), 0x000000));
    EXPECT_TRUE(Near(Pixel(90, 35), 0x000000));
    EXPECT_TRUE(Near(Pixel(70, 50), 0x000000));
}

} // namespace
