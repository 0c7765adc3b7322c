/*
 * Shows a food source as a pile of meshes, with one set of meshes per viewing distance. The design
 * record of the source's type decides which levels are built, and the food level picks the mesh
 * that all of them show. Update polls the source's change flags, rebuilding first and choosing the
 * mesh afterwards.
 */
#include "DISPLAY/Src/GraphActor/gacFoodSource.h"

#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "core/krMem.h"

namespace {

const pwdFoodSourceDisplay* DesignOf(const saFoodSource* food)
{
    return food && food->m_pRecord ? food->m_pRecord->m_pDisplay : nullptr;
}

} // namespace

gacFoodSource::gacFoodSource(const saFoodSource* food) : gscLODElement(3), m_pFood(food)
{
    SetLocalMatrix(nullptr);
    m_pDesign = DesignOf(food);
    if (m_pDesign) {
        Rebuild();
        ShowLevel(food->m_Level);
    }
}

gacFoodSource::~gacFoodSource()
{
    // m_Made owns the levels; m_Children is emptied too, so the base class keeps no entry for a
    // deleted one.
    for (gscMeshElement* level : m_Made)
        krDELETE(level);
    m_Made.clear();
    m_Children.clear();
}

void gacFoodSource::Rebuild()
{
    for (gscMeshElement* level : m_Made)
        krDELETE(level);
    m_Made.clear();
    m_Children.clear();
    // The thresholds go with their levels: a new type brings its own.
    m_Thresholds.clear();
    m_CurrentLevel = -1;
    if (!m_pDesign)
        return;
    const pwdFoodSourceDisplay& d = *m_pDesign;
    // Any value of 1 or less, even 0 or negative, still gives one level.
    const std::int32_t levels = d.m_Value5 > 1 ? 2 : 1;
    const char* folder = d.m_Names[12].GetText();
    for (std::int32_t l = 0; l < levels; ++l) {
        gscMeshElement* level = krNEW(krMEM_SLOT_GRAPH, gscMeshElement);
        if (!level)
            break;
        for (int m = 0; m < 3; ++m)
            level->AddMesh(d.m_Names[6 + 3 * l + m].GetText(), folder);
        // No mesh shows until ShowLevel picks one.
        level->SetIndex(-1);
        m_Made.push_back(level);
        AddLevel(level, l == 0 ? 150.0f : 400.0f);
    }
    SetOwner(m_pOwner);
}

void gacFoodSource::ShowLevel(std::int32_t level)
{
    m_bVisible = level != saFOOD_LEVEL_EMPTY;
    // Empty only hides the pile; the mesh index stays as it was.
    if (level >= 0 && level <= 2)
        for (gscMeshElement* made : m_Made)
            made->SetIndex(level);
}

std::int32_t gacFoodSource::GetShownMesh() const { return m_Made.empty() ? -1 : m_Made[0]->GetIndex(); }

void gacFoodSource::Update(float)
{
    if (!m_pFood || !m_pFood->m_pRecord)
        return;
    // This comes before the level flags because Rebuild resets the shown mesh. A type and a level
    // arriving together thus end with the new level shown.
    if (m_pFood->m_RecordAssigned) {
        m_pDesign = DesignOf(m_pFood);
        Rebuild();
    }
    if (!m_pDesign)
        return;
    for (std::uint8_t flag : {m_pFood->m_LevelSet, m_pFood->m_Consumed})
        if (flag)
            ShowLevel(m_pFood->m_Level);
}
