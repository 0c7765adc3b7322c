/*
 * Plays the menu's click sounds and music through one sound engine that it owns. Init makes the
 * engine first and the volumes second, and the calls that play a sound need both as well as the
 * enabled flag, so they do nothing before Init or after Release. Waves are looked up in the
 * engine's database by handle at the moment of use. Only the music handle is kept between calls,
 * which lets the music be stopped or changed in volume later, while a click is forgotten once
 * started.
 */
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "core/krString.h"
#include "overlay/koWin32Manager.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"

namespace {

// Clicks play this much below the FX volume.
constexpr std::int32_t kClickAttenuation = 20;

// The range test comes before the narrowing: 300 becomes 100, where a bare cast to eight bits
// would give 44.
std::uint8_t ClampPercent(std::int32_t percent)
{
    if (percent < 0)
        return 0;
    if (percent > 100)
        return 100;
    return static_cast<std::uint8_t>(percent);
}

} // namespace

sdmAudioMenu::sdmAudioMenu() = default;

sdmAudioMenu::~sdmAudioMenu()
{
    // Release reaches the sounds through the engine, so it has to run before the engine is
    // deleted.
    if (m_bEnabled && m_pEngine)
        Release();
    krDELETE(m_pEngine);
    m_pEngine = nullptr;
    // Still holds the volumes when Release was skipped because SetEnabled switched the audio off
    // after Init.
    krDELETE(m_pVolumes);
    m_pVolumes = nullptr;
}

void sdmAudioMenu::Init()
{
    if (!m_pEngine)
        m_pEngine = krNEW(krMEM_SLOT_SOUND, ksSoundEngine);
    if (!m_pEngine) {
        m_bEnabled = 0;
        return;
    }
    ksSoundEngineSetup setup;
    setup.m_hWindow = g_hMainWindow;
    setup.m_InitCOM = 1;
    setup.m_CooperativeLevel = 2;
    setup.m_PrimaryFormat = ksWaveFormat{2, 22050, 16};
    setup.m_bCreateListener = 1;
    m_pEngine->Init(setup);
    // The flag is tested only after the engine has been started, so a disabled audio also ends up
    // with an engine object.
    if (!m_pEngine->IsInitialised() || !m_bEnabled) {
        m_bEnabled = 0;
        return;
    }
    m_pEngine->LoadDatabase(kDescriptionFile);
    const ksSoundDatabase* database = m_pEngine->GetDatabase();
    // An empty database is no failure: the volumes are still made and the audio stays enabled, so
    // the volume calls keep working.
    if (!database || database->GetDescriptionCount() == 0)
        krREPORT(krERR_WARNING, "the menu sounds of %s could not be read: the menu stays silent", kDescriptionFile);
    if (!m_pVolumes)
        m_pVolumes = krNEW(krMEM_SLOT_SOUND, Volumes);
    if (!m_pVolumes) {
        m_bEnabled = 0;
        return;
    }
    // A repeated Init also returns to the defaults, so volumes from the settings must be set after
    // it.
    m_pVolumes->m_FX = kDefaultFXVolume;
    m_pVolumes->m_Music = kDefaultMusicVolume;
}

void sdmAudioMenu::Release()
{
    if (m_pEngine && m_pEngine->GetDatabase())
        m_pEngine->GetDatabase()->StopAll(-1);
    m_MusicHandle = ksSOUND_HANDLE_NONE;
    krDELETE(m_pVolumes);
    m_pVolumes = nullptr;
    // The cleared flag keeps the destructor from releasing twice. A later Init stays disabled
    // unless SetEnabled turns the flag on first.
    m_bEnabled = 0;
}

void sdmAudioMenu::Shutdown()
{
    if (m_bEnabled)
        Release();
    m_bEnabled = 0;
    krDELETE(m_pEngine);
    m_pEngine = nullptr;
    // Matters when Release was skipped: the handle would otherwise name a sound of the deleted
    // engine.
    m_MusicHandle = ksSOUND_HANDLE_NONE;
}

void sdmAudioMenu::Update()
{
    if (m_bEnabled && m_pEngine)
        m_pEngine->Update();
}

void sdmAudioMenu::Play(const char* name)
{
    if (!m_bEnabled || !m_pEngine || !m_pVolumes || !name)
        return;
    ksSoundDatabase* database = m_pEngine->GetDatabase();
    if (!database)
        return;
    krString soundName;
    soundName.Assign(name);
    const ksSoundHandle handle = database->CreateSound(soundName, nullptr, m_bSoftwareMixing != 0);
    ksSoundWave* wave = database->GetSound(handle);
    if (!wave)
        return;
    // Signed arithmetic lets a low volume fall below zero and be caught: 100 gives 80, 15 gives -5
    // and then 0.
    std::int32_t volume = static_cast<std::int32_t>(m_pVolumes->m_FX) - kClickAttenuation;
    if (volume < 0)
        volume = 0;
    wave->SetVolumeInPercent(static_cast<std::int8_t>(volume));
    m_pEngine->Play(handle);
}

void sdmAudioMenu::PlayMusic()
{
    if (!m_bEnabled || !m_pEngine || !m_pVolumes)
        return;
    ksSoundDatabase* database = m_pEngine->GetDatabase();
    if (!database)
        return;
    krString name;
    name.Assign("music");
    m_MusicHandle = database->CreateSound(name, nullptr, m_bSoftwareMixing != 0);
    ksSoundWave* wave = database->GetSound(m_MusicHandle);
    if (!wave) {
        // Without a wave the handle must read as no music, since StopMusic and SetMusicVolume go
        // by it.
        m_MusicHandle = ksSOUND_HANDLE_NONE;
        return;
    }
    wave->SetVolumeInPercent(static_cast<std::int8_t>(m_pVolumes->m_Music));
    m_pEngine->Play(m_MusicHandle);
}

void sdmAudioMenu::StopMusic()
{
    if (m_MusicHandle == ksSOUND_HANDLE_NONE || !m_bEnabled || !m_pEngine)
        return;
    m_pEngine->Stop(m_MusicHandle);
    m_MusicHandle = ksSOUND_HANDLE_NONE;
}

void sdmAudioMenu::SetFXVolume(std::int32_t percent)
{
    // Play reads this value for each click, so a change is heard from the next one.
    if (m_bEnabled && m_pVolumes)
        m_pVolumes->m_FX = ClampPercent(percent);
}

std::int32_t sdmAudioMenu::GetFXVolume() const { return m_bEnabled && m_pVolumes ? m_pVolumes->m_FX : 0; }

bool sdmAudioMenu::SetMusicVolume(std::int32_t percent)
{
    if (!m_bEnabled || !m_pVolumes)
        return false;
    const std::uint8_t volume = ClampPercent(percent);
    bool set = false;
    if (m_MusicHandle != ksSOUND_HANDLE_NONE && m_pEngine && m_pEngine->GetDatabase()) {
        ksSoundWave* wave = m_pEngine->GetDatabase()->GetSound(m_MusicHandle);
        // A handle can be held without a wave behind it; the answer is then false, yet the volume
        // is stored below for the next PlayMusic.
        if (wave)
            set = wave->SetVolumeInPercent(static_cast<std::int8_t>(volume));
    }
    m_pVolumes->m_Music = volume;
    return set;
}

std::int32_t sdmAudioMenu::GetMusicVolume() const { return m_bEnabled && m_pVolumes ? m_pVolumes->m_Music : 0; }
