// One mission of a campaign, or the free game: reads the mission's INI
// document, fills the mission panel with its briefing and objectives, sets
// the park up for it (money, visitor profiles, available designs, selling
// flags, the dinosaur store's offer, the fridge's eggs, the laboratory's
// levels, the interface tools) and checks its objectives every 5 game
// seconds until it is won or lost. Owned and driven by the campaign manager.
#pragma once
#include <cstdint>

#include "APPLI/Src/Scenario/snoObjective.h"
#include "core/krString.h"

class krINI;
class pwdDesignDataBase;
class pwdWorldManager;
class snoParkPort;
class spFinance;
class spLaboratory;
class spSimuManager;

class snoMission {
public:
    static constexpr int kObjectiveSlots = 5;
    // Game seconds between two checks.
    static constexpr float kCheckPeriod = 5.0f;
    // Results.
    static constexpr std::int32_t kRunning = 0;
    static constexpr std::int32_t kOutcomeShown = 1;
    static constexpr std::int32_t kSucceeded = 2;
    static constexpr std::int32_t kFailed = 3;
    static constexpr std::int32_t kIdle = 4;
    // Where the fridge's genotype files are read.
    static constexpr const char* kGenotypeFolder = "data/design/scenario/genotype/";

    // Difficulty 0 easy, 1 medium, 2 hard.
    snoMission(snoParkPort* park, std::int32_t difficulty);
    ~snoMission() = default;
    snoMission(const snoMission&) = delete;
    snoMission& operator=(const snoMission&) = delete;

    // Reads folder + name + ".ini": briefing, objectives, the mission panel
    // and the interface flags always; the park's set-up only when asked. A
    // missing document gives every key its default.
    void Load(const char* folder, const char* name, bool setUpPark);
    // Neutral interface, the mission panel opened when there are objectives,
    // result running, check flags cleared.
    void Begin();
    // The periodic check (at most every 5 game seconds while running).
    void Check(float gameSeconds);
    // Ready for the next mission: texts emptied, objectives reset, panel
    // cleared, result idle.
    void Clear();
    void ForceWin() { m_ForcedWin = 1; }
    // Replaces the dinosaur store's offer by the [DINOSTORE] lines of folder
    // + name + ".ini" and makes its stock unlimited.
    void ReloadStore(const char* folder, const char* name);

    // Close callbacks of the outcome panel (data is the mission).
    static void OnSuccessClosed(void* data);
    static void OnFailureClosed(void* data);

    std::int32_t GetResult() const { return m_Result; }
    std::int32_t GetDifficulty() const { return m_Difficulty; }
    std::uint32_t GetObjectiveCount() const { return m_ObjectiveCount; }
    const snoObjective& GetObjective(int slot) const { return m_Objectives[slot]; }
    const snoObjective& GetBankruptObjective() const { return m_Bankrupt; }
    const krString& GetTitle() const { return m_Title; }
    const krString& GetDescription() const { return m_Description; }
    const krString& GetHint() const { return m_Hint; }
    bool IsNewlyMet() const { return m_NewlyMet != 0; }
    bool IsAllMet() const { return m_AllMet != 0; }
    bool HasFailed() const { return m_Failed != 0; }
    bool IsForcedWin() const { return m_ForcedWin != 0; }

private:
    void SetUpPark(krINI& ini);
    // SetUpPark's parts, in its order.
    void ReadBudget(krINI& ini, const char* suffix, spFinance& finance);
    void ReadVisitorProfiles(krINI& ini, const char* suffix, spSimuManager* simu, pwdDesignDataBase* design);
    void ReadAvailableDesigns(krINI& ini, pwdWorldManager* world, pwdDesignDataBase* design);
    void ReadStoreLines(krINI& ini);
    void ReadFridgeEggs(krINI& ini, spLaboratory* laboratory);
    void ShowOutcome(const char* sound, const char* textKey, void (*closed)(void*));

    krString m_Title;
    krString m_Description;
    krString m_Hint;
    float m_CheckTimer = 0.0f;
    std::uint32_t m_ObjectiveCount = 0;
    std::uint8_t m_NewlyMet = 0;
    std::uint8_t m_AllMet = 0;
    std::uint8_t m_Failed = 0;
    std::uint8_t m_ForcedWin = 0;
    snoObjective m_Objectives[kObjectiveSlots];
    // The mission panel's row of each slot (-1 for a slot without a row).
    std::int32_t m_PanelRow[kObjectiveSlots] = {-1, -1, -1, -1, -1};
    std::int32_t m_Result = kIdle;
    std::int32_t m_Difficulty = 0;
    snoObjective m_Bankrupt;
    snoParkPort* m_pPark = nullptr;
};
