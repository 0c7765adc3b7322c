/*
 * Ties one effect manager to the sequencer and the teleports that work on it, and passes the
 * scene's per-frame calls on, with the manager updated last, after both of its users.
 */
#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"

gpkParkEffects* g_pParkEffects = nullptr;

// m_Manager is declared first in the class, so it is built before its address goes to the other
// two and destroyed after them.
gpkParkEffects::gpkParkEffects(const spEnclosureManager* transfers, const char* referenceSkeleton)
    : m_Sequencer(&m_Manager, referenceSkeleton), m_Teleports(transfers, &m_Manager)
{
}

void gpkParkEffects::Attach(const gpkLandscape* landscape, const gpkTerrainPlacer* terrain)
{
    m_Manager.SetLandscape(landscape);
    m_Teleports.SetTerrain(terrain);
}

void gpkParkEffects::Update(float dt)
{
    m_Teleports.Update();
    m_Sequencer.Update(dt);
    m_Manager.Update(dt);
}

void gpkParkEffects::UpdateVisible(float dt) { m_Manager.UpdateVisible(dt); }

void gpkParkEffects::Draw(const gscGraphicContext& context) { m_Manager.Draw(context); }
