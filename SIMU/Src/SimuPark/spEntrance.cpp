/*
 * Finishes the entrance's construction at its first update, with the full construction time
 * already on the timer.
 */
#include "SIMU/Src/SimuPark/spEntrance.h"

#include "APPLI/Src/GameData/pwdBuildingRecord.h"

spEntrance::spEntrance(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                       krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
                       const spVisitorProfileTable* profiles, std::int32_t id)
    : spBuilding(x, y, rotation, record, occupationGrid, sectorGrid, profiles, id)
{
}

void spEntrance::Update(float)
{
    if (m_State == spBUILDING_CONSTRUCTION) {
        m_ConstructionTimer = m_pRecord ? m_pRecord->m_ConstructionTime : 0.0f;
        FinishConstruction();
    } else if (m_Changed) {
        // Cleared only in a later update that finds a change, so the update that ends construction
        // leaves both events alone.
        m_Events[spBEVENT_FINISHED] = 0;
        m_Events[spBEVENT_STATE_CHANGED] = 0;
    }
}
