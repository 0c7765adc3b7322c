// A security post: a staff roster with a second list of references (room
// for the staff capacity) that the simulation itself never fills.
#pragma once
#include "SIMU/Src/SimuPark/spStaffRoster.h"

class spSecurityPost : public spStaffRoster {
public:
    spSecurityPost(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                   krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, std::int32_t id);

    spList<void*> m_Watched;
};
