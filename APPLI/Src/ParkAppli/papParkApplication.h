// The hub of park mode. The application makes it when a park starts and
// deletes it when the park ends. It creates every park manager in a fixed
// order and hands each the pointers it needs, registers the ten park tasks
// with the scheduler, initialises the park (display mode, loading picture,
// level of detail, design data, simulation, behaviours, graphics, audio,
// animation, park interface), reads the island file, starts the free game or
// the campaign mission through the campaign manager, and writes and reads
// the park's sections of a save game. After construction the managers call
// each other directly; the park application is not consulted per frame.
//
// It is also what the scenario side reaches the running park through
// (snoParkPort): the simulation, the world manager, the park interface's
// panels and the park audio's interface sounds.
#pragma once
#include <cstdint>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/Scenario/snoParkPort.h"
#include "core/krString.h"

class ErrorList;
class anmAnimationManager;
class apBehaviorManager;
class gdtGameData;
class gdtGameSettings;
class gacDinosaurScenePort;
class gpkParkScene;
class krStream;
class lpScheduler;
class pvwParkInterface;
class pwdBehaviorAdapter;
class pwdWorldManager;
class sdpAudioPark;
class snoCampaignDataBase;
class snoCampaignManager;
class spSimuManager;

class papParkApplication : public snoParkPort {
public:
    // The loading picture shown in full screen while the park loads.
    static constexpr const char* kLoadingPicture = "./DATA/OVERLAY/TEXTURES/loading_800x600.tga";
    // The display mode the menu runs in, restored by Shutdown.
    static constexpr int kMenuWidth = 800;
    static constexpr int kMenuHeight = 600;
    static constexpr int kMenuBitsPerPixel = 16;

    // Creates the managers: campaign manager, simulation, behaviours, park
    // scene, park audio, animation, world manager (with the behaviours'
    // adapter; the scene, animation and audio parts of the residents come
    // with the park display and the game audio).
    papParkApplication(const char* dataFolder, snoCampaignDataBase* campaigns, gdtGameData* gameData, ErrorList* errors,
                       gdtGameSettings* settings);
    // Deletes the world manager, the animation manager, the park audio, the
    // park scene, the behaviour manager, the simulation and the campaign
    // manager, in this order.
    ~papParkApplication() override;
    papParkApplication(const papParkApplication&) = delete;
    papParkApplication& operator=(const papParkApplication&) = delete;

    // Set by the application after construction; the interface receives
    // the park's managers.
    void SetParkInterface(pvwParkInterface* parkInterface);
    pvwParkInterface* GetParkInterface() const { return m_pParkInterface; }

    // The ten park tasks, in run order.
    void RegisterTasks(lpScheduler* scheduler);
    // False when the display mode cannot be set (3-D is then shut down and
    // the error list holds the reason) or the LOD quality is invalid.
    bool Init(const gdtGameSettings& settings);
    // Every manager's shutdown, then the menu's display mode; its result.
    bool Shutdown();
    // Reads the island's file and builds the island: the simulated landscape,
    // the scene's landscape, the animation's height map, the ambience, the
    // world's sector grid; a new game also gets its entrance with a road.
    void LoadIsland(const krString& islandName, bool newGame);
    void StartMission(std::int32_t campaign, std::int32_t mission);
    void StartFreeGame();
    void DropCampaignMission();
    // The mission begins (with the automatic save when asked), then one
    // animation and one scene update with step 0 so the first frame shows a
    // settled park.
    void BeginPlay(bool autoSave);
    // Prepares the running park for reading a save into it: interface
    // neutral, every resident gone, the simulation emptied, ids forgotten.
    void ResetForLoad();
    // The park's sections of a save game (campaign unless a world file,
    // world, simulation, behaviours, camera). Load is false (reported by the
    // section) when a section refused the stream; the park is then partly
    // read and must be reset before it is used again.
    bool Save(krStream& stream, bool worldFile);
    bool Load(krStream& stream, std::int32_t version, bool worldFile);
    void OnDeviceRestored();

    // The entrance road of a footprint centre and orientation: its two ends
    // (cells), the centre taken toward zero to a multiple of 4 first.
    static void EntranceRoad(std::int32_t centreX, std::int32_t centreY, std::int32_t orientation,
                             std::int32_t road[4]);
    // The LOD factor of a settings quality (HIGH 2, LOW 0.5, others 1); a
    // negative value for a quality above AUTO.
    static float LODFactor(std::int32_t quality);

    snoCampaignManager* GetCampaignManager() const { return m_pCampaignManager; }
    spSimuManager* GetSimulation() const { return m_pSimulation; }
    apBehaviorManager* GetBehaviorManager() const { return m_pBehaviors; }
    gpkParkScene* GetParkScene() const { return m_pScene; }
    sdpAudioPark* GetParkAudio() const { return m_pAudio; }
    anmAnimationManager* GetAnimationManager() const { return m_pAnimation; }
    // The display side of the world manager's scene port for dinosaurs.
    gacDinosaurScenePort* GetDinosaurScenePort() const { return m_pDinosaurPort; }
    pwdWorldManager* GetWorld() const { return m_pWorld; }

    // snoParkPort
    spSimuManager* GetSimuManager() override { return m_pSimulation; }
    pwdWorldManager* GetWorldManager() override { return m_pWorld; }
    void ResetToNeutral() override;
    void ShowObjectiveLights(bool show) override;
    void SetMissionInterface(bool show, bool fence, bool laboratory, bool building, bool infrastructure,
                             bool dinoPurchase, bool eggSale) override;
    void ShowInfoPanel(std::int32_t panel) override;
    void ClearMissionPanel() override;
    void SetMissionBriefing(const char* title, const char* description, const char* hint) override;
    void AddMissionObjective(const char* text) override;
    void SetObjectiveMet(std::int32_t row) override;
    void SetObjectiveUnmet(std::int32_t row) override;
    void ShowOutcomePanel(const krStringW& text, PanelClosed closed, void* data) override;
    void ShowCampaignEndPanel(const krStringW& text, PanelClosed closed, void* data) override;
    void RequestCampaignEnd() override;
    void PlayInterfaceSound(const char* name) override;
    void GetCameraPosition(float position[3]) override;

private:
    void ShowLoadingPicture(const gdtGameSettings& settings);
    void AddEntrances(std::int32_t x, std::int32_t y, std::int32_t orientation);

    krString m_DataFolder;
    gpkParkScene* m_pScene = nullptr;
    anmAnimationManager* m_pAnimation = nullptr;
    gacDinosaurScenePort* m_pDinosaurPort = nullptr;
    spSimuManager* m_pSimulation = nullptr;
    pwdWorldManager* m_pWorld = nullptr;
    apBehaviorManager* m_pBehaviors = nullptr;
    pwdBehaviorAdapter* m_pBehaviorAdapter = nullptr;
    sdpAudioPark* m_pAudio = nullptr;
    pvwParkInterface* m_pParkInterface = nullptr;
    snoCampaignManager* m_pCampaignManager = nullptr;
    ErrorList* m_pErrors = nullptr;
    krString m_DinosaurMesh;
    krString m_BuildingMesh;
    krString m_MiscMesh;
};
