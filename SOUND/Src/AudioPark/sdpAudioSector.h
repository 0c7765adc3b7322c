// Positional sound sources of the park audio: one audio sector of the
// landscape ambience (64 x 64 world units) with the sound objects standing in
// it and the murmur of the visitors around the camera, and the teleportation
// sound played at both ends of every teleportation of a tick.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdSectorGrid.h"
#include "SOUND/Src/AudioPark/sdpSoundPlacement.h"

class sdpDinosaurSoundEmitter;
class sdpPersonSoundEmitter;
class sdpVisitorSoundEmitter;
class sdtElementSound;
class spEnclosureManager;

class sdpAudioSector : public pwdAudioSector {
public:
    sdpAudioSector(const ksVector3& centre, const sdpSoundContext& context);

    void AddDinosaur(trsDinosaurSound* emitter) override;
    void RemoveDinosaur(trsDinosaurSound* emitter) override;
    void AddVisitor(trsVisitorSound* emitter) override;
    void RemoveVisitor(trsVisitorSound* emitter) override;
    void AddEmployee(trsPersonSound* emitter) override;
    void RemoveEmployee(trsPersonSound* emitter) override;
    void AddElement(sdtElementSound* sound);
    void RemoveElement(sdtElementSound* sound);

    // Dinosaurs, then elements, then employees, each list in order.
    void UpdateMembers();
    // The visitors' murmur around the listener's ground position.
    void UpdateCrowd(float lx, float ly);
    void StopCrowd();

    bool IsEmpty() const { return m_bEmpty; }
    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }
    const ksVector3& GetCentre() const { return m_Centre; }
    std::int32_t GetVisitorRecordCount() const { return static_cast<std::int32_t>(m_Visitors.size()); }
    void SetVisitorCount(std::int32_t count) { m_VisitorCount = count; }
    ksSoundHandle GetCrowdHandle() const { return m_CrowdHandle; }
    std::size_t GetDinosaurCount() const { return m_Dinosaurs.size(); }
    std::size_t GetElementCount() const { return m_Elements.size(); }

private:
    void RefreshEmpty() { m_bEmpty = m_Dinosaurs.empty() && m_Elements.empty() && m_Employees.empty(); }

    bool m_bEmpty = true;
    bool m_bActive = false;
    ksVector3 m_Centre;
    std::int32_t m_VisitorCount = 0;
    ksSoundHandle m_CrowdHandle = ksSOUND_HANDLE_NONE;
    std::vector<sdpDinosaurSoundEmitter*> m_Dinosaurs;
    std::vector<sdtElementSound*> m_Elements;
    std::vector<sdpPersonSoundEmitter*> m_Employees;
    std::vector<sdpVisitorSoundEmitter*> m_Visitors;
    sdpSoundContext m_Context;
};

class sdpTeleportSound {
public:
    static constexpr float kMinDistance = 4.0f;
    static constexpr float kMaxDistance = 60.0f;

    sdpTeleportSound(const sdpSoundContext& context, spEnclosureManager* enclosures);
    void SetHeightmap(const spParkHeightmap* heightmap) { m_Context.m_pHeightmap = heightmap; }
    // Plays this tick's teleportations near the listener.
    void Update();
    // One teleportation: kind 3 sounds only at its second point.
    void Play(float x1, float y1, float x2, float y2, std::int32_t kind);

private:
    krString m_Name;
    sdpSoundContext m_Context;
    spEnclosureManager* m_pEnclosures;
};
