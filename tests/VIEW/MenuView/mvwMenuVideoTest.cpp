// The menu interface on the engine's own small window: a frame shows the
// page's background picture under the widgets; a video played over the menu
// hides the page, and a typed key, a mouse button or the end of the clip
// ends it and brings the page back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "Platform/Libs/krLib/graph/kgFrameTestSupport.h"
#include "Port/dshow/ClipWriter.h"
#include "Port/dshow/DShow.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/MenuView/mvwMenuStateManager.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "graph/kgImageClass.h"
#include "input/kiInputDx8.h"
#include "overlay_widget/koWidget.h"
#include "video/kvVideo.h"

namespace {

class MenuVideoTest : public kgFrameTest {
protected:
    void SetUp() override
    {
        kgFrameTest::SetUp();
        // Videos run on the test's clock, a frame time each Frame().
        port::UseVideoClock(true);
        koWidgetManager::SetTickSource(&Ticks);
        m_Folder = std::filesystem::temp_directory_path() / ("tavo_mvwVideo_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        m_pGameData = std::make_unique<gdtGameData>(krString("data/"));
        m_Audio.SetEnabled(false);
        m_pMenu = std::make_unique<mvwMenuInterface>(&m_Requests, &m_Audio, m_pEngine.get());
        ASSERT_TRUE(m_pMenu->koWidgetManager::Init());
        mvwMenuSetup setup;
        setup.m_pTextFile = "DATA\\overlay\\MenuEng.loc";
        setup.m_pGraphicFile = "DATA\\overlay\\MenuGraphicDB.ini";
        setup.m_pDescriptionFile = "DATA\\overlay\\MenuInterface.ini";
        setup.m_pCampaignDataBase = &m_Campaigns;
        setup.m_pGameData = m_pGameData.get();
        setup.m_pSettings = &m_Settings;
        ASSERT_TRUE(m_pMenu->Init(setup));
        m_pPage = m_pMenu->FindWidget("MAIN_MENU_PAGE");
        ASSERT_NE(m_pPage, nullptr);
        Frame();
    }
    void TearDown() override
    {
        g_pCurMouse = m_pSavedMouse;
        if (m_pMenu)
            m_pMenu->Close();
        m_pMenu.reset();
        m_pGameData.reset();
        koWidgetManager::SetTickSource(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
        port::UseVideoClock(false);
        kgFrameTest::TearDown();
    }

    std::string WriteClip(const char* name, int frames)
    {
        const std::string path = (m_Folder / name).string();
        port::dshow::ClipWriter writer;
        EXPECT_TRUE(writer.Open(path.c_str(), 48, 32, 25, false));
        std::vector<std::uint32_t> pixels(48 * 32, 0x30C050);
        for (int i = 0; i < frames; ++i)
            EXPECT_TRUE(writer.AddFrame(pixels.data()));
        EXPECT_TRUE(writer.Close());
        return path;
    }
    static void Pump()
    {
        port::MSG msg;
        while (port::PeekMessageA(&msg, nullptr, 0, 0, port::PM_REMOVE))
            port::DispatchMessageA(&msg);
    }
    void Frame()
    {
        port::AdvanceVideoClock(0.04);
        s_Ticks += 16;
        m_pMenu->Update();
        m_pMenu->Update(0.016f);
        m_pMenu->Draw();
        Pump();
    }
    bool PageShown() const { return m_pPage->IsVisible() && m_pPage->IsEnabled(); }

    static std::uint32_t Ticks() { return s_Ticks; }
    static inline std::uint32_t s_Ticks = 1000;

    std::filesystem::path m_Folder;
    vwmMenuRequests m_Requests;
    sdmAudioMenu m_Audio;
    gdtGameSettings m_Settings;
    snoCampaignDataBase m_Campaigns;
    std::unique_ptr<gdtGameData> m_pGameData;
    std::unique_ptr<mvwMenuInterface> m_pMenu;
    koWidget* m_pPage = nullptr;
    const kiMouseState* m_pSavedMouse = g_pCurMouse;
};

TEST_F(MenuVideoTest, AFrameShowsThePageBackground)
{
    kgImageClass* background = m_pMenu->GetContext().m_pBackground;
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->GetPixels(), nullptr);
    EXPECT_EQ(background->GetWidth(), 800u);
    // The top-left corner of the main menu's picture is its sky colour;
    // nothing is drawn over it there. The cursor sits elsewhere.
    m_pMenu->OnMouseMove(90, 60);
    m_pMenu->Draw();
    EXPECT_TRUE(Near(Pixel(2, 2), 0x1C4078, 4)) << std::hex << Pixel(2, 2);
}

TEST_F(MenuVideoTest, AKeyAClickOrTheEndOfTheClipEndsAVideoAndThePageReappears)
{
    const std::string clip = WriteClip("long.mpg", 200);
    ASSERT_TRUE(m_pMenu->PlayVideo(clip.c_str()));
    EXPECT_TRUE(m_pMenu->IsVideoPlaying());
    EXPECT_FALSE(PageShown());
    Frame();
    EXPECT_TRUE(m_pMenu->IsVideoPlaying());
    // A typed character ends it.
    m_pMenu->OnChar('a');
    EXPECT_FALSE(m_pMenu->IsVideoPlaying());
    EXPECT_EQ(m_pMenu->GetContext().m_pVideo, nullptr);
    EXPECT_TRUE(PageShown());

    // A mouse button of the input reader ends it.
    ASSERT_TRUE(m_pMenu->PlayVideo(clip.c_str()));
    EXPECT_FALSE(PageShown());
    kiMouseState mouse{};
    mouse.m_Right = 1;
    g_pCurMouse = &mouse;
    Frame();
    g_pCurMouse = m_pSavedMouse;
    EXPECT_FALSE(m_pMenu->IsVideoPlaying());
    EXPECT_TRUE(PageShown());
    // A key with no video changes nothing.
    m_pMenu->OnChar('a');
    EXPECT_TRUE(PageShown());

    // A short clip plays to its end.
    ASSERT_TRUE(m_pMenu->PlayVideo(WriteClip("short.mpg", 3).c_str()));
    for (int i = 0; i < 300 && m_pMenu->GetContext().m_pVideo; ++i)
        Frame();
    EXPECT_EQ(m_pMenu->GetContext().m_pVideo, nullptr);
    EXPECT_TRUE(PageShown());
}

TEST_F(MenuVideoTest, APlayerThatCannotPlayLeavesTheMenuUsable)
{
    EXPECT_FALSE(m_pMenu->PlayVideo((m_Folder / "missing.mpg").string().c_str()));
    Frame();
    EXPECT_FALSE(m_pMenu->IsVideoPlaying());
    EXPECT_EQ(m_pMenu->GetContext().m_pVideo, nullptr);
    EXPECT_TRUE(PageShown());
}

} // namespace
