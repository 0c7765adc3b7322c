// A view point: a building bound to an attraction, whose occupants watch it
// and whose appeal follows the attraction's (refreshed every second).
#pragma once
#include "SIMU/Src/SimuPark/spBuilding.h"

class stAttraction;

class spViewPoint : public spBuilding {
public:
    spViewPoint(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, const spVisitorProfileTable* profiles,
                std::int32_t id);
    // Unregisters the occupants from the attraction first.
    ~spViewPoint() override;

    // The interests are the attraction's; rest and food from the record.
    // Unbound, the base refresh applies.
    void RefreshAppeal() override;
    void PerSecond() override { RefreshAppeal(); }
    // Keeps the attraction and registers the occupants with it (leaving an
    // attraction bound before).
    virtual void Bind(stAttraction* attraction);
    // The attraction is going: its reference and the registration go.
    virtual void Unbind();

    stAttraction* m_pAttraction = nullptr;
};
