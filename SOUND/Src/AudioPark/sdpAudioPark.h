// Everything heard while a park runs: the "AudioPark" task of the park, with
// its volumes, mixing switch, music and landscape ambience, and the interface
// sounds the park screen and the missions ask for. The park's own sound
// engine, emitters and ambience come with the game audio; until then the
// park is silent, and this object keeps what the application and the park
// hand it (volumes, mixing, the ambience name) so that they survive a park
// and reach the settings again.
#pragma once
#include <cstdint>

#include "core/krString.h"

class lpScheduler;
class spPark;

class sdpAudioPark {
public:
    static constexpr std::uint8_t kDefaultFXVolume = 100;
    static constexpr std::uint8_t kDefaultMusicVolume = 80;

    // enabled: the settings' UseSound.
    explicit sdpAudioPark(bool enabled);
    ~sdpAudioPark() = default;
    sdpAudioPark(const sdpAudioPark&) = delete;
    sdpAudioPark& operator=(const sdpAudioPark&) = delete;

    void Init(spPark* park);
    // The island's ambience name, kept for the landscape ambience.
    void SetAmbienceName(const krString& name) { m_AmbienceName.AssignString(name); }
    const krString& GetAmbienceName() const { return m_AmbienceName; }
    void InitLandscape();
    void Shutdown();
    // The "AudioPark" task body.
    void Tick(float gameStep);

    void PlayMusic();
    void StopMusic();
    bool IsMusicPlaying() const { return m_bMusicPlaying; }
    void PlayInterfaceSound(const char* name);
    // The last interface sound asked for (empty when none).
    const krString& GetLastInterfaceSound() const { return m_LastInterfaceSound; }

    // Percentages, clamped to 0..100.
    void SetFXVolume(std::int32_t percent);
    std::int32_t GetFXVolume() const { return m_FXVolume; }
    void SetMusicVolume(std::int32_t percent);
    std::int32_t GetMusicVolume() const { return m_MusicVolume; }
    void SetSoftwareMixing(bool software) { m_bSoftwareMixing = software; }
    bool GetSoftwareMixing() const { return m_bSoftwareMixing; }
    void SetScheduler(lpScheduler* scheduler) { m_pScheduler = scheduler; }
    bool IsEnabled() const { return m_bEnabled; }
    spPark* GetPark() const { return m_pPark; }

private:
    krString m_AmbienceName;
    krString m_LastInterfaceSound;
    spPark* m_pPark = nullptr;
    lpScheduler* m_pScheduler = nullptr;
    std::uint8_t m_FXVolume = kDefaultFXVolume;
    std::uint8_t m_MusicVolume = kDefaultMusicVolume;
    bool m_bSoftwareMixing = true;
    bool m_bEnabled = false;
    bool m_bMusicPlaying = false;
};
