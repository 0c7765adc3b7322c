// Save games: the header (version, reserved word, display name, player
// progress) and then the park's sections, written whole to memory and then
// to the file through a temporary file renamed over it, so that an
// interrupted save never destroys the previous one; read whole into memory
// and checked before the running park is touched, so that a damaged save is
// refused and the park goes on.
#include <cerrno>
#include <cstring>

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/snoCampaign.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/ParkAppli/papIslandFile.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdSaveHeader.h"
#include "APPLI/Src/ParkWorld/pwdStreamIO.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taMessageText.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/fs/PortPath.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krMemoryStream.h"

static_assert(taMainApplication::kSaveVersion == spSAVE_VERSION, "a save holds the simulation's form");

namespace {

krString SavePath(bool automatic, const krString& saveName)
{
    if (automatic)
        return krString(taDataPaths::kAutoSave);
    krString path(taDataPaths::kSaveFolder);
    path.Append(saveName);
    return path;
}

krString CompanionPath(const krString& saveName)
{
    krString path(taDataPaths::kAutoSaveFolder);
    path.Append(saveName);
    return path;
}

krStringW Wide(const krString& text) { return NarrowToWide(text); }

// Reads a save whole; false with the player's words for why not. Only a
// regular file is opened (a FIFO would hold the game forever).
bool ReadSaveFile(krMemoryStream& save, const krString& path, std::size_t maxBytes, const krString& language,
                  krStringW& problem)
{
    port::fs::FileInfo info;
    if (!port::fs::Stat(path.GetText(), &info)) {
        const int error = errno;
        problem = taMessageText(language, "&MESSAGE_SAVE_NOT_READ", Wide(path), taFileErrorText(language, error));
    } else if (!port::fs::IsRegularFile(path.GetText())) {
        problem = taMessageText(language, "&MESSAGE_SAVE_NOT_FILE", Wide(path));
    } else if (info.size > static_cast<std::int64_t>(maxBytes)) {
        problem = taMessageText(language, "&MESSAGE_SAVE_TOO_LARGE", Wide(path));
    } else if (!save.ReadFile(path, maxBytes)) {
        const int error = errno ? errno : EIO;
        problem = taMessageText(language, "&MESSAGE_SAVE_NOT_READ", Wide(path), taFileErrorText(language, error));
    } else {
        return true;
    }
    krREPORT(krERR_WARNING, "%s", WideToNarrow(problem).GetText());
    return false;
}

// The player's words for a save whose header or sections were refused.
krStringW RefusedSaveText(const krString& path, pwdSaveHeaderResult result, const krString& language)
{
    return taMessageText(language, result == pwdSAVE_HEADER_NEWER ? "&MESSAGE_SAVE_NEWER" : "&MESSAGE_SAVE_DAMAGED",
                         Wide(path));
}

void MakeSaveFolders()
{
    for (const char* folder : {"save", "save/auto"})
        if (!port::fs::IsDirectory(folder))
            port::fs::MakeDirectory(folder);
}

// Whether the progress names a park this program has: an island of the list
// in a free game, a campaign of the database in a campaign.
bool NamesKnownPark(const gdtPlayerProgress& progress, gdtGameData& gameData, const snoCampaignDataBase& campaigns)
{
    if (progress.m_Mode == gdtMODE_FREE_GAME)
        return gameData.GetIslands().GetIsland(progress.m_IslandIndex) != nullptr;
    if (progress.m_Mode == gdtMODE_CAMPAIGN)
        return campaigns.GetCampaign(progress.m_CampaignIndex) != nullptr;
    return false;
}

// The fields of the progress a save header replaces.
struct ProgressFields {
    std::int32_t m_IslandIndex, m_CampaignIndex, m_Mode, m_Difficulty;
    krStringW m_DisplayName;

    explicit ProgressFields(const gdtPlayerProgress& progress)
        : m_IslandIndex(progress.m_IslandIndex), m_CampaignIndex(progress.m_CampaignIndex), m_Mode(progress.m_Mode),
          m_Difficulty(progress.m_Difficulty)
    {
        m_DisplayName.AssignString(progress.m_DisplayName);
    }
    void Restore(gdtPlayerProgress& progress) const
    {
        progress.m_IslandIndex = m_IslandIndex;
        progress.m_CampaignIndex = m_CampaignIndex;
        progress.m_Mode = m_Mode;
        progress.m_Difficulty = m_Difficulty;
        progress.m_DisplayName.AssignString(m_DisplayName);
    }
    bool SamePark(const gdtPlayerProgress& progress) const
    {
        return progress.m_IslandIndex == m_IslandIndex && progress.m_CampaignIndex == m_CampaignIndex &&
               progress.m_Mode == m_Mode;
    }
};

} // namespace

bool taMainApplication::ReadSaveHeader(krStream& stream, std::int32_t& version, krStringW& displayName,
                                       gdtGameData& gameData, pwdSaveHeaderResult* result)
{
    pwdSaveHeader header;
    const pwdSaveHeaderResult read = header.Read(stream, kSaveVersion);
    if (result)
        *result = read;
    if (read != pwdSAVE_HEADER_READ)
        return false;
    gdtPlayerProgress& progress = gameData.GetProgress();
    if (header.m_Version >= pwdSaveHeader::kVersionProgress) {
        const ProgressFields before(progress);
        if (!progress.Load(stream, header.m_Version)) {
            if (result)
                *result = pwdSAVE_HEADER_DAMAGED;
            return false;
        }
        if (progress.m_Mode != gdtMODE_FREE_GAME && progress.m_Mode != gdtMODE_CAMPAIGN) {
            krREPORT(krERR_WARNING, "save game of an unknown mode %d", static_cast<int>(progress.m_Mode));
            before.Restore(progress);
            if (result)
                *result = pwdSAVE_HEADER_DAMAGED;
            return false;
        }
    }
    if (header.m_bNamed)
        progress.m_DisplayName.AssignString(header.m_DisplayName);
    displayName.AssignString(progress.m_DisplayName);
    version = header.m_Version;
    return true;
}

bool taMainApplication::ReadWorldHeader(krStream& stream, std::int32_t& version, gdtGameData& gameData)
{
    std::int32_t read = 0;
    if (!pwdReadInt32(stream, read) || read < 1 || read > kSaveVersion) {
        krREPORT(krERR_WARNING, "not a park file of this program (version %d)", static_cast<int>(read));
        return false;
    }
    // A park file's head: the reserved word from the progress's version on
    // (it holds no name then), the name alone before.
    if (read >= pwdSaveHeader::kVersionProgress) {
        std::int32_t reserved = 0;
        if (!pwdReadInt32(stream, reserved))
            return false;
    } else if (read >= pwdSaveHeader::kVersionDisplayName) {
        krStringW name;
        bool named = false;
        if (!pwdSaveHeader::ReadDisplayName(stream, name, named))
            return false;
        if (named)
            gameData.GetProgress().m_DisplayName.AssignString(name);
    }
    version = read;
    return true;
}

bool taMainApplication::WriteSaveHeader(krStream& stream) const
{
    const gdtPlayerProgress& progress = m_pGameData->GetProgress();
    return pwdSaveHeader::Write(stream, kSaveVersion, progress.m_DisplayName) && progress.Save(stream);
}

bool taMainApplication::SaveGame(bool automatic)
{
    if (!m_pParkApplication || !m_pGameData)
        return false;
    const gdtPlayerProgress& progress = m_pGameData->GetProgress();
    if (!automatic && progress.m_SaveName.IsEmpty())
        return false;
    const krString& language = m_pSettings->m_Language;
    const krString path = SavePath(automatic, progress.m_SaveName);
    krMemoryStream save;
    if (!WriteSaveHeader(save) || !m_pParkApplication->Save(save, false)) {
        krREPORT(krERR_WARNING, "the park could not be written to %s", path.GetText());
        m_SaveProblem = taMessageText(language, "&MESSAGE_PARK_NOT_WRITTEN", Wide(path));
        return false;
    }
    // The automatic save is the park's restart point: kept in memory before
    // the disk is asked, so that a lost mission starts again from it even
    // when the file could not be written.
    if (automatic)
        m_RestartPoint = save.GetBytes();
    MakeSaveFolders();
    if (!save.WriteFile(path)) {
        const int error = errno;
        m_SaveProblem =
            taMessageText(language, "&MESSAGE_SAVE_NOT_WRITTEN", Wide(path), taFileErrorText(language, error));
        krREPORT(krERR_WARNING, "could not write %s: %s", path.GetText(), std::strerror(error));
        return false;
    }
    // The named save's restart point, kept beside it: the one this park
    // holds, not whatever the automatic save's file holds (another park's,
    // when writing it failed). The save itself is written; a copy that
    // failed is told all the same, as a failed mission would go back to an
    // older point.
    if (!automatic && !WriteCompanion(progress.m_SaveName)) {
        const int error = errno;
        const krString companion = CompanionPath(progress.m_SaveName);
        m_SaveProblem =
            taMessageText(language, "&MESSAGE_COPY_NOT_WRITTEN", Wide(companion), taFileErrorText(language, error));
        return false;
    }
    return true;
}

bool taMainApplication::WriteCompanion(const krString& saveName) const
{
    const krString companion = CompanionPath(saveName);
    if (!m_RestartPoint.empty())
        return krMemoryStream(m_RestartPoint).WriteFile(companion);
    // No restart point to keep: a companion left by an earlier save of the
    // same name belongs to that save, and a load of this one would take its
    // mission start for this save's. It goes, once this save is written; only
    // a regular file, and never the automatic save itself (a save named as
    // it), is removed.
    if (companion.IsEqualNoCase(taDataPaths::kAutoSave) || !port::fs::IsRegularFile(companion.GetText()))
        return true;
    return port::fs::Delete(companion.GetText());
}

void taMainApplication::CopyRestartPointOf(const krString& saveName)
{
    // The loaded save's restart point becomes the automatic save, as a save
    // of the mission's start would. A save without one has nothing to copy.
    const krString companion = CompanionPath(saveName);
    if (companion.IsEqualNoCase(taDataPaths::kAutoSave) || !port::fs::IsRegularFile(companion.GetText()))
        return;
    if (port::fs::Copy(companion.GetText(), taDataPaths::kAutoSave, false))
        return;
    // The park is loaded and runs; the player learns once the frame's tasks
    // have run (the park's start closes the boxes open before it).
    const int error = errno;
    const krString& language = m_pSettings->m_Language;
    krREPORT(krERR_WARNING, "could not copy %s to %s: %s", companion.GetText(), taDataPaths::kAutoSave,
             std::strerror(error));
    m_SaveProblem = taMessageText(language, "&MESSAGE_RESTART_POINT_NOT_COPIED", Wide(krString(taDataPaths::kAutoSave)),
                                  taFileErrorText(language, error));
    m_bShowSaveProblem = true;
}

void taMainApplication::KeepRestartPointOf(const krString& saveName)
{
    m_RestartPoint.clear();
    // Only a regular file is read, as for a save.
    const krString path = CompanionPath(saveName);
    krMemoryStream companion;
    if (!port::fs::IsRegularFile(path.GetText()) || !companion.ReadFile(path, kMaxSaveBytes))
        return;
    // Only the restart point of the park now running: a companion of
    // another park (a slot reused) would bring that park back.
    gdtPlayerProgress& progress = m_pGameData->GetProgress();
    const ProgressFields before(progress);
    std::int32_t version = 0;
    krStringW displayName;
    const bool read = ReadSaveHeader(companion, version, displayName, *m_pGameData);
    const bool samePark = read && before.SamePark(progress);
    before.Restore(progress);
    if (samePark)
        m_RestartPoint = companion.GetBytes();
}

bool taMainApplication::LoadIntoPark(krMemoryStream& save, std::int32_t version, const krString& path)
{
    // The running park is kept in memory first, so that a save whose
    // sections are refused half-way brings it back as it was.
    krMemoryStream snapshot;
    const bool kept = m_pParkApplication->Save(snapshot, false);
    m_pParkApplication->ResetForLoad();
    if (m_pParkApplication->Load(save, version, false))
        return true;
    krREPORT(krERR_WARNING, "the save %s is damaged and was not loaded", path.GetText());
    m_pParkApplication->ResetForLoad();
    snapshot.Rewind();
    if (kept)
        m_pParkApplication->Load(snapshot, kSaveVersion, false);
    return false;
}

void taMainApplication::ResumeAfterLoad()
{
    m_pParkApplication->BeginPlay(false);
    m_pScheduler->ResetClock();
    m_pScheduler->GetGameClock()->Resume();
    if (m_pGameData->GetProgress().m_Mode == gdtMODE_CAMPAIGN)
        if (pvwParkInterface* parkInterface = m_pParkApplication->GetParkInterface())
            parkInterface->GetInfoPanelController().ShowPanel(ivwPANEL_MISSION);
}

bool taMainApplication::ReloadInPark(bool automatic, bool& samePark)
{
    samePark = true;
    if (!m_pParkApplication)
        return false;
    gdtPlayerProgress& progress = m_pGameData->GetProgress();
    const krString& language = m_pSettings->m_Language;
    const krString path = SavePath(automatic, progress.m_SaveName);
    // A lost mission starts again from the restart point this park kept at
    // the mission's start, never from the automatic save's file: that one
    // may be another park's when writing it failed.
    krMemoryStream save(automatic ? m_RestartPoint : krMemoryStream::Bytes());
    if (automatic && m_RestartPoint.empty()) {
        krREPORT(krERR_WARNING, "the mission has no restart point of its own; the park goes on");
        m_SaveProblem = taMessageText(language, "&MESSAGE_NO_RESTART_POINT");
        return false;
    }
    if (!automatic && !ReadSaveFile(save, path, kMaxSaveBytes, language, m_SaveProblem))
        return false;
    const ProgressFields before(progress);
    std::int32_t version = 0;
    krStringW displayName;
    pwdSaveHeaderResult header = pwdSAVE_HEADER_DAMAGED;
    if (!ReadSaveHeader(save, version, displayName, *m_pGameData, &header) ||
        !NamesKnownPark(progress, *m_pGameData, *m_pCampaignDataBase) || (automatic && !before.SamePark(progress))) {
        krREPORT(krERR_WARNING, "the save %s was not loaded", path.GetText());
        m_SaveProblem =
            automatic
                ? taMessageText(language, "&MESSAGE_NO_RESTART_POINT")
                : RefusedSaveText(path, header == pwdSAVE_HEADER_READ ? pwdSAVE_HEADER_DAMAGED : header, language);
        before.Restore(progress);
        return false;
    }
    samePark = before.SamePark(progress);
    if (!samePark)
        return true;
    const bool loaded = LoadIntoPark(save, version, path);
    if (!loaded) {
        before.Restore(progress);
        m_SaveProblem = RefusedSaveText(path, pwdSAVE_HEADER_DAMAGED, language);
    } else if (!automatic) {
        CopyRestartPointOf(progress.m_SaveName);
        KeepRestartPointOf(progress.m_SaveName);
    }
    ResumeAfterLoad();
    return loaded;
}

bool taMainApplication::LoadGame()
{
    m_bStartRefused = false;
    gdtPlayerProgress& progress = m_pGameData->GetProgress();
    const krString path = SavePath(false, progress.m_SaveName);
    bool result = false;
    krMemoryStream save;
    std::int32_t version = 0;
    krStringW displayName;
    const ProgressFields before(progress);
    pwdSaveHeaderResult header = pwdSAVE_HEADER_DAMAGED;
    if (!ReadSaveFile(save, path, kMaxSaveBytes, m_pSettings->m_Language, m_SaveProblem)) {
        m_bStartRefused = true;
    } else if (!ReadSaveHeader(save, version, displayName, *m_pGameData, &header) ||
               !NamesKnownPark(progress, *m_pGameData, *m_pCampaignDataBase)) {
        krREPORT(krERR_WARNING, "the save %s was not loaded", path.GetText());
        m_SaveProblem = RefusedSaveText(path, header == pwdSAVE_HEADER_READ ? pwdSAVE_HEADER_DAMAGED : header,
                                        m_pSettings->m_Language);
        before.Restore(progress);
        m_bStartRefused = true;
    } else {
        m_pScheduler->Clear();
        m_pParkApplication->RegisterTasks(m_pScheduler);
        m_pParkApplication->GetParkInterface()->SetScheduler(m_pScheduler);
        krString island;
        if (progress.m_Mode == gdtMODE_FREE_GAME)
            island.AssignString(m_pGameData->GetIslands().GetIsland(progress.m_IslandIndex)->m_Name);
        else
            island.AssignString(m_pCampaignDataBase->GetCampaign(progress.m_CampaignIndex)->GetIsland());
        if (IslandRefused(island)) {
            before.Restore(progress);
            m_bStartRefused = true;
        } else if (m_pParkApplication->Init(*m_pSettings)) {
            m_pParkApplication->LoadIsland(island, false);
            InstallParkHandlers();
            if (m_pParkApplication->Load(save, version, false)) {
                CopyRestartPointOf(progress.m_SaveName);
                KeepRestartPointOf(progress.m_SaveName);
                ResumeAfterLoad();
                m_pParkApplication->GetParkAudio()->PlayMusic();
                result = true;
            } else {
                krREPORT(krERR_WARNING, "the save %s is damaged and was not loaded", path.GetText());
                m_SaveProblem = RefusedSaveText(path, pwdSAVE_HEADER_DAMAGED, m_pSettings->m_Language);
                m_bStartRefused = true;
            }
        }
    }
    progress.m_SaveName.Clear();
    return result;
}

void taMainApplication::ShowSaveProblem()
{
    if (m_SaveProblem.IsEmpty())
        return;
    pvwParkInterface* park = m_pParkApplication ? m_pParkApplication->GetParkInterface() : nullptr;
    if (bvwMessagePanel* panel = park ? park->GetWarningPanel() : nullptr) {
        panel->Show(m_SaveProblem, nullptr, nullptr);
        return;
    }
    if (mvwMenuInterface* menu = m_pInterfaceController ? m_pInterfaceController->GetMenuInterface() : nullptr)
        menu->ShowMessage(m_SaveProblem);
}

bool taMainApplication::IslandRefused(const krString& island)
{
    const gdtFileProblem problem = papIslandFile::Check(island);
    if (problem.IsSound())
        return false;
    const krString& language = m_pSettings->m_Language;
    krREPORT(krERR_WARNING, "the island file %s %s; the park is not opened", problem.m_File.GetText(),
             gdtFileFaultWords(problem.m_Fault));
    m_SaveProblem = taMessageText(language, "&MESSAGE_ISLAND_DAMAGED", Wide(problem.m_File),
                                  taMessageText(language, gdtFileFaultKey(problem.m_Fault)));
    return true;
}

void taMainApplication::OnSaveSlot(const char* fileName, const krStringW& displayName, void* application)
{
    taMainApplication* self = static_cast<taMainApplication*>(application);
    if (!self || !self->m_pGameData)
        return;
    gdtPlayerProgress& progress = self->m_pGameData->GetProgress();
    krFileFunc::GetFileName(progress.m_SaveName, krString(fileName ? fileName : ""));
    progress.m_DisplayName.AssignString(displayName);
    if (!self->SaveGame(false))
        self->ShowSaveProblem();
}

void taMainApplication::OnLoadSlot(const char* filePath, void* application)
{
    taMainApplication* self = static_cast<taMainApplication*>(application);
    if (!self || !self->m_pGameData)
        return;
    krFileFunc::GetFileName(self->m_pGameData->GetProgress().m_SaveName, krString(filePath ? filePath : ""));
    self->m_bLoadRequested = true;
}

void taMainApplication::OnMissionFailed(void* application)
{
    if (taMainApplication* self = static_cast<taMainApplication*>(application))
        self->m_bReloadAutoSaveRequested = true;
}

void taMainApplication::OnAutoSave(void* application)
{
    // The mission begins right after the automatic save and brings the park
    // screen back to its neutral state, which closes any message box: a
    // failed save is shown once the frame's tasks have run, and stays until
    // the player closes it.
    if (taMainApplication* self = static_cast<taMainApplication*>(application))
        if (!self->SaveGame(true))
            self->m_bShowSaveProblem = true;
}
