/*
 * Builds a plain building whose road junction points back to it, so that the station can be
 * reached from the junction.
 */
#include "SIMU/Src/SimuPark/spStation.h"

spStation::spStation(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                     krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
                     const spVisitorProfileTable* profiles, std::int32_t id)
    : spBuilding(x, y, rotation, record, occupationGrid, sectorGrid, profiles, id)
{
    m_RoadJunction.m_pBuilding = this;
}
