#include "SIMU/Src/SimuActor/saGridObject.h"

#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"
#include "core/krStream.h"

namespace {

// Writes bits 12-15 of every visited cell, keeping the low 12 bits; never
// stops the walk. With an owner code set, only cells that hold that code are
// touched, so a clear never takes away a wall, road or element that was
// placed over the footprint.
class saOccupationCodeWriter : public krGridVisitor<std::uint16_t> {
public:
    saOccupationCodeWriter(std::uint16_t code, int onlyOverCode)
        : m_Code(static_cast<std::uint16_t>((code & 0xF) << 12)), m_OnlyOver(onlyOverCode)
    {
    }
    bool Visit(std::int32_t, std::int32_t, std::uint16_t* cell) override
    {
        if (m_OnlyOver >= 0 && (*cell >> 12) != m_OnlyOver)
            return false;
        *cell = static_cast<std::uint16_t>((*cell & 0x0FFF) | m_Code);
        return false;
    }

private:
    std::uint16_t m_Code;
    int m_OnlyOver;
};

} // namespace

saGridObject::saGridObject(std::int16_t occupationCode, krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
                           spParkHeightmap* heightmap, std::int32_t id)
    : m_Id(id), m_OccupationCode(occupationCode), m_pOccupationGrid(occupationGrid), m_pSectorGrid(sectorGrid),
      m_pHeightmap(heightmap)
{
    if (!g_pIDProvider)
        return;
    if (id == 0 || !g_pIDProvider->Register(static_cast<std::uint32_t>(id), this))
        m_Id = static_cast<std::int32_t>(g_pIDProvider->NewID(this));
}

saGridObject::saGridObject() : m_FootprintRadius(1) {}

saGridObject::~saGridObject()
{
    if (g_pIDProvider && m_Id > 0)
        g_pIDProvider->Remove(static_cast<std::uint32_t>(m_Id), this);
}

void saGridObject::WriteFootprintCode(std::uint16_t code)
{
    if (!m_pOccupationGrid)
        return;
    saOccupationCodeWriter writer(code, -1);
    m_pOccupationGrid->VisitFilledCircle(m_CellX, m_CellY, m_FootprintRadius, writer);
}

// Objects whose code is 0 (visitors, employees, live bait animals) occupy no
// cell: their marking and clearing leave the grid alone, so they never erase
// the wall, road or element codes of the cells they walk over. Other objects
// write their code, and clear only the cells that still hold it.
void saGridObject::MarkFootprint(std::int32_t)
{
    if ((m_OccupationCode & 0xF) != 0)
        WriteFootprintCode(static_cast<std::uint16_t>(m_OccupationCode));
}

void saGridObject::ClearFootprint()
{
    const int code = m_OccupationCode & 0xF;
    if (code == 0 || !m_pOccupationGrid)
        return;
    saOccupationCodeWriter writer(0, code);
    m_pOccupationGrid->VisitFilledCircle(m_CellX, m_CellY, m_FootprintRadius, writer);
}

float saGridObject::Consume(float) { return 0.0f; }

void saGridObject::ChangeHealth(std::int32_t) {}

void saGridObject::Load(krStream& stream, std::int32_t version)
{
    if (version < spSAVE_PARK)
        return;
    // A short stream leaves the fields it cannot give as they were.
    saStreamReader reader(stream);
    reader.Read(m_CellX);
    reader.Read(m_CellY);
    reader.Read(m_FrontExtent);
    reader.Read(m_RearExtent);
    reader.Read(m_WidthExtent);
    if (version < spSAVE_FOOTPRINT_RADIUS)
        m_FootprintRadius = 0;
    else
        reader.Read(m_FootprintRadius);
    reader.Read(m_BodyAmount);
    reader.Read(m_HitPoints);
}

bool saGridObject::LoadedPlaceOnIsland(const float* position, const char* kind) const
{
    const bool onIsland = spOccupationGrid::IsIslandCell(m_CellX, m_CellY) &&
                          (!position || spOccupationGrid::IsIslandPosition(position[0], position[1]));
    if (!onIsland)
        krREPORT(krERR_WARNING, "%s %d at (%d, %d) is not on the island; the save is refused", kind, m_Id,
                 static_cast<int>(m_CellX), static_cast<int>(m_CellY));
    return onIsland;
}

void saGridObject::Save(krStream& stream) const
{
    saStreamWriter writer(stream);
    writer.Write(m_CellX);
    writer.Write(m_CellY);
    writer.Write(m_FrontExtent);
    writer.Write(m_RearExtent);
    writer.Write(m_WidthExtent);
    writer.Write(m_FootprintRadius);
    writer.Write(m_BodyAmount);
    writer.Write(m_HitPoints);
}
