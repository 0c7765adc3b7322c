// The effects of a running park together: the effect manager, the effect
// sequencer of the dinosaurs' animations and the teleport controller. The
// park scene drives them once per frame through the process-wide pointer
// (null while no park runs): the update (teleports, sequences, effects that
// run everywhere), the update of the visible, and the draw.
#pragma once
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphEffect/gpkFXSequence.h"

class gpkLandscape;
class gpkTerrainPlacer;
class gscGraphicContext;
class spEnclosureManager;

// The skeleton whose bone numbering the dinosaurs' effect sequences use.
constexpr const char* gpkFX_REFERENCE_SKELETON = "data/graphics/actors/dinos/Rex/Rex.skel";

class gpkParkEffects {
public:
    gpkParkEffects(const spEnclosureManager* transfers, const char* referenceSkeleton);
    ~gpkParkEffects() = default;
    gpkParkEffects(const gpkParkEffects&) = delete;
    gpkParkEffects& operator=(const gpkParkEffects&) = delete;

    // The landscape whose sectors say what shows, and the ground the
    // teleports stand on (the scene hands them every frame; either may be
    // null).
    void Attach(const gpkLandscape* landscape, const gpkTerrainPlacer* terrain);
    void Update(float dt);
    void UpdateVisible(float dt);
    void Draw(const gscGraphicContext& context);

    gpkEffectManager& GetManager() { return m_Manager; }
    gpkFXSequencer& GetSequencer() { return m_Sequencer; }
    gpkTeleportEffects& GetTeleports() { return m_Teleports; }

private:
    gpkEffectManager m_Manager;
    gpkFXSequencer m_Sequencer;
    gpkTeleportEffects m_Teleports;
};

extern gpkParkEffects* g_pParkEffects;
