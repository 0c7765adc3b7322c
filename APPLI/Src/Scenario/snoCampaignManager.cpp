// The campaign manager: mission and free-game start, the mission task and
// the save block.
#include "APPLI/Src/Scenario/snoCampaignManager.h"

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/snoCampaign.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdStreamIO.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/Scenario/snoMission.h"
#include "APPLI/Src/Scenario/snoParkPort.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

namespace {

// Where the free game's mission is read when the campaign database has no
// scenario folder.
constexpr const char* kDefaultScenarioFolder = "Data/Design/Scenario/";

} // namespace

snoCampaignManager::snoCampaignManager(snoParkPort* park, snoCampaignDataBase* campaigns, gdtGameData* gameData)
    : m_pPark(park), m_pCampaigns(campaigns), m_pGameData(gameData)
{
}

snoCampaignManager::~snoCampaignManager() { DropMission(); }

// The handler is a plain function pointer and the context is handed back to it unchanged, so
// whatever the context points to must live as long as the handler is set. A null handler switches
// the call off.
void snoCampaignManager::SetMissionFailedHandler(Handler handler, void* context)
{
    m_pOnMissionFailed = handler;
    m_pFailureContext = context;
}

void snoCampaignManager::SetAutoSaveHandler(Handler handler, void* context)
{
    m_pOnAutoSave = handler;
    m_pAutoSaveContext = context;
}

void snoCampaignManager::SelectCampaign(std::int32_t index)
{
    snoCampaign* campaign = m_pCampaigns ? m_pCampaigns->GetCampaign(index) : nullptr;
    // A wrong index also gives up the campaign chosen before, so a later Start takes the free-game
    // branch.
    if (!campaign) {
        krREPORT(krERR_WARNING, "Campaign manager: there is no campaign %d", index);
        ClearCampaign();
        return;
    }
    // Index and pointer must change together: Save writes the index, while Start and Update test
    // the pointer to tell a campaign from a free game.
    m_CampaignIndex = index;
    m_pCampaign = campaign;
    if (m_pPark)
        m_pPark->ShowObjectiveLights(true);
}

void snoCampaignManager::ClearCampaign()
{
    m_CampaignIndex = -1;
    m_pCampaign = nullptr;
}

void snoCampaignManager::Start()
{
    spSimuManager* simu = m_pPark ? m_pPark->GetSimuManager() : nullptr;
    spDinosaurStore* store = simu ? simu->GetStore() : nullptr;
    if (m_pCampaign) {
        // Mission set-up later adds its own budget to this balance, so Start has to come before
        // StartMission; the other way round this Init would wipe the mission's money out.
        if (simu && simu->GetPark())
            simu->GetPark()->GetFinance().Init(m_pCampaign->GetBudget(), m_pCampaign->GetSellBackFactor());
        if (store)
            store->SetUnlimitedStock(false);
        return;
    }
    pwdWorldManager* world = m_pPark ? m_pPark->GetWorldManager() : nullptr;
    if (world && world->GetDesignDataBase())
        world->GetDesignDataBase()->SetAllAvailable(1);
    if (store)
        store->SetUnlimitedStock(true);
    if (m_pPark)
        m_pPark->ShowObjectiveLights(false);
}

// Replaces the mission object only. The caller still has to set m_MissionIndex and load a document
// into it.
void snoCampaignManager::NewMission(std::int32_t difficulty)
{
    if (m_pMission)
        krDELETE(m_pMission);
    m_pMission = krNEW(krMEM_SLOT_DEFAULT, snoMission, m_pPark, difficulty);
}

const char* snoCampaignManager::ScenarioFolder() const
{
    if (m_pCampaigns && !m_pCampaigns->GetScenarioFolder().IsEmpty())
        return m_pCampaigns->GetScenarioFolder().GetText();
    return kDefaultScenarioFolder;
}

bool snoCampaignManager::LoadCampaignMission(bool setUpPark)
{
    if (!m_pMission || !m_pCampaign || m_MissionIndex < 0 || m_MissionIndex >= m_pCampaign->GetMissionCount()) {
        krREPORT(krERR_WARNING, "Campaign manager: campaign %d has no mission %d", m_CampaignIndex, m_MissionIndex);
        return false;
    }
    // With setUpPark false the mission reads its texts, objectives and interface switches but
    // leaves money, designs, store and fridge alone.
    m_pMission->Load(m_pCampaign->GetFolder().GetText(), m_pCampaign->GetMissionList()[m_MissionIndex].GetText(),
                     setUpPark);
    // True means that the list has the entry. A document that cannot be read is reported by the
    // mission itself and still counts as loaded.
    return true;
}

void snoCampaignManager::StartMission(std::int32_t previousMission, bool setUpPark)
{
    // Campaign missions use difficulty 0, which reads the keys without a suffix.
    NewMission(0);
    // Passing -1 starts the first mission: -1 + 1 = 0.
    m_MissionIndex = previousMission + 1;
    // A mission the campaign does not have (an empty list, a wrong index)
    // plays nothing rather than reading past the list.
    if (!LoadCampaignMission(setUpPark))
        DropMission();
}

void snoCampaignManager::StartFreeGame(bool setUpPark)
{
    NewMission(m_pGameData ? m_pGameData->GetProgress().m_Difficulty : 0);
    m_MissionIndex = -1;
    m_pMission->Load(ScenarioFolder(), kFreeGameMission, setUpPark);
}

// Loading a mission does not make it run: Update does nothing until the state is kRunning, which
// is set here. The save is taken before Begin, so it is made before the mission panel opens.
void snoCampaignManager::BeginMission(bool autoSave)
{
    m_State = kRunning;
    if (autoSave && m_pOnAutoSave)
        m_pOnAutoSave(m_pAutoSaveContext);
    if (m_pMission)
        m_pMission->Begin();
}

void snoCampaignManager::Update(float gameSeconds)
{
    if (!m_pMission || m_State != kRunning)
        return;
    m_pMission->Check(gameSeconds);
    const std::int32_t result = m_pMission->GetResult();
    if (result == snoMission::kSucceeded) {
        // Clear puts the mission's result back to idle; otherwise the same success would be
        // handled again at the next update.
        m_pMission->Clear();
        if (!m_pCampaign) {
            // A won free game goes on without objectives.
            return;
        }
        // In a campaign of three missions, winning mission 2 gives 3, which is past the list, and
        // the ending follows. Winning mission 1 gives 2, and the same mission object is loaded
        // again with that entry.
        ++m_MissionIndex;
        if (m_MissionIndex < m_pCampaign->GetMissionCount()) {
            LoadCampaignMission(true);
            // The automatic save is the start of the next mission.
            if (m_pOnAutoSave)
                m_pOnAutoSave(m_pAutoSaveContext);
            // Begin comes last, as in BeginMission; the state is still kRunning, so checks go on
            // with the next update.
            m_pMission->Begin();
            return;
        }
        if (m_pPark) {
            m_pPark->ResetToNeutral();
            m_pPark->ShowCampaignEndPanel(koOverlayWidgetInternalCtrl::GetText(m_pCampaign->GetEndingText().GetText()),
                                          OnCampaignEndClosed, this);
        }
        // Leaving kRunning stops the updates. The mission object and the index past the list stay
        // until DropMission or a new start.
        m_State = kCampaignFinished;
    } else if (result == snoMission::kFailed) {
        // The state is set before the handler runs, so a handler that resets or reloads this
        // manager does not get its new state overwritten.
        m_State = kMissionFailed;
        if (m_pOnMissionFailed)
            m_pOnMissionFailed(m_pFailureContext);
    }
}

void snoCampaignManager::DropMission()
{
    if (m_pMission) {
        krDELETE(m_pMission);
        m_pMission = nullptr;
    }
    m_MissionIndex = -1;
}

void snoCampaignManager::Reset()
{
    DropMission();
    ClearCampaign();
    m_State = kIdle;
}

bool snoCampaignManager::Save(krStream& stream) const
{
    bool ok = pwdWriteInt32(stream, m_CampaignIndex);
    // The second write is tried even when the first failed, and either failure makes the result
    // false. Only the indexes are saved, not the progress of the objectives. The order must match
    // Load.
    ok = pwdWriteInt32(stream, m_MissionIndex) && ok;
    return ok;
}

bool snoCampaignManager::Load(krStream& stream, std::int32_t version)
{
    // An older save has no block here, so nothing may be read from the stream; the manager stays
    // as it was.
    if (version < kSaveVersion)
        return true;
    std::int32_t campaignIndex = -1, missionIndex = -1;
    if (!pwdReadInt32(stream, campaignIndex) || !pwdReadInt32(stream, missionIndex)) {
        krREPORT(krERR_WARNING, "Campaign manager: the save ends inside the campaign block");
        return false;
    }
    if (campaignIndex != -1) {
        snoCampaign* campaign = m_pCampaigns ? m_pCampaigns->GetCampaign(campaignIndex) : nullptr;
        // Both indexes are checked before anything is changed, so a bad pair falls through to the
        // free game with no half-chosen campaign.
        if (campaign && missionIndex >= 0 && missionIndex < campaign->GetMissionCount()) {
            SelectCampaign(campaignIndex);
            NewMission(0);
            m_MissionIndex = missionIndex;
            // The park is not set up again, or the mission's budget would be added a second time
            // to the balance.
            LoadCampaignMission(false);
            return true;
        }
        krREPORT(krERR_WARNING,
                 "Campaign manager: the save names campaign %d mission %d, which do not exist; "
                 "it is played as a free game",
                 campaignIndex, missionIndex);
    }
    // The campaign has to go first: Update takes a non-null campaign as the sign that a next
    // mission follows a win.
    ClearCampaign();
    StartFreeGame(false);
    return true;
}

void snoCampaignManager::WinMission()
{
    // A free game is left out, so the cheat works only while a campaign is chosen.
    if (m_pCampaign && m_pMission)
        m_pMission->ForceWin();
}

void snoCampaignManager::ReloadStore()
{
    if (m_pMission)
        m_pMission->ReloadStore(kScenarioFolder, kMarketMission);
}

void snoCampaignManager::OnCampaignEndClosed(void* data)
{
    // The panel hands back the pointer given to it in Update, so the manager must outlive the open
    // panel. Ending the campaign is only requested here; the park carries it out.
    auto* manager = static_cast<snoCampaignManager*>(data);
    if (manager && manager->m_pPark)
        manager->m_pPark->RequestCampaignEnd();
}
