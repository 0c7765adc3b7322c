// What every 3-D sound of the park shares: the terrain height under a sound,
// the listener's position, the default 3-D parameters and the placing of a
// named sound at a point (create, position, distances, volume, play).
#pragma once
#include <cstdint>
#include <vector>

#include "sound/ksSoundTypes.h"
#include "sound/ksSoundWave.h"
#include "core/krString.h"

class spParkHeightmap;
class ksSoundEngine;
class sdpSoundLimiter;

// The park sounds' random draws, 0..32767, in the C run-time's sequence but
// from a state of their own (the simulation's draws stay untouched).
std::int32_t sdpRand();
void sdpSeedRand(std::uint32_t seed);

// The 3-D parameters of a fresh sound: position and velocity 0, cone angles
// 360, cone orientation (0, 0, 1), outside volume -10000, distances 1 and 1e9.
void sdpSetDefaults(ksSound3DParams& params);

// Height of world point (x, y): bilinear over the map's 16-bit samples,
// divided by 256; 0 outside the map (or without one).
float sdpTerrainHeight(const spParkHeightmap* heightmap, float x, float y);

// The listener's position (0 when the engine has no listener).
ksVector3 sdpListenerPosition();

// Whether (lx, ly) lies in the square of half-side r around (cx, cy).
inline bool sdpInSquare(float cx, float cy, float r, float lx, float ly)
{
    return cx - r <= lx && lx <= cx + r && cy - r <= ly && ly <= cy + r;
}

// The common settings of the park's sound objects: the park audio's engine,
// limiter, height map and the addresses of its FX volume and mixing bytes.
struct sdpSoundContext {
    ksSoundEngine* m_pEngine = nullptr;
    sdpSoundLimiter* m_pLimiter = nullptr;
    const spParkHeightmap* m_pHeightmap = nullptr;
    const std::uint8_t* m_pFXVolume = nullptr;
    const std::uint8_t* m_pSoftware = nullptr;
    // When set, the names of the sounds created are noted here (the last
    // 64), for the play tests and the debug views.
    std::vector<krString>* m_pStarted = nullptr;

    std::vector<krString> TakeStarted() const;
    void Note(const krString& name) const;

    // Whether the limiter admits the name.
    bool CanPlay(const char* name) const;
    // Creates the named sound at (x, y, z) with the distances and the FX
    // volume; the sound is not started. ksSOUND_HANDLE_NONE when it cannot be made.
    ksSoundHandle Create(const krString& name, float x, float y, float z, float minDistance, float maxDistance) const;
    // Create at the terrain height, then play. The handle, or ksSOUND_HANDLE_NONE.
    ksSoundHandle Place(const krString& name, float x, float y, float minDistance, float maxDistance) const;
    // Create and play at the given height.
    ksSoundHandle PlaceAt(const krString& name, float x, float y, float z, float minDistance, float maxDistance) const;
    // Moves a live 3-D sound; false when the handle has gone stale.
    bool Move(ksSoundHandle handle, float x, float y, float z) const;
    bool IsValid(ksSoundHandle handle) const;
    // Stops (releases) a valid handle; answers ksSOUND_HANDLE_NONE for the caller to keep.
    ksSoundHandle Stop(ksSoundHandle handle) const;
    float Height(float x, float y) const { return sdpTerrainHeight(m_pHeightmap, x, y); }
    std::uint8_t FXVolume() const { return m_pFXVolume ? *m_pFXVolume : 100; }
    bool Software() const { return m_pSoftware && *m_pSoftware != 0; }
};
