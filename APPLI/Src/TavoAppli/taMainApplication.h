// The application object: owns every long-lived game object (settings, game
// data, campaign database, error list, scheduler, interface controller, the
// menu audio while the menus run) and runs the main loop, which checks the
// 3-D device, runs the scheduler's tasks once, pumps the window messages and
// then acts on the interface controller's requests: switching between menu
// and park therefore never happens inside a task.
#pragma once
#include <cstddef>
#include <cstdint>

#include "APPLI/Src/ParkWorld/pwdSaveHeader.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krMemoryStream.h"
#include "core/krString.h"
#include "overlay/koWin32Manager.h"

class ErrorList;
class gdtGameData;
class gdtGameSettings;
class krMemoryStream;
class krStream;
class lpScheduler;
class papParkApplication;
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

    // The park application with the park interface; false when either
    // could not be made.
    bool CreateParkApplication();
    // The park audio's volumes and mixing and the game speed go back into
    // the settings; the park interface and the park application are deleted.
    void DestroyParkApplication();
    // A new free game or the first mission of a campaign, in a freshly made
    // park application, following the player progress record's mode.
    bool StartPark();
    // Drops the mission, shuts the park down and destroys it.
    void EndPark();

    // Save games. SaveGame writes the automatic save or the named save
    // (whole, through a temporary file: an interrupted save leaves the
    // previous file); the automatic save is kept in memory too, as the
    // park's restart point, and a named save's companion is written from
    // it. ReloadInPark reads the restart point (automatic) or the named
    // save into the running park; a restart point is always the running
    // park's own (none: refused with a message); samePark tells whether it belongs to it
    // (when it does not, nothing is read and the main loop starts a new park
    // from it). A damaged save is refused with a report and the running park
    // goes on as it was. LoadGame reads the named save into a new park.
    // SaveGame answers false, with the player's words for it kept for
    // ShowSaveProblem, also when a named save was written but the copy of
    // the automatic save beside it (its restart point) was not.
    bool SaveGame(bool automatic);
    bool ReloadInPark(bool automatic, bool& samePark);
    bool LoadGame();
    // Handlers installed on the options panel and the campaign manager.
    static void OnSaveSlot(const char* fileName, const krStringW& displayName, void* application);
    static void OnLoadSlot(const char* filePath, void* application);
    static void OnMissionFailed(void* application);
    static void OnAutoSave(void* application);

    // Largest save game read (a hostile size never becomes an allocation).
    static constexpr std::size_t kMaxSaveBytes = 256u << 20;
    // The version saves are written with.
    static constexpr std::int32_t kSaveVersion = spSAVE_VERSION;
    // Reads a save's header: version, reserved word (version 11 on), display
    // name (7 on) and player progress (11 on) into the given records; false
    // (reported) for a version this program does not know or a header cut
    // short or damaged; the records are then unchanged. What was found goes
    // to result when one is given (a newer save is told apart from a damaged
    // one for the player).
    static bool ReadSaveHeader(krStream& stream, std::int32_t& version, krStringW& displayName, gdtGameData& gameData,
                               pwdSaveHeaderResult* result = nullptr);
    // A campaign world file's header: version, then the reserved word (11
    // on) or the display name (7 to 10, which replaces the progress's).
    static bool ReadWorldHeader(krStream& stream, std::int32_t& version, gdtGameData& gameData);
    bool WriteSaveHeader(krStream& stream) const;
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
    papParkApplication* GetParkApplication() const { return m_pParkApplication; }
    bool IsLoadRequested() const { return m_bLoadRequested; }

    // The one application object; null before its construction and after
    // its destruction.
    static taMainApplication* GetCurrent() { return s_pApplication; }

private:
    // The steps of OnInit, in order.
    bool ReadSettings();
    port::HWND SetUpMainWindow();
    void PlaceMainWindow();
    bool StartMainMenu(bool menuAudio);
    bool LoadIslandsAndCampaigns();
    // The player closed the start's box on the campaign progress: a damaged
    // file's notice records it.
    static void OnProgressMessageRead(void* application);
    // The candidate back-buffer formats of a depth, then the same list with
    // software vertex processing; false when none gives a device (the error
    // list has the entry).
    bool CreateDevice(port::HWND* deviceWindow);
    // Start request of the menu: the park is made and started or loaded.
    void StartRequestedPark();
    // The menu's requests after the messages of an iteration.
    void HandleMenuRequests();
    // The park's requests after the messages of an iteration.
    void HandleParkRequests();
    // Opens the menu audio and the menu on a page; a menu that cannot be
    // built ends the program. False then.
    bool ReturnToMenu(std::int32_t page);
    // Installs the options panel's and the campaign manager's handlers.
    void InstallParkHandlers();
    // After a park was read from a save: play resumes.
    void ResumeAfterLoad();
    // Reads the campaign's world file into the park just started; a file
    // that does not open or is damaged leaves the bare island.
    void LoadCampaignWorld(std::int32_t campaignIndex);
    // The park's sections from the save in memory into the running park;
    // when they are refused, the snapshot taken before brings the park back.
    bool LoadIntoPark(krMemoryStream& save, std::int32_t version, const krString& path);
    void StopLoop(int exitCode);
    // At the exit: writes the settings when the start went through and they
    // changed (or there was no file); a failed write is shown in a box, in
    // the player's language, before the program ends.
    void WriteSettings();
    // Shows why the last save or load failed in a message box of the
    // screen in front (the park's warning panel, else the menu's).
    void ShowSaveProblem();
    // After a named save was loaded: its companion (its restart point)
    // copied over the automatic save; a copy that failed (a read-only or
    // full save/auto) is shown on the park's message display.
    void CopyRestartPointOf(const krString& saveName);
    // Takes the named save's companion as the restart point when it is of
    // the running park; no restart point otherwise.
    void KeepRestartPointOf(const krString& saveName);
    // Beside a named save just written: the park's restart point, or no
    // companion when it has none. False (errno set) when that failed.
    bool WriteCompanion(const krString& saveName) const;
    // Checks the island's files before a park is made on them; true, with
    // the player's words for the damaged file kept for ShowSaveProblem,
    // when the park must not open.
    bool IslandRefused(const krString& island);

    bool m_bLoadRequested = false;
    // Set by LoadGame and StartPark when the start was refused with a
    // message for the player (a save missing, damaged or naming a park that
    // does not exist, a damaged island file), as against a park that could
    // not start.
    bool m_bStartRefused = false;
    bool m_bReloadAutoSaveRequested = false;
    // Why the last save, load or park start failed, in the player's words;
    // shown by ShowSaveProblem.
    krStringW m_SaveProblem;
    // A failed automatic save waiting to be shown after the frame's tasks.
    bool m_bShowSaveProblem = false;
    // The running park's restart point: the bytes of its last automatic
    // save, or of the loaded named save's companion when that is of this
    // park; empty when it has none. A lost mission starts again from it.
    krMemoryStream::Bytes m_RestartPoint;
    bool m_bVideoWasPlaying = false;
    papParkApplication* m_pParkApplication = nullptr;
    vwmInterfaceController* m_pInterfaceController = nullptr;
    lpScheduler* m_pScheduler = nullptr;
    snoCampaignDataBase* m_pCampaignDataBase = nullptr;
    sdmAudioMenu* m_pMenuAudio = nullptr;
    ErrorList* m_pErrorList = nullptr;
    gdtGameData* m_pGameData = nullptr;
    gdtGameSettings* m_pSettings = nullptr;
    // The settings as read at the start, in the file's form: the exit writes
    // them back only when the start went through and they differ (the player
    // changed one) or there was no file; a failed start or a missing device
    // never overwrites the player's file.
    krString m_ReadSettings;
    bool m_bSettingsMissing = false;
    bool m_bStartDone = false;

    bool m_bKeepRunning = true;
    bool m_bExited = false;
    bool m_bWindowed = true;
    int m_ExitCode = 0;
    long m_FrameLimit = 0;
    long m_FrameCount = 0;

    static taMainApplication* s_pApplication;
};
