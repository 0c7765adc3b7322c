#include "APPLI/Src/TavoAppli/taMainApplication.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/ErrorList.h"
#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/pwdDesignCheck.h"
#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "APPLI/Src/GameData/snoCampaign.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/ParkAppli/papIslandFile.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taCheatCommands.h"
#include "APPLI/Src/TavoAppli/taMessageText.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/crt/PortRand.h"
#include "Port/fs/PortPath.h"
#include "Port/win32/Win32MessageBox.h"
#include "Port/win32/Win32Time.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krErrorRegistry.h"
#include "core/krGlobals.h"
#include "core/krInstruction.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "krResident/src/wdCameraCtrl.h"
#include "krResident/src/wdGraphicOption.h"
#include "krResident/src/wdKeyMapper.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"
#include "krResident/src/wdWorldFrame.h"
#include "krWorldExample/src/wdLightCtrl.h"
#include "krWorldExample/src/wdPrototypeExample.h"
#include "krWorldExample/src/wdStaticMeshBank.h"
#include "lib/klInit.h"
#include "overlay/koWin32.h"

taMainApplication* taMainApplication::s_pApplication = nullptr;

namespace {

// Direct3D format numbers of the back-buffer candidates.
constexpr std::int32_t kFormats16[] = {23, 24, 25}; // R5G6B5, X1R5G5B5, A1R5G5B5
constexpr std::int32_t kFormats32[] = {22, 21};     // X8R8G8B8, A8R8G8B8

constexpr std::int32_t kHardwareVertexProcessing = 0x40;
constexpr std::int32_t kSoftwareVertexProcessing = 0x20;

constexpr int kMenuWidth = 800;
constexpr int kMenuHeight = 600;
constexpr int kWindowX = 0;
constexpr int kWindowY = 300;

// The message of the menu that cannot be built: shown as it stands (no
// look-up in the error file).
constexpr const char* kMenuFailure = "The menu cannot be built from DATA\\overlay\\MenuInterface.ini.";

krString Path(const char* folder, const char* name)
{
    krString path(folder);
    path.AppendText(name);
    return path;
}

// A fatal error naming a file the game cannot be played without, as the
// player's folder shows it, and what is wrong with it, in the player's
// language (in English when the language's text file is what is missing).
void AddFileFault(const krString& file, gdtFileFault fault, const krString& language, ErrorList& errors)
{
    const krString shown(port::fs::Resolve(file.GetText() ? file.GetText() : "").c_str());
    const krStringW words =
        taMessageTextOr(language, gdtFileFaultKey(fault), NarrowToWide(krString(gdtFileFaultWords(fault))).GetText());
    const krStringW text =
        taMessageTextOr(language, "&MESSAGE_FILE_REQUIRED", u"The game cannot be played without the file %1, which %2.",
                        NarrowToWide(shown), words);
    errors.Add(ErrorListEntry("DATA", taUtf8(text).c_str(), false));
}

// Whether a file the game cannot be played without is there; a fatal error
// naming it when it is not.
bool RequiredFilePresent(const krString& file, const krString& language, ErrorList& errors)
{
    if (port::fs::IsRegularFile(file.GetText()))
        return true;
    AddFileFault(file, gdtFILE_MISSING, language, errors);
    return false;
}

// The files without which the game cannot be played (the menu's and the
// park screen's descriptions, pictures and texts in the player's language,
// the island list of the free game, the park's rules and its buildings'
// list). A missing one would leave a black menu with bare texts, a menu
// without buttons, or a park without a clock or an entrance: each is named
// in a fatal error. The park's rules and the buildings' list are read and
// checked too: a cut or emptied one is as fatal as a missing one.
bool RequiredFilesPresent(const krString& language, ErrorList& errors)
{
    constexpr const char* kGeneralParams = "data/design/generalparams/GeneralParams.bgd";
    constexpr const char* kBuildingList = "data/design/buildings/buildinglist.ini";
    krString files[8];
    files[0].Assign("data/overlay/MenuInterface.ini");
    files[1].Assign("data/overlay/ParkInterface.ini");
    files[2].Sprintf("data/overlay/Menu%s.loc", language.GetText());
    files[3].Sprintf("data/overlay/Park%s.loc", language.GetText());
    files[4].Assign("data/design/landscape/islandlist.ini");
    files[5].Assign("data/overlay/MenuGraphicDB.ini");
    files[6].Assign(kGeneralParams);
    files[7].Assign(kBuildingList);
    bool present = true;
    for (const krString& file : files)
        present = RequiredFilePresent(file, language, errors) && present;
    // A missing one is named above already.
    const struct {
        const char* m_Path;
        gdtContentCheck m_Check;
    } checked[] = {{kGeneralParams, &pwdCheckGeneralParams}, {kBuildingList, &pwdCheckDesignList}};
    for (const auto& file : checked) {
        const gdtFileFault fault = gdtCheckDataFile(file.m_Path, pwdMAX_DESIGN_FILE_BYTES, file.m_Check);
        if (fault != gdtFILE_SOUND && fault != gdtFILE_MISSING) {
            AddFileFault(krString(file.m_Path), fault, language, errors);
            present = false;
        }
    }
    return present;
}

// The island file of every island the player can start a park on (the free
// game's list and the campaigns): without it the park would open on a bare
// checkerboard with no island.
bool IslandFilesPresent(gdtGameData& gameData, const snoCampaignDataBase& campaigns, const krString& language,
                        ErrorList& errors)
{
    std::vector<std::string> paths;
    const gdtIslandDataBase& islands = gameData.GetIslands();
    for (int i = 0; i < islands.GetCount(); ++i)
        if (const gdtIsland* island = islands.GetIsland(i))
            paths.push_back(port::fs::Resolve(papIslandFile::PathOf(island->m_Name).GetText()));
    for (int i = 0; i < campaigns.GetCampaignCount(); ++i)
        if (const snoCampaign* campaign = campaigns.GetCampaign(i))
            if (!campaign->GetIsland().IsEmpty())
                paths.push_back(port::fs::Resolve(papIslandFile::PathOf(campaign->GetIsland()).GetText()));
    bool present = true;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (std::find(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(i), paths[i]) ==
            paths.begin() + static_cast<std::ptrdiff_t>(i))
            present = RequiredFilePresent(krString(paths[i].c_str()), language, errors) && present;
    return present;
}

// Each fatal box's text goes to standard error as well, so that it is not
// lost when nobody sees the box; then the box is shown as usual.
int EchoFatalBox(port::LPCSTR text, port::LPCSTR caption, port::UINT type, void*)
{
    const bool headless = port::win32::IsHeadless();
    if (!headless) {
        std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
        std::fflush(stderr);
    }
    // Headless, the box itself writes the text to standard error.
    port::win32::SetMessageBoxHook(nullptr, nullptr);
    const int answer = port::MessageBoxA(nullptr, text, caption, type);
    port::win32::SetMessageBoxHook(&EchoFatalBox, nullptr);
    return answer;
}

} // namespace

taMainApplication::taMainApplication()
{
    s_pApplication = this;
    m_pErrorList = krNEW(krMEM_SLOT_DEFAULT, ErrorList, taDataPaths::kErrorFile);
}

taMainApplication::~taMainApplication()
{
    // After a normal exit everything is gone already.
    OnExit();
    if (s_pApplication == this)
        s_pApplication = nullptr;
}

bool taMainApplication::OnInit(const koWin32WindowParams& params)
{
    if (!ReadSettings())
        return false;

    port::HWND deviceWindow = SetUpMainWindow();
    if (!CreateDevice(&deviceWindow))
        return false;
    g_pEngineDx8->SetFrameRateDisplay(m_pSettings->m_bDebugInfo);
    g_pEngineDx8->SetStatsDisplay(m_pSettings->m_bDebugInfo);

    InitWorld(params);

    m_pInterfaceController = krNEW(krMEM_SLOT_DEFAULT, vwmInterfaceController, g_pEngineDx8);
    m_pGameData = krNEW(krMEM_SLOT_DEFAULT, gdtGameData, krString(taDataPaths::kDataFolder));
    m_pCampaignDataBase = krNEW(krMEM_SLOT_DEFAULT, snoCampaignDataBase);
    if (!m_pInterfaceController || !m_pGameData || !m_pCampaignDataBase)
        return false;

    if (!RequiredFilesPresent(m_pSettings->m_Language, *m_pErrorList))
        return false;

    const bool menuAudio = OpenMenuAudio();

    m_pScheduler = krNEW(krMEM_SLOT_DEFAULT, lpScheduler);
    if (!m_pScheduler)
        return false;
    m_pScheduler->GetGameClock()->SetSpeed(m_pSettings->m_GameSpeed);

    if (m_bWindowed)
        PlaceMainWindow();

    if (!StartMainMenu(menuAudio))
        return false;

    // A save, the settings or the progress interrupted by a kill leaves its
    // hidden temporary file; nothing is writing yet, so any there is stale.
    for (const char* folder : {taDataPaths::kConfigFolder, taDataPaths::kSaveFolder, taDataPaths::kAutoSaveFolder})
        port::fs::RemoveWriteTemporaries(folder);

    if (!LoadIslandsAndCampaigns())
        return false;

    if (g_pInstruction)
        taCheatCommands::Register(*g_pInstruction);
    m_bStartDone = true;
    return true;
}

// The settings (the defaults are written at exit when the file is missing)
// and the random seed. False when the settings or the engine are missing.
bool taMainApplication::ReadSettings()
{
    const krString configFolder(taDataPaths::kConfigFolder);
    m_pSettings = krNEW(krMEM_SLOT_DEFAULT, gdtGameSettings);
    if (!m_pSettings || !g_pEngineDx8)
        return false;
    // Without a settings file the exit writes the defaults, so the player
    // finds one.
    m_bSettingsMissing = !port::fs::Exists(Path(taDataPaths::kConfigFolder, "tavo.ini").GetText());
    m_pSettings->Read(configFolder);
    m_pSettings->BuildText(m_ReadSettings);

    const unsigned int seed = static_cast<unsigned int>(port::timeGetTime());
    port::srand(seed);
    krREPORT(krERR_WARNING, "RNG initialized with : %d", static_cast<int>(seed));
    return true;
}

// The window the device draws on, set up before the device exists; answers
// the main window's handle.
port::HWND taMainApplication::SetUpMainWindow()
{
    m_bWindowed = g_pEngineDx8->GetRequest3DParams().m_bWindowed != 0;
    // The device draws on the main window: the port opens its GL context on
    // top-level windows only. In a window, a borderless child covering the
    // 800 x 600 client area stands for the picture's place, and mouse input
    // is tested against it, so frame and title bar stay outside.
    const port::HWND deviceWindow = GetMainWindowHandle();
    if (m_bWindowed) {
        const std::int32_t id = CreateStaticWindow(GetMainWindow(), "", 0, 0, kMenuWidth, kMenuHeight, true, false);
        if (koWin32* child = id >= 0 ? static_cast<koWin32*>(krTree::Get(id)) : nullptr)
            vwmInterfaceController::SetRenderWindow(child->GetHandle());
    } else {
        port::ShowCursor(0);
    }

    // The picture is 800 x 600 whatever the frame takes: the client area gets
    // that size before the device measures it.
    if (m_bWindowed)
        if (koWin32* mainWindow = GetMainWindow())
            mainWindow->SetClientRect(0, 0, kMenuWidth, kMenuHeight);
    return deviceWindow;
}

// In a window: the 800 x 600 client area, the frame moved to its place.
void taMainApplication::PlaceMainWindow()
{
    if (koWin32* mainWindow = GetMainWindow()) {
        mainWindow->SetClientRect(0, 0, kMenuWidth, kMenuHeight);
        int left = 0, top = 0, width = 0, height = 0;
        if (koWin32::GetWindowRect(GetMainWindowHandle(), left, top, width, height))
            koWin32::MoveWindow(GetMainWindowHandle(), kWindowX, kWindowY, width, height, true);
    }
}

// The main menu page with its music or the intro video. False (the error
// list has the entry) when the menu cannot be shown.
bool taMainApplication::StartMainMenu(bool menuAudio)
{
    // A menu that cannot be built leaves the player nothing to do: it stops
    // the program with a fatal error rather than showing an empty screen.
    // A description that names no main page (a damaged file) gives a menu
    // without buttons: as fatal as none.
    if (!menuAudio || !OpenMenu(taPAGE_MAIN_MENU) ||
        !m_pInterfaceController->GetMenuInterface()->FindWidget("MAIN_MENU_PAGE")) {
        m_pErrorList->Add(ErrorListEntry("MENU", kMenuFailure, false));
        return false;
    }

    // The music starts at once without the intro, or when the intro cannot
    // be played (the player is told so over the menu).
    const bool intro =
        m_pSettings->m_bUseIntroVideo && m_pInterfaceController->GetMenuInterface()->PlayVideo(
                                             Path(taDataPaths::kVideoFolder, taDataPaths::kIntroVideo).GetText());
    if (!intro && m_pMenuAudio)
        m_pMenuAudio->PlayMusic();
    return true;
}

// The islands and the campaigns with the player's progress. False when an
// island file is missing (the error list has the entry).
bool taMainApplication::LoadIslandsAndCampaigns()
{
    m_pGameData->LoadIslands(true);
    m_pCampaignDataBase->Load(krString(taDataPaths::kScenarioFolder), krString(taDataPaths::kSaveFolder));
    if (!IslandFilesPresent(*m_pGameData, *m_pCampaignDataBase, m_pSettings->m_Language, *m_pErrorList))
        return false;
    // The player learns where a damaged file's bytes went, and why only the
    // first campaign is open; once the box is closed that is not told
    // again.
    const krStringW text =
        taProgressStartText(m_pSettings->m_Language, *m_pCampaignDataBase, krString(taDataPaths::kSaveFolder));
    if (!text.IsEmpty())
        m_pInterfaceController->GetMenuInterface()->ShowMessage(text, &OnProgressMessageRead, this);
    return true;
}

void taMainApplication::OnProgressMessageRead(void* data)
{
    auto* application = static_cast<taMainApplication*>(data);
    if (application && application->m_pCampaignDataBase &&
        !application->m_pCampaignDataBase->NoteDamageTold(krString(taDataPaths::kSaveFolder)))
        krREPORT(krERR_WARNING, "the notice of the damaged campaign progress could not be changed: %s",
                 std::strerror(errno));
}

bool taMainApplication::CreateDevice(port::HWND* deviceWindow)
{
    kgRequest3D request = g_pEngineDx8->GetRequest3DParams();
    request.m_VertexProcessing = m_pSettings->m_bHardwareTnL ? kHardwareVertexProcessing : kSoftwareVertexProcessing;
    if (!krLibBegin3D())
        return false;

    const bool sixteen = m_pSettings->m_BitsPerPixel == 16;
    const std::int32_t* formats = sixteen ? kFormats16 : kFormats32;
    const int count = sixteen ? 3 : 2;
    std::int32_t lastTried = formats[0];
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            request.m_VertexProcessing = kSoftwareVertexProcessing;
        for (int i = 0; i < count; ++i) {
            request.m_BackBufferFormat = formats[i];
            lastTried = formats[i];
            g_pEngineDx8->SetRequest3DParams(request);
            if (krLibBegin(deviceWindow))
                return true;
        }
    }

    // The mode named is the one tried: the request's size (from the start
    // commands), not the settings' resolution.
    const bool windowed = request.m_bWindowed != 0;
    char argument[64];
    std::snprintf(argument, sizeof(argument), "<%dx%dx%d>",
                  static_cast<int>(windowed ? request.m_WindowWidth : request.m_FullScreenWidth),
                  static_cast<int>(windowed ? request.m_WindowHeight : request.m_FullScreenHeight),
                  lastTried == 23 || lastTried == 24 || lastTried == 25 ? 16 : 32);
    ErrorListEntry entry("DISPLAY", "UnsupportedVideoMode", true);
    entry.m_Argument.Assign(argument);
    m_pErrorList->Add(entry);
    return false;
}

void taMainApplication::InitWorld(const koWin32WindowParams&)
{
    // The residents' text readers report bad data under this kind, which the
    // engine does not register.
    krErrorKind kind{};
    if (g_pErrorRegistry && !g_pErrorRegistry->Find(krERR_STRING, &kind))
        g_pErrorRegistry->Register(krERR_STRING, "Bad data", krErrorHandlerDebugOutput);
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdGraphicOption));
    wdGraphicOption::RegisterCommands();
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdPrototype));
    wdPrototypeInit::RegisterAll();
    wdPrototypeExample::RegisterAll();
    pwdWorldManager::RegisterPrototypes();
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdNameCtrl));
    if (wdResidentCtrl* residents = krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdResidentCtrl)))
        residents->CreateWorld();
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdSelectCtrl));
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdCameraCtrl));
    // The lights' list and the static mesh bank that light and item residents use.
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdLightCtrl));
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdStaticMeshBank));
    if (wdKeyMapper* keys = krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdKeyMapper)))
        keys->LoadFile(Path(taDataPaths::kConfigFolder, taDataPaths::kKeyMapFile));
    if (krGlobals::Get())
        krGlobals::Get()->InitChrono();
}

bool taMainApplication::OpenMenuAudio()
{
    m_pMenuAudio = krNEW(krMEM_SLOT_SOUND, sdmAudioMenu);
    if (!m_pMenuAudio)
        return false;
    m_pMenuAudio->SetEnabled(m_pSettings->m_bUseSound);
    m_pMenuAudio->Init();
    m_pMenuAudio->SetSoftwareMixing(!m_pSettings->m_bHardwareSound);
    m_pMenuAudio->SetMusicVolume(m_pSettings->m_MusicVolume);
    m_pMenuAudio->SetFXVolume(m_pSettings->m_FXVolume);
    return m_pInterfaceController->CreateMenuInterface(m_pMenuAudio);
}

bool taMainApplication::OpenMenu(std::int32_t page)
{
    m_pScheduler->Clear();
    m_pInterfaceController->RegisterMenuTasks(m_pScheduler);
    krString textFile("DATA\\overlay\\Menu");
    textFile.Append(m_pSettings->m_Language);
    textFile.AppendText(".loc");
    mvwMenuSetup setup;
    setup.m_pTextFile = textFile.GetText();
    setup.m_pGraphicFile = "DATA\\overlay\\MenuGraphicDB.ini";
    setup.m_pDescriptionFile = "DATA\\overlay\\MenuInterface.ini";
    setup.m_FirstPage = page;
    setup.m_pCampaignDataBase = m_pCampaignDataBase;
    setup.m_pGameData = m_pGameData;
    setup.m_pSettings = m_pSettings;
    setup.m_pGameClock = m_pScheduler->GetGameClock();
    return m_pInterfaceController->InitMenuInterface(setup);
}

void taMainApplication::CloseMenu()
{
    // The options page sets the speed in the settings; the game clock takes
    // it, so the next park runs at it and the exit writes it back.
    if (m_pScheduler && m_pSettings && m_pInterfaceController && m_pInterfaceController->GetMenuInterface())
        m_pScheduler->GetGameClock()->SetSpeed(m_pSettings->m_GameSpeed);
    if (m_pInterfaceController) {
        m_pInterfaceController->CloseMenuInterface();
        m_pInterfaceController->DestroyMenuInterface();
    }
    if (m_pMenuAudio) {
        // Without a sound device the menu's audio holds no volumes: the
        // settings keep the player's.
        if (m_pSettings && m_pMenuAudio->IsEnabled()) {
            m_pSettings->m_bHardwareSound = !m_pMenuAudio->GetSoftwareMixing();
            m_pSettings->m_MusicVolume = m_pMenuAudio->GetMusicVolume();
            m_pSettings->m_FXVolume = m_pMenuAudio->GetFXVolume();
        }
        m_pMenuAudio->Shutdown();
        krDELETE(m_pMenuAudio);
        m_pMenuAudio = nullptr;
    }
}

int taMainApplication::Run()
{
    BeginRun();
    while (RunFrame()) {
    }
    return m_ExitCode;
}

void taMainApplication::BeginRun()
{
    port::ShowWindow(GetMainWindowHandle(), port::SW_SHOW);
    port::SetFocus(GetMainWindowHandle());
}

bool taMainApplication::RunFrame()
{
    if (!m_bKeepRunning)
        return false;

    g_pEngineDx8->CheckDevice();
    if (g_pEngineDx8->Is3DRunning() && g_pEngineDx8->IsDeviceUsable() && m_pScheduler) {
        // A new world frame: attached residents recompute their place from
        // their parents' once in it.
        wdWorldFrame::Advance();
        m_pScheduler->Run();
    }

    bool quit = false;
    port::MSG message{};
    while (port::PeekMessageA(&message, nullptr, 0, 0, port::PM_REMOVE)) {
        // Closing the window (its close box; SIGINT and SIGTERM arrive as a
        // close request too) quits here, before the window goes: the device
        // and the menu are released through the normal exit while their GL
        // context still has its window.
        if (message.message == port::WM_QUIT || message.message == port::WM_CLOSE) {
            quit = true;
            break;
        }
        port::TranslateMessage(&message);
        port::DispatchMessageA(&message);
    }

    ++m_FrameCount;
    if (m_FrameLimit > 0 && m_FrameCount >= m_FrameLimit)
        quit = true;
    if (m_pInterfaceController && m_pInterfaceController->IsQuitRequested())
        quit = true;
    if (quit) {
        OnExit();
        StopLoop(0);
        return false;
    }

    if (m_pInterfaceController && m_pInterfaceController->GetMode() == vwmMODE_MENU)
        HandleMenuRequests();
    else if (m_pInterfaceController && m_pInterfaceController->GetMode() == vwmMODE_PARK)
        HandleParkRequests();
    return m_bKeepRunning;
}

void taMainApplication::StopLoop(int exitCode)
{
    m_bKeepRunning = false;
    m_ExitCode = exitCode;
}

void taMainApplication::HandleMenuRequests()
{
    vwmMenuRequests& requests = m_pInterfaceController->GetMenuRequests();
    if (requests.m_bStart) {
        requests.m_bStart = 0;
        StartRequestedPark();
        return;
    }

    mvwMenuInterface* menu = m_pInterfaceController->GetMenuInterface();
    if (!menu)
        return;
    const bool playing = menu->IsVideoPlaying();
    if (m_bVideoWasPlaying && !playing && m_pMenuAudio)
        m_pMenuAudio->PlayMusic();
    m_bVideoWasPlaying = playing;

    if (requests.m_Video != vwmVIDEO_NONE) {
        const std::int32_t video = requests.m_Video;
        requests.m_Video = vwmVIDEO_NONE;
        krString file;
        if (video == vwmVIDEO_GENERIC) {
            file.Assign(taDataPaths::kGenericVideo);
        } else if (const snoCampaign* campaign = m_pCampaignDataBase->GetCampaign(video)) {
            // Any other value names a campaign; one the database does not
            // hold plays nothing.
            file.AssignString(campaign->GetEndingVideo());
        }
        // The music gives way to a video that plays; one that cannot be
        // played leaves the menu as it was, its music on, with the message.
        if (!file.IsEmpty() && menu->PlayVideo(Path(taDataPaths::kVideoFolder, file.GetText()).GetText()) &&
            m_pMenuAudio)
            m_pMenuAudio->StopMusic();
    }
}

void taMainApplication::StartRequestedPark()
{
    CloseMenu();
    m_bVideoWasPlaying = false;
    const bool savedGame = m_pInterfaceController->GetMenuRequests().m_StartKind == vwmSTART_SAVED_GAME;
    bool started = CreateParkApplication();
    if (started && savedGame)
        started = LoadGame();
    else if (started)
        started = StartPark();
    if (started)
        return;
    // A save that cannot be read or an island file that is damaged is told
    // to the player, who comes back to the menu: nothing of the park was
    // made or written.
    if (m_bStartRefused) {
        EndPark();
        if (ReturnToMenu(taPAGE_MAIN_MENU)) {
            if (m_pMenuAudio)
                m_pMenuAudio->PlayMusic();
            ShowSaveProblem();
        }
        return;
    }
    // The exit shows the recorded errors, once.
    StopLoop(0);
    OnExit();
}

bool taMainApplication::ReturnToMenu(std::int32_t page)
{
    if (!OpenMenuAudio() || !OpenMenu(page)) {
        m_pErrorList->Add(ErrorListEntry("MENU", kMenuFailure, false));
        OnExit();
        StopLoop(0);
        return false;
    }
    m_bVideoWasPlaying = false;
    return true;
}

void taMainApplication::OnExit()
{
    if (m_bExited)
        return;
    m_bExited = true;

    // The menu or the park first: they hold the game data, the settings and
    // the game clock, so they go before any of them.
    if (m_pParkApplication)
        EndPark();
    if (m_pInterfaceController && m_pInterfaceController->GetMode() == vwmMODE_MENU)
        CloseMenu();
    else if (m_pMenuAudio)
        CloseMenu();

    if (m_pScheduler) {
        if (m_pSettings)
            m_pSettings->m_GameSpeed = m_pScheduler->GetGameClock()->GetSpeed();
        m_pScheduler->Clear();
        krDELETE(m_pScheduler);
        m_pScheduler = nullptr;
    }
    krDELETE(m_pGameData);
    m_pGameData = nullptr;
    krDELETE(m_pCampaignDataBase);
    m_pCampaignDataBase = nullptr;
    krDELETE(m_pInterfaceController);
    m_pInterfaceController = nullptr;

    // The device goes while its window still exists.
    if (g_pEngineDx8)
        g_pEngineDx8->End3D();
    vwmInterfaceController::SetRenderWindow(nullptr);
    DeleteAll();

    if (m_pSettings) {
        WriteSettings();
        krDELETE(m_pSettings);
        m_pSettings = nullptr;
    }
    ShowFatalErrors();
    krDELETE(m_pErrorList);
    m_pErrorList = nullptr;
}

void taMainApplication::WriteSettings()
{
    krString text;
    m_pSettings->BuildText(text);
    const bool changed = text.GetLength() != m_ReadSettings.GetLength() ||
                         std::memcmp(text.GetText(), m_ReadSettings.GetText(), std::size_t(text.GetLength())) != 0;
    // Unchanged settings are not written (a silent audio's volumes would go
    // over the player's), unless the file is missing or holds a DebugInfo
    // line added by hand, which is read for one run and dropped here.
    if (!m_bStartDone || (!changed && !m_bSettingsMissing && !m_pSettings->m_bDebugInfoInFile))
        return;
    if (m_pSettings->Write(krString(taDataPaths::kConfigFolder)))
        return;
    // The game is ending: the player reads it in a box of its own before the
    // program goes (headless, on standard error).
    const int error = errno;
    const krString& language = m_pSettings->m_Language;
    krString path(taDataPaths::kConfigFolder);
    path.AppendText("tavo.ini");
    const krStringW message =
        taMessageText(language, "&MESSAGE_SETTINGS_NOT_WRITTEN", NarrowToWide(path), taFileErrorText(language, error));
    port::MessageBoxA(nullptr, taUtf8(message).c_str(), "Tavo Island", port::MB_OK | port::MB_ICONWARNING);
}

void taMainApplication::OnDeviceRestored()
{
    // Only a running park's scene has device-dependent textures to rebuild.
    if (m_pParkApplication)
        m_pParkApplication->OnDeviceRestored();
}

void taMainApplication::ShowFatalErrors()
{
    if (!m_pErrorList || !m_pErrorList->HasErrors())
        return;
    port::win32::SetMessageBoxHook(&EchoFatalBox, nullptr);
    m_pErrorList->Report();
    port::win32::SetMessageBoxHook(nullptr, nullptr);
}
