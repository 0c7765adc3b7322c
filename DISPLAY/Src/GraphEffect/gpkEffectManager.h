// The park's particle effects. An effect is named by the file of its
// particle settings (below the particle folder); the manager keeps one
// container per name, which loads the settings on the first start and pools
// the running instances: a finished or stopped instance is reused by the
// next start of the same effect, so steady play allocates nothing. Only
// instances standing in a visible landscape sector are drawn, and effects
// whose settings do not ask to keep running everywhere ("UPDATE_VISIBLE" 1)
// freeze while their sector is out of view.
//
// The teleport controller starts the teleport effect at both ends of every
// dinosaur transfer that the simulation began in the frame.
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgParticleSystem.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class gpkEffectManager;
class gpkLandscape;
class gscGraphicContext;
class kgParticleSettings;
class spEnclosureManager;
class gpkTerrainPlacer;

// The landscape sector of a world point (64-unit sectors, 15 a row); -1
// for a point off the island.
int gpkEffectSectorOf(float x, float y);

// One running (or idle) effect: a particle system tree with the place it
// was started at.
class gpkEffectInstance : public kgParticleSystem {
public:
    bool m_bActive = false;
    // Starts of the instance so far. An owner that follows or stops the
    // instance by its index keeps the count of its own start: a burst that
    // finished on its own may since serve another owner's start.
    std::uint32_t m_Starts = 0;
    kmVector3 m_Position{0.0f, 0.0f, 0.0f};
    const kmMatrix* m_pEmitterMatrix = nullptr; // handed to the system's update
};

class gpkEffectContainer {
public:
    gpkEffectContainer(const char* name, const gpkEffectManager* manager);
    ~gpkEffectContainer();
    gpkEffectContainer(const gpkEffectContainer&) = delete;
    gpkEffectContainer& operator=(const gpkEffectContainer&) = delete;

    // Starts an instance at the position (orientation identity, scale 1);
    // returns its index, which names it for as long as the park runs.
    std::int32_t Spawn(const kmVector3& position);
    std::int32_t SpawnOriented(const kmMatrix& rotation, const kmVector3& position, const kmVector3& scale);
    // The instance stops at once and is neither updated nor drawn again
    // until a start reuses it. An index never returned changes nothing.
    void Stop(std::int32_t index);
    // The instance of the index; null for an index never returned.
    gpkEffectInstance* Get(std::int32_t index) const;

    void UpdateAll(float dt);
    void UpdateVisible(float dt);
    void Draw(const kmMatrix& view);

    // Moves the emitter of a system and of its whole tree.
    static void SetEmitterPosition(kgParticleSystem& system, const kmVector3& position);

    std::size_t GetInstanceCount() const { return m_Instances.size(); }
    const krString& GetName() const { return m_Name; }
    bool UpdatesEverywhere() const;

private:
    gpkEffectInstance* Acquire(std::int32_t& index);
    void Advance(gpkEffectInstance& instance, float dt);

    krString m_Name;
    std::vector<gpkEffectInstance*, krMemSTLAllocator<gpkEffectInstance*>> m_Instances;
    kgParticleSettings* m_pSettings = nullptr;
    const gpkEffectManager* m_pManager;
};

class gpkEffectManager {
public:
    gpkEffectManager() = default;
    virtual ~gpkEffectManager();
    gpkEffectManager(const gpkEffectManager&) = delete;
    gpkEffectManager& operator=(const gpkEffectManager&) = delete;

    // The landscape whose sectors say what is visible (set by the scene
    // once the island is loaded; without one nothing is visible).
    void SetLandscape(const gpkLandscape* landscape) { m_pLandscape = landscape; }

    // -1 (and nothing started) when check is set and the point's sector is
    // not visible; otherwise the index of the started instance.
    std::int32_t Spawn(const char* name, const kmVector3& position, bool check);
    std::int32_t SpawnOriented(const char* name, const kmMatrix& rotation, const kmVector3& position,
                               const kmVector3& scale, bool check);
    // A name without a container, or an index never returned, changes
    // nothing (and gives null).
    void Stop(const char* name, std::int32_t index);
    gpkEffectInstance* GetInstance(const char* name, std::int32_t index) const;

    void Update(float dt);
    void UpdateVisible(float dt);
    void Draw(const gscGraphicContext& context);
    void Draw(const kmMatrix& view);

    // Whether the sector is shown this frame; false for -1 and for indices
    // outside the grid.
    virtual bool IsSectorVisible(int sector) const;
    bool IsPointVisible(const kmVector3& position) const;
    // The ground's height under (x, y), which an effect started there keeps
    // its particles above; false without a landscape.
    virtual bool GetGroundHeight(float x, float y, float& z) const;

    gpkEffectContainer* Find(const char* name) const;
    std::size_t GetContainerCount() const { return m_Containers.size(); }

private:
    gpkEffectContainer& FindOrCreate(const char* name);

    gscNameMap<gpkEffectContainer*> m_Containers;
    // Creation order, which the per-frame passes follow (repeatable runs).
    std::vector<gpkEffectContainer*, krMemSTLAllocator<gpkEffectContainer*>> m_Order;
    const gpkLandscape* m_pLandscape = nullptr;
};

// Starts the teleport effect at both ends of each running dinosaur transfer
// of the enclosure manager, standing on the ground, again at every update
// while the transfer runs: each start takes an idle instance of the effect
// or adds one, so the effect's pool grows to the number alive at once. A
// dinosaur arriving in the park or leaving it shows none (it is heard).
class gpkTeleportEffects {
public:
    static constexpr const char* kEffectName = "teleportation_1.ini";

    gpkTeleportEffects(const spEnclosureManager* transfers, gpkEffectManager* effects)
        : m_pTransfers(transfers), m_pEffects(effects)
    {
    }
    void SetTerrain(const gpkTerrainPlacer* terrain) { m_pTerrain = terrain; }
    void Update();
    std::int32_t GetStartedCount() const { return m_Started; }

private:
    const spEnclosureManager* m_pTransfers;
    gpkEffectManager* m_pEffects;
    const gpkTerrainPlacer* m_pTerrain = nullptr;
    std::int32_t m_Started = 0; // effects started so far (two a transfer a frame)
};
