// Everything heard while a park runs: the "AudioPark" task of the park. The
// park audio owns its own sound engine over "data\Sound\ParkSoundDB.ini",
// the sound emitters of the residents, the sound objects of the shows and
// enclosures, the dinosaur sound sequences and the sound limiter, the
// landscape ambience, the teleportation sound, the construction-site
// ambiences, the door sounds, the interface sounds and the music. With sound
// switched off, or without a sound device, every operation does nothing and
// the creators answer null.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdWorldServices.h"
#include "SOUND/Src/AudioAttraction/sdtAttraction.h"
#include "SOUND/Src/AudioPark/sdpSoundEmitters.h"
#include "SOUND/Src/AudioPark/sdpSoundPlacement.h"
#include "core/krString.h"

class ksSoundEngine;
class pwdBuildingRecord;
class lpScheduler;
class sdpAudioLandscape;
class sdpSoundLimiter;
struct sdpPersonSound;
class sdpSoundSequenceBank;
class sdpTeleportSound;
class spBuilding;
class spPark;

// A building design's sound record: name, then the two distances.
struct sdpBuildingSound {
    krString m_Name;
    float m_MaxDistance = 30.0f;
    float m_MinDistance = 2.0f;
    std::int32_t m_DesignType = 0; // 10: entrance, "#1" or "#2" appended
};

// One construction site whose ambience loops while the camera is near.
struct sdpSiteSound {
    spBuilding* m_pBuilding = nullptr;
    std::int32_t m_BuildingId = 0; // to notice a building deleted meanwhile
    bool m_bRegistered = false;    // the id registry knew the building
    ksSoundHandle m_Handle = ksSOUND_HANDLE_NONE;
    float m_Range = 30.0f;
    float m_MinDistance = 2.0f;
};

class sdpAudioPark : public pwdAudioPort {
public:
    static constexpr std::uint8_t kDefaultFXVolume = 100;
    static constexpr std::uint8_t kDefaultMusicVolume = 80;
    static constexpr const char* kDescriptionFile = "data\\Sound\\ParkSoundDB.ini";

    // enabled: the settings' UseSound. Opens the sound device only when
    // sound is on.
    explicit sdpAudioPark(bool enabled);
    ~sdpAudioPark() override;
    sdpAudioPark(const sdpAudioPark&) = delete;
    sdpAudioPark& operator=(const sdpAudioPark&) = delete;

    // Lifetime.
    void Init(spPark* park);
    // The island's ambience name: the description played as the park music.
    void SetAmbienceName(const krString& name) { m_ParkMusicName.AssignString(name); }
    const krString& GetAmbienceName() const { return m_ParkMusicName; }
    void InitLandscape();
    void Shutdown();
    // The "AudioPark" task body.
    void Tick(float gameStep);

    // The world manager's port.
    bool IsSoundOn() const override { return m_bEnabled; }
    sdpDinosaurSoundEmitter* AddDinosaur(saDinosaur* dinosaur) override;
    void RemoveDinosaur(trsDinosaurSound* emitter) override;
    sdpVisitorSoundEmitter* AddVisitor(saVisitor* visitor) override;
    void RemoveVisitor(trsVisitorSound* emitter) override;
    sdpPersonSoundEmitter* AddEmployee(const pwdEmployeeRecord* record, saEmployee* employee) override;
    void RemoveEmployee(trsPersonSound* emitter) override;
    sdtAttraction* AddShow(stShow* show, const pwdVisitorRecord* crowd) override;
    void RemoveShow(trsAttractionSound* sound) override;
    sdtAttraction* AddFence(stFence* fence, const pwdVisitorRecord* crowd) override;
    void RemoveFence(trsAttractionSound* sound) override;
    void AddFeatureSound(trsAttractionSound* sound, stElement* element, const pwdFeatureRecord* record) override;
    void RemoveFeatureSound(trsAttractionSound* sound, std::int32_t index) override;
    void RegisterBoundBuilding(trsAttractionSound* sound, spBuilding* building) override;
    void UnregisterBoundBuilding(trsAttractionSound* sound, spBuilding* building) override;

    // The same with the audio's own records.
    sdpDinosaurSoundEmitter* AddDinosaur(saDinosaur* dinosaur, std::int32_t family, float sizeScale);
    sdpPersonSoundEmitter* AddEmployee(const sdpPersonSound& record, saEmployee* employee);
    sdtShowSound* AddShow(const sdtShowSoundRecord& record, stShow* show, const sdtCrowdDistances& crowd);
    sdtFence* AddFence(stFence* fence, const sdtCrowdDistances& crowd);
    sdtElementSound* AddElementSound(sdtAttraction* sound, stElement* element, const sdtElementSoundRecord& record,
                                     const char* kind, float cx, float cy);
    void RemoveElementSound(sdtAttraction* sound, std::int32_t index);
    // The four show cue names of the design data, played by every show.
    void SetShowCues(const krString cues[4]);

    // Events of the park views. A building design's record gives the sound
    // record through SoundOf.
    static sdpBuildingSound SoundOf(const pwdBuildingRecord& record);
    void StartSiteAmbience(spBuilding* building);
    void PlayBuildingSound(const sdpBuildingSound& record, spBuilding* building);
    void PlayDestruction(const sdpBuildingSound& record, spBuilding* building);
    void PlaySelect();
    void PlayInterfaceSound(const char* name);
    // The laboratory music when the flag is set, else the park music.
    void PlayMusic(bool laboratory = false);
    void StopMusic();
    bool IsMusicPlaying() const;
    // The camera moved: the landscape re-marks its active sectors.
    void OnCameraMoved();

    // Percentages, clamped to 0..100.
    void SetFXVolume(std::int32_t percent);
    std::int32_t GetFXVolume() const { return m_FXVolume; }
    void SetMusicVolume(std::int32_t percent);
    std::int32_t GetMusicVolume() const { return m_MusicVolume; }
    void SetSoftwareMixing(bool software) { m_SoftwareMixing = software ? 1 : 0; }
    bool GetSoftwareMixing() const { return m_SoftwareMixing != 0; }
    void SetScheduler(lpScheduler* scheduler) { m_pScheduler = scheduler; }
    bool IsEnabled() const { return m_bEnabled; }
    spPark* GetPark() const { return m_pPark; }

    // What the tests and the play test read.
    ksSoundEngine* GetEngine() const { return m_pEngine; }
    ksSoundHandle GetMusicHandle() const { return m_MusicHandle; }
    sdpAudioLandscape* GetLandscape() const { return m_pLandscape; }
    sdpSoundSequenceBank* GetSequenceBank() const { return m_pBank; }
    sdpSoundLimiter* GetLimiter() const { return m_pLimiter; }
    sdpTeleportSound* GetTeleportSound() const { return m_pTeleport; }
    const std::vector<sdpSiteSound>& GetSites() const { return m_Sites; }
    const std::vector<sdtShowSound*>& GetShows() const { return m_Shows; }
    const std::vector<sdtFence*>& GetFences() const { return m_Fences; }
    const std::vector<sdpDinosaurSoundEmitter*>& GetDinosaurs() const { return m_Dinosaurs; }
    // The number of live sounds of a description.
    std::int32_t CountLive(const char* name) const;
    // The names of the sounds started since the last call (at most the
    // last 64), oldest first.
    std::vector<krString> TakeStarted() { return m_Context.TakeStarted(); }
    // The door sounds of the buildings whose door moved this tick.
    void PlayDoorSounds(const std::vector<spBuilding*>& buildings);
    // Whether a building is within r of the listener (a square).
    static bool IsNearListener(const spBuilding& building, float r);
    const sdpSoundContext& GetContext() const { return m_Context; }

private:
    void UpdateSiteAmbience();
    void UpdateDoorSounds();
    bool IsPaused() const;

    krString m_ParkMusicName;
    krString m_LaboratoryMusicName;
    ksSoundHandle m_MusicHandle = ksSOUND_HANDLE_NONE;
    std::uint8_t m_SoftwareMixing = 1;
    bool m_bEnabled;
    std::vector<sdpDinosaurSoundEmitter*> m_Dinosaurs;
    ksSoundEngine* m_pEngine = nullptr;
    sdpSoundSequenceBank* m_pBank = nullptr;
    sdpAudioLandscape* m_pLandscape = nullptr;
    sdpSoundLimiter* m_pLimiter = nullptr;
    std::vector<sdtShowSound*> m_Shows;
    std::vector<sdtFence*> m_Fences;
    sdpTeleportSound* m_pTeleport = nullptr;
    spPark* m_pPark = nullptr;
    std::uint8_t m_FXVolume = kDefaultFXVolume;
    std::uint8_t m_MusicVolume = kDefaultMusicVolume;
    std::vector<sdpPersonSoundEmitter*> m_Employees;
    std::vector<sdpSiteSound> m_Sites;
    lpScheduler* m_pScheduler = nullptr;
    std::vector<sdpVisitorSoundEmitter*> m_Visitors;
    sdpSoundContext m_Context;
    sdtShowSoundRecord m_ShowCues;
    ksVector3 m_LastListener{-1e9f, -1e9f, -1e9f};
    std::vector<krString> m_Started;
};
