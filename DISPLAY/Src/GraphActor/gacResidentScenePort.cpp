// The resident part of the park display's scene port: visitor, employee and
// building graphics, the dinosaurs' effect sequences and the effects the
// world manager plays.
#include <algorithm>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "DISPLAY/Src/GraphActor/gacActor.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurScenePort.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuildingShadowLayer.h"
#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkLandscapeTextureManager.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "core/krMem.h"

namespace {

// Takes the element off the list by comparing pointers only. The Remove methods delete just what
// this finds, so a null part, a foreign element or one already removed is ignored instead of being
// deleted.
bool Erase(gscElementList& list, gscElement* element)
{
    const auto it = std::find(list.begin(), list.end(), element);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// Takes an untyped pointer to fit the hook that GroundDirtyOf fills. A port without a scene passes
// null, and the call then does nothing.
void MarkGroundDirty(void* scene)
{
    if (scene)
        static_cast<gpkParkScene*>(scene)->SetGroundDirty();
}

// The hook keeps a plain pointer to the scene, so the scene must outlive the buildings that hold
// it.
gpkGroundDirtyHook GroundDirtyOf(gpkParkScene* scene)
{
    gpkGroundDirtyHook dirty;
    dirty.m_pCall = &MarkGroundDirty;
    dirty.m_pContext = scene;
    return dirty;
}

} // namespace

void gacDinosaurScenePort::InitResidents()
{
    ShutdownResidents();
    spSimuManager* simulation = m_pScene ? m_pScene->GetSimulation() : nullptr;
    spPark* park = simulation ? simulation->GetPark() : nullptr;
    // The effects are made even without a scene, simulation or park; they then get no enclosure
    // manager. They must exist before buildings are added, because each building receives the
    // effect manager in its constructor.
    m_pEffects = krNEW(krMEM_SLOT_GRAPH, gpkParkEffects, park ? &park->GetEnclosureManager() : nullptr,
                       gpkFX_REFERENCE_SKELETON);
    g_pParkEffects = m_pEffects;
    if (m_pScene)
        m_pScene->SetResidentGraphics(&m_Visitors, &m_Buildings);
}

void gacDinosaurScenePort::ShutdownResidents()
{
    // The scene was given pointers to the lists themselves, so it lets go of them before their
    // elements are deleted.
    if (m_pScene)
        m_pScene->SetResidentGraphics(nullptr, nullptr);
    // Graphics the world did not take back: buildings first (their seats
    // point at actors), then the people.
    for (gscElement* element : m_Buildings) {
        // Each building leaves the landscape and loses its footprint while it still exists, the
        // same order as in RemoveBuilding.
        if (m_pScene && m_pScene->GetLandscape())
            m_pScene->GetLandscape()->RemoveBuilding(element);
        if (m_pScene)
            m_pScene->RemoveBuildingFootprint(static_cast<gpkBuilding*>(element));
        krDELETE(element);
    }
    m_Buildings.clear();
    // The ground's shadow layer reads the list above: it goes with it.
    gpkLandscapeTextureManager* ground =
        m_pScene && m_pScene->GetLandscape() ? m_pScene->GetLandscape()->GetTextureManager() : nullptr;
    // The ground may carry a layer that this port did not make, so only a matching one is taken
    // off. The port's pointer is then just dropped, as the ground texture manager owns the layer.
    if (ground && m_pShadowLayer && ground->GetShadowLayer() == m_pShadowLayer)
        ground->SetShadowLayer(nullptr);
    m_pShadowLayer = nullptr;
    for (gscElementList* list : {&m_Visitors, &m_Employees}) {
        for (gscElement* element : *list)
            krDELETE(element);
        list->clear();
    }
    if (g_pParkEffects == m_pEffects)
        g_pParkEffects = nullptr;
    // Deleted after the buildings, which were constructed with a pointer to the manager inside it.
    krDELETE(m_pEffects);
    m_pEffects = nullptr;
}

// Static with an untyped port so that it can serve as the lookup callback set in ListBuilding. It
// searches visitors, then employees, for the graphics made for exactly this person object, and
// returns null when there are none. The casts hold because AddVisitor and AddEmployee put only
// actors into these lists.
gacActor* gacDinosaurScenePort::FindActor(void* port, const saPerson* person)
{
    const auto* self = static_cast<const gacDinosaurScenePort*>(port);
    if (!self || !person)
        return nullptr;
    for (const gscElementList* list : {&self->m_Visitors, &self->m_Employees})
        for (gscElement* element : *list)
            if (static_cast<gacActor*>(element)->GetPerson() == person)
                return static_cast<gacActor*>(element);
    return nullptr;
}

gscElement* gacDinosaurScenePort::AddVisitor(const pwdVisitorRecord* appearance, saVisitor* visitor)
{
    if (!visitor)
        return nullptr;
    gacVisitor* element = krNEW(krMEM_SLOT_GRAPH, gacVisitor, appearance, visitor,
                                m_pScene ? m_pScene->GetTerrainPlacer() : nullptr, m_pShadows);
    // The list owns the element from here until RemoveVisitor or ShutdownResidents deletes it; the
    // returned pointer is for use only.
    m_Visitors.push_back(element);
    return element;
}

gscElement* gacDinosaurScenePort::AddEmployee(const pwdEmployeeRecord* record, saEmployee* employee,
                                              const pwdDesignDataBase*)
{
    if (!employee)
        return nullptr;
    // The record gives the tools of the employee's activities.
    gacEmployee* element = krNEW(
        krMEM_SLOT_GRAPH, gacEmployee, record, employee, m_pScene ? m_pScene->GetTerrainPlacer() : nullptr, m_pShadows,
        record ? &record->m_Tools.m_Names : nullptr, record ? &record->m_Tools.m_Folders : nullptr, g_pMeshBank);
    m_Employees.push_back(element);
    return element;
}

void gacDinosaurScenePort::RemoveVisitor(trsSceneElement* part)
{
    gscElement* element = gscElement::Of(part);
    // An element that is not a listed visitor is left alone, so an employee's part passed here has
    // no effect.
    if (!Erase(m_Visitors, element))
        return;
    // No building keeps a seat or an occupant entry for graphics that go.
    for (gscElement* building : m_Buildings)
        static_cast<gpkBuilding*>(building)->ForgetOccupant(static_cast<gacActor*>(element));
    krDELETE(element);
}

void gacDinosaurScenePort::RemoveEmployee(trsSceneElement* part)
{
    gscElement* element = gscElement::Of(part);
    if (!Erase(m_Employees, element))
        return;
    // The buildings may hold this actor as an occupant, so they forget it before it is deleted.
    for (gscElement* building : m_Buildings)
        static_cast<gpkBuilding*>(building)->ForgetOccupant(static_cast<gacActor*>(element));
    krDELETE(element);
}

gscElement* gacDinosaurScenePort::AddBuilding(const pwdBuildingRecord* record, spBuilding* building)
{
    // Both are required: the record is dereferenced for its design and the building is what the
    // graphics follow. A missing scene or missing effects are passed on as null.
    if (!record || !building)
        return nullptr;
    return ListBuilding(krNEW(krMEM_SLOT_GRAPH, gpkBuilding, gpkDesignOf(*record), building,
                              m_pScene ? m_pScene->GetTerrainPlacer() : nullptr,
                              m_pEffects ? &m_pEffects->GetManager() : nullptr, GroundDirtyOf(m_pScene)));
}

gscElement* gacDinosaurScenePort::AddAnimatedBuilding(const pwdBuildingRecord* record, spBuilding* building,
                                                      trsSceneElement* attraction)
{
    if (!record || !building)
        return nullptr;
    // Takes the same path as AddBuilding but also ties the graphics to an attraction. The
    // dynamic_cast turns a part of another type into null instead of a wrong pointer.
    return ListBuilding(krNEW(krMEM_SLOT_GRAPH, gpkAttractionBuilding, gpkDesignOf(*record), building,
                              m_pScene ? m_pScene->GetTerrainPlacer() : nullptr,
                              m_pEffects ? &m_pEffects->GetManager() : nullptr, GroundDirtyOf(m_pScene),
                              dynamic_cast<gatAttraction*>(attraction)));
}

// Shared last step of both ways to add a building; RemoveBuilding undoes it. The element is
// dereferenced at once, so it must not be null.
gscElement* gacDinosaurScenePort::ListBuilding(gpkBuilding* element)
{
    // The lookup is set before the landscape gets the building, so occupants can be found from
    // then on.
    element->SetActorLookup(&gacDinosaurScenePort::FindActor, this);
    m_Buildings.push_back(element);
    if (m_pScene)
        m_pScene->AddBuildingFootprint(element);
    if (m_pScene && m_pScene->GetLandscape()) {
        m_pScene->GetLandscape()->AddBuilding(element);
        // The ground texture of the island in place gets the buildings'
        // shadows once there is a building.
        gpkLandscapeTextureManager* ground = m_pScene->GetLandscape()->GetTextureManager();
        // A ground has at most one layer, made with its first building. Later buildings need no
        // step of their own here, since the layer was given the address of m_Buildings. When a new
        // ground without a layer is in place, the next building added makes one for it, and
        // m_pShadowLayer then points to that.
        if (ground && !ground->GetShadowLayer()) {
            m_pShadowLayer = krNEW(krMEM_SLOT_GRAPH, gpkBuildingShadowLayer, ground->GetSimulation(),
                                   ground->GetWidth(), ground->GetHeight(), &m_Buildings);
            ground->SetShadowLayer(m_pShadowLayer);
        }
    }
    return element;
}

void gacDinosaurScenePort::RemoveBuilding(trsSceneElement* part)
{
    gscElement* element = gscElement::Of(part);
    // Off the list first, so neither the shadow layer nor the scene can reach the building through
    // m_Buildings while it is being taken down.
    if (!Erase(m_Buildings, element))
        return;
    if (m_pScene && m_pScene->GetLandscape())
        m_pScene->GetLandscape()->RemoveBuilding(element);
    // Taking the footprint away marks the ground dirty: the building's
    // footprint and shadow leave the ground texture and the minimap.
    if (m_pScene)
        m_pScene->RemoveBuildingFootprint(static_cast<gpkBuilding*>(element));
    // Last, because the landscape and the scene both need the element to find what they should
    // drop.
    krDELETE(element);
}

void gacDinosaurScenePort::AddFXSequence(trsAnimator* animator, saDinosaur* dinosaur)
{
    // An animator of another type reaches Register as null; only a missing dinosaur or missing
    // effects skip the registration.
    if (m_pEffects && dinosaur)
        m_pEffects->GetSequencer().Register(dinosaur, dynamic_cast<aacDinosaurAnimator*>(animator));
}

void gacDinosaurScenePort::RemoveFXSequence(saDinosaur* dinosaur)
{
    // The dinosaur pointer is the key, so it must be the one given to AddFXSequence.
    if (m_pEffects)
        m_pEffects->GetSequencer().Unregister(dinosaur);
}

// The world manager's effects start without the visibility test: a sale or
// an event out of view still has its effect (it ages like any other).
void gacDinosaurScenePort::CreateMoneyEffect(const float position[3])
{
    // The effect's name comes from the scene, so without a scene nothing is played.
    if (m_pEffects && m_pScene && position)
        m_pEffects->GetManager().Spawn(m_pScene->GetMoneyEffectName().GetText(),
                                       kmVector3(position[0], position[1], position[2]), false);
}

void gacDinosaurScenePort::PlayEffect(const char* name, const float position[3])
{
    // The caller brings the name, so unlike the money effect this one needs no scene. A missing
    // name or position is ignored silently.
    if (m_pEffects && name && position)
        m_pEffects->GetManager().Spawn(name, kmVector3(position[0], position[1], position[2]), false);
}
