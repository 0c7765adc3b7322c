// The application object: owns every long-lived game object (settings, game
// data, campaign database, error list, scheduler, interface controller, the
// menu audio while the menus run) and runs the main loop, which checks the
// 3-D device, runs the scheduler's tasks once, pumps the window messages and
// then acts on the interface controller's requests: switching between menu
// and park therefore never happens inside a task.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "overlay/koWin32Manager.h"

class ErrorList;
class gdtGameData;
class gdtGameSettings;
class lpScheduler;
class sdmAudioMenu;
class snoCampaignDataBase;
class vwmInterfaceController;

// The folders and fixed file names the application uses.
struct taDataPaths {
    static constexpr const char* kVersion = "1.00";
    static constexpr const char* kDataFolder = "data/";
    static constexpr const char* kConfigFolder = "data/config/";
    static constexpr const char* kScenarioFolder = "data/design/scenario/";
    static constexpr const char* kVideoFolder = "data/video/";
    static constexpr const char* kSaveFolder = "save/";
    static constexpr const char* kAutoSaveFolder = "save/auto/";
    static constexpr const char* kAutoSave = "save/auto/auto.sav";
    static constexpr const char* kStartFile = "start.ini";
    static constexpr const char* kKeyMapFile = "KeyMapper.ini";
    static constexpr const char* kIntroVideo = "intro.mpg";
    static constexpr const char* kGenericVideo = "generic.mpg";
    static constexpr const char* kErrorFile = "data\\config\\errorliste.ini";
};

// Menu pages the application opens.
constexpr std::int32_t taPAGE_MAIN_MENU = 0;
constexpr std::int32_t taPAGE_CAMPAIGN_SELECT = 2;
constexpr std::int32_t taPAGE_LOADING = 8;

class taMainApplication : public koWin32Manager {
public:
    // Clears every member, becomes the application and makes the error list.
    taMainApplication();
    // Frees whatever OnExit has not (after a normal exit: nothing).
    ~taMainApplication() override;

    // Settings, device (with the back-buffer format fall-back), world,
    // interface controller, game data, campaign database, menu audio,
    // scheduler, the first menu page, intro video or music, islands,
    // campaigns and cheat commands. False when no device can be made or the
    // menu cannot be built; the reason is in the error list.
    bool OnInit(const koWin32WindowParams& params) override;
    // Takes everything down in an order where nothing is used after it is
    // freed, writes the settings and shows the recorded fatal errors. Runs
    // once; a second call does nothing.
    void OnExit() override;
    // Shows the main window and loops over RunFrame; the exit code.
    int Run() override;

    // Shows the main window and gives it the keyboard focus (the start of
    // Run; a caller stepping RunFrame itself calls it first).
    void BeginRun();
    // One iteration of the main loop. False when the loop has ended (the
    // program has gone through OnExit); the exit code is then GetExitCode.
    bool RunFrame();
    int GetExitCode() const { return m_ExitCode; }
    // True once the program has gone through OnExit.
    bool IsExitDone() const { return m_bExited; }
    // Ends the loop after that many frames (0: never), as if the window had
    // been closed.
    void SetFrameLimit(long frames) { m_FrameLimit = frames; }
    long GetFrameCount() const { return m_FrameCount; }

    // The world framework's registries, each on the destroy list.
    void InitWorld(const koWin32WindowParams& params);
    // The menu audio on the settings, then the menu interface on it.
    bool OpenMenuAudio();
    // Registers the menu tasks and initialises the menu on a page; false
    // when the menu cannot be built.
    bool OpenMenu(std::int32_t page);
    // Closes the menu interface, deletes it, keeps the menu audio's volumes
    // and mixing in the settings and deletes the menu audio.
    void CloseMenu();
    // Called by the engine after a device reset.
    void OnDeviceRestored();
    // Shows the error list's recorded errors, one "Fatal Error" box each,
    // with every text on standard error as well; nothing when the list is
    // gone or holds none.
    void ShowFatalErrors();

    vwmInterfaceController* GetInterfaceController() const { return m_pInterfaceController; }
    lpScheduler* GetScheduler() const { return m_pScheduler; }
    snoCampaignDataBase* GetCampaignDataBase() const { return m_pCampaignDataBase; }
    sdmAudioMenu* GetMenuAudio() const { return m_pMenuAudio; }
    ErrorList* GetErrorList() const { return m_pErrorList; }
    gdtGameData* GetGameData() const { return m_pGameData; }
    gdtGameSettings* GetSettings() const { return m_pSettings; }

    // The one application object; null before its construction and after
    // its destruction.
    static taMainApplication* GetCurrent() { return s_pApplication; }

private:
    // The candidate back-buffer formats of a depth, then the same list with
    // software vertex processing; false when none gives a device (the error
    // list has the entry).
    bool CreateDevice(port::HWND* deviceWindow);
    // Start request of the menu: the park would be created here.
    void StartRequestedPark();
    // The menu's requests after the messages of an iteration.
    void HandleMenuRequests();
    void StopLoop(int exitCode);

    // The load and reload-auto-save requests come with the park's save games.
    bool m_bVideoWasPlaying = false;
    vwmInterfaceController* m_pInterfaceController = nullptr;
    lpScheduler* m_pScheduler = nullptr;
    snoCampaignDataBase* m_pCampaignDataBase = nullptr;
    sdmAudioMenu* m_pMenuAudio = nullptr;
    ErrorList* m_pErrorList = nullptr;
    gdtGameData* m_pGameData = nullptr;
    gdtGameSettings* m_pSettings = nullptr;

    bool m_bKeepRunning = true;
    bool m_bExited = false;
    bool m_bWindowed = true;
    int m_ExitCode = 0;
    long m_FrameLimit = 0;
    long m_FrameCount = 0;

    static taMainApplication* s_pApplication;
};
