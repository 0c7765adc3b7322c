// The application's park mode: making and destroying the park application
// with its interface, starting a free game or a campaign, and the park's
// requests to the main loop (back to the menu, campaign end, loads).
#include <cerrno>
#include <cstdio>

#include "APPLI/Src/GameData/ErrorList.h"
#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/snoCampaign.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/Scenario/snoCampaignManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taMessageText.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "core/krMemoryStream.h"

bool taMainApplication::CreateParkApplication()
{
    m_pParkApplication = krNEW(krMEM_SLOT_DEFAULT, papParkApplication, taDataPaths::kDataFolder, m_pCampaignDataBase,
                               m_pGameData, m_pErrorList, m_pSettings);
    if (!m_pParkApplication)
        return false;
    sdpAudioPark* audio = m_pParkApplication->GetParkAudio();
    audio->SetScheduler(m_pScheduler);
    audio->SetSoftwareMixing(!m_pSettings->m_bHardwareSound);
    audio->SetMusicVolume(m_pSettings->m_MusicVolume);
    audio->SetFXVolume(m_pSettings->m_FXVolume);
    pvwParkInterface* parkInterface = m_pInterfaceController->CreateParkInterface();
    if (!parkInterface)
        return false;
    m_pParkApplication->SetParkInterface(parkInterface);
    return true;
}

void taMainApplication::DestroyParkApplication()
{
    if (m_pParkApplication && m_pSettings && m_pParkApplication->GetParkAudio()->IsEnabled()) {
        const sdpAudioPark* audio = m_pParkApplication->GetParkAudio();
        m_pSettings->m_bHardwareSound = !audio->GetSoftwareMixing();
        m_pSettings->m_MusicVolume = audio->GetMusicVolume();
        m_pSettings->m_FXVolume = audio->GetFXVolume();
    }
    if (m_pScheduler && m_pSettings)
        m_pSettings->m_GameSpeed = m_pScheduler->GetGameClock()->GetSpeed();
    // The park's tasks point into the park: none may run once it is gone.
    if (m_pScheduler)
        m_pScheduler->Clear();
    if (m_pInterfaceController)
        m_pInterfaceController->DestroyParkInterface();
    krDELETE(m_pParkApplication);
    m_pParkApplication = nullptr;
    // What the park and its screen released goes now, not in a later frame.
    pvwFreeReleasedGraphics();
}

void taMainApplication::EndPark()
{
    if (!m_pParkApplication)
        return;
    m_pParkApplication->DropCampaignMission();
    m_pParkApplication->Shutdown();
    DestroyParkApplication();
    // The restart point was this park's: the next park keeps its own. So
    // were a load or a restart it asked for and never reached (a lost
    // mission and the way back to the menu in the same frame): the next
    // park must not act on them.
    m_RestartPoint.clear();
    m_bLoadRequested = false;
    m_bReloadAutoSaveRequested = false;
    m_bShowSaveProblem = false;
}

void taMainApplication::InstallParkHandlers()
{
    if (pvwParkInterface* parkInterface = m_pParkApplication->GetParkInterface()) {
        parkInterface->SetLoadHandler(&OnLoadSlot, this);
        parkInterface->SetSaveHandler(&OnSaveSlot, this);
    }
    snoCampaignManager* campaigns = m_pParkApplication->GetCampaignManager();
    campaigns->SetMissionFailedHandler(&OnMissionFailed, this);
    campaigns->SetAutoSaveHandler(&OnAutoSave, this);
}

bool taMainApplication::StartPark()
{
    m_bStartRefused = false;
    if (!m_pParkApplication)
        return false;
    m_pScheduler->Clear();
    m_pParkApplication->RegisterTasks(m_pScheduler);
    pvwParkInterface* parkInterface = m_pParkApplication->GetParkInterface();
    parkInterface->SetScheduler(m_pScheduler);

    gdtPlayerProgress& progress = m_pGameData->GetProgress();
    if (progress.m_Mode == gdtMODE_FREE_GAME) {
        const gdtIsland* island = m_pGameData->GetIslands().GetIsland(progress.m_IslandIndex);
        const krString name = island ? island->m_Name : krString();
        if (IslandRefused(name)) {
            m_bStartRefused = true;
            return false;
        }
        if (!m_pParkApplication->Init(*m_pSettings))
            return false;
        m_pParkApplication->LoadIsland(name, true);
        InstallParkHandlers();
        m_pParkApplication->StartFreeGame();
        m_pParkApplication->BeginPlay(true);
    } else if (progress.m_Mode == gdtMODE_CAMPAIGN) {
        const snoCampaign* campaign = m_pCampaignDataBase->GetCampaign(progress.m_CampaignIndex);
        const krString name = campaign ? campaign->GetIsland() : krString();
        if (IslandRefused(name)) {
            m_bStartRefused = true;
            return false;
        }
        if (!m_pParkApplication->Init(*m_pSettings))
            return false;
        m_pParkApplication->LoadIsland(name, false);
        InstallParkHandlers();
        m_pParkApplication->StartMission(progress.m_CampaignIndex, -1);
        LoadCampaignWorld(progress.m_CampaignIndex);
        m_pParkApplication->BeginPlay(true);
    } else {
        return true;
    }
    m_pScheduler->ResetClock();
    m_pScheduler->GetGameClock()->Resume();
    // The briefing opens on the running game and holds it until closed.
    if (progress.m_Mode == gdtMODE_CAMPAIGN)
        parkInterface->GetInfoPanelController().ShowPanel(ivwPANEL_MISSION);
    m_pParkApplication->GetParkAudio()->PlayMusic();
    return true;
}

void taMainApplication::LoadCampaignWorld(std::int32_t campaignIndex)
{
    const snoCampaign* campaign = m_pCampaignDataBase->GetCampaign(campaignIndex);
    if (!campaign || campaign->GetWorldFile().IsEmpty())
        return;
    krString path(campaign->GetFolder());
    path.Append(campaign->GetWorldFile());
    krMemoryStream world;
    if (!world.ReadFile(path, kMaxSaveBytes))
        return;
    std::int32_t version = 0;
    if (!ReadWorldHeader(world, version, *m_pGameData))
        return;
    // The bare island as the mission has just set it up (money, visitor
    // profiles, the store's offer, the laboratory) is kept in memory first:
    // a damaged world file brings it back as it was, rather than half a park
    // or a park without the mission's profiles and store.
    krMemoryStream snapshot;
    const bool kept = m_pParkApplication->Save(snapshot, false);
    if (!m_pParkApplication->Load(world, version, true)) {
        krREPORT(krERR_WARNING, "the campaign park %s is damaged; the mission starts on the bare island",
                 path.GetText());
        m_pParkApplication->ResetForLoad();
        snapshot.Rewind();
        if (kept)
            m_pParkApplication->Load(snapshot, kSaveVersion, false);
    }
}

void taMainApplication::HandleParkRequests()
{
    if (m_bShowSaveProblem) {
        m_bShowSaveProblem = false;
        ShowSaveProblem();
    }
    vwmParkRequests& requests = m_pInterfaceController->GetParkRequests();
    if (requests.m_bBackToMenu) {
        requests.m_bBackToMenu = 0;
        EndPark();
        if (ReturnToMenu(taPAGE_MAIN_MENU) && m_pMenuAudio)
            m_pMenuAudio->PlayMusic();
        return;
    }
    if (requests.m_bCampaignEnd) {
        requests.m_bCampaignEnd = 0;
        EndPark();
        if (!OpenMenuAudio()) {
            ReturnToMenu(taPAGE_CAMPAIGN_SELECT);
            return;
        }
        const std::int32_t campaign = m_pGameData->GetProgress().m_CampaignIndex;
        // The next campaign opens for this run whatever the disk says; a
        // progress that could not be written is told on the campaign page.
        krStringW problem;
        if (campaign >= 0 && campaign + 1 >= m_pCampaignDataBase->GetProgress()) {
            m_pCampaignDataBase->SetProgress(campaign + 2);
            if (!m_pCampaignDataBase->SaveProgress(taDataPaths::kSaveFolder)) {
                const int error = errno;
                const krString& language = m_pSettings->m_Language;
                krString path(taDataPaths::kSaveFolder);
                path.AppendText(snoCampaignDataBase::kProgressFileName);
                problem = taMessageText(language, "&MESSAGE_PROGRESS_NOT_WRITTEN", NarrowToWide(path),
                                        taProgressNotWrittenCause(language, *m_pCampaignDataBase,
                                                                  krString(taDataPaths::kSaveFolder), error));
            }
        }
        if (!OpenMenu(taPAGE_CAMPAIGN_SELECT)) {
            m_pErrorList->Add(ErrorListEntry("MENU", "The menu cannot be built.", false));
            OnExit();
            StopLoop(0);
            return;
        }
        const snoCampaign* record = m_pCampaignDataBase->GetCampaign(campaign);
        if (record && !record->GetEndingVideo().IsEmpty()) {
            krString video(taDataPaths::kVideoFolder);
            video.Append(record->GetEndingVideo());
            m_pInterfaceController->GetMenuInterface()->PlayVideo(video.GetText());
        }
        if (!problem.IsEmpty())
            m_pInterfaceController->GetMenuInterface()->ShowMessage(problem);
        return;
    }
    if (m_bLoadRequested || m_bReloadAutoSaveRequested) {
        const bool automatic = m_bReloadAutoSaveRequested;
        m_bLoadRequested = false;
        m_bReloadAutoSaveRequested = false;
        bool samePark = true;
        if (ReloadInPark(automatic, samePark)) {
            if (!samePark) {
                EndPark();
                m_pInterfaceController->GetMenuRequests().m_StartKind = vwmSTART_SAVED_GAME;
                ReturnToMenu(taPAGE_LOADING);
            }
        } else {
            ShowSaveProblem();
        }
    }
}
