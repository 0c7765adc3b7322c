/*
 * Adds to a person the work state of a park employee: a work place, a current activity and three
 * saved bytes. The constructor links the activities to their tool records once, and SetActivity
 * then only moves a pointer among them. Load and Save extend the person's form, so the base part
 * goes first in both.
 */
#include "SIMU/Src/SimuActor/saEmployee.h"

#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

saEmployee::saEmployee(krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
                       const pwdEmployeeData* type, std::int32_t id)
    : saPerson(occupationGrid, sectorGrid, heightmap, id), m_pType(type)
{
    for (std::int32_t kind = 0; kind < saACTIVITY_COUNT; ++kind) {
        saEmployeeActivity& activity = m_Activities[kind];
        activity.m_Kind = static_cast<saEmployeeActivityKind>(kind);
        if (type && kind < type->m_ActivityTools.size()) {
            // Any negative tool number becomes -1, the value for no tool.
            m_ToolRecords[kind].m_Tool = type->m_ActivityTools[kind] < 0 ? -1 : type->m_ActivityTools[kind];
            activity.m_pToolRecord = &m_ToolRecords[kind];
        }
    }
}

void saEmployee::SetActivity(saEmployeeActivityKind kind)
{
    // A kind out of range leaves the current activity as it was.
    if (kind >= 0 && kind < saACTIVITY_COUNT)
        m_pActivity = &m_Activities[kind];
}

void saEmployee::AssignWorkPlace(spBuilding* building)
{
    m_Assigned = 1;
    m_pWorkPlace = building;
}

void saEmployee::ClearWorkPlace()
{
    m_Assigned = 0;
    m_pWorkPlace = nullptr;
}

void saEmployee::Load(krStream& stream, std::int32_t version)
{
    saPerson::Load(stream, version);
    if (m_LoadFailed || version < spSAVE_PERSONS)
        return;
    saStreamReader in(stream);
    // The bytes go into a local array first, so a short read leaves the three members untouched.
    std::uint8_t flags[3] = {};
    if (!in.ReadArray(flags, 3)) {
        krREPORT(krERR_WARNING, "Employee %d ends early in the save; the save is refused", m_Id);
        m_LoadFailed = true;
        return;
    }
    m_Flag = flags[0];
    m_Assigned = flags[1];
    m_WorkChanged = flags[2];
}

void saEmployee::Save(krStream& stream) const
{
    saPerson::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_Flag);
    out.Write(m_Assigned);
    out.Write(m_WorkChanged);
}
