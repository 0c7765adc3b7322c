/*
 * Keeps a bait animal's meat, fill level and place on the occupation grid. The constructor and
 * Refill take the meat and hit points from the design record; Consume takes whole units off the
 * meat and derives the level from what is left. SetPosition places the animal first, and Move then
 * shifts its footprint when the cell or heading changes. Load reads the fields in the order Save
 * writes them, after the base's.
 */
#include "SIMU/Src/SimuActor/saAnimal.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdAnimalRecord.h"
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

namespace {

// Truncation of a float to a cell or a count, NaN and the int32 limits kept
// out of the conversion.
std::int32_t TruncCell(float v)
{
    // NaN fails the comparison as well, so it lands here and is told apart by v != v: it gives 0,
    // lower values the int32 minimum.
    if (!(v > -2147483648.0f))
        return v != v ? 0 : -2147483647 - 1;
    // 2147483520 is the largest float below 2^31.
    if (v >= 2147483520.0f)
        return 2147483647;
    return static_cast<std::int32_t>(v);
}

} // namespace

saAnimal::saAnimal(const pwdAnimalData* record, krGrid<std::uint16_t>* occupationGrid, spSectorGrid* sectorGrid,
                   spParkHeightmap* heightmap, std::int32_t id)
    : saGridObject(0, occupationGrid, sectorGrid, heightmap, id), m_pRecord(record)
{
    Refill();
}

std::int16_t saAnimal::FullMeat() const
{
    if (!m_pRecord)
        return 0;
    const float meat = m_pRecord->m_MeatAmount;
    if (!(meat >= 0.0f)) {
        krREPORT(krERR_WARNING, "Invalid amount of meat %g in an animal record", static_cast<double>(meat));
        return 0;
    }
    // 120.9 gives 120; infinity passes the test above and ends at 32767.
    return meat >= 32767.0f ? static_cast<std::int16_t>(32767) : static_cast<std::int16_t>(meat);
}

void saAnimal::Refill()
{
    m_BodyAmount = FullMeat();
    m_HitPoints = m_pRecord ? static_cast<std::int16_t>(m_pRecord->m_Counter2Start) : 0;
}

float saAnimal::Consume(float amount)
{
    const std::int32_t left = m_BodyAmount > 0 ? m_BodyAmount : 0;
    // With 10 units left, 3.7 eats 3 and 25 eats 10; zero, negative and NaN amounts eat nothing.
    std::int32_t bite = amount > 0.0f ? TruncCell(amount) : 0;
    if (bite > left)
        bite = left;
    m_BodyAmount = static_cast<std::int16_t>(m_BodyAmount - bite);

    const float full = m_pRecord ? m_pRecord->m_MeatAmount : 0.0f;
    const std::int32_t level = saFoodLevelOf(static_cast<float>(m_BodyAmount), full);
    if (level != m_Level)
        m_LevelChanged = 1;
    m_Level = level;
    return m_pRecord ? static_cast<float>(bite) * m_pRecord->m_Nutrition : 0.0f;
}

void saAnimal::SetPosition(const float position[2], const float heading[2])
{
    m_Position[0] = position[0];
    m_Position[1] = position[1];
    m_Heading[0] = heading[0];
    m_Heading[1] = heading[1];
    m_CellX = TruncCell(position[0]);
    m_CellY = TruncCell(position[1]);
    MarkFootprint(0);
}

void saAnimal::Move(const float position[2], const float heading[2])
{
    const std::int32_t x = TruncCell(position[0]);
    const std::int32_t y = TruncCell(position[1]);
    if (x != m_CellX || y != m_CellY || heading[0] != m_Heading[0] || heading[1] != m_Heading[1]) {
        // Must come before the new cell and heading are stored: ClearFootprint takes no arguments,
        // and the members still describe the old place here.
        ClearFootprint();
        m_CellX = x;
        m_CellY = y;
        m_Heading[0] = heading[0];
        m_Heading[1] = heading[1];
        MarkFootprint(0);
    }
    m_Position[0] = position[0];
    m_Position[1] = position[1];
}

void saAnimal::Load(krStream& stream, std::int32_t version)
{
    m_LoadFailed = false;
    saGridObject::Load(stream, version);
    if (version < spSAVE_ANIMALS)
        return;
    saStreamReader in(stream);
    // Read into locals first, so a refused block leaves the members alone; the base has already
    // been loaded by then.
    float position[2] = {};
    float heading[2] = {};
    std::int32_t level = 0;
    std::int32_t tag = 0;
    in.ReadArray(position, 2);
    in.ReadArray(heading, 2);
    in.Read(level);
    in.Read(tag);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "Animal %d ends early in the save; the save is refused", m_Id);
        m_LoadFailed = true;
        return;
    }
    if (!LoadedPlaceOnIsland(position, "Animal")) {
        m_LoadFailed = true;
        return;
    }
    if (level < 0 || level > saFOOD_LEVEL_EMPTY) {
        krREPORT(krERR_WARNING, "Invalid level %d of animal %d in the save", level, m_Id);
        // A level out of range is recomputed from the meat, and the load goes on.
        level = saFoodLevelOf(static_cast<float>(m_BodyAmount), m_pRecord ? m_pRecord->m_MeatAmount : 0.0f);
    }
    m_Position[0] = position[0];
    m_Position[1] = position[1];
    m_Heading[0] = heading[0];
    m_Heading[1] = heading[1];
    m_Level = level;
    m_Tag = tag;
}

void saAnimal::Save(krStream& stream) const
{
    saGridObject::Save(stream);
    saStreamWriter out(stream);
    out.WriteArray(m_Position, 2);
    out.WriteArray(m_Heading, 2);
    out.Write(m_Level);
    out.Write(m_Tag);
}
