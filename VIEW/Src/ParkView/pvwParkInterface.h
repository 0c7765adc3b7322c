// The user interface of a running park: the widget manager the interface
// controller makes current while a park runs, its three scheduler tasks
// (input, update, draw), the request flags through which it asks the main
// loop to leave the park, and the parts the application and the missions
// reach: the information panels (the mission panel among them), the modal
// outcome and campaign-end panels, the options panel's save and load
// handlers, and the camera's saved state.
//
// The park screen itself (its widgets, states, render view and camera chain)
// is not built yet: Draw shows the park scene with its default camera, the
// panels keep what they are asked to show, and the save and load handlers
// are reached through SaveToSlot and LoadFromSlot as the options panel will
// call them.
#pragma once
#include <cstdint>

#include "VIEW/Src/Camera/camManager.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwMissionPanel.h"
#include "core/krString.h"
#include "overlay_widget/koWidgetManager.h"

class anmAnimationManager;
class apBehaviorManager;
class gpkParkScene;
class lpScheduler;
class pwdWorldManager;
class sdpAudioPark;
class spSimuManager;
struct vwmParkRequests;

// The files and screen size the park application hands to Init.
struct pvwParkSetup {
    const char* m_pTextFile = nullptr;        // "DATA\overlay\Park" + language + ".loc"
    const char* m_pGraphicFile = nullptr;     // "DATA\overlay\ParkGraphicDB.ini"
    const char* m_pDescriptionFile = nullptr; // "DATA\overlay\ParkInterface.ini"
    std::int32_t m_Width = 800;
    std::int32_t m_Height = 600;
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

// A modal panel's state: its text while shown and what closing it calls.
struct pvwModalPanel {
    using Closed = void (*)(void* data);
    krStringW m_Text;
    Closed m_pClosed = nullptr;
    void* m_pData = nullptr;
    bool m_bShown = false;
};

class pvwParkInterface : public koWidgetManager {
public:
    // The options panel's handlers: save (file name, display name, user
    // value) and load (file path, user value).
    using SaveHandler = void (*)(const char* fileName, const krStringW& displayName, void* user);
    using LoadHandler = void (*)(const char* filePath, void* user);

    explicit pvwParkInterface(vwmParkRequests* requests);
    ~pvwParkInterface() override;
    pvwParkInterface(const pvwParkInterface&) = delete;
    pvwParkInterface& operator=(const pvwParkInterface&) = delete;

    using koWidgetManager::Init;
    // Clears the requests and keeps the screen size.
    bool Init(const pvwParkSetup& setup);
    void SetManagers(const pvwParkManagers& managers) { m_Managers = managers; }
    const pvwParkManagers& GetManagers() const { return m_Managers; }
    void SetScheduler(lpScheduler* scheduler) { m_pScheduler = scheduler; }
    lpScheduler* GetScheduler() const { return m_pScheduler; }
    // After the island and its residents are loaded.
    void OnIslandLoaded();
    void Shutdown();

    // The three tasks: input, update with the real step, draw.
    void Process();
    using koWidgetManager::Update;
    void Update(float realStep);
    void Draw() override;

    // Closes whatever tool or purchase is open and drops the selection.
    void ResetToNeutral();
    void ShowObjectiveLights(bool on) { m_bObjectiveLights = on; }
    bool AreObjectiveLightsShown() const { return m_bObjectiveLights; }
    void SetMissionInterface(const pvwMissionTools& tools) { m_Tools = tools; }
    const pvwMissionTools& GetMissionTools() const { return m_Tools; }
    // The modal panels' pause: the game clock stops while one is up.
    void SetPause(bool on);
    bool IsPaused() const { return m_bPaused; }

    ivwInfoPanelController& GetInfoPanelController() { return m_InfoPanels; }
    ivwMissionPanel& GetMissionPanel() { return m_MissionPanel; }
    camManager& GetCameraManager() { return m_Camera; }

    // The outcome (warning) panel and the campaign-end panel: Show pauses
    // the park and keeps the callback; Close unpauses and calls it once.
    void ShowOutcomePanel(const krStringW& text, pvwModalPanel::Closed closed, void* data);
    void ShowCampaignEndPanel(const krStringW& text, pvwModalPanel::Closed closed, void* data);
    const pvwModalPanel& GetOutcomePanel() const { return m_Outcome; }
    const pvwModalPanel& GetCampaignEndPanel() const { return m_CampaignEnd; }
    void CloseOutcomePanel() { ClosePanel(m_Outcome); }
    void CloseCampaignEndPanel() { ClosePanel(m_CampaignEnd); }

    void SetSaveHandler(SaveHandler handler, void* user);
    void SetLoadHandler(LoadHandler handler, void* user);
    // What the options panel does when the player saves under a name or
    // loads a listed file: the handler with its user value. False when no
    // handler is installed.
    bool SaveToSlot(const char* fileName, const krStringW& displayName);
    bool LoadFromSlot(const char* filePath);

    vwmParkRequests* GetRequests() const { return m_pRequests; }
    // Leaves the park for the main menu at the end of the iteration.
    void RequestBackToMenu();

private:
    void ClosePanel(pvwModalPanel& panel);

    vwmParkRequests* m_pRequests = nullptr;
    lpScheduler* m_pScheduler = nullptr;
    pvwParkManagers m_Managers;
    pvwMissionTools m_Tools;
    ivwInfoPanelController m_InfoPanels;
    ivwMissionPanel m_MissionPanel;
    camManager m_Camera;
    pvwModalPanel m_Outcome;
    pvwModalPanel m_CampaignEnd;
    SaveHandler m_pSaveHandler = nullptr;
    void* m_pSaveUser = nullptr;
    LoadHandler m_pLoadHandler = nullptr;
    void* m_pLoadUser = nullptr;
    std::int32_t m_Width = 800;
    std::int32_t m_Height = 600;
    bool m_bObjectiveLights = false;
    bool m_bPaused = false;
    bool m_bIslandLoaded = false;
};
