/*
 * Extends the grid object with a person's movement state and its save form. Load and Save must
 * keep the same field order: base part, state, position, direction. The phase and m_Value are not
 * saved.
 */
#include "SIMU/Src/SimuActor/saPerson.h"

#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

saPerson::saPerson(krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid, spParkHeightmap* heightmap,
                   std::int32_t id)
    : saGridObject(0, occupationGrid, sectorGrid, heightmap, id)
{
    // Gives 0.00 to 1.99 and takes one number from the shared random sequence per person.
    m_Phase = static_cast<float>((port::rand() % 200) * 0.01);
}

void saPerson::SetPosition(std::int32_t x, std::int32_t y)
{
    m_CellX = x;
    m_CellY = y;
    m_Position[0] = static_cast<float>(x);
    m_Position[1] = static_cast<float>(y);
}

void saPerson::Load(krStream& stream, std::int32_t version)
{
    m_LoadFailed = false;
    if (version < spSAVE_PERSONS)
        return;
    saGridObject::Load(stream, version);
    saStreamReader in(stream);
    // Read into locals first, so a refused save leaves the person's own fields untouched; the base
    // fields, including the cell checked below, have already been overwritten by then.
    std::int32_t state = 0;
    float position[2] = {};
    float direction[2] = {};
    in.Read(state);
    in.ReadArray(position, 2);
    in.ReadArray(direction, 2);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Person %d ends early in the save; the save is refused", m_Id);
        m_LoadFailed = true;
        return;
    }
    if (!LoadedPlaceOnIsland(position, "Person")) {
        m_LoadFailed = true;
        return;
    }
    m_State = state;
    m_Position[0] = position[0];
    m_Position[1] = position[1];
    m_Direction[0] = direction[0];
    m_Direction[1] = direction[1];
}

void saPerson::Save(krStream& stream) const
{
    saGridObject::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_State);
    out.WriteArray(m_Position, 2);
    out.WriteArray(m_Direction, 2);
}
