// The sound of the menu pages: their click sounds and the menu music. The
// application makes it when the menu opens (before the menu interface) and
// deletes it before a park is made; the park has an audio of its own and the
// two never live at the same time. It owns its own sound engine over the
// description file "data\Sound\MenuSoundDB.ini".
//
// Without a sound device, or with sound switched off in the settings, the
// audio is disabled: every call is silent and harmless and the volume
// getters answer 0.
#pragma once
#include <cstdint>

#include "sound/ksSoundWave.h"

class ksSoundEngine;

class sdmAudioMenu {
public:
    // The description file of the menu sounds.
    static constexpr const char* kDescriptionFile = "data\\Sound\\MenuSoundDB.ini";
    // Volumes a successful Init starts with, in percent.
    static constexpr std::uint8_t kDefaultFXVolume = 100;
    static constexpr std::uint8_t kDefaultMusicVolume = 80;

    // No music, enabled, no engine yet.
    sdmAudioMenu();
    // When still enabled, releases what Shutdown releases; the engine is
    // deleted in any case.
    ~sdmAudioMenu();
    sdmAudioMenu(const sdmAudioMenu&) = delete;
    sdmAudioMenu& operator=(const sdmAudioMenu&) = delete;

    // Makes the engine and loads the menu descriptions. When the engine does
    // not start, or the audio was disabled beforehand (sound switched off in
    // the settings), the audio stays disabled; the engine object then lives
    // on until Shutdown.
    void Init();
    // Releases every menu sound and the volumes, disables the audio and
    // deletes the engine.
    void Shutdown();
    // Once a frame: the engine's update (refills streams, frees finished
    // sounds).
    void Update();

    // A one-shot sound of the description of that name at the FX volume less
    // 20 (never below 0). A name without description, or no free slot, plays
    // nothing.
    void Play(const char* name);
    // Starts the description "music" at the music volume. A second call while
    // the music plays starts a second one and forgets the first.
    void PlayMusic();
    // Stops and releases the music, when there is one.
    void StopMusic();

    // Volumes are percentages; values outside 0..100 are taken as the
    // nearest end.
    // Stored when enabled; sounds already playing keep their volume.
    void SetFXVolume(std::int32_t percent);
    // 0 when disabled.
    std::int32_t GetFXVolume() const;
    // False when disabled (nothing stored). Otherwise stores the value and,
    // when the music is playing, sets its volume at once: the answer is
    // whether that succeeded (false with no music playing).
    bool SetMusicVolume(std::int32_t percent);
    // 0 when disabled.
    std::int32_t GetMusicVolume() const;
    // Whether sounds made from now on mix in software; kept even while
    // disabled.
    void SetSoftwareMixing(bool software) { m_bSoftwareMixing = software ? 1 : 0; }
    bool GetSoftwareMixing() const { return m_bSoftwareMixing != 0; }

    // The application sets this from the settings' UseSound before Init.
    void SetEnabled(bool enabled) { m_bEnabled = enabled ? 1 : 0; }
    bool IsEnabled() const { return m_bEnabled != 0; }

    ksSoundEngine* GetEngine() const { return m_pEngine; }
    ksSoundHandle GetMusicHandle() const { return m_MusicHandle; }

    // 1 when constructed; the application writes the settings' UseSound
    // here before Init. Cleared when the engine fails and by Shutdown.
    std::uint8_t m_bEnabled = 1;

private:
    // FX volume then music volume, in percent; present only while enabled
    // after a successful Init.
    struct Volumes {
        std::uint8_t m_FX;
        std::uint8_t m_Music;
    };

    // Stops every menu sound and frees the volumes; clears enabled.
    void Release();

    ksSoundHandle m_MusicHandle = ksSOUND_HANDLE_NONE;
    std::uint8_t m_bSoftwareMixing = 0;
    ksSoundEngine* m_pEngine = nullptr;
    Volumes* m_pVolumes = nullptr;
};
