// The whole program played through its window: start to the main menu, the
// pages, the options written at exit (and only changed ones), the credits video, a cheat typed in the
// menu, quitting, and a start that cannot build its menu. Each test starts
// the program once in a process of its own (tests/CMakeLists.txt runs them
// one by one).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taMessageText.h"
#include "Port/fs/PortPath.h"
#include "Port/win32/Win32MessageBox.h"
#include "Port/d3d8/D3D8.h"
#include "Port/dinput/DInput.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "graph/kgEngineDx8.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"
#include "support/ProgramDriver.h"
#include "support/TextOnScreen.h"

namespace {

// The value of a key in tavo.ini's text; empty when the key is missing.
std::string IniValue(const std::string& text, const std::string& key)
{
    const std::string start = "\n" + key + "=";
    const std::size_t at = text.find(start);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + start.size();
    return text.substr(from, text.find_first_of("\r\n", from) - from);
}

class ProgramPlayTest : public ::testing::Test {
protected:
    void StartToMenu()
    {
        ASSERT_TRUE(m_Driver.Start());
        ASSERT_TRUE(m_Driver.Step(3));
        ASSERT_EQ(m_Driver.GetMode(), vwmMODE_MENU);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    }
    // Steps until the loop ends; its exit code (-2 when it never ended).
    int RunToEnd()
    {
        for (int i = 0; i < 20; ++i)
            if (!m_Driver.Step())
                return m_Driver.GetExitCode();
        return -2;
    }

    ProgramDriver m_Driver;
};

TEST_F(ProgramPlayTest, StartsToTheMainMenuWithItsPictureOnScreen)
{
    StartToMenu();
    EXPECT_NE(m_Driver.GetWorld(), nullptr);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    // The clear colour is black (start.ini): the background covers the screen.
    std::size_t coloured = 0;
    for (std::uint32_t pixel : frame)
        coloured += pixel != 0;
    EXPECT_GT(coloured, frame.size() / 2);
    EXPECT_NE(m_Driver.FindWidget("QUIT_BUTTON"), nullptr);
}

TEST_F(ProgramPlayTest, EveryPageOpensAndReturnsToTheMainMenu)
{
    StartToMenu();
    struct Case {
        const char* open;
        std::int32_t page;
        const char* back;
    };
    const Case cases[] = {
        {"FREE_GAME_BUTTON", mvwPAGE_FREE_GAME, "FREE_CANCEL_BUTTON"},
        {"CAMPAIGN_BUTTON", mvwPAGE_CAMPAIGN_SELECT, "CAMPAIGN_CANCEL_BUTTON"},
        {"LOAD_GAME_BUTTON", mvwPAGE_LOAD_GAME, "LOAD_CANCEL_BUTTON"},
        {"OPTIONS_BUTTON", mvwPAGE_OPTIONS, "OPTIONS_CANCEL_BUTTON"},
        {"CINEMATICS_BUTTON", mvwPAGE_CINEMATICS, "CINEMATICS_CANCEL_BUTTON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        ASSERT_TRUE(m_Driver.ClickWidget(c.open));
        m_Driver.Step(2);
        EXPECT_EQ(m_Driver.GetMenuPage(), c.page);
        ASSERT_TRUE(m_Driver.ClickWidget(c.back));
        m_Driver.Step(2);
        EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    }
}

TEST_F(ProgramPlayTest, OptionsChangeMusicVolumeMixingAndGameSpeedAndExitWritesThem)
{
    StartToMenu();
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_BUTTON"));
    m_Driver.Step(2);
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_OPTIONS);
    // The sound's mixing from software to hardware.
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_MUSIC_MIXING_INDICATION"));
    m_Driver.Step(2);
    // A click near the left end of a bar moves it towards 0.
    for (const char* name : {"OPTIONS_MUSIC_HSCROLL", "OPTIONS_GAME_SPEED_HSCROLL"}) {
        koWidget* bar = m_Driver.FindWidget(name);
        ASSERT_NE(bar, nullptr) << name;
        for (int i = 0; i < 12; ++i)
            m_Driver.Click(static_cast<int>(bar->GetX() + 30.0f), static_cast<int>(bar->GetY() + bar->GetHeight() / 2));
    }
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_OK_BUTTON"));
    m_Driver.Step(2);
    ASSERT_TRUE(m_Driver.ClickWidget("QUIT_BUTTON"));
    EXPECT_EQ(RunToEnd(), 0);

    const std::string ini = m_Driver.ReadFile("data/config/tavo.ini");
    ASSERT_FALSE(ini.empty());
    EXPECT_NE(IniValue(ini, "MusicVolume"), "50") << ini;
    EXPECT_NE(IniValue(ini, "GameSpeed"), "50") << ini;
    EXPECT_FALSE(IniValue(ini, "MusicVolume").empty()) << ini;
    EXPECT_FALSE(IniValue(ini, "GameSpeed").empty()) << ini;
    EXPECT_EQ(IniValue(ini, "HardwareSound"), "1") << ini;
}

TEST_F(ProgramPlayTest, TheCreditsVideoPlaysAndAClickEndsIt)
{
    StartToMenu();
    sdmAudioMenu* audio = m_Driver.GetApplication()->GetMenuAudio();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->IsEnabled()) << "no sound device: the menu music cannot be checked";
    EXPECT_NE(audio->GetMusicHandle(), ksSOUND_HANDLE_NONE);
    ASSERT_TRUE(m_Driver.ClickWidget("CREDITS_BUTTON"));
    // The request is handed on and cleared in the iteration that saw it; the
    // music stops while the video plays.
    EXPECT_EQ(m_Driver.GetController()->GetMenuRequests().m_Video, vwmVIDEO_NONE);
    ASSERT_TRUE(m_Driver.GetMenu()->IsVideoPlaying());
    EXPECT_EQ(audio->GetMusicHandle(), ksSOUND_HANDLE_NONE);
    m_Driver.Step();
    m_Driver.Click(400, 300);
    m_Driver.Step(2);
    EXPECT_FALSE(m_Driver.GetMenu()->IsVideoPlaying());
    EXPECT_NE(audio->GetMusicHandle(), ksSOUND_HANDLE_NONE);
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    EXPECT_TRUE(m_Driver.FindWidget("MAIN_MENU_PAGE")->IsVisible());
}

// The intro's and the credits' videos turned into FIFOs (which a player
// opening them would wait on for a writer, past the program's quit) are not
// played: the program comes to the main menu and stays there with its music,
// and a message box tells the player, in the game's language, that each video
// cannot be played. Each FIFO's writer is a thread of the test that ends as
// soon as a reader comes, and the test opens each FIFO's reading end at its
// end: it cannot hang even on a player that opened a FIFO.
class VideoFifo {
public:
    explicit VideoFifo(std::filesystem::path path) : m_Path(std::move(path))
    {
        m_Made = std::filesystem::remove(m_Path) && ::mkfifo(m_Path.c_str(), 0644) == 0;
        if (m_Made)
            m_Writer = std::thread([this] {
                const int fd = ::open(m_Path.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            });
    }
    ~VideoFifo()
    {
        if (!m_Made)
            return;
        const int reader = ::open(m_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_Writer.join();
        if (reader >= 0)
            ::close(reader);
    }
    VideoFifo(const VideoFifo&) = delete;
    VideoFifo& operator=(const VideoFifo&) = delete;
    bool IsMade() const { return m_Made; }

private:
    std::filesystem::path m_Path;
    bool m_Made = false;
    std::thread m_Writer;
};

TEST_F(ProgramPlayTest, VideosThatAreFifosAreToldAndTheMenuGoesOnWithItsMusic)
{
    std::string ini = m_Driver.ReadFile("data/config/tavo.ini");
    const std::size_t intro = ini.find("UseIntroVideo=0");
    ASSERT_NE(intro, std::string::npos) << ini;
    ini.replace(intro, 15, "UseIntroVideo=1");
    m_Driver.WriteFile("data/config/tavo.ini", ini);
    const VideoFifo introFifo(m_Driver.Root() / "data/video/intro.mpg");
    const VideoFifo creditsFifo(m_Driver.Root() / "data/video/generic.mpg");
    ASSERT_TRUE(introFifo.IsMade() && creditsFifo.IsMade());

    StartToMenu();
    sdmAudioMenu* audio = m_Driver.GetApplication()->GetMenuAudio();
    ASSERT_TRUE(audio && audio->IsEnabled()) << "no sound device: the menu music cannot be checked";
    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_NE(panel, nullptr);
    for (const char* video : {"intro.mpg", "generic.mpg"}) {
        SCOPED_TRACE(video);
        if (std::string(video) == "generic.mpg") {
            ASSERT_TRUE(m_Driver.ClickWidget("CREDITS_BUTTON"));
            m_Driver.Step(2);
        }
        EXPECT_FALSE(m_Driver.GetMenu()->IsVideoPlaying());
        EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
        EXPECT_TRUE(m_Driver.FindWidget("MAIN_MENU_PAGE")->IsVisible());
        EXPECT_NE(audio->GetMusicHandle(), ksSOUND_HANDLE_NONE) << "the menu's music is off";
        ASSERT_TRUE(panel->IsVisible()) << "the player is not told";
        // In the game's language (the settings say French).
        const std::string text = MessageBoxText(m_Driver);
        EXPECT_NE(text.find(video), std::string::npos) << text;
        EXPECT_NE(text.find("La vidéo"), std::string::npos) << text;
        EXPECT_NE(text.find("absente ou illisible"), std::string::npos) << text;
        ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
        m_Driver.Step(2);
        EXPECT_FALSE(panel->IsVisible());
    }
}

// The shipped settings play the intro at the start while the music waits
// (that it fills the screen: kvVideoDataTest), and a typed key skips it to
// the main menu, whose music then starts (a click skips a video too: the
// credits above).
TEST_F(ProgramPlayTest, TheShippedSettingsPlayTheIntroFirstAndATypedKeySkipsItToTheMenu)
{
    m_Driver.UseShippedFile("data/config/tavo.ini");
    ASSERT_EQ(IniValue(m_Driver.ReadFile("data/config/tavo.ini"), "UseIntroVideo"), "1");
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(10));
    sdmAudioMenu* audio = m_Driver.GetApplication()->GetMenuAudio();
    ASSERT_TRUE(audio && audio->IsEnabled()) << "no sound device: the menu music cannot be checked";
    ASSERT_TRUE(m_Driver.GetMenu()->IsVideoPlaying());
    EXPECT_EQ(audio->GetMusicHandle(), ksSOUND_HANDLE_NONE);
    EXPECT_FALSE(m_Driver.FindWidget("MAIN_MENU_PAGE")->IsVisible());
    m_Driver.TypeText("x");
    m_Driver.Step(2);
    EXPECT_FALSE(m_Driver.GetMenu()->IsVideoPlaying());
    EXPECT_NE(audio->GetMusicHandle(), ksSOUND_HANDLE_NONE);
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    EXPECT_TRUE(m_Driver.FindWidget("MAIN_MENU_PAGE")->IsVisible());
}

TEST_F(ProgramPlayTest, ATypedCheatOpensEveryCampaignFromTheMenu)
{
    StartToMenu();
    snoCampaignDataBase* campaigns = m_Driver.GetApplication()->GetCampaignDataBase();
    ASSERT_NE(campaigns, nullptr);
    m_Driver.TypeText("givemeasandcastle");
    m_Driver.PressKey(port::DIK_F11);
    EXPECT_EQ(campaigns->GetProgress(), campaigns->GetCampaignCount() + 1);
    const std::string progress = m_Driver.ReadFile("save/tavo.dat");
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(progress[0]), static_cast<unsigned>(campaigns->GetCampaignCount() + 1));
    EXPECT_TRUE(m_Driver.Step());
}

// The graphic options are text commands of the running program: typed on the
// command line, unfilled triangles leave the insides of the menu's buttons
// showing what lies beneath, and filling again brings the same frame back.
TEST_F(ProgramPlayTest, TypedGraphicOptionDrawsTrianglesAsLinesAndBack)
{
    StartToMenu();
    auto frame = [this] {
        int width = 0, height = 0;
        EXPECT_TRUE(m_Driver.Step(2));
        return m_Driver.ReadFrame(width, height);
    };
    // Pixels that differ, leaving out the corner where the animated cursor is.
    auto differing = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (i % 800 >= 48 || i / 800 >= 48)
                count += a[i] != b[i];
        return count;
    };
    m_Driver.MoveMouse(5, 5); // the cursor into the corner, away from the buttons
    const std::vector<std::uint32_t> filled = frame();
    m_Driver.TypeText("gosetfilltriangle n");
    m_Driver.PressKey(port::DIK_F11);
    const std::vector<std::uint32_t> lines = frame();
    m_Driver.TypeText("gosetfilltriangle y");
    m_Driver.PressKey(port::DIK_F11);
    const std::vector<std::uint32_t> again = frame();
    ASSERT_FALSE(filled.empty());
    EXPECT_GT(differing(filled, lines), 1000u);
    EXPECT_EQ(differing(filled, again), 0u);
}

// Sound off, the menu's audio holds no volumes (as without a sound device):
// a run in which the player changed nothing leaves the settings file as it
// was, byte for byte, instead of writing the silent audio's volumes over the
// player's.
TEST_F(ProgramPlayTest, QuitButtonExitsWithStatusZeroAndLeavesUnchangedSettingsAsTheyWere)
{
    std::string ini = m_Driver.ReadFile("data/config/tavo.ini");
    const std::size_t sound = ini.find("UseSound=1");
    ASSERT_NE(sound, std::string::npos);
    ini.replace(sound, 10, "UseSound=0");
    ini.replace(ini.find("FXVolume=50"), 11, "FXVolume=70");
    m_Driver.WriteFile("data/config/tavo.ini", ini);
    StartToMenu();
    ASSERT_FALSE(m_Driver.GetApplication()->GetMenuAudio()->IsEnabled());
    ASSERT_TRUE(m_Driver.ClickWidget("QUIT_BUTTON"));
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(m_Driver.GetMode(), -1); // the controller is gone
    EXPECT_EQ(m_Driver.ReadFile("data/config/tavo.ini"), ini);
}

// A DebugInfo line added by hand to the settings file shows the frame rate
// for that run and is gone after its exit; the other settings, sound off
// and the player's volume among them, stay as they were.
TEST_F(ProgramPlayTest, AHandAddedDebugInfoLineShowsTheFrameRateOnceAndGoesAtTheExit)
{
    std::string ini = m_Driver.ReadFile("data/config/tavo.ini");
    const std::size_t sound = ini.find("UseSound=1");
    ASSERT_NE(sound, std::string::npos);
    ini.replace(sound, 10, "UseSound=0");
    ini.replace(ini.find("FXVolume=50"), 11, "FXVolume=70");
    const std::size_t section = ini.find("[TAVO]");
    ASSERT_NE(section, std::string::npos) << ini;
    const std::size_t line = ini.find('\n', section);
    ASSERT_NE(line, std::string::npos) << ini;
    std::string withDebug = ini;
    withDebug.insert(line + 1, "DebugInfo=1\r\n");
    m_Driver.WriteFile("data/config/tavo.ini", withDebug);
    StartToMenu();
    ASSERT_NE(g_pEngineDx8, nullptr);
    EXPECT_TRUE(g_pEngineDx8->IsFrameRateDisplay()) << "the DebugInfo line was not read";
    ASSERT_TRUE(m_Driver.ClickWidget("QUIT_BUTTON"));
    EXPECT_EQ(RunToEnd(), 0);
    const std::string written = m_Driver.ReadFile("data/config/tavo.ini");
    EXPECT_EQ(written.find("DebugInfo"), std::string::npos) << written;
    for (const char* key : {"UseSound", "FXVolume", "MusicVolume", "HardwareSound", "Language", "Resolution"})
        EXPECT_EQ(IniValue(written, key), IniValue(ini, key)) << key << " in\n" << written;
}

// Without a settings file the normal exit writes the defaults.
TEST_F(ProgramPlayTest, TheDesktopsQuitRequestEndsTheProgramNormally)
{
    m_Driver.RemoveFile("data/config/tavo.ini");
    StartToMenu();
    m_Driver.RequestQuit();
    EXPECT_EQ(RunToEnd(), 0);
    const std::string ini = m_Driver.ReadFile("data/config/tavo.ini");
    EXPECT_NE(ini.find("[TAVO]"), std::string::npos);
    EXPECT_EQ(IniValue(ini, "MusicVolume"), "50") << ini;
}

TEST_F(ProgramPlayTest, AMissingMenuFileStopsWithTheFatalErrorOnStandardError)
{
    m_Driver.RemoveFile("data/overlay/MenuInterface.ini");
    const std::string settings = m_Driver.ReadFile("data/config/tavo.ini");
    ::testing::internal::CaptureStderr();
    const bool started = m_Driver.Start();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_NE(errors.find("[Fatal Error] Le jeu ne peut pas être joué sans le fichier data/overlay/MenuInterface.ini"),
              std::string::npos)
        << errors;
    // A failed start leaves the settings file as it was.
    EXPECT_EQ(m_Driver.ReadFile("data/config/tavo.ini"), settings);
}

// A save the game cannot load (written by a newer version) is refused, and a
// message box over the main menu tells the player why; its OK closes it.
TEST_F(ProgramPlayTest, ARefusedSaveIsExplainedInAMessageBoxOverTheMenu)
{
    std::string save;
    for (std::int32_t value : {taMainApplication::kSaveVersion + 1, 0, 2})
        save.append(reinterpret_cast<const char*>(&value), 4);
    save.append(2, '\0');
    m_Driver.WriteFile("save/slot001.sav", save);
    StartToMenu();
    int width = 0, height = 0;
    const std::vector<std::uint32_t> before = m_Driver.ReadFrame(width, height);
    ASSERT_TRUE(m_Driver.ClickWidget("LOAD_GAME_BUTTON"));
    m_Driver.Step(2);
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_LOAD_GAME);
    ASSERT_TRUE(m_Driver.ClickListLine("LOAD_GAME_NAMES_LIST", 0));
    m_Driver.Step(1);
    ASSERT_TRUE(m_Driver.ClickWidget("LOAD_LOAD_BUTTON"));
    for (int i = 0; i < 10 && m_Driver.GetMenuPage() != mvwPAGE_MAIN_MENU; ++i)
        m_Driver.Step(1);
    m_Driver.Step(2);
    ASSERT_EQ(m_Driver.GetMode(), vwmMODE_MENU);
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);

    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    ASSERT_NE(m_Driver.FindWidget("WARNING_TEXT_ZONE"), nullptr);
    const std::string text = MessageBoxText(m_Driver);
    // In the game's language (the settings say French).
    EXPECT_NE(text.find("version plus r"), std::string::npos) << text;
    EXPECT_NE(text.find("slot001.sav"), std::string::npos) << text;

    // On screen: the box's area differs from the menu as it was.
    const std::vector<std::uint32_t> shown = m_Driver.ReadFrame(width, height);
    ASSERT_EQ(shown.size(), before.size());
    std::size_t changed = 0;
    for (int y = int(panel->GetY()); y < int(panel->GetY() + panel->GetHeight()); ++y)
        for (int x = int(panel->GetX()); x < int(panel->GetX() + panel->GetWidth()); ++x)
            changed += shown[std::size_t(y * width + x)] != before[std::size_t(y * width + x)];
    EXPECT_GT(changed, std::size_t(panel->GetWidth() * panel->GetHeight() / 2));

    // While it is up the page's buttons wait: a click on Options where the
    // box covers it, and one on Quit beside the box, leave the main menu as
    // it is.
    koWidget* options = m_Driver.FindWidget("OPTIONS_BUTTON");
    koWidget* quit = m_Driver.FindWidget("QUIT_BUTTON");
    ASSERT_TRUE(options && quit);
    m_Driver.Click(int(options->GetX() + 4), int(options->GetY() + 4));
    m_Driver.Click(int(quit->GetX() + quit->GetWidth() / 2), int(quit->GetY() + quit->GetHeight() / 2));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    EXPECT_TRUE(panel->IsVisible());

    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    m_Driver.Step(2);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    // Answered, the page works again.
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_BUTTON"));
    m_Driver.Step(2);
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_OPTIONS);
}

// The settings cannot be written at the exit (a full disk): the player is
// told in a box, in the game's language, before the program ends, and the
// file keeps what it held. A temporary that a killed write left in the
// settings' folder is gone after the start; a player's own hidden file of a
// similar shape stays.
TEST_F(ProgramPlayTest, SettingsThatCannotBeWrittenAtTheExitAreToldInABox)
{
    std::string ini = m_Driver.ReadFile("data/config/tavo.ini");
    const std::string stale = std::string("data/config/.tavo.ini") + port::fs::kTemporaryMarker + "aB3dE9";
    m_Driver.WriteFile(stale.c_str(), "half");
    m_Driver.WriteFile("data/config/.tavo.ini.aB3dE9", "mine");
    StartToMenu();
    EXPECT_TRUE(m_Driver.ReadFile(stale.c_str()).empty());
    EXPECT_EQ(m_Driver.ReadFile("data/config/.tavo.ini.aB3dE9"), "mine");

    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_BUTTON"));
    m_Driver.Step(2);
    koWidget* bar = m_Driver.FindWidget("OPTIONS_GAME_SPEED_HSCROLL");
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 12; ++i)
        m_Driver.Click(static_cast<int>(bar->GetX() + 30.0f), static_cast<int>(bar->GetY() + bar->GetHeight() / 2));
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_OK_BUTTON"));
    m_Driver.Step(2);

    static std::vector<std::string> s_Boxes;
    s_Boxes.clear();
    port::win32::SetMessageBoxHook(
        [](port::LPCSTR text, port::LPCSTR, port::UINT, void*) {
            s_Boxes.emplace_back(text ? text : "");
            return port::IDOK;
        },
        nullptr);
    port::fs::SetWriteFaultHook(
        [](port::fs::WriteStep step, void*) {
            errno = ENOSPC;
            return step == port::fs::WriteStep::Write;
        },
        nullptr);
    ASSERT_TRUE(m_Driver.ClickWidget("QUIT_BUTTON"));
    const int code = RunToEnd();
    port::fs::SetWriteFaultHook(nullptr, nullptr);
    port::win32::SetMessageBoxHook(nullptr, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(m_Driver.ReadFile("data/config/tavo.ini"), ini);
    ASSERT_EQ(s_Boxes.size(), 1u);
    EXPECT_NE(s_Boxes[0].find("data/config/tavo.ini"), std::string::npos) << s_Boxes[0];
    EXPECT_NE(s_Boxes[0].find("le disque est plein"), std::string::npos) << s_Boxes[0];
    EXPECT_NE(s_Boxes[0].find("réglages"), std::string::npos) << s_Boxes[0];
}

// A progress file that is there but cannot be read (a link that loops, as
// any user meets it): the menu says so over its first page, and the file is
// still the same link after the run.
TEST_F(ProgramPlayTest, AnUnreadableProgressFileIsToldAndKept)
{
    std::filesystem::create_directories(m_Driver.Root() / "save");
    std::filesystem::create_symlink("tavo.dat", m_Driver.Root() / "save" / "tavo.dat");
    StartToMenu();
    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    ASSERT_NE(m_Driver.FindWidget("WARNING_TEXT_ZONE"), nullptr);
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/tavo.dat"), std::string::npos) << text;
    EXPECT_NE(text.find("progression"), std::string::npos) << text;
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.ClickWidget("QUIT_BUTTON"));
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(m_Driver.Root() / "save" / "tavo.dat"));
}

// A first start in a save folder nobody can write: the progress file cannot
// be made, and the menu says so over its first page, in the game's language;
// the first campaign is open all the same.
TEST_F(ProgramPlayTest, AFirstStartThatCannotMakeTheProgressFileIsToldOnTheMenu)
{
    ASSERT_FALSE(std::filesystem::exists(m_Driver.Root() / "save" / "tavo.dat"));
    struct ReadOnlySave {
        ReadOnlySave()
        {
            port::fs::SetWriteFaultHook(
                [](port::fs::WriteStep, void*) {
                    errno = EROFS;
                    return true;
                },
                nullptr);
        }
        ~ReadOnlySave() { port::fs::SetWriteFaultHook(nullptr, nullptr); }
    };
    {
        ReadOnlySave readOnly;
        StartToMenu();
    }
    EXPECT_FALSE(std::filesystem::exists(m_Driver.Root() / "save" / "tavo.dat"));
    EXPECT_EQ(m_Driver.GetApplication()->GetCampaignDataBase()->GetProgress(), 1);
    koWidget* panel = m_Driver.FindWidget("WARNING_PANEL");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    const std::string text = MessageBoxText(m_Driver);
    EXPECT_NE(text.find("save/tavo.dat"), std::string::npos) << text;
    EXPECT_NE(text.find("lecture seule"), std::string::npos) << text;
    EXPECT_NE(text.find("progression"), std::string::npos) << text;
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    m_Driver.Step(2);
    EXPECT_FALSE(panel->IsVisible());
}

// The files a park cannot be played without: the island's own file, the
// park's rules and the buildings' list. Each missing one stops the start
// with a fatal error naming it (in the game's French), rather than a park on
// a bare checkerboard.
void ExpectFatalErrorsNaming(ProgramDriver& driver, std::initializer_list<const char*> files)
{
    for (const char* file : files)
        driver.RemoveFile(file);
    ::testing::internal::CaptureStderr();
    const bool started = driver.Start();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    for (const char* file : files)
        EXPECT_NE(errors.find(std::string("[Fatal Error] Le jeu ne peut pas être joué sans le fichier ") + file),
                  std::string::npos)
            << file << "\n"
            << errors;
    EXPECT_EQ(errors.find("9223372036854775807"), std::string::npos) << errors;
}

TEST_F(ProgramPlayTest, AMissingIslandFileStopsWithAFatalErrorNamingIt)
{
    ExpectFatalErrorsNaming(m_Driver, {"data/design/landscape/isl01/isl01.lnd"});
}

TEST_F(ProgramPlayTest, MissingParkRulesAndBuildingListStopWithFatalErrorsNamingThem)
{
    ExpectFatalErrorsNaming(m_Driver,
                            {"data/design/generalparams/GeneralParams.bgd", "data/design/buildings/buildinglist.ini"});
}

// Without the island list no free game could start: the start stops with a
// fatal error naming the file, not a menu that leads nowhere.
TEST_F(ProgramPlayTest, AMissingIslandListStopsWithAFatalErrorNamingIt)
{
    m_Driver.RemoveFile("data/design/landscape/islandlist.ini");
    ::testing::internal::CaptureStderr();
    const bool started = m_Driver.Start();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_NE(errors.find("[Fatal Error] Le jeu ne peut pas être joué sans le fichier "
                          "data/design/landscape/islandlist.ini"),
              std::string::npos)
        << errors;
}

// A damaged menu description (no main page in it) would give a menu without
// buttons: the same fatal error as a missing one.
TEST_F(ProgramPlayTest, AGarbageMenuFileStopsWithTheFatalError)
{
    m_Driver.WriteFile("data/overlay/MenuInterface.ini", "\x01\x02 garbage [[[ = \n");
    ::testing::internal::CaptureStderr();
    const bool started = m_Driver.Start();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_NE(errors.find("[Fatal Error] The menu cannot be built"), std::string::npos) << errors;
}

TEST_F(ProgramPlayTest, HardwareVertexProcessingRefusedStartsWithSoftwareProcessing)
{
    std::string ini = m_Driver.ReadFile("data/config/tavo.ini");
    const std::size_t at = ini.find("HardwareTNL=0");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 13, "HardwareTNL=1");
    m_Driver.WriteFile("data/config/tavo.ini", ini);
    port::d3d8::RefuseCreateDevice(port::D3DFMT_UNKNOWN, port::D3DCREATE_HARDWARE_VERTEXPROCESSING);
    StartToMenu();
    EXPECT_TRUE(g_pEngineDx8->IsSoftwareVertexProcessing());
    port::d3d8::ClearCreateDeviceRefusals();
}

// The box names the mode tried: the size the start commands ask for (800 x
// 600) and the depth of the last format tried, whatever resolution the
// settings hold.
void ExpectTheUnsupportedVideoModeBox(ProgramDriver& driver, const char* resolution, const char* named)
{
    std::string ini = driver.ReadFile("data/config/tavo.ini");
    const std::size_t at = ini.find("Resolution=");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, ini.find('\n', at) - at, std::string("Resolution=") + resolution);
    driver.WriteFile("data/config/tavo.ini", ini);
    port::d3d8::RefuseCreateDevice(port::D3DFMT_UNKNOWN, 0);
    ::testing::internal::CaptureStderr();
    const bool started = driver.Start();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    port::d3d8::ClearCreateDeviceRefusals();
    EXPECT_FALSE(started);
    EXPECT_NE(errors.find(std::string("[Fatal Error] The video mode ") + named + " is not supported"),
              std::string::npos)
        << errors;
}

TEST_F(ProgramPlayTest, NoDeviceAtAllStopsWithTheUnsupportedVideoModeBox)
{
    ExpectTheUnsupportedVideoModeBox(m_Driver, "800x600x16", "<800x600x16>");
}

TEST_F(ProgramPlayTest, TheUnsupportedVideoModeBoxNamesTheRequestsSizeNotTheSettings)
{
    ExpectTheUnsupportedVideoModeBox(m_Driver, "1024x768x32", "<800x600x32>");
}

} // namespace
