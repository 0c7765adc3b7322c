/*
 * A bait that carries its own food store, which takes its data from the feature's food source when
 * there is one, is refilled on reset and is saved after the bait's own form.
 */
#include "SIMU/Src/SimuAttraction/stStaticBait.h"

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "core/krErrorRegistry.h"

stStaticBait::stStaticBait(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                           krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stBait(x1, y1, rotation, feature, occupationGrid, notifyFlag, id), m_Food(&m_Changed)
{
    if (feature && feature->m_pFoodSource)
        m_Food.AssignRecord(&feature->m_pFoodSource->m_Data);
}

void stStaticBait::Reset()
{
    stBait::Reset();
    m_Food.SetLevel(saFOOD_LEVEL_FULL);
}

// Ends the food's change notice each frame, after the base update.
bool stStaticBait::Update(float timeStep)
{
    stBait::Update(timeStep);
    m_Food.ClearChanged();
    return false;
}

bool stStaticBait::Load(krStream& stream, std::int32_t version)
{
    if (!stBait::Load(stream, version))
        return false;
    if (!m_Food.Load(stream, version)) {
        krREPORT(krERR_WARNING, "Static bait %d: its food ends early", m_Id);
        return false;
    }
    return true;
}

bool stStaticBait::Save(krStream& stream) const
{
    bool ok = stBait::Save(stream);
    // The food is written even if the base failed; swapping the operands would skip it.
    return m_Food.Save(stream) && ok;
}
