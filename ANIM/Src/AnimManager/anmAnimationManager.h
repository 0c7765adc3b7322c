// The park's animation manager: the "AnimationManager" task of a running
// park. It keeps the island's height map for the animators and settles every
// animator once per frame. Until the animated dinosaurs exist it holds no
// animator: the task runs and does nothing else.
#pragma once
#include "core/krString.h"

class spParkHeightmap;

class anmAnimationManager {
public:
    explicit anmAnimationManager(const char* dataFolder);
    ~anmAnimationManager() = default;
    anmAnimationManager(const anmAnimationManager&) = delete;
    anmAnimationManager& operator=(const anmAnimationManager&) = delete;

    void Init();
    void Shutdown();
    // The height map the animators place their feet on (the simulated park's).
    void SetHeightmap(const spParkHeightmap* heightmap) { m_pHeightmap = heightmap; }
    const spParkHeightmap* GetHeightmap() const { return m_pHeightmap; }
    // The "AnimationManager" task body.
    void Update();
    // After a save was read: the animators take their residents' states.
    void Load();

    long GetUpdateCount() const { return m_UpdateCount; }

private:
    krString m_DataFolder;
    const spParkHeightmap* m_pHeightmap = nullptr;
    long m_UpdateCount = 0;
    bool m_bInitialised = false;
};
