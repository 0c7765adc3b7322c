// The menu pages as a player meets them, read from the frames: the free
// game's island line shows the island's name, chosen or not, and the chosen
// island's picture, the options' bars show their
// thumb, the cinematics page plays an unlocked campaign's clip (a flight over
// the park, not a test card), the credits
// video ending by itself leads back to the menu, and the park screen's tool
// buttons show their labels whole. One program run (English texts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/dinput/DInput.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"
#include "support/TextOnScreen.h"

namespace {

class MenuPagesPlayTest : public ParkPlayFixture {
protected:
    // The text of the free game's island line's button.
    koWidget* IslandCell()
    {
        auto* list = static_cast<koWidgetListBox*>(m_Driver.FindWidget("ISLAND_LIST"));
        koWidgetListBoxLine* line = list ? list->GetLine(0) : nullptr;
        return line ? line->GetCell(0) : nullptr;
    }
    // Steps until the menu's video ended on its own; false when it still
    // plays after the bound (the clips last up to half a minute).
    bool RunVideoToItsEnd()
    {
        for (int i = 0; i < 3000 && m_Driver.GetMenu() && m_Driver.GetMenu()->IsVideoPlaying(); ++i)
            if (!m_Driver.Step())
                return false;
        return m_Driver.GetMenu() && !m_Driver.GetMenu()->IsVideoPlaying();
    }
    // The frame of a step that shows the playing video: the menu's draw
    // clears the presented video frame for the next one, so the step runs
    // without it. Empty when the step fails or the video ended.
    std::vector<std::uint32_t> VideoFrame()
    {
        lpScheduler* scheduler = m_Driver.GetApplication()->GetScheduler();
        scheduler->SetTaskEnabled("MenuInterfaceDraw", false);
        const bool stepped = m_Driver.Step(1);
        scheduler->SetTaskEnabled("MenuInterfaceDraw", true);
        if (!stepped || !m_Driver.GetMenu()->IsVideoPlaying())
            return {};
        return FrameOf(m_Driver);
    }
};

// The video's picture (the whole 800 x 600 frame) below its title band,
// away from the edges: the mean of each channel, and the share of pixels (per
// thousand) whose colour moved by more than 24 levels from another frame.
struct VideoLook {
    long red = 0, green = 0, blue = 0;
    long moved = 0;
};
VideoLook LookAt(const std::vector<std::uint32_t>& frame, const std::vector<std::uint32_t>& earlier)
{
    VideoLook look;
    long count = 0;
    for (int y = 240; y < 540; ++y)
        for (int x = 80; x < 720; ++x) {
            const std::uint32_t p = PixelAt(frame, x, y);
            look.red += (p >> 16) & 0xFF;
            look.green += (p >> 8) & 0xFF;
            look.blue += p & 0xFF;
            look.moved += ColourDifference(p, PixelAt(earlier, x, y)) > 24;
            ++count;
        }
    look.red /= count;
    look.green /= count;
    look.blue /= count;
    look.moved = look.moved * 1000 / count;
    return look;
}

} // namespace

TEST_F(MenuPagesPlayTest, TheMenuPagesShowTheirNamesBarsAndVideosAndTheParkItsLabels)
{
    SilenceSound();
    UseLanguage(m_Driver, "Eng");
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));

    // ----- the options' bars show their thumb in its colour
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    for (const char* thumb : {"OPTIONS_MUSIC_THUMB", "OPTIONS_SOUNDS_THUMB", "OPTIONS_GAME_SPEED_THUMB"}) {
        koWidget* part = m_Driver.FindWidget(thumb);
        ASSERT_NE(part, nullptr) << thumb;
        ASSERT_TRUE(part->IsVisible()) << thumb;
        const std::uint32_t centre = PixelAt(m_Driver, static_cast<int>(part->GetX() + part->GetWidth() / 2.0f),
                                             static_cast<int>(part->GetY() + part->GetHeight() / 2.0f));
        EXPECT_LT(ColourDifference(centre, 0xE6BE5Au), 40) << thumb << " " << std::hex << centre;
    }
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_CANCEL_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));

    // ----- the cinematics page plays an unlocked campaign's clip, which
    // leads back to the page when it ends
    m_Driver.TypeText("givemeasandcastle");
    m_Driver.PressKey(port::DIK_F11);
    ASSERT_TRUE(m_Driver.ClickWidget("CINEMATICS_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CINEMATICS);
    ASSERT_TRUE(m_Driver.ClickListLine("CINEMATICS_LIST", 0));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.FindWidget("CINEMATICS_START_BUTTON")->IsEnabled());
    ASSERT_TRUE(m_Driver.ClickWidget("CINEMATICS_START_BUTTON"));
    ASSERT_TRUE(m_Driver.GetMenu()->IsVideoPlaying()) << "the clip does not play";
    {
        // A flight over the park: grass (and sand) below the title, and a
        // picture that moves as a whole from one second to the next (a test
        // card's bars average grey and only its small square moves).
        ASSERT_TRUE(m_Driver.Step(10));
        const std::vector<std::uint32_t> first = VideoFrame();
        ASSERT_FALSE(first.empty());
        ASSERT_TRUE(m_Driver.Step(24));
        const std::vector<std::uint32_t> later = VideoFrame();
        ASSERT_FALSE(later.empty());
        const VideoLook look = LookAt(later, first);
        EXPECT_GT(look.green, look.red) << "no grass in the clip";
        EXPECT_GT(look.green, look.blue + 30) << "no grass in the clip";
        EXPECT_GT(look.moved, 300) << "the clip's picture stands still";
    }
    ASSERT_TRUE(RunVideoToItsEnd());
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_TRUE(m_Driver.IsRunning());
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CINEMATICS);
    ASSERT_TRUE(m_Driver.ClickWidget("CINEMATICS_CANCEL_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));

    // ----- the credits video shows the park's grass up to the picture's
    // top (no band of sky) with the credits' light text over it, not a test
    // card (whose bars average to grey), and ending by itself returns to the
    // main menu; the credits rise from below the picture, so six seconds in
    // the first lines are up
    ASSERT_TRUE(m_Driver.ClickWidget("CREDITS_BUTTON"));
    ASSERT_TRUE(m_Driver.GetMenu()->IsVideoPlaying());
    {
        ASSERT_TRUE(m_Driver.Step(150));
        const std::vector<std::uint32_t> frame = VideoFrame();
        ASSERT_FALSE(frame.empty());
        long green = 0, blue = 0, count = 0;
        int text = 0;
        for (int y = 60; y < 540; ++y)
            for (int x = 80; x < 720; ++x) {
                const std::uint32_t p = PixelAt(frame, x, y);
                const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                if (y < 156) {
                    green += g;
                    blue += b;
                    ++count;
                }
                text += r > 190 && g > 190 && b > 190;
            }
        EXPECT_GT(green - blue, 15 * count) << "no park up to the top of the credits";
        EXPECT_GT(text, 100) << "no credits text";
    }
    ASSERT_TRUE(RunVideoToItsEnd());
    ASSERT_TRUE(m_Driver.Step(3)) << "the program ended with the credits";
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    EXPECT_TRUE(m_Driver.FindWidget("MAIN_MENU_PAGE")->IsVisible());

    // ----- the island's name is drawn on its line
    ASSERT_TRUE(m_Driver.ClickWidget("FREE_GAME_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    koWidget* cell = IslandCell();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetText(), nullptr);
    EXPECT_EQ(std::string(WideToNarrow(*cell->GetText()).GetText()), "Tavo Island");
    const std::vector<std::uint32_t> named = FrameOf(m_Driver);
    const krStringW name = *cell->GetText();
    cell->SetText(nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    const std::vector<std::uint32_t> blank = FrameOf(m_Driver);
    EXPECT_GT(ChangedIn(named, blank, *cell), 20) << "no text is drawn on the island's line";
    cell->SetText(&name);
    ASSERT_TRUE(m_Driver.Step(2));

    // ----- the chosen line keeps its name, and the island's picture shows
    // in its frame
    koWidget* picture = m_Driver.FindWidget("FREE_GAME_ISLAND_PIC_isl01");
    ASSERT_NE(picture, nullptr);
    const std::vector<std::uint32_t> unchosen = FrameOf(m_Driver);
    ASSERT_TRUE(m_Driver.ClickListLine("ISLAND_LIST", 0));
    ASSERT_TRUE(m_Driver.Step(2));
    const std::vector<std::uint32_t> chosen = FrameOf(m_Driver);
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_GT(ChangedIn(unchosen, chosen, *picture), int(picture->GetWidth() * picture->GetHeight() / 2))
        << "the island's picture is not drawn";
    cell->SetText(nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_GT(ChangedIn(chosen, FrameOf(m_Driver), *cell), 20) << "the chosen line's name is not drawn";
    cell->SetText(&name);
    ASSERT_TRUE(m_Driver.ClickWidget("FREE_CANCEL_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));

    // ----- the park screen's tool buttons show their English labels whole
    OpenFreeGame();
    // The camera settles first: the buttons' pictures let the view through.
    ASSERT_TRUE(m_Driver.Step(60));
    ExpectLabelsWhole(m_Driver, vwmInterfaceController::GetCurrentInterface());
}
