#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"

#include <algorithm>
#include <cmath>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsMobileResident.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGridObject.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "math/kmVector3.h"

namespace {

constexpr std::size_t kCapacities[pvwPICK_KIND_COUNT] = {64, 10, 32, 64, 64, 64};

// The simulation object of a mobile resident (a dinosaur, a visitor, an
// employee, a bait animal); null for any other resident.
const saGridObject* MobileObject(const trsResident* resident)
{
    const std::int32_t kind = resident->GetClassID();
    if (kind == trsKIND_DINOSAUR)
        return static_cast<const trsDinosaur*>(resident)->GetDinosaur();
    if (kind == trsKIND_VISITOR || kind == trsKIND_EMPLOYEE || kind == trsKIND_ANIMAL)
        return static_cast<const trsMobileResident*>(resident)->GetSimulatedObject();
    return nullptr;
}

// The simulated place of a mobile resident on the ground (x, y).
bool GroundPlace(const trsResident* resident, float out[2])
{
    const std::int32_t kind = resident->GetClassID();
    if (kind == trsKIND_DINOSAUR) {
        const saDinosaur* dinosaur = static_cast<const trsDinosaur*>(resident)->GetDinosaur();
        if (!dinosaur)
            return false;
        out[0] = dinosaur->m_Motion.m_Position[0];
        out[1] = dinosaur->m_Motion.m_Position[1];
        return true;
    }
    // Visitors, employees and bait animals stand on their cells.
    if (const saGridObject* object = MobileObject(resident)) {
        out[0] = static_cast<float>(object->GetCellX());
        out[1] = static_cast<float>(object->GetCellY());
        return true;
    }
    if (kind == trsKIND_SHOW || kind == trsKIND_FENCE) {
        const trsStaticResident* s = static_cast<const trsStaticResident*>(resident);
        out[0] = 0.5f * static_cast<float>(s->m_Corner1X + s->m_Corner2X);
        out[1] = 0.5f * static_cast<float>(s->m_Corner1Y + s->m_Corner2Y);
        return true;
    }
    return false;
}

float Distance2D(const float a[2], const float b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

bool IsHit(const pvwPickHitList& hits, const trsResident* resident)
{
    for (const pvwPickHit& hit : hits)
        if (hit.m_pResident == resident)
            return true;
    return false;
}

// A mobile resident is picked on the ground only within its own footprint:
// its footprint radius, and at least the half cell it stands in (a visitor's
// footprint is its cell). So a small dinosaur is still met on the ground its
// body hides, and a lunch box, cage or building beside it stays the pick.
float MobileReach(const saGridObject& object)
{
    const float radius = static_cast<float>(object.GetFootprintRadius());
    return radius > pvwSelectionHighlight::kLeastMobileReach ? radius : pvwSelectionHighlight::kLeastMobileReach;
}

template <class List>
void PickMobiles(const List& residents, const float ground[3], pvwPickHitList& hits)
{
    for (auto* resident : residents) {
        // Residents the scene already hit keep that hit.
        if (!resident || IsHit(hits, resident))
            continue;
        const saGridObject* object = MobileObject(resident);
        float place[3];
        // Measured from where it is drawn (a visitor walks beside its cell).
        if (!object || !pvwResidentPosition(resident, nullptr, place))
            continue;
        const float d = Distance2D(place, ground);
        if (d > MobileReach(*object))
            continue;
        pvwPickHit hit;
        hit.m_pResident = resident;
        hit.m_Point[0] = place[0];
        hit.m_Point[1] = place[1];
        hit.m_Point[2] = ground[2];
        hit.m_Distance = d;
        hits.push_back(hit);
    }
}

template <class List>
void PickAreas(const List& residents, const float ground[3], pvwPickHitList& hits)
{
    for (auto* resident : residents) {
        if (!resident || IsHit(hits, resident))
            continue;
        const float x0 = static_cast<float>(std::min(resident->m_Corner1X, resident->m_Corner2X));
        const float x1 = static_cast<float>(std::max(resident->m_Corner1X, resident->m_Corner2X));
        const float y0 = static_cast<float>(std::min(resident->m_Corner1Y, resident->m_Corner2Y));
        const float y1 = static_cast<float>(std::max(resident->m_Corner1Y, resident->m_Corner2Y));
        if (ground[0] < x0 || ground[0] > x1 || ground[1] < y0 || ground[1] > y1)
            continue;
        pvwPickHit hit;
        hit.m_pResident = resident;
        hit.m_Point[0] = ground[0];
        hit.m_Point[1] = ground[1];
        hit.m_Point[2] = ground[2];
        hits.push_back(hit);
    }
}

// Distance on the ground from the point to a feature's cells (0 inside).
// A feature's cells are whole world cells, its high bounds inclusive.
float DistanceToCells(const stElement& element, const float ground[2])
{
    const float x0 = static_cast<float>(element.m_X1), x1 = static_cast<float>(element.m_X2 + 1);
    const float y0 = static_cast<float>(element.m_Y1), y1 = static_cast<float>(element.m_Y2 + 1);
    const float dx = ground[0] < x0 ? x0 - ground[0] : (ground[0] > x1 ? ground[0] - x1 : 0.0f);
    const float dy = ground[1] < y0 ? y0 - ground[1] : (ground[1] > y1 ? ground[1] - y1 : 0.0f);
    return std::hypot(dx, dy);
}

// Features are picked on the cells their simulated elements cover, in world
// cells (a placement's cell is relative to its attraction's corner). The
// n-th element of an attraction is the n-th placement of its resident.
template <class List>
void PickFeatures(const List& residents, const float ground[3], pvwPickHitList& hits)
{
    for (auto* resident : residents) {
        const stAttraction* attraction = resident ? resident->GetAttraction() : nullptr;
        if (!attraction)
            continue;
        const std::size_t count = std::min(attraction->m_Elements.size(), resident->m_Placements.size());
        for (std::size_t i = 0; i < count; ++i) {
            const stElement* element = attraction->m_Elements[i];
            if (!element || DistanceToCells(*element, ground) > pvwSelectionHighlight::kFeatureReach)
                continue;
            pvwPickHit hit;
            hit.m_pResident = resident;
            hit.m_Feature = static_cast<std::int32_t>(i);
            pvwFeatureCentre(*element, hit.m_Point);
            hit.m_Point[2] = ground[2];
            // Nearest first by the centre: of two features the click
            // touches, the one it falls closest to the middle of.
            hit.m_Distance = Distance2D(hit.m_Point, ground);
            hits.push_back(hit);
        }
    }
}

} // namespace

void pvwFeatureCentre(const stElement& element, float out[2])
{
    out[0] = 0.5f * static_cast<float>(element.m_X1 + element.m_X2 + 1);
    out[1] = 0.5f * static_cast<float>(element.m_Y1 + element.m_Y2 + 1);
}

bool pvwResidentPosition(const trsResident* resident, const kgHeightmap* terrain, float out[3])
{
    if (!resident)
        return false;
    const gscElement* element = gscElement::Of(resident->GetSceneElement());
    if (element && element->m_bHasWorldMatrix) {
        kmVector3 p;
        element->GetPosition(p);
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        return true;
    }
    float place[2];
    if (!GroundPlace(resident, place))
        return false;
    out[0] = place[0];
    out[1] = place[1];
    out[2] = gpkTerrainHeight(terrain, place[0], place[1]);
    return true;
}

pvwSelectionHighlight::pvwSelectionHighlight(gpkParkScene* scene, pwdWorldManager* world)
    : m_pScene(scene), m_pWorld(world)
{
    for (int k = 0; k < pvwPICK_KIND_COUNT; ++k)
        m_Hits[k].reserve(kCapacities[k]);
}

bool pvwSelectionHighlight::IsEmpty() const
{
    for (const pvwPickHitList& hits : m_Hits)
        if (!hits.empty())
            return false;
    return true;
}

void pvwSelectionHighlight::Pick()
{
    float ground[3] = {};
    bool onGround = false;
    if (m_pScene && m_pScene->GetGraphicContext()) {
        const gscGraphicContext* context = m_pScene->GetGraphicContext();
        onGround = m_pScene->Pick(context->m_CursorX, context->m_CursorY, ground);
    }
    for (int kind = 0; kind < pvwPICK_KIND_COUNT; ++kind)
        if (m_Mask & (1 << kind))
            PickKind(kind, onGround ? ground : nullptr);
}

void pvwSelectionHighlight::PickAtGround(const float ground[3])
{
    for (int kind = 0; kind < pvwPICK_KIND_COUNT; ++kind)
        if (m_Mask & (1 << kind))
            PickKind(kind, ground);
}

void pvwSelectionHighlight::PickKind(int kind, const float* ground)
{
    if (!m_pWorld)
        return;
    pvwPickHitList& hits = m_Hits[kind];

    // Residents the scene draws: through their elements.
    if (m_pScene) {
        gscElementList elements;
        auto collect = [&elements](const auto& list) {
            for (auto* resident : list)
                if (resident && resident->GetSceneElement())
                    elements.push_back(gscElement::Of(resident->GetSceneElement()));
        };
        switch (kind) {
        case pvwPICK_DINOSAURS: collect(m_pWorld->GetDinosaurs()); break;
        case pvwPICK_SHOWS: collect(m_pWorld->GetShows()); break;
        case pvwPICK_ENCLOSURES: collect(m_pWorld->GetFences()); break;
        case pvwPICK_BUILDINGS: collect(m_pWorld->GetBuildings()); break;
        case pvwPICK_VISITORS: collect(m_pWorld->GetVisitors()); break;
        default: break;
        }
        if (!elements.empty() && m_pScene->GetGraphicContext()) {
            gscPickHitList sceneHits;
            m_pScene->PickElements(elements.data(), elements.size(), sceneHits);
            for (const gscPickHit& h : sceneHits) {
                pvwPickHit hit;
                hit.m_pElement = h.m_pOwner;
                hit.m_pResident = m_pWorld->FindResidentByGraphic(h.m_pOwner);
                hit.m_Point[0] = h.m_Position[0];
                hit.m_Point[1] = h.m_Position[1];
                hit.m_Point[2] = h.m_Position[2];
                if (hit.m_pResident)
                    hits.push_back(hit);
            }
        }
    }
    if (!ground)
        return;
    // The others on the ground, nearest first after the scene's hits.
    const std::size_t groundFirst = hits.size();
    switch (kind) {
    case pvwPICK_DINOSAURS: PickMobiles(m_pWorld->GetDinosaurs(), ground, hits); break;
    case pvwPICK_VISITORS: PickMobiles(m_pWorld->GetVisitors(), ground, hits); break;
    case pvwPICK_SHOWS: PickAreas(m_pWorld->GetShows(), ground, hits); break;
    case pvwPICK_ENCLOSURES: PickAreas(m_pWorld->GetFences(), ground, hits); break;
    case pvwPICK_FEATURES:
        PickFeatures(m_pWorld->GetShows(), ground, hits);
        PickFeatures(m_pWorld->GetFences(), ground, hits);
        break;
    default: break;
    }
    std::stable_sort(hits.begin() + static_cast<std::ptrdiff_t>(groundFirst), hits.end(),
                     [](const pvwPickHit& a, const pvwPickHit& b) { return a.m_Distance < b.m_Distance; });
}

void pvwSelectionHighlight::Clear()
{
    // Every list, whatever the mask: a state that narrowed the mask after
    // a pick must not find that pick's hits on a later frame.
    for (pvwPickHitList& hits : m_Hits)
        hits.clear();
}
