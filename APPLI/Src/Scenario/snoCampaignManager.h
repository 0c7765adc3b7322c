// The scenario side of a running park: which campaign and which mission are
// played, the start of a mission or of a free game, the periodic mission
// check (the "CampaignManager" task) and what follows a won or lost mission
// (the next mission with an automatic save, the campaign's ending panel, or
// the application's reload of the automatic save).
#pragma once
#include <cstdint>

class gdtGameData;
class krStream;
class snoCampaign;
class snoCampaignDataBase;
class snoMission;
class snoParkPort;

class snoCampaignManager {
public:
    // States.
    static constexpr std::int32_t kRunning = 0;
    static constexpr std::int32_t kMissionFailed = 1;
    static constexpr std::int32_t kCampaignFinished = 2;
    static constexpr std::int32_t kIdle = 3;
    // Saves from this version on hold the manager's block.
    static constexpr std::int32_t kSaveVersion = 11;
    // The free game's mission and the store-reload document, in the
    // scenario folder.
    static constexpr const char* kFreeGameMission = "FreeGame";
    static constexpr const char* kMarketMission = "Market";
    static constexpr const char* kScenarioFolder = "data/design/scenario/";

    using Handler = void (*)(void* context);

    // Nothing is owned but the mission it creates later; indexes -1, idle.
    snoCampaignManager(snoParkPort* park, snoCampaignDataBase* campaigns, gdtGameData* gameData);
    ~snoCampaignManager();
    snoCampaignManager(const snoCampaignManager&) = delete;
    snoCampaignManager& operator=(const snoCampaignManager&) = delete;

    // Called with the failure context when a lost mission's panel closes
    // (the application reloads the automatic save).
    void SetMissionFailedHandler(Handler handler, void* context);
    // Called with the auto-save context when the automatic save is due.
    void SetAutoSaveHandler(Handler handler, void* context);

    // Chooses the campaign of that index and switches the objective lights
    // on. An index outside the database is reported and leaves no campaign.
    void SelectCampaign(std::int32_t index);
    void ClearCampaign();
    // Prepares the park for the chosen mode: the campaign's money and a
    // limited store, or for the free game every design available, every
    // kind of sale allowed, an unlimited store and no objective lights.
    void Start();
    // Plays the campaign's mission list entry previous + 1. An entry outside
    // the list is reported and starts no mission.
    void StartMission(std::int32_t previousMission, bool setUpPark);
    // The "FreeGame" mission at the game data's free-game difficulty.
    void StartFreeGame(bool setUpPark);
    // Mission running; the automatic save when asked; the mission begins.
    void BeginMission(bool autoSave);
    // The "CampaignManager" task body.
    void Update(float gameSeconds);
    void DropMission();
    void Reset();

    // The save block: campaign index then mission index (int32 each). Load
    // reads nothing from versions below 11; an index that names no campaign
    // or no mission of it is reported and gives the free game. False when
    // the stream ended inside the block.
    bool Load(krStream& stream, std::int32_t version);
    bool Save(krStream& stream) const;

    // Cheats: win the current campaign mission at its next check; reload the
    // dinosaur store from "Market".
    void WinMission();
    void ReloadStore();

    // Close callback of the campaign-end panel (data is the manager).
    static void OnCampaignEndClosed(void* data);

    std::int32_t GetCampaignIndex() const { return m_CampaignIndex; }
    std::int32_t GetMissionIndex() const { return m_MissionIndex; }
    std::int32_t GetState() const { return m_State; }
    snoMission* GetMission() const { return m_pMission; }
    snoCampaign* GetCampaign() const { return m_pCampaign; }

private:
    void NewMission(std::int32_t difficulty);
    // Loads the campaign's mission-list entry of the current mission index
    // into the mission; false (reported) when there is no such entry.
    bool LoadCampaignMission(bool setUpPark);
    const char* ScenarioFolder() const;

    std::int32_t m_CampaignIndex = -1;
    std::int32_t m_MissionIndex = -1;
    void* m_pFailureContext = nullptr;
    void* m_pAutoSaveContext = nullptr;
    snoParkPort* m_pPark = nullptr;
    snoMission* m_pMission = nullptr;
    snoCampaignDataBase* m_pCampaigns = nullptr;
    snoCampaign* m_pCampaign = nullptr;
    std::int32_t m_State = kIdle;
    Handler m_pOnMissionFailed = nullptr;
    Handler m_pOnAutoSave = nullptr;
    gdtGameData* m_pGameData = nullptr;
};
