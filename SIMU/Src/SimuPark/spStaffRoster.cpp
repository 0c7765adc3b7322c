/*
 * Keeps a building's employees in a list used as a stack, added and taken at the back, and saves
 * them as ids behind the building's own data. Loading looks the ids up, so the employees must
 * exist before the roster is read.
 */
#include "SIMU/Src/SimuPark/spStaffRoster.h"

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

spStaffRoster::spStaffRoster(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                             krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles,
                             std::int32_t id)
    : spBuilding(x, y, rotation, record, occupationGrid, nullptr, profiles, id)
{
    const std::int32_t capacity = record ? record->m_StaffCapacity : 0;
    if (capacity > 0 && capacity <= spMAX_SAVED_IDS)
        m_Staff.reserve(static_cast<std::size_t>(capacity));
}

// Does not check for duplicates: an employee added twice is listed twice.
void spStaffRoster::AddEmployee(saEmployee* employee)
{
    if (!employee)
        return;
    m_Staff.push_back(employee);
    employee->SetPosition(m_MinX + 3, m_MinY + 3);
}

saEmployee* spStaffRoster::PopEmployee()
{
    if (m_Staff.empty()) {
        krREPORT(krERR_WARNING, "spStaffRoster %d: no employee to take", m_Id);
        return nullptr;
    }
    saEmployee* e = m_Staff.back();
    m_Staff.pop_back();
    return e;
}

bool spStaffRoster::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (!spBuilding::Load(stream, version, worldFile))
        return false;
    // Older saves hold no staff list, and reading a count here would consume the data that
    // follows.
    if (version < spSAVE_ANIMALS)
        return true;
    saStreamReader in(stream);
    std::int32_t count = 0;
    if (!ReadCount(in, count, "staff")) {
        krREPORT(krERR_WARNING, "spStaffRoster %d: staff list unreadable", m_Id);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!in.Read(id)) {
            krREPORT(krERR_WARNING, "spStaffRoster %d: staff list ends early", m_Id);
            return false;
        }
        saEmployee* e = spFindEmployee(id);
        if (!e) {
            krREPORT(krERR_WARNING, "spStaffRoster %d: staff id %d names no employee, skipped", m_Id, id);
            // The id has already been read, so the stream stands at the next one; the roster just
            // ends up shorter than the count.
            continue;
        }
        // Appended directly, because AddEmployee would also move the employee to the building.
        m_Staff.push_back(e);
        e->AssignWorkPlace(this);
    }
    return true;
}

bool spStaffRoster::Save(krStream& stream, bool worldFile) const
{
    bool ok = spBuilding::Save(stream, worldFile);
    saStreamWriter out(stream);
    out.Write(static_cast<std::int32_t>(m_Staff.size()));
    for (const saEmployee* e : m_Staff)
        out.Write(e ? e->m_Id : 0);
    return ok && !out.IsFailed();
}
