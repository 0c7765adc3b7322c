#include "SIMU/Src/SimuActor/saGridObject.h"

#include <type_traits>

#include "SIMU/Src/SimuActor/saIDProvider.h"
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

template <class T>
bool ReadLE(krStream& stream, T& value)
{
    std::uint8_t bytes[sizeof(T)];
    if (stream.Read(bytes, sizeof(T), 1) != 1)
        return false;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    value = static_cast<T>(v);
    return true;
}

template <class T>
void WriteLE(krStream& stream, T value)
{
    std::uint8_t bytes[sizeof(T)];
    const std::uint64_t v = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
    stream.Write(bytes, sizeof(T), 1);
}

} // namespace

saGridObject::saGridObject(std::int16_t occupationCode, krGrid<std::uint16_t>* occupationGrid,
                           spSectorGrid* sectorGrid, spParkHeightmap* heightmap, std::int32_t id)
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

float saGridObject::Consume(float)
{
    return 0.0f;
}

void saGridObject::ChangeHealth(std::int32_t) {}

void saGridObject::Load(krStream& stream, std::int32_t version)
{
    if (version < 2)
        return;
    // A short stream leaves the fields it cannot give as they were.
    bool ok = ReadLE(stream, m_CellX) && ReadLE(stream, m_CellY) && ReadLE(stream, m_FrontExtent) &&
              ReadLE(stream, m_RearExtent) && ReadLE(stream, m_WidthExtent);
    if (version < 9)
        m_FootprintRadius = 0;
    else if (ok)
        ok = ReadLE(stream, m_FootprintRadius);
    if (ok && ReadLE(stream, m_BodyAmount))
        ReadLE(stream, m_HitPoints);
}

void saGridObject::Save(krStream& stream) const
{
    WriteLE(stream, m_CellX);
    WriteLE(stream, m_CellY);
    WriteLE(stream, m_FrontExtent);
    WriteLE(stream, m_RearExtent);
    WriteLE(stream, m_WidthExtent);
    WriteLE(stream, m_FootprintRadius);
    WriteLE(stream, m_BodyAmount);
    WriteLE(stream, m_HitPoints);
}
