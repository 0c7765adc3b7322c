#include "SOUND/Src/AudioPark/sdpAudioPark.h"

namespace {
std::uint8_t Percent(std::int32_t value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 100 ? 100 : value);
}
} // namespace

sdpAudioPark::sdpAudioPark(bool enabled) : m_bEnabled(enabled) {}

void sdpAudioPark::Init(spPark* park)
{
    m_pPark = park;
}

void sdpAudioPark::InitLandscape() {}

void sdpAudioPark::Shutdown()
{
    StopMusic();
    m_pPark = nullptr;
}

void sdpAudioPark::Tick(float) {}

void sdpAudioPark::PlayMusic()
{
    m_bMusicPlaying = m_bEnabled;
}

void sdpAudioPark::StopMusic()
{
    m_bMusicPlaying = false;
}

void sdpAudioPark::PlayInterfaceSound(const char* name)
{
    if (m_bEnabled)
        m_LastInterfaceSound.Assign(name ? name : "");
}

void sdpAudioPark::SetFXVolume(std::int32_t percent)
{
    m_FXVolume = Percent(percent);
}

void sdpAudioPark::SetMusicVolume(std::int32_t percent)
{
    m_MusicVolume = Percent(percent);
}
