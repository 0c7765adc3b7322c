// The park's entrance: ready at its first update, whatever its construction
// time; visitors appear at its second access point.
#pragma once
#include "SIMU/Src/SimuPark/spBuilding.h"

class spEntrance : public spBuilding {
public:
    spEntrance(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
               krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, const spVisitorProfileTable* profiles,
               std::int32_t id);

    // Replaces the base update: construction ends at once; afterwards a
    // change clears the finished and state changed events.
    void Update(float step) override;
};
