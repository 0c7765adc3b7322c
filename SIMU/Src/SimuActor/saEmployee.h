// A park employee: a person working for one building. The work place is not
// saved; the building's staff roster assigns it again after loading. The
// three task fields belong to the employee's behaviour, which sets, saves
// and restores them itself.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saPerson.h"

class spBuilding;
struct pwdEmployeeData;

class saEmployee : public saPerson {
public:
    saEmployee(krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
               const pwdEmployeeData* type, std::int32_t id);
    ~saEmployee() override = default;

    // The person, then (version 4 on) the flag byte, the assigned flag and
    // the work changed flag.
    void Load(krStream& stream, std::int32_t version) override;
    void Save(krStream& stream) const override;

    void AssignWorkPlace(spBuilding* building);
    void ClearWorkPlace();

    std::uint8_t m_Flag = 0;
    std::uint8_t m_Assigned = 0;
    spBuilding* m_pWorkPlace = nullptr;
    std::uint8_t m_WorkChanged = 0;
    const pwdEmployeeData* m_pType = nullptr;
    void* m_pTaskObject = nullptr;
    void* m_pTaskTarget = nullptr;
    std::int32_t m_TaskParameter = 0;
};
