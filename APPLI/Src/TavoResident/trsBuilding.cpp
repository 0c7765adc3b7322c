/*
 * Binds a building to its simulated object and moves its placement through the saved form: base
 * id, object id, class tag, design, position and orientation. WriteForm produces the newest
 * layout, while ReadForm also accepts version 1 forms, so a field added to one needs a version
 * test in the other and a line in TakeForm.
 */
#include "APPLI/Src/TavoResident/trsBuilding.h"

#include "APPLI/Src/TavoResident/trsMobileResident.h"
#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "core/krMem.h"

std::int32_t trsBuilding::s_ClassID = trsKIND_BUILDING;

rsResident* trsBuilding::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, trsBuilding); }

void trsBuilding::Bind(spBuilding* building, trsSceneElement* element)
{
    m_pBuilding = building;
    SetSceneElement(element);
    if (building)
        m_SimulatedObjectID = building->GetID();
}

bool trsBuilding::ReadForm(trsFormReader& reader, std::int32_t version)
{
    // A version 1 form starts directly at the class tag, so both ids keep their default 0.
    if (version >= trsSAVE_MOBILE &&
        (!trsResident::ReadForm(reader, version) || !reader.ReadInt32(m_SimulatedObjectID, "the simulated object id")))
        return false;
    if (!ReadClassTag(reader) || !reader.ReadInt32(m_DesignIndex, "the design index") ||
        !reader.ReadInt32(m_X, "the position") || !reader.ReadInt32(m_Y, "the position"))
        return false;
    // A version 1 building of design 33 saved at x 412 is placed at 512. The sum is made unsigned
    // so that an extreme coordinate from a damaged form wraps instead of overflowing a signed
    // value.
    if (version == trsSAVE_SHIFTED_BUILDINGS && m_DesignIndex == trsOLD_SHIFTED_BUILDING_DESIGN) {
        m_X = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_X) + trsOLD_BUILDING_SHIFT);
        m_Y = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_Y) + trsOLD_BUILDING_SHIFT);
    }
    return reader.ReadInt32(m_Orientation, "the orientation");
}

void trsBuilding::WriteForm(trsFormWriter& writer) const
{
    trsResident::WriteForm(writer);
    writer.WriteInt32(m_SimulatedObjectID);
    writer.WriteInt32(GetClassID());
    writer.WriteInt32(m_DesignIndex);
    writer.WriteInt32(m_X);
    writer.WriteInt32(m_Y);
    writer.WriteInt32(m_Orientation);
}

void trsBuilding::TakeForm(const trsResident& staged)
{
    trsResident::TakeForm(staged);
    const auto& s = static_cast<const trsBuilding&>(staged);
    m_X = s.m_X;
    m_Y = s.m_Y;
    m_DesignIndex = s.m_DesignIndex;
    m_SimulatedObjectID = s.m_SimulatedObjectID;
    m_Orientation = s.m_Orientation;
}
