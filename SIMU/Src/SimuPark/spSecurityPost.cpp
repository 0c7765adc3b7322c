/*
 * Builds a staff roster and reserves room for as many watched references as the record's staff
 * capacity.
 */
#include "SIMU/Src/SimuPark/spSecurityPost.h"

#include "APPLI/Src/GameData/pwdBuildingRecord.h"

spSecurityPost::spSecurityPost(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                               krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles,
                               std::int32_t id)
    : spStaffRoster(x, y, rotation, record, occupationGrid, profiles, id)
{
    const std::int32_t capacity = record ? record->m_StaffCapacity : 0;
    // A negative capacity would become a huge size_t, so it is ruled out before the cast.
    if (capacity > 0 && capacity <= spMAX_SAVED_IDS)
        m_Watched.reserve(static_cast<std::size_t>(capacity));
}
