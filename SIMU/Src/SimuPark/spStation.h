// A station: a building that is its own road link, so that its road
// connection becomes a junction of the road graph. The park registers it
// with the road network.
#pragma once
#include "SIMU/Src/SimuPark/spBuilding.h"

class spStation : public spBuilding {
public:
    spStation(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
              krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, const spVisitorProfileTable* profiles,
              std::int32_t id);
};
