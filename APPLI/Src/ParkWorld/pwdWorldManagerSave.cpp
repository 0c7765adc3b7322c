// The world section of the save games: the visitor profiles, the residents
// of every kind, the design availability and the show templates.
#include <vector>

#include "APPLI/Src/ParkWorld/pwdStreamIO.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsAnimal.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "core/krErrorRegistry.h"
#include "krResident/src/wdResidentCtrl.h"

// The design database's availability is read with the simulation's version.
static_assert(pwdSAVE_FOOD_ORDER == spSAVE_FOOD_ORDER, "the food sources' order came with one save version");
static_assert(pwdSAVE_VISITOR_ORDER == spSAVE_VISITOR_ORDER, "the visitor designs' order came with one save version");

namespace {

bool ReadCount(krStream& stream, std::int32_t& count, const char* what)
{
    if (!pwdReadInt32(stream, count)) {
        krREPORT(krERR_WARNING, "world section: the %s count is missing", what);
        return false;
    }
    if (count < 0 || count > pwdMAX_SAVED_RESIDENTS) {
        krREPORT(krERR_WARNING, "world section: %s count %d refused", what, count);
        return false;
    }
    return true;
}

template <class List>
bool SaveList(krStream& stream, const List& list)
{
    bool ok = pwdWriteInt32(stream, static_cast<std::int32_t>(list.size()));
    for (const auto* resident : list)
        ok = resident->SaveData(stream) && ok;
    return ok;
}

const char* KindName(std::int32_t kind)
{
    switch (kind) {
    case trsKIND_DINOSAUR: return "dinosaur";
    case trsKIND_VISITOR: return "visitor";
    case trsKIND_EMPLOYEE: return "employee";
    case trsKIND_ANIMAL: return "animal";
    case trsKIND_SHOW: return "show";
    case trsKIND_FENCE: return "fence";
    default: return "building";
    }
}

// Whether a building of the save stands whole on the island, as the island
// file's entrance must: its footprint from its design. A design the park
// lacks gives the building no parts (it is told when attached); its corner
// cell is checked alone.
bool BuildingOnIsland(const trsBuilding& building, const pwdDesignDataBase& design)
{
    const std::int32_t index = building.m_DesignIndex;
    const bool known = index >= 0 && index < design.m_Buildings.size();
    const std::int64_t width = known ? design.m_Buildings[index].m_Data.m_Width : 1;
    const std::int64_t depth = known ? design.m_Buildings[index].m_Data.m_Depth : 1;
    return spOccupationGrid::IsIslandFootprint(building.m_X, building.m_Y, width, depth, building.m_Orientation);
}

// Whether a fence's or show's two corners and the cell of every feature
// placed in it (counted from its first corner) lie on the island.
bool AttractionOnIsland(const trsStaticResident& attraction)
{
    const std::int64_t x = attraction.m_Corner1X, y = attraction.m_Corner1Y;
    if (!spOccupationGrid::IsIslandCell(x, y) ||
        !spOccupationGrid::IsIslandCell(attraction.m_Corner2X, attraction.m_Corner2Y))
        return false;
    for (const trsFeaturePlacement& placement : attraction.m_Placements)
        if (!spOccupationGrid::IsIslandCell(x + placement.m_CellX, y + placement.m_CellY))
            return false;
    return true;
}

// The visitor designs before pwdSAVE_VISITOR_ORDER, in their former order,
// each by the name of its first appearance as the list now has it (four were
// renamed when they took their profiles: the student became the surfer, the
// teenager the hooligan, the photographer the blase, the adventurer the
// lovers).
constexpr const char* kFormerVisitorOrder[] = {"FamilyFather", "ChildBoy", "Hooligan",  "Surfer",  "Lovers",
                                               "Scientist",    "Blase",    "SeniorMan", "Tourist", "Vip"};

} // namespace

bool pwdWorldManager::Save(krStream& stream, bool worldFile) const
{
    bool ok = true;
    if (!worldFile) {
        const spVisitorProfileTable* profiles = m_pSimulation ? m_pSimulation->GetProfiles() : nullptr;
        const int count = profiles ? profiles->GetCount() : 0;
        ok = pwdWriteInt32(stream, count);
        for (int i = 0; i < count; ++i) {
            const std::size_t at = static_cast<std::size_t>(i);
            const std::int32_t type = m_pDesign ? m_pDesign->IndexOfVisitorType(profiles->m_Records[at]) : 0;
            const std::int32_t weight = at < profiles->m_BaseWeights.size() ? profiles->m_BaseWeights[at] : 0;
            const std::int32_t maximum = at < profiles->m_Maximums.size() ? profiles->m_Maximums[at] : 0;
            ok = pwdWriteInt32(stream, type) && pwdWriteInt32(stream, weight) && pwdWriteInt32(stream, maximum) && ok;
        }
    }
    ok = SaveList(stream, m_Fences) && ok;
    ok = SaveList(stream, m_Shows) && ok;
    ok = SaveList(stream, m_Animals) && ok;
    ok = SaveList(stream, m_Employees) && ok;
    ok = pwdWriteInt32(stream, static_cast<std::int32_t>(m_Buildings.size())) && ok;
    for (const trsBuilding* b : m_Buildings) {
        ok = b->SaveData(stream) && ok;
        std::int32_t bound = 0;
        if (IsBoundCategory(b->m_DesignIndex))
            if (const auto* attraction = dynamic_cast<const trsResident*>(b->m_BoundAttraction.Get()))
                bound = attraction->GetSimulationID();
        ok = pwdWriteInt32(stream, bound) && ok;
    }
    if (!worldFile)
        ok = SaveList(stream, m_Visitors) && ok;
    ok = SaveList(stream, m_Dinosaurs) && ok;
    if (m_pDesign)
        ok = m_pDesign->SaveAvailability(stream, worldFile) && ok;
    if (m_pShowDataBase)
        ok = m_pShowDataBase->Save(stream, worldFile) && ok;
    return ok;
}

bool pwdWorldManager::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (version < 1 || version > spSAVE_VERSION) {
        krREPORT(krERR_WARNING, "world section of version %d refused", version);
        return false;
    }
    if (!wdResidentCtrl::IsAlive() || !m_pDesign || !m_pShowDataBase) {
        krREPORT(krERR_WARNING, "world section read before the world exists");
        return false;
    }
    if (LoadSection(stream, version, worldFile))
        return true;
    // Refused whole: what was read so far leaves again.
    DestroyAll();
    return false;
}

bool pwdWorldManager::LoadKind(krStream& stream, std::int32_t version, std::int32_t kind)
{
    std::int32_t count = 0;
    if (!ReadCount(stream, count, KindName(kind)))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        trsResident* r = CreateOfKind(kind);
        if (!r)
            return false;
        if (!r->LoadData(stream, version))
            return false; // reported by the form reader; the flush takes it
        if (kind == trsKIND_VISITOR) {
            auto* visitor = static_cast<trsVisitor*>(r);
            visitor->m_TypeIndex = PresentVisitorType(visitor->m_TypeIndex, version);
        }
        // A fence or show off the island refuses the save, before any of
        // its parts is laid on the grid.
        if ((kind == trsKIND_FENCE || kind == trsKIND_SHOW) &&
            !AttractionOnIsland(*static_cast<trsStaticResident*>(r))) {
            krREPORT(krERR_WARNING, "world section: %s %d is not on the island", KindName(kind), i);
            return false;
        }
        Announce(r);
        if (kind == trsKIND_FENCE && m_pScene && r->GetSceneElement())
            m_pScene->RebuildWalls(r->GetSceneElement());
    }
    return true;
}

bool pwdWorldManager::LoadBuildings(krStream& stream, std::int32_t version)
{
    std::int32_t count = 0;
    if (!ReadCount(stream, count, "building"))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* r = static_cast<trsBuilding*>(CreateOfKind(trsKIND_BUILDING));
        if (!r || !r->LoadData(stream, version))
            return false;
        // A building off the island (the entrance among them) refuses the
        // save before its footprint is laid.
        if (!BuildingOnIsland(*r, *m_pDesign)) {
            krREPORT(krERR_WARNING, "world section: building %d at (%d, %d) is not on the island", i,
                     static_cast<int>(r->m_X), static_cast<int>(r->m_Y));
            return false;
        }
        std::int32_t bound = 0;
        trsStaticResident* attraction = nullptr;
        if (!pwdReadInt32(stream, bound)) {
            krREPORT(krERR_WARNING, "world section: building %d lacks its bound id", i);
            return false;
        }
        if (bound != 0) {
            // The fences and shows are already read: the attraction is the
            // one saved under that simulation id.
            for (trsFence* f : m_Fences)
                if (f->GetSimulationID() == bound)
                    attraction = f;
            for (trsShow* s : m_Shows)
                if (!attraction && s->GetSimulationID() == bound)
                    attraction = s;
            if (attraction)
                r->m_BoundAttraction = rsResidentID(attraction->GetID());
        }
        if (IsBoundCategory(r->m_DesignIndex) && !attraction) {
            // A view point or seats without its attraction cannot stand:
            // it is dropped, the rest of the park is kept.
            krREPORT(krERR_WARNING, "building %d serves no attraction (id %d) and is dropped", i, bound);
            g_pResidentCtrl->DestroyLater(r->GetID());
            continue;
        }
        Announce(r);
    }
    return true;
}

bool pwdWorldManager::SkipVisitors(krStream& stream, std::int32_t version)
{
    std::int32_t count = 0;
    if (!ReadCount(stream, count, "visitor"))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        // Read into a visitor that is never registered nor announced.
        trsVisitor skipped;
        if (!skipped.LoadData(stream, version))
            return false;
    }
    return true;
}

std::int32_t pwdWorldManager::PresentVisitorType(std::int32_t type, std::int32_t version) const
{
    constexpr int kFormer = static_cast<int>(sizeof kFormerVisitorOrder / sizeof kFormerVisitorOrder[0]);
    if (version >= pwdSAVE_VISITOR_ORDER || !m_pDesign || type < 0 || type >= kFormer ||
        m_pDesign->m_VisitorTypes.size() != kFormer)
        return type;
    for (int i = 0; i < kFormer; ++i) {
        const pwdVisitorType& present = m_pDesign->m_VisitorTypes[i];
        if (!present.m_Appearances.empty() && present.m_Appearances[0].m_Name.IsEqualNoCase(kFormerVisitorOrder[type]))
            return i;
    }
    return type;
}

bool pwdWorldManager::LoadSection(krStream& stream, std::int32_t version, bool worldFile)
{
    if (!worldFile && version >= pwdSAVE_PROFILES) {
        std::int32_t count = 0;
        if (!ReadCount(stream, count, "visitor profile"))
            return false;
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t type = 0, weight = 0, maximum = 0;
            if (!pwdReadInt32(stream, type) || !pwdReadInt32(stream, weight) || !pwdReadInt32(stream, maximum)) {
                krREPORT(krERR_WARNING, "world section: visitor profile %d is cut short", i);
                return false;
            }
            type = PresentVisitorType(type, version);
            if (type < 0 || type >= m_pDesign->m_VisitorTypes.size() || !m_pDesign->m_VisitorTypes[type].GetKey()) {
                krREPORT(krERR_WARNING, "world section: visitor profile %d names visitor type %d", i, type);
                return false;
            }
            if (version < pwdSAVE_PROFILE_WEIGHTS && static_cast<std::uint32_t>(weight) >= 3u)
                weight = 1;
            if (m_pSimulation)
                m_pSimulation->AddVisitorProfile(m_pDesign->m_VisitorTypes[type].GetKey(), weight, maximum);
        }
    }
    if (!LoadKind(stream, version, trsKIND_FENCE) || !LoadKind(stream, version, trsKIND_SHOW))
        return false;
    if (version >= pwdSAVE_ANIMALS && !LoadKind(stream, version, trsKIND_ANIMAL))
        return false;
    if (version >= pwdSAVE_EMPLOYEES && !LoadKind(stream, version, trsKIND_EMPLOYEE))
        return false;
    if (!LoadBuildings(stream, version))
        return false;
    if (version < pwdSAVE_NO_VISITORS || version >= pwdSAVE_VISITORS) {
        if (!worldFile) {
            if (!LoadKind(stream, version, trsKIND_VISITOR))
                return false;
        } else if (version <= pwdSAVE_WORLD_VISITORS_LAST) {
            if (!SkipVisitors(stream, version))
                return false;
        }
    }
    if (version >= pwdSAVE_ANIMALS && !LoadKind(stream, version, trsKIND_DINOSAUR))
        return false;
    g_pResidentCtrl->FlushDestroyed();
    if (!m_pDesign->LoadAvailability(stream, version, worldFile))
        return false;
    return m_pShowDataBase->Load(stream, version, worldFile);
}
