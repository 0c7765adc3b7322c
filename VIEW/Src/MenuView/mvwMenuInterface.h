// The user interface of the menu mode: a widget manager that loads the
// menu's texts, graphics and widget descriptions, owns the menu's cursor, the
// full-screen background picture, the page manager with the nine menu pages
// and the video that may play over the menu. The interface controller
// creates it, hands it window input and runs its three scheduler tasks; the
// application starts its videos through PlayVideo.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/gdtFileCheck.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "overlay_widget/koWidgetManager.h"

class kgEngineDx8;
class bvwCursorManager;
class gdtGameData;
class gdtGameSettings;
class kgImageClass;
class kvVideo;
class lpGameClock;
class mvwMenuStateManager;
class sdmAudioMenu;
class snoCampaignDataBase;
struct vwmMenuRequests;

// The menu pages' ids, as the application passes them for the first page.
enum mvwMenuPageId : std::int32_t {
    mvwPAGE_MAIN_MENU = 0,
    mvwPAGE_FREE_GAME = 1,
    mvwPAGE_CAMPAIGN_SELECT = 2,
    mvwPAGE_CAMPAIGN_INFO = 3,
    mvwPAGE_LOAD_GAME = 4,
    mvwPAGE_OPTIONS = 5,
    mvwPAGE_CINEMATICS = 6,
    mvwPAGE_CREDITS = 7,
    mvwPAGE_LOADING = 8,
};
constexpr int mvwPAGE_COUNT = 9;

// What the application hands to Init.
struct mvwMenuSetup {
    const char* m_pTextFile = nullptr;        // "DATA\overlay\Menu" + language + ".loc"
    const char* m_pGraphicFile = nullptr;     // "DATA\overlay\MenuGraphicDB.ini"
    const char* m_pDescriptionFile = nullptr; // "DATA\overlay\MenuInterface.ini"
    std::int32_t m_FirstPage = mvwPAGE_MAIN_MENU;
    snoCampaignDataBase* m_pCampaignDataBase = nullptr;
    gdtGameData* m_pGameData = nullptr;
    gdtGameSettings* m_pSettings = nullptr;
    // The game clock; kept in the context, the pages do not use it.
    lpGameClock* m_pGameClock = nullptr;
};

// The one record every page reaches the rest of the program through.
struct mvwMenuContext {
    vwmMenuRequests* m_pRequests = nullptr;
    kgImageClass* m_pBackground = nullptr; // owned by the interface
    snoCampaignDataBase* m_pCampaignDataBase = nullptr;
    gdtGameData* m_pGameData = nullptr;
    gdtGameSettings* m_pSettings = nullptr;
    kvVideo* m_pVideo = nullptr; // owned by the interface, null when none plays
    sdmAudioMenu* m_pAudio = nullptr;
    lpGameClock* m_pGameClock = nullptr;
    bvwCursorManager* m_pCursor = nullptr; // owned by the interface
};

// The per-frame input step shared by the menu and park interfaces: the
// widget manager's own update, then the typed command line and the key-map
// actions.
void mvwInterfaceInputStep(koWidgetManager& manager);

class mvwMenuInterface : public koWidgetManager, public bvwPanelOwner {
public:
    // The engine (null: none) is the one the menu draws its frames with.
    mvwMenuInterface(vwmMenuRequests* requests, sdmAudioMenu* audio, kgEngineDx8* engine);
    // Only the widget manager's own destruction: the owned parts are freed
    // by Close (which the destructor runs too when it was not called).
    ~mvwMenuInterface() override;
    mvwMenuInterface(const mvwMenuInterface&) = delete;
    mvwMenuInterface& operator=(const mvwMenuInterface&) = delete;

    // Loads the files of the set-up record, builds the pages and opens the
    // first one. False when the description file could not be read (the
    // menu is still usable: every page copes with missing widgets).
    bool Init(const mvwMenuSetup& setup);
    // The widget manager's own Init (interface slot 1) stays reachable.
    using koWidgetManager::Init;
    // Task "MenuInterfaceProcess" (interface slot 4): the input step.
    void Update() override;
    // Task "MenuInterfaceUpdate": pages, menu audio, cursor, video frames.
    void Update(float realTime);
    // Task "MenuInterfaceDraw" (interface slot 5).
    void Draw() override;
    // Plays a video over the menu into the back buffer; the current page
    // hides until it ends. Run's answer; a video that cannot be played is
    // told to the player (TellVideoNotPlayed) and the page stays.
    bool PlayVideo(const char* path);
    bool IsVideoPlaying() const;
    // Stops and deletes a video, deletes the cursor manager, the page
    // manager with every page and the background picture.
    void Close();

    // The menu interface whose Init ran last and that is not closed yet
    // (one exists at a time); the pages' widget handlers reach their page
    // through it.
    static mvwMenuInterface* GetRunning() { return s_pRunning; }

    // Shows the text in the menu's message box ("WARNING_PANEL", closed by
    // its OK button) over the current page; without that box in the
    // description the text is only reported. The callback, when given, is
    // called with its data once the player closed the box (not when another
    // message took its place).
    void ShowMessage(const krStringW& text, bvwPanelCallback closed = nullptr, void* data = nullptr);
    bvwMessagePanel* GetMessagePanel() const { return m_pMessagePanel; }
    // Tells the player in the message box, once for this menu, that a page's
    // picture file (named as the folder shows it, with its fault) did not
    // load and the page goes on without it; reported as a warning too.
    void TellPictureNotLoaded(const char* file);
    // Tells the player in the message box that a video (named as the folder
    // shows it, with its fault) could not be played; reported as a warning
    // too.
    void TellVideoNotPlayed(const char* file);
    // The message box's opening and closing: while it is up the dimming
    // behind it takes every click that misses it, so the page waits until
    // the message is answered.
    void OnPanelOpen() override;
    void OnPanelClose() override;

    mvwMenuContext& GetContext() { return m_Context; }
    mvwMenuStateManager* GetStateManager() const { return m_pStateManager; }
    // The widget handler of the root: a typed character ends a video.
    static void OnRootEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);

private:
    // Tells the player that a file (named as the folder shows it, with its
    // fault) is not used: the message of the key with the name and the
    // fault's words of faultKey (the fallback text when the key has none),
    // reported as "<what> <name> <fault>; <outcome>" too.
    void TellFileNotUsed(const char* file, const char* what, const char* outcome, const char* key,
                         const char16_t* fallback, const char* (*faultKey)(gdtFileFault));
    // Deletes the video and tells the pages that none runs.
    void EndVideo();
    // Stops and deletes the video, if any.
    void DropVideo();

    mvwMenuContext m_Context;
    mvwMenuStateManager* m_pStateManager = nullptr;
    vwmMenuRequests* m_pRequests = nullptr;
    kgEngineDx8* m_pEngine = nullptr;
    kgImageClass* m_pBackground = nullptr;
    bvwCursorManager* m_pCursor = nullptr;
    bvwMessagePanel* m_pMessagePanel = nullptr;
    koWidget* m_pDialogBackground = nullptr;
    krStringW m_Message;
    krStringList m_ToldPictures; // the picture files told already

    static mvwMenuInterface* s_pRunning;
};
