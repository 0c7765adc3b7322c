/*
 * Ties a building's availability and appeal to the run state of the show it is bound to, through a
 * show-typed pointer that is set and cleared together with the view point's attraction.
 */
#include "SIMU/Src/SimuPark/spSeats.h"

#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"

spSeats::spSeats(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                 krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, const spVisitorProfileTable* profiles,
                 std::int32_t id)
    : spViewPoint(x, y, rotation, record, occupationGrid, sectorGrid, profiles, id)
{
}

void spSeats::Bind(stAttraction* attraction)
{
    spViewPoint::Bind(attraction);
    // A null attraction casts to null as well, so binding to nothing leaves the seats unavailable.
    m_pShow = dynamic_cast<stShow*>(attraction);
}

void spSeats::Unbind()
{
    spViewPoint::Unbind();
    m_pShow = nullptr;
}

bool spSeats::IsShowRunning() const
{
    return m_pShow && m_pShow->m_State >= stSHOW_IMMINENT && m_pShow->m_State <= stSHOW_VICTORY_RUN;
}

bool spSeats::IsAvailable() const { return spBuilding::IsAvailable() && IsShowRunning(); }

void spSeats::RefreshAppeal()
{
    if (m_pShow && m_pShow->m_pStatistics &&
        (m_pShow->m_State == stSHOW_IMMINENT || m_pShow->m_State == stSHOW_EVACUATION)) {
        // Only the interests are replaced; the rest and food values stay as they were.
        m_Appeal.m_Interests = m_pShow->m_pStatistics->m_Average.m_Interests;
        return;
    }
    spViewPoint::RefreshAppeal();
}
