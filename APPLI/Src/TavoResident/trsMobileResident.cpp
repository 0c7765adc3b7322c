/*
 * Ties a moving resident to its simulated object and derives its sector from that object's cell.
 * SectorChanged only compares, and UpdateSector records the new sector, so a caller can act on the
 * old one in between.
 */
#include "APPLI/Src/TavoResident/trsMobileResident.h"

#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "SIMU/Src/SimuActor/saGridObject.h"

namespace {

// The sector column (or row) of a cell coordinate, clamped to the grid.
std::int32_t SectorAxis(std::int32_t cell)
{
    // Cell 1000 gives 15 and is clamped to 14; a negative cell stays negative after the shift and
    // becomes 0.
    const std::int32_t axis = cell >> trsSECTOR_SHIFT;
    if (axis < 0)
        return 0;
    if (axis >= trsSECTORS_PER_SIDE)
        return trsSECTORS_PER_SIDE - 1;
    return axis;
}

} // namespace

std::int32_t trsSectorOfCell(std::int32_t x, std::int32_t y)
{
    // Cell (130, 70) lies in column 2, row 1: 2 + 15 * 1 = 17. Clamped axes keep the result within
    // 0 to 224.
    return SectorAxis(x) + trsSECTORS_PER_SIDE * SectorAxis(y);
}

void trsMobileResident::Bind(saGridObject* object, trsSceneElement* element)
{
    m_pObject = object;
    SetSceneElement(element);
    // Without an object the id keeps its value, for example one read from a save.
    if (object)
        m_SimulatedObjectID = object->GetID();
}

bool trsMobileResident::SectorChanged() const
{
    // A recorded -1 matches no real sector, so an unregistered resident with an object counts as
    // changed.
    return m_pObject && trsSectorOfCell(m_pObject->GetCellX(), m_pObject->GetCellY()) != m_Sector;
}

void trsMobileResident::UpdateSector()
{
    m_Sector = m_pObject ? trsSectorOfCell(m_pObject->GetCellX(), m_pObject->GetCellY()) : -1;
}

bool trsMobileResident::ReadForm(trsFormReader& reader, std::int32_t version)
{
    if (version < trsSAVE_MOBILE)
        return true;
    return trsResident::ReadForm(reader, version) && reader.ReadInt32(m_SimulatedObjectID, "the simulated object id");
}

void trsMobileResident::WriteForm(trsFormWriter& writer) const
{
    trsResident::WriteForm(writer);
    writer.WriteInt32(m_SimulatedObjectID);
}

void trsMobileResident::TakeForm(const trsResident& staged)
{
    trsResident::TakeForm(staged);
    m_SimulatedObjectID = static_cast<const trsMobileResident&>(staged).m_SimulatedObjectID;
}
