// The user interface of a running park: the widget manager that holds the
// park screen's widget tree (from "DATA\overlay\ParkInterface.ini" with the
// graphics of "ParkGraphicDB.ini" and the texts of "Park<language>.loc"),
// and the hub that owns the screen's parts: the 3-D render view with its
// camera chain, the park state manager with its view states, the map panel,
// the cursor manager, the three modal panels (warning, request, campaign
// end), the four message lines, the information panels and the mission
// panel. Its three scheduler tasks are input, update (day end, warnings,
// counters, clock, cursor, camera, states) and draw.
//
// The park is held by three independent pauses (a modal panel, the
// player's pause key, the laboratory), each resuming only what it paused:
// the game clock stops and the simulation, behaviour, animation and scene
// tasks are switched off while the interface goes on.
#pragma once
#include <cstdint>

#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/Camera/camManager.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwMissionPanel.h"
#include "VIEW/Src/ParkView/pvwParkContext.h"
#include "core/krString.h"
#include "graph/kgTextureCtrl.h"
#include "overlay_widget/koWidgetManager.h"

class kgEngineDx8;
class anmAnimationManager;
class apBehaviorManager;
class bvwCursorManager;
class bvwMessageLines;
class bvwRequestPanel;
class gpkParkScene;
class koWidget;
class lpGameClock;
class lpScheduler;
class pvwMapPanel;
class pvwPark3DRenderView;
class pvwParkStateManager;
class pwdWorldManager;
class sdpAudioPark;
class spParkClock;
class spSimuManager;
struct vwmParkRequests;

// The files and screen size the park application hands to Init.
struct pvwParkSetup {
    const char* m_pTextFile = nullptr;        // "DATA\overlay\Park" + language + ".loc"
    const char* m_pGraphicFile = nullptr;     // "DATA\overlay\ParkGraphicDB.ini"
    const char* m_pDescriptionFile = nullptr; // "DATA\overlay\ParkInterface.ini"
    std::int32_t m_Width = 800;
    std::int32_t m_Height = 600;
    // The camera tuning file (tests may give another or none).
    const char* m_pCameraFile = camSETTINGS_FILE;
};

// The park's managers the interface works on, handed by the application.
struct pvwParkManagers {
    pwdWorldManager* m_pWorld = nullptr;
    anmAnimationManager* m_pAnimation = nullptr;
    gpkParkScene* m_pScene = nullptr;
    sdpAudioPark* m_pAudio = nullptr;
    spSimuManager* m_pSimulation = nullptr;
    apBehaviorManager* m_pBehaviors = nullptr;
};

// The mission's tool flags, in the order the missions give them.
struct pvwMissionTools {
    bool m_bShow = true;
    bool m_bFence = true;
    bool m_bLaboratory = true;
    bool m_bBuilding = true;
    bool m_bInfrastructure = true;
    bool m_bDinoPurchase = true;
    bool m_bEggSale = true;
};

// What the missions see of a modal panel: whether it is up.
struct pvwModalPanel {
    using Closed = void (*)(void* data);
    bool m_bShown = false;
};

// The four scheduler tasks a pause switches off.
constexpr const char* const pvwPAUSED_TASKS[] = {"SimulationManager", "BehaviorManager", "AnimationManager",
                                                 "ParkScene"};

// Frees at once the engine's graphics objects nobody holds any more (the
// frame cycle otherwise does it about once a second). Called when a park
// has been torn down, so that what the park and its screen released is
// gone with them and not carried into the menu.
void pvwFreeReleasedGraphics();

class pvwParkInterface : public koWidgetManager, public bvwPanelOwner {
public:
    using SaveHandler = void (*)(const char* fileName, const krStringW& displayName, void* user);
    using LoadHandler = void (*)(const char* filePath, void* user);

    // The engine (null: none) is the one the park interface draws its frames
    // with.
    pvwParkInterface(vwmParkRequests* requests, kgEngineDx8* engine);
    ~pvwParkInterface() override;
    pvwParkInterface(const pvwParkInterface&) = delete;
    pvwParkInterface& operator=(const pvwParkInterface&) = delete;

    using koWidgetManager::Init;
    // Builds the park screen; false when the description could not be read
    // (the interface then runs with what it has).
    bool Init(const pvwParkSetup& setup);
    void SetManagers(const pvwParkManagers& managers);
    const pvwParkManagers& GetManagers() const { return m_Managers; }
    void SetScheduler(lpScheduler* scheduler);
    lpScheduler* GetScheduler() const { return m_pScheduler; }
    // After the island and its residents are loaded: the camera gets the
    // terrain and the water level, the map panel is made.
    void OnIslandLoaded();
    // Deletes the owned parts (map panel, cursors, panels, message lines,
    // states, render view).
    void Shutdown();

    // The three tasks: input, update with the real step, draw.
    void Process();
    using koWidgetManager::Update;
    void Update(float realStep);
    void Draw() override;
    void UpdateCounters();

    // Back to NEUTRAL with nothing selected, the HUD shown, no panel up.
    void ResetToNeutral();
    void ShowObjectiveLights(bool on);
    bool AreObjectiveLightsShown() const { return m_bObjectiveLights != 0; }
    void SetMissionInterface(const pvwMissionTools& tools);
    const pvwMissionTools& GetMissionTools() const { return m_Tools; }
    // The modal panels' pause (see the file comment).
    void SetPause(bool on);
    bool IsPaused() const { return m_bPausedByDialog || m_bPausedByKey || m_bPausedByLab; }
    // The player's pause key.
    void OnPauseKey();
    bool IsPausedByKey() const { return m_bPausedByKey != 0; }
    bool IsPausedByDialog() const { return m_bPausedByDialog != 0; }
    // Shows or hides the park's own HUD; the camera is locked while hidden.
    void ShowHud(bool on);

    // bvwPanelOwner.
    void OnPanelOpen() override { SetPause(true); }
    void OnPanelClose() override { SetPause(false); }

    ivwInfoPanelController& GetInfoPanelController() { return m_InfoPanels; }
    ivwMissionPanel& GetMissionPanel() { return m_InfoPanels.GetMissionPanel(); }
    camManager& GetCameraManager();

    // The warning panel (mission outcomes) and the campaign-end panel.
    void ShowOutcomePanel(const krStringW& text, pvwModalPanel::Closed closed, void* data);
    void ShowCampaignEndPanel(const krStringW& text, pvwModalPanel::Closed closed, void* data);
    const pvwModalPanel& GetOutcomePanel();
    const pvwModalPanel& GetCampaignEndPanel();
    // As the panel's outcome button does.
    void CloseOutcomePanel();
    void CloseCampaignEndPanel();

    void SetSaveHandler(SaveHandler handler, void* user);
    void SetLoadHandler(LoadHandler handler, void* user);
    bool SaveToSlot(const char* fileName, const krStringW& displayName);
    bool LoadFromSlot(const char* filePath);

    vwmParkRequests* GetRequests() const { return m_pRequests; }
    // Leaves the park for the main menu at the end of the iteration.
    void RequestBackToMenu();
    // The menu button: asks "&REQUEST_RETURN_MENU" first.
    void AskBackToMenu();

    pvwParkStateManager* GetStateManager() const { return m_pStates; }
    pvwPark3DRenderView* GetRenderView() const { return m_pRenderView; }
    pvwMapPanel* GetMapPanel() const { return m_pMapPanel; }
    bvwMessagePanel* GetWarningPanel() const { return m_pWarningPanel; }
    bvwRequestPanel* GetRequestPanel() const { return m_pRequestPanel; }
    bvwMessagePanel* GetCampaignEndPanelWidget() const { return m_pCampaignEnd; }
    bvwMessageLines* GetMessageLines() const { return m_pMessageLines; }
    bvwCursorManager* GetCursorManager() const { return m_pCursors; }
    pvwParkContext& GetParkContext() { return m_Context; }
    pvwLabContext& GetLabContext() { return m_Lab; }
    // The running interface (the widget handlers find it through this).
    static pvwParkInterface* GetRunning() { return s_pRunning; }

private:
    class Sound;
    lpGameClock* GetClock() const;
    // The parts Init builds, in its order.
    void CreateMessagePanels();
    void CreateInfoPanels();
    void BindCameraKeys();
    void CreateStates();
    void FindHudWidgets();
    void EnableTasks(bool on);
    void PushMessage(const krStringW* name, const char* key);
    void CheckDayEnd();
    void CheckStarvation();
    void CheckDeaths();
    // Whether the scheduler runs the simulation in this frame.
    bool SimulationRuns() const;
    void SwitchLaboratory();
    static void OnNavigationDown(koWidget* widget, int button, koWidgetInput* input);
    static void OnNavigationUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnExitButtonUp(koWidget* widget, int button, koWidgetInput* input);

    krString m_Text;
    krStringW m_TextW;
    std::uint8_t m_bObjectiveLights = 0;
    koWidget* m_pGaugePanel = nullptr;
    koWidget* m_pRightPanel = nullptr;
    koWidget* m_pNavigationPanel = nullptr;
    koWidget* m_pTimePanel = nullptr;
    koWidget* m_pDialogBackground = nullptr;
    std::uint8_t m_bPausedByLab = 0;
    std::uint8_t m_bPausedByDialog = 0;
    std::uint8_t m_bPausedByKey = 0;
    // The dinosaur portraits the panels and states draw into (made by Init).
    kgRenderTextureID m_Portraits[6];
    ivwInfoPanelController m_InfoPanels;
    pvwPark3DRenderView* m_pRenderView = nullptr;
    pvwParkManagers m_Managers;
    pvwParkStateManager* m_pStates = nullptr;
    pvwParkContext m_Context;
    pvwLabContext m_Lab;
    pvwMapPanel* m_pMapPanel = nullptr;
    lpScheduler* m_pScheduler = nullptr;
    spParkClock* m_pClock = nullptr;
    vwmParkRequests* m_pRequests = nullptr;
    kgEngineDx8* m_pEngine = nullptr;
    Sound* m_pSound = nullptr;
    bvwMessagePanel* m_pWarningPanel = nullptr;
    bvwRequestPanel* m_pRequestPanel = nullptr;
    bvwMessageLines* m_pMessageLines = nullptr;
    bvwCursorManager* m_pCursors = nullptr;
    bvwMessagePanel* m_pCampaignEnd = nullptr;
    koWidget* m_pCounters[7] = {};
    // What each counter was last given: a counter's text is set again only
    // when its value changed, so a frame in which nothing changed builds no
    // string. Emptied whenever the widgets are found afresh.
    char m_CounterTexts[7][24] = {};
    koWidget* m_pExitIcon = nullptr;
    pvwMissionTools m_Tools;
    pvwModalPanel m_Outcome;
    pvwModalPanel m_CampaignEndState;
    // The camera when no render view exists (before Init, after Shutdown).
    camManager* m_pSpareCamera = nullptr;
    SaveHandler m_pSaveHandler = nullptr;
    void* m_pSaveUser = nullptr;
    LoadHandler m_pLoadHandler = nullptr;
    void* m_pLoadUser = nullptr;
    std::int32_t m_Width = 800;
    std::int32_t m_Height = 600;
    float m_MessageTimer = 0.0f;
    // The simulation ran since the last update: the starvation and death
    // flags it raised are news. A held game runs no simulation, and its flags
    // stay as they were, already told.
    bool m_bSimulationNews = true;
    bool m_bObserving = false;
    static pvwParkInterface* s_pRunning;
};
