/*
 * Binds a building to at most one attraction at a time by registering the address of its occupant
 * list there, so the registration must be withdrawn before the building goes.
 */
#include "SIMU/Src/SimuPark/spViewPoint.h"

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"

spViewPoint::spViewPoint(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                         krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
                         const spVisitorProfileTable* profiles, std::int32_t id)
    : spBuilding(x, y, rotation, record, occupationGrid, sectorGrid, profiles, id)
{
}

spViewPoint::~spViewPoint()
{
    if (m_pAttraction)
        m_pAttraction->RemoveBoundBuilding(&m_Occupants);
}

void spViewPoint::Bind(stAttraction* attraction)
{
    // Leaving first also means that binding to the same attraction again does not register the
    // occupants twice.
    if (m_pAttraction)
        m_pAttraction->RemoveBoundBuilding(&m_Occupants);
    m_pAttraction = attraction;
    if (attraction)
        attraction->AddBoundBuilding(&m_Occupants);
}

void spViewPoint::Unbind()
{
    if (m_pAttraction)
        m_pAttraction->RemoveBoundBuilding(&m_Occupants);
    // Cleared so that the destructor and later refreshes no longer touch the attraction.
    m_pAttraction = nullptr;
}

void spViewPoint::RefreshAppeal()
{
    if (!m_pAttraction) {
        spBuilding::RefreshAppeal();
        return;
    }
    m_Appeal.m_Interests = m_pAttraction->m_Appeal.m_Interests;
    // Without a record the rest and food values stay as they were.
    if (m_pRecord) {
        m_Appeal.m_RestValue = m_pRecord->m_RestValue;
        m_Appeal.m_FoodValue = m_pRecord->m_FoodValue;
    }
}
