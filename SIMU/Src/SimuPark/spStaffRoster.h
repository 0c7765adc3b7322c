// A building with staff: the employees working for it (security posts and
// farms). The staff list is saved as employee ids; loading gives every
// employee this building as work place again.
#pragma once
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spParkLists.h"

class spStaffRoster : public spBuilding {
public:
    // No sector grid; room for the record's staff capacity.
    spStaffRoster(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                  krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, std::int32_t id);
    ~spStaffRoster() override = default;

    // The base form, then (version 3 on) the staff ids; ids that name no
    // employee are reported and skipped.
    bool Load(krStream& stream, std::int32_t version, bool worldFile) override;
    bool Save(krStream& stream, bool worldFile) const override;

    // Appends the employee and places it at (min x + 3, min y + 3).
    void AddEmployee(saEmployee* employee);
    // Removes and returns the last employee; null (reported) when the
    // roster is empty.
    saEmployee* PopEmployee();
    std::int32_t GetStaffCount() const { return static_cast<std::int32_t>(m_Staff.size()); }

    spList<saEmployee*> m_Staff;
};
