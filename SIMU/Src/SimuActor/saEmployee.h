// A park employee: a person working for one building. The work place is not
// saved; the building's staff roster assigns it again after loading. The
// three task fields belong to the employee's behaviour, which sets, saves
// and restores them itself, and sets the current activity with them (so the
// activity is not saved either).
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saPerson.h"

class spBuilding;
struct pwdEmployeeData;

// What an employee does now, as far as the display reads it: the tool it
// carries (its tool record, absent when the activity names none).
struct saToolRecord {
    std::int32_t m_Tool = -1; // tool number, -1 none
};

enum saEmployeeActivityKind : std::int32_t {
    saACTIVITY_GO_HOME = 0, // back to the home building, or staying there
    saACTIVITY_REFILL = 1,  // a lunch box refill: to the lunch door and through it
    saACTIVITY_COUNT = 2
};

struct saEmployeeActivity {
    saEmployeeActivityKind m_Kind = saACTIVITY_GO_HOME;
    const saToolRecord* m_pToolRecord = nullptr;
};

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

    // The activity of that kind becomes the current one (its tool record is
    // the type's tool number of the kind, when the type names one).
    void SetActivity(saEmployeeActivityKind kind);
    const saEmployeeActivity* GetActivity() const { return m_pActivity; }

    std::uint8_t m_Flag = 0;
    std::uint8_t m_Assigned = 0;
    spBuilding* m_pWorkPlace = nullptr;
    std::uint8_t m_WorkChanged = 0;
    const pwdEmployeeData* m_pType = nullptr;
    void* m_pTaskObject = nullptr;
    void* m_pTaskTarget = nullptr;
    std::int32_t m_TaskParameter = 0;

private:
    saEmployeeActivity m_Activities[saACTIVITY_COUNT];
    saToolRecord m_ToolRecords[saACTIVITY_COUNT];
    const saEmployeeActivity* m_pActivity = nullptr; // none until the behaviour gives one
};
