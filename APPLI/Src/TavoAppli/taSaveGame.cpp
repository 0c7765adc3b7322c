// Save games: the header (version, reserved word, display name, player
// progress) and then the park's sections, written whole to memory and then
// to the file through a temporary file renamed over it, so that an
// interrupted save never destroys the previous one; read whole into memory
// and checked before the running park is touched, so that a damaged save is
// refused and the park goes on.
#include <cstring>

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/GameData/snoCampaign.h"
#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/fs/PortPath.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krMemoryStream.h"

namespace {

// Save versions from which the header holds each part.
constexpr std::int32_t kVersionDisplayName = 7;
constexpr std::int32_t kVersionProgress = 11;
// Longest display name a save may hold, in characters.
constexpr std::int32_t kMaxDisplayName = 1024;

bool WriteInt32(krStream& stream, std::int32_t value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return stream.Write(bytes, 1, 4) == 4;
}

bool ReadInt32(krStream& stream, std::int32_t& value)
{
    std::uint8_t bytes[4];
    if (stream.Read(bytes, 1, 4) != 4)
        return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                      (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                      (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                      (static_cast<std::uint32_t>(bytes[3]) << 24));
    return true;
}

// A wide text: its byte count (2 x length + 2), then its UTF-16 characters
// with the terminating 0. A count of 0 or 2 is a save without a name.
bool ReadDisplayName(krStream& stream, krStringW& name, bool& present)
{
    std::int32_t bytes = 0;
    if (!ReadInt32(stream, bytes) || bytes < 0 || bytes % 2 != 0 || bytes > 2 * kMaxDisplayName + 2)
        return false;
    present = bytes > 2;
    char16_t characters[kMaxDisplayName + 1];
    const std::size_t count = static_cast<std::size_t>(bytes / 2);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t pair[2];
        if (stream.Read(pair, 1, 2) != 2)
            return false;
        characters[i] = static_cast<char16_t>(pair[0] | (pair[1] << 8));
    }
    if (present) {
        characters[count] = 0;
        name.Assign(characters);
    }
    return true;
}

bool WriteDisplayName(krStream& stream, const krStringW& name)
{
    const std::int32_t length = name.GetLength() < kMaxDisplayName ? name.GetLength() : kMaxDisplayName;
    bool ok = WriteInt32(stream, 2 * length + 2);
    const char16_t* text = name.GetText();
    for (std::int32_t i = 0; ok && i <= length; ++i) {
        const char16_t c = i < length ? text[i] : 0;
        const std::uint8_t pair[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)};
        ok = stream.Write(pair, 1, 2) == 2;
    }
    return ok;
}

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
                                       gdtGameData& gameData)
{
    std::int32_t read = 0;
    if (!ReadInt32(stream, read) || read < 1 || read > kSaveVersion) {
        krREPORT(krERR_WARNING, "not a save game of this program (version %d)", static_cast<int>(read));
        return false;
    }
    std::int32_t reserved = 0;
    if (read >= kVersionProgress && !ReadInt32(stream, reserved)) {
        krREPORT(krERR_WARNING, "save game header cut short");
        return false;
    }
    krStringW name;
    bool named = false;
    if (read >= kVersionDisplayName && !ReadDisplayName(stream, name, named)) {
        krREPORT(krERR_WARNING, "save game display name damaged");
        return false;
    }
    gdtPlayerProgress& progress = gameData.GetProgress();
    if (read >= kVersionProgress) {
        const ProgressFields before(progress);
        if (!progress.Load(stream, read))
            return false;
        if (progress.m_Mode != gdtMODE_FREE_GAME && progress.m_Mode != gdtMODE_CAMPAIGN) {
            krREPORT(krERR_WARNING, "save game of an unknown mode %d", static_cast<int>(progress.m_Mode));
            before.Restore(progress);
            return false;
        }
    }
    if (named)
        progress.m_DisplayName.AssignString(name);
    displayName.AssignString(progress.m_DisplayName);
    version = read;
    return true;
}

bool taMainApplication::ReadWorldHeader(krStream& stream, std::int32_t& version, gdtGameData& gameData)
{
    std::int32_t read = 0;
    if (!ReadInt32(stream, read) || read < 1 || read > kSaveVersion) {
        krREPORT(krERR_WARNING, "not a park file of this program (version %d)", static_cast<int>(read));
        return false;
    }
    if (read >= kVersionProgress) {
        std::int32_t reserved = 0;
        if (!ReadInt32(stream, reserved))
            return false;
    } else if (read >= kVersionDisplayName) {
        krStringW name;
        bool named = false;
        if (!ReadDisplayName(stream, name, named))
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
    return WriteInt32(stream, kSaveVersion) && WriteInt32(stream, 0) && WriteDisplayName(stream, progress.m_DisplayName) &&
           progress.Save(stream);
}

bool taMainApplication::SaveGame(bool automatic)
{
    if (!m_pParkApplication || !m_pGameData)
        return false;
    const gdtPlayerProgress& progress = m_pGameData->GetProgress();
    if (!automatic && progress.m_SaveName.IsEmpty())
        return false;
    const krString path = SavePath(automatic, progress.m_SaveName);
    krMemoryStream save;
    if (!WriteSaveHeader(save) || !m_pParkApplication->Save(save, false)) {
        krREPORT(krERR_WARNING, "the park could not be written to %s", path.GetText());
        return false;
    }
    MakeSaveFolders();
    if (!save.WriteFile(path)) {
        krREPORT(krERR_WARNING, "can't open file %s", path.GetText());
        return false;
    }
    if (!automatic)
        krFileFunc::CopyFile(CompanionPath(progress.m_SaveName), krString(taDataPaths::kAutoSave));
    return true;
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
    const krString path = SavePath(automatic, progress.m_SaveName);
    krMemoryStream save;
    if (!save.ReadFile(path, kMaxSaveBytes)) {
        krREPORT(krERR_WARNING, "can't open file %s", path.GetText());
        return false;
    }
    const ProgressFields before(progress);
    std::int32_t version = 0;
    krStringW displayName;
    if (!ReadSaveHeader(save, version, displayName, *m_pGameData) ||
        !NamesKnownPark(progress, *m_pGameData, *m_pCampaignDataBase)) {
        krREPORT(krERR_WARNING, "the save %s is damaged and was not loaded", path.GetText());
        before.Restore(progress);
        return false;
    }
    samePark = before.SamePark(progress);
    if (!samePark)
        return true;
    const bool loaded = LoadIntoPark(save, version, path);
    if (!loaded)
        before.Restore(progress);
    else if (!automatic)
        krFileFunc::CopyFile(krString(taDataPaths::kAutoSave), CompanionPath(progress.m_SaveName));
    ResumeAfterLoad();
    return loaded;
}

bool taMainApplication::LoadGame()
{
    m_bSaveRefused = false;
    gdtPlayerProgress& progress = m_pGameData->GetProgress();
    const krString path = SavePath(false, progress.m_SaveName);
    bool result = false;
    krMemoryStream save;
    std::int32_t version = 0;
    krStringW displayName;
    const ProgressFields before(progress);
    if (!save.ReadFile(path, kMaxSaveBytes)) {
        krREPORT(krERR_WARNING, "can't open file %s", path.GetText());
        m_bSaveRefused = true;
    } else if (!ReadSaveHeader(save, version, displayName, *m_pGameData) ||
               !NamesKnownPark(progress, *m_pGameData, *m_pCampaignDataBase)) {
        krREPORT(krERR_WARNING, "the save %s is damaged and was not loaded", path.GetText());
        before.Restore(progress);
        m_bSaveRefused = true;
    } else {
        m_pScheduler->Clear();
        m_pParkApplication->RegisterTasks(m_pScheduler);
        m_pParkApplication->GetParkInterface()->SetScheduler(m_pScheduler);
        krString island;
        if (progress.m_Mode == gdtMODE_FREE_GAME)
            island.AssignString(m_pGameData->GetIslands().GetIsland(progress.m_IslandIndex)->m_Name);
        else
            island.AssignString(m_pCampaignDataBase->GetCampaign(progress.m_CampaignIndex)->GetIsland());
        if (m_pParkApplication->Init(*m_pSettings)) {
            m_pParkApplication->LoadIsland(island, false);
            InstallParkHandlers();
            if (m_pParkApplication->Load(save, version, false)) {
                krFileFunc::CopyFile(krString(taDataPaths::kAutoSave), CompanionPath(progress.m_SaveName));
                ResumeAfterLoad();
                m_pParkApplication->GetParkAudio()->PlayMusic();
                result = true;
            } else {
                krREPORT(krERR_WARNING, "the save %s is damaged and was not loaded", path.GetText());
                m_bSaveRefused = true;
            }
        }
    }
    progress.m_SaveName.Clear();
    return result;
}

void taMainApplication::OnSaveSlot(const char* fileName, const krStringW& displayName, void* application)
{
    taMainApplication* self = static_cast<taMainApplication*>(application);
    if (!self || !self->m_pGameData)
        return;
    gdtPlayerProgress& progress = self->m_pGameData->GetProgress();
    krFileFunc::GetFileName(progress.m_SaveName, krString(fileName ? fileName : ""));
    progress.m_DisplayName.AssignString(displayName);
    self->SaveGame(false);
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
    if (taMainApplication* self = static_cast<taMainApplication*>(application))
        self->SaveGame(true);
}
