// The world manager: creation, parts, deletion, the per-frame work and the
// world section of the save games.
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"

#include <algorithm>
#include <functional>

#include "APPLI/Src/ParkWorld/pwdStreamIO.h"
#include "APPLI/Src/TavoResident/trsAnimal.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stAnimalBait.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spDefaultNames.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "krResident/src/rsResidentID.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"

namespace {

// The first resident of a list whose part (as the getter gives it) is the
// one asked for; null for a null part or when none matches.
template <class List, class Part, class Getter>
typename List::value_type FindByPart(const List& list, const Part* part, Getter get)
{
    // Needed because a resident may have no such part: its getter would give null, and a null
    // argument would match it.
    if (!part)
        return nullptr;
    for (auto* r : list)
        if (get(r) == part)
            return r;
    return nullptr;
}

// Quarter-turn orientation to direction.
void DirectionOf(std::int32_t orientation, float direction[2])
{
    static const float kDirections[4][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    // An orientation outside 0 to 3 is treated as 0, facing +x; 1 faces +y.
    const std::int32_t o = orientation >= 0 && orientation < 4 ? orientation : 0;
    direction[0] = kDirections[o][0];
    direction[1] = kDirections[o][1];
}

// Only marks the resident for destruction, by its ID. It goes at the next FlushDestroyed, so
// callers can queue while they walk a resident list and can still use the resident until then.
void Queue(const trsResident* resident)
{
    if (resident && wdResidentCtrl::IsAlive())
        g_pResidentCtrl->DestroyLater(resident->GetID());
}

// Compares with the first entry of the selection alone; a resident selected further back is not
// reported.
bool IsFirstSelected(const trsResident* resident)
{
    if (!g_pSelectCtrl || g_pSelectCtrl->GetSelection().empty())
        return false;
    return g_pSelectCtrl->GetSelection().front().GetID() == resident->GetID();
}

} // namespace

// The simulation and the ports are borrowed and not deleted by the manager. Most uses test them
// for null, so the manager can run without a scene, audio or behaviours.
pwdWorldManager::pwdWorldManager(spSimuManager* simulation, pwdBehaviorPort* behaviors, pwdScenePort* scene,
                                 pwdAnimationPort* animation, pwdAudioPort* audio)
    : m_pSimulation(simulation), m_pBehaviors(behaviors), m_pScene(scene), m_pAnimation(animation), m_pAudio(audio)
{
}

pwdWorldManager::~pwdWorldManager()
{
    // Shutdown sets these pointers to null, so an explicit Shutdown before destruction is not
    // repeated here.
    if (m_pDesign || m_pShowDataBase || m_pSectorGrid)
        Shutdown();
}

void pwdWorldManager::RegisterPrototypes()
{
    // The class IDs are set on each call, even when the prototypes cannot be added yet.
    // CreateOfKind compares a new resident's class ID with the kind it asked for, so the two must
    // agree.
    trsDinosaur::s_ClassID = trsKIND_DINOSAUR;
    trsVisitor::s_ClassID = trsKIND_VISITOR;
    trsEmployee::s_ClassID = trsKIND_EMPLOYEE;
    trsAnimal::s_ClassID = trsKIND_ANIMAL;
    trsShow::s_ClassID = trsKIND_SHOW;
    trsFence::s_ClassID = trsKIND_FENCE;
    trsBuilding::s_ClassID = trsKIND_BUILDING;
    if (!g_pPrototype) {
        krREPORT(krERR_WARNING, "resident prototypes registered before the world framework exists");
        return;
    }
    // Registered once: a second call finds the classes there.
    if (g_pPrototype->FindByName("trsDinosaur"))
        return;
    // A new kind needs an entry here as well as a class ID above, since residents are created from
    // their kind.
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, trsDinosaur));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, trsVisitor));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, trsEmployee));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, trsAnimal));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, trsShow));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, trsFence));
    g_pPrototype->Add(krNEW(krMEM_SLOT_DEFAULT, trsBuilding));
}

// May be called again: databases that exist are kept, so the design paths of a later call have no
// effect until Shutdown has deleted the design database.
void pwdWorldManager::Init(const char* const designPaths[pwdDESIGN_PATH_COUNT])
{
    if (!g_pResidentObservers)
        g_pResidentObservers = krNEW(krMEM_SLOT_DEFAULT, trsResidentObserverList);
    if (g_pResidentObservers) {
        // Cleared first, so that a repeated Init does not enter the manager twice. Observers added
        // earlier by others are dropped as well.
        g_pResidentObservers->clear();
        g_pResidentObservers->push_back(this);
    }
    if (!m_pDesign)
        m_pDesign = krNEW(krMEM_SLOT_DEFAULT, pwdDesignDataBase, designPaths);
    if (!m_pShowDataBase)
        m_pShowDataBase = krNEW(krMEM_SLOT_DEFAULT, pwdShowDataBase, g_ShowTemplateFolder);
    // The design database points g_pFoodSourceList at its food sources.
}

void pwdWorldManager::CreateSectorGrid(pwdLandscapeSectors* landscape, pwdAmbienceSectors* ambience)
{
    // A grid is built over one landscape, so a new landscape or ambience needs a new grid.
    if (m_pSectorGrid)
        krDELETE(m_pSectorGrid);
    // The grid keeps the addresses of these four lists and walks their current contents at each
    // update, so the lists must outlive it.
    m_pSectorGrid = krNEW(krMEM_SLOT_DEFAULT, pwdSectorGrid, landscape, ambience, &m_Dinosaurs, &m_Visitors,
                          &m_Employees, &m_Animals);
}

// Queues the residents kind by kind, then destroys them in one flush at the end. Without the
// resident controller nothing can be queued, so the call does nothing.
void pwdWorldManager::DestroyAll()
{
    if (!wdResidentCtrl::IsAlive())
        return;
    for (auto* r : m_Animals)
        Queue(r);
    for (auto* r : m_Dinosaurs)
        Queue(r);
    for (auto* r : m_Buildings)
        Queue(r);
    for (auto* r : m_Shows)
        Queue(r);
    for (auto* r : m_Employees)
        Queue(r);
    for (auto* r : m_Fences)
        Queue(r);
    for (auto* r : m_Visitors)
        Queue(r);
    g_pResidentCtrl->FlushDestroyed();
}

// The residents go first, while the databases, the observer list and the sector grid still exist
// for whatever their removal needs. Each pointer is set to null after deletion, which makes a
// second call harmless to them and lets the destructor see that the work is done.
void pwdWorldManager::Shutdown()
{
    DestroyAll();
    if (m_pShowDataBase) {
        krDELETE(m_pShowDataBase);
        m_pShowDataBase = nullptr;
    }
    if (m_pDesign) {
        krDELETE(m_pDesign);
        m_pDesign = nullptr;
    }
    if (g_pResidentObservers) {
        g_pResidentObservers->clear();
        krDELETE(g_pResidentObservers);
        g_pResidentObservers = nullptr;
    }
    // Deleted after the residents, which may still have to be taken out of their sectors while
    // they are being destroyed.
    if (m_pSectorGrid) {
        krDELETE(m_pSectorGrid);
        m_pSectorGrid = nullptr;
    }
}

// ---------------------------------------------------------------- creation

trsResident* pwdWorldManager::CreateOfKind(std::int32_t kind)
{
    rsResidentID handle;
    handle.CreateResident(kind);
    rsResident* resident = handle.Get();
    // The class ID test is what allows the callers to cast the result straight to the class of the
    // kind they asked for.
    if (!resident || resident->GetClassID() != kind) {
        krREPORT(krERR_WARNING, "no resident of kind %d could be created", kind);
        return nullptr;
    }
    return static_cast<trsResident*>(resident);
}

// The last step of creating a resident. The design, corners, genotype or position must be set
// before it, and the simulated part is asked for only after it, as CreateShowFromTemplate and
// CreateBaitAnimal do.
void pwdWorldManager::Announce(trsResident* resident) { resident->AssignID(); }

trsDinosaur* pwdWorldManager::CreateDinosaur(const saGenotype& genotype)
{
    auto* r = static_cast<trsDinosaur*>(CreateOfKind(trsKIND_DINOSAUR));
    if (!r)
        return nullptr;
    // Both fields are set before the announcement, so whoever reacts to it finds the genotype in
    // place.
    r->m_NewDinosaur = true;
    r->m_Genotype.Copy(genotype);
    Announce(r);
    return r;
}

// Shared by shows and fences, which differ here in nothing but the kind. The corners are stored as
// given, without being sorted or checked.
trsStaticResident* pwdWorldManager::CreateAttraction(std::int32_t kind, std::int32_t wallDesign, std::int32_t x1,
                                                     std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    auto* r = static_cast<trsStaticResident*>(CreateOfKind(kind));
    if (!r)
        return nullptr;
    r->m_DesignIndex = wallDesign;
    r->m_Corner1X = x1;
    r->m_Corner1Y = y1;
    r->m_Corner2X = x2;
    r->m_Corner2Y = y2;
    Announce(r);
    return r;
}

trsShow* pwdWorldManager::CreateShow(std::int32_t wallDesign, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2)
{
    // The cast holds because CreateOfKind returned a resident of the show kind; a null passes
    // through unchanged.
    return static_cast<trsShow*>(CreateAttraction(trsKIND_SHOW, wallDesign, x1, y1, x2, y2));
}

trsFence* pwdWorldManager::CreateFence(std::int32_t wallDesign, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                       std::int32_t y2)
{
    return static_cast<trsFence*>(CreateAttraction(trsKIND_FENCE, wallDesign, x1, y1, x2, y2));
}

// Builds a show from a template in a fixed order: read the arena, turn it, announce it, then name
// it and set its teams and bait animals, which need the simulated show. Returns null when the
// template is unknown, the resident cannot be created or the arena cannot be read.
trsShow* pwdWorldManager::CreateShowFromTemplate(std::int32_t x, std::int32_t y, std::int32_t rotation,
                                                 std::int32_t templateIndex)
{
    const pwdShowTemplate* tmpl = m_pShowDataBase ? m_pShowDataBase->GetTemplate(templateIndex) : nullptr;
    if (!tmpl) {
        krREPORT(krERR_WARNING, "show template %d does not exist", templateIndex);
        return nullptr;
    }
    auto* r = static_cast<trsShow*>(CreateOfKind(trsKIND_SHOW));
    if (!r)
        return nullptr;
    // Sets the first corner only. RotateTemplate works from both corners, so it has to wait until
    // ReadTemplate has run.
    r->m_Corner1X = x;
    r->m_Corner1Y = y;
    if (!r->ReadTemplate(*tmpl)) {
        // Reported by the reader; the unannounced resident goes again.
        Queue(r);
        g_pResidentCtrl->FlushDestroyed();
        return nullptr;
    }
    // Turned before the announcement, so the show is announced with its final corners and
    // placements.
    RotateTemplate(r, rotation);
    Announce(r);
    if (stShow* show = r->GetShow()) {
        show->m_Name.AssignString(tmpl->m_DisplayName);
        if (spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr)
            park->GetDefaultNames().NameShow(show);
        r->ApplyTeams();
        // Element i of the show belongs to placement i. The loop ends at the shorter list, so an
        // element without a placement gets no animal.
        for (std::size_t i = 0; i < show->m_Elements.size(); ++i) {
            if (i >= r->m_Placements.size())
                break;
            // Called for each element; those that are not animal baits are turned away inside.
            CreateBaitAnimal(show->m_Elements[i], r->m_Placements[i]);
        }
    }
    return r;
}

trsEmployee* pwdWorldManager::CreateEmployee(std::int32_t design)
{
    auto* r = static_cast<trsEmployee*>(CreateOfKind(trsKIND_EMPLOYEE));
    if (!r)
        return nullptr;
    r->m_DesignIndex = design;
    Announce(r);
    return r;
}

trsBuilding* pwdWorldManager::CreateBuilding(std::int32_t design, std::int32_t x, std::int32_t y, std::int32_t rotation)
{
    // The null attraction makes a building that stands on its own.
    return CreateBoundBuilding(design, x, y, rotation, nullptr);
}

trsBuilding* pwdWorldManager::CreateBoundBuilding(std::int32_t design, std::int32_t x, std::int32_t y,
                                                  std::int32_t rotation, trsStaticResident* attraction)
{
    auto* r = static_cast<trsBuilding*>(CreateOfKind(trsKIND_BUILDING));
    if (!r)
        return nullptr;
    r->m_DesignIndex = design;
    r->m_X = x;
    r->m_Y = y;
    r->m_Orientation = rotation;
    // The link is kept as an ID, not as a pointer. DeleteAttraction compares this ID to find the
    // buildings that have to go with their attraction.
    if (attraction)
        r->m_BoundAttraction = rsResidentID(attraction->GetID());
    Announce(r);
    return r;
}

// Gives a bait element its live animal, standing at the placement's cell. Returns null, without a
// report, for elements of other kinds and for a bait whose food key matches no animal design.
trsAnimal* pwdWorldManager::CreateBaitAnimal(stElement* element, const trsFeaturePlacement& placement)
{
    if (!element || !element->IsKind("AnimalBait") || !element->m_pFeature || !m_pDesign)
        return nullptr;
    auto* bait = dynamic_cast<stAnimalBait*>(element);
    if (!bait)
        return nullptr;
    std::int32_t design = -1;
    // The first animal design whose key equals the feature's food key is taken.
    for (int i = 0; i < m_pDesign->m_Animals.size(); ++i)
        if (m_pDesign->m_Animals[i].m_Data.m_Key == element->m_pFeature->m_Data.m_FoodKey) {
            design = i;
            break;
        }
    if (design < 0)
        return nullptr;
    auto* r = static_cast<trsAnimal*>(CreateOfKind(trsKIND_ANIMAL));
    if (!r)
        return nullptr;
    r->m_DesignIndex = design;
    Announce(r);
    // The simulated animal is asked for only after the announcement. A placement at cell (5, 7)
    // with orientation 1 puts it at (5.0, 7.0) facing (0, 1).
    if (saAnimal* animal = r->GetAnimal()) {
        const float position[2] = {static_cast<float>(placement.m_CellX), static_cast<float>(placement.m_CellY)};
        float direction[2];
        DirectionOf(placement.m_Orientation, direction);
        animal->SetPosition(position, direction);
        // DeleteBaitAnimal later finds the resident through this link.
        bait->SetAnimal(animal);
        r->Bind(animal, element, r->GetSceneElement());
    }
    return r;
}

// Makes a dinosaur for display outside the park: no resident is created or announced, so it is in
// none of the manager's lists and Tick does not touch it. The caller gets the animator alone.
trsAnimator* pwdWorldManager::CreatePreviewDinosaur(const saGenotype& genotype)
{
    if (!m_pSimulation || !m_pScene || !m_pAnimation)
        return nullptr;
    saDinosaur* dinosaur = m_pSimulation->CreateStandaloneDinosaur(genotype);
    if (!dinosaur)
        return nullptr;
    trsSceneElement* element = m_pScene->CreateDinosaurElement(dinosaur);
    pwdSkinSetup skin;
    m_pScene->ApplySkin(dinosaur, skin);
    trsAnimator* animator = m_pAnimation->CreateAnimatorForLoad(element, skin);
    // The skin setup is needed only while the animator is created, so it is released here after
    // that call.
    m_pScene->ReleaseSkin(skin);
    return animator;
}

// ---------------------------------------------------------------- deletion

void pwdWorldManager::DeleteResident(trsResident* resident) { Queue(resident); }

void pwdWorldManager::DeleteActor(trsResident* resident)
{
    if (!resident)
        return;
    // Cleared before the resident is queued, so that the selection does not go on naming a
    // resident about to be destroyed.
    if (IsFirstSelected(resident))
        g_pSelectCtrl->UnselectAll();
    Queue(resident);
}

std::int32_t pwdWorldManager::CategoryOf(std::int32_t design) const
{
    // Gives -1 without a design database or for an index outside the building designs.
    if (!m_pDesign || design < 0 || design >= m_pDesign->m_Buildings.size())
        return -1;
    return m_pDesign->m_Buildings[design].m_Data.m_Category;
}

// Points of view and seats are the building categories that belong to an attraction and are
// deleted with it.
bool pwdWorldManager::IsBoundCategory(std::int32_t design) const
{
    const std::int32_t category = CategoryOf(design);
    return category == pwdBUILDING_POINTOFVIEW || category == pwdBUILDING_SEATS;
}

// Queues the attraction and the points of view and seats bound to it. Nothing is flushed here, so
// they still exist until the next flush, at the latest the one in Tick.
void pwdWorldManager::DeleteAttraction(trsStaticResident* attraction)
{
    if (!attraction)
        return;
    for (trsBuilding* b : m_Buildings)
        if (IsBoundCategory(b->m_DesignIndex) && b->m_BoundAttraction.GetID() == attraction->GetID())
            Queue(b);
    Queue(attraction);
}

void pwdWorldManager::DeleteBaitAnimal(stElement* element)
{
    if (!element || !element->IsKind("AnimalBait"))
        return;
    auto* bait = dynamic_cast<stAnimalBait*>(element);
    // A bait whose food key named no animal design has no animal resident.
    if (!bait || !bait->m_pAnimal)
        return;
    // The resident is found by its simulated animal. One bait has one animal, so the search ends
    // at the first match.
    for (trsAnimal* a : m_Animals)
        if (a->GetAnimal() == bait->m_pAnimal) {
            Queue(a);
            return;
        }
}

// Removes the door building of a lunch box at once instead of waiting for the next Tick. The first
// door that points at the lunch box is taken.
void pwdWorldManager::DeleteLunchDoorOf(const stLunchBox* lunchBox)
{
    if (!lunchBox)
        return;
    for (trsBuilding* b : m_Buildings) {
        if (CategoryOf(b->m_DesignIndex) != pwdBUILDING_LUNCHDOOR)
            continue;
        auto* door = dynamic_cast<spLunchDoor*>(b->GetBuilding());
        if (!door || door->m_pLunchBox != lunchBox)
            continue;
        // The order matters: queueing leaves the door alive, so the behaviours can still be told
        // about it, and the flush then destroys it. Neither b nor door may be used afterwards, and
        // the loop must not go on over m_Buildings, hence the return.
        Queue(b);
        if (m_pBehaviors)
            m_pBehaviors->OnBuildingRemoved(door);
        g_pResidentCtrl->FlushDestroyed();
        return;
    }
}

// A lunch box's door opens or closes a wall section: the walls are drawn again.
void pwdWorldManager::RebuildWalls(trsStaticResident* attraction)
{
    if (attraction && m_pScene && attraction->GetSceneElement())
        m_pScene->RebuildWalls(attraction->GetSceneElement());
}

// ---------------------------------------------------------------- features

stElement* pwdWorldManager::AddFeature(trsStaticResident* attraction, trsFeaturePlacement& placement, bool keep)
{
    // Adds one feature to a show or fence: first the simulated element, then its behaviour item,
    // its landscape object and its sound. A missing behaviour, scene or audio port just skips its
    // step. Null means that no element was added, but when a judge was being placed on a show, the
    // old judge and the elements refusing the new one may already be gone.
    if (!attraction || !m_pDesign || !m_pSimulation || !m_pSimulation->GetPark())
        return nullptr;
    stAttraction* simulated = attraction->GetAttraction();
    const std::int32_t design = placement.m_FeatureDesign;
    if (!simulated || design < 0 || design >= m_pDesign->m_Features.size()) {
        krREPORT(krERR_WARNING, "feature design %d refused", design);
        return nullptr;
    }
    const pwdFeatureRecord* feature = &m_pDesign->m_Features[design];
    // Decides which of the two resident classes the casts below use; whatever is not a show is
    // handled as a fence.
    const bool isShow = attraction->GetClassID() == trsKIND_SHOW;
    if (feature->IsKind("Judge") && isShow) {
        // One judge per show: the old one goes, with what needs it.
        for (std::size_t i = 0; i < simulated->m_Elements.size(); ++i)
            if (simulated->m_Elements[i]->IsKind("Judge")) {
                // Also removes the elements that refuse a show without a judge. The element list
                // has changed afterwards, so the loop must end here.
                RemoveFeature(attraction, static_cast<std::int32_t>(i));
                break;
            }
        stList<std::uint8_t> rejecting;
        // Collects the elements that refuse the new judge. This follows the removal of the old
        // one, since that shifts the indexes.
        static_cast<stShow*>(simulated)->CollectRejectingElements(feature->m_Data.m_JudgeParam, rejecting);
        // Highest index first, because removing an element moves the later ones down. With 2, 5
        // and 3 the order is 5, 3, 2, and each index still names the right element when its turn
        // comes.
        std::sort(rejecting.begin(), rejecting.end(), std::greater<std::uint8_t>());
        for (std::uint8_t index : rejecting)
            RemoveElementAt(attraction, index);
    }
    stElement* element = m_pSimulation->GetPark()->AddFeature(simulated, placement.m_CellX, placement.m_CellY,
                                                              placement.m_Orientation, feature, placement.m_ElementID);
    if (!element)
        return nullptr;
    // The placement's element ID goes into the park call and the ID of the resulting element comes
    // back to the caller, so the placement and its element agree.
    placement.m_ElementID = element->GetID();
    if (m_pBehaviors) {
        if (isShow)
            m_pBehaviors->RegisterShowItem(static_cast<trsShow*>(attraction)->GetBehavior(), element, feature);
        else
            m_pBehaviors->RegisterFenceItem(static_cast<trsFence*>(attraction)->GetBehavior(), element, feature);
    }
    if (m_pScene)
        m_pScene->AddLandscapeObject(attraction->GetSceneElement(), feature, element);
    if (m_pAudio && m_pAudio->IsSoundOn())
        m_pAudio->AddFeatureSound(attraction->GetAttractionSound(), element, feature);
    // Stored after the ID was written, so the kept copy carries it. With keep false the
    // attraction's placement list is left alone, and the caller answers for it matching the
    // elements.
    if (keep)
        attraction->AddPlacement(placement);
    return element;
}

// Undoes AddFeature in reverse: sound, landscape object, behaviour item, and the simulated element
// last. Each step names the element by its index, so the simulated list must not shift before the
// others are done. The attraction's placement stays; RemoveElementAt takes that out.
void pwdWorldManager::RemoveElementParts(trsStaticResident* attraction, std::int32_t index)
{
    stAttraction* simulated = attraction->GetAttraction();
    if (!simulated || index < 0 || index >= static_cast<std::int32_t>(simulated->m_Elements.size()))
        return;
    if (m_pAudio && m_pAudio->IsSoundOn())
        m_pAudio->RemoveFeatureSound(attraction->GetAttractionSound(), index);
    if (m_pScene)
        m_pScene->RemoveLandscapeObject(attraction->GetSceneElement(), index);
    if (m_pBehaviors) {
        if (attraction->GetClassID() == trsKIND_SHOW)
            m_pBehaviors->UnregisterShowItem(static_cast<trsShow*>(attraction)->GetBehavior(), index);
        else
            m_pBehaviors->UnregisterFenceItem(static_cast<trsFence*>(attraction)->GetBehavior(), index);
    }
    if (m_pSimulation && m_pSimulation->GetPark())
        m_pSimulation->GetPark()->RemoveFeature(simulated, index);
}

void pwdWorldManager::RemoveElementAt(trsStaticResident* attraction, std::int32_t index)
{
    RemoveElementParts(attraction, index);
    // The placement goes together with the element, which keeps both lists matching index by
    // index.
    attraction->RemovePlacement(index);
}

// Removes the element at the index with its parts and placement. For a show's judge, the elements
// that cannot stay without one are removed as well.
void pwdWorldManager::RemoveFeature(trsStaticResident* attraction, std::int32_t index)
{
    if (!attraction)
        return;
    stAttraction* simulated = attraction->GetAttraction();
    if (!simulated || index < 0 || index >= static_cast<std::int32_t>(simulated->m_Elements.size())) {
        // No element: the placement alone goes.
        attraction->RemovePlacement(index);
        return;
    }
    if (attraction->GetClassID() == trsKIND_SHOW && simulated->m_Elements[index]->IsKind("Judge")) {
        // The elements that refuse a show without a judge go first, from
        // the highest index down; the judge itself is never among them.
        stList<std::uint8_t> rejecting;
        static_cast<stShow*>(simulated)->CollectRejectingElements(0, rejecting);
        std::sort(rejecting.begin(), rejecting.end(), std::greater<std::uint8_t>());
        // Drops repeated indexes, which the sort has put side by side: 4, 2, 2 becomes 4, 2. A
        // repeat would otherwise remove the element that had moved into the freed place.
        rejecting.erase(std::unique(rejecting.begin(), rejecting.end()), rejecting.end());
        for (std::uint8_t other : rejecting) {
            if (other == index)
                continue;
            RemoveElementAt(attraction, other);
            // An element removed below the judge moves the judge down by one. With the judge at 3
            // and 5 and 1 to remove, taking out 5 leaves it at 3 and taking out 1 moves it to 2,
            // which is the index removed at the end.
            if (other < index)
                --index;
        }
    }
    RemoveElementAt(attraction, index);
}

// Gives the show's ground and its placements a quarter turn about the first corner, which stays
// where it is. It must run before the show is announced, and it works on the placements alone, not
// on simulated elements.
void pwdWorldManager::RotateTemplate(trsShow* show, std::int32_t rotation) const
{
    if (!show || (rotation != 1 && rotation != 3))
        return;
    // The two side lengths change places: corners (10, 20) and (16, 24) give w = 6 and h = 4, so
    // the second corner becomes (14, 26).
    const std::int32_t w = show->m_Corner2X - show->m_Corner1X;
    const std::int32_t h = show->m_Corner2Y - show->m_Corner1Y;
    show->m_Corner2X = show->m_Corner1X + h;
    show->m_Corner2Y = show->m_Corner1Y + w;
    for (trsFeaturePlacement& p : show->m_Placements) {
        // The old values are copied first, because m_CellY is overwritten before the new m_CellX
        // is worked out from the old y.
        const std::int32_t x = p.m_CellX;
        const std::int32_t y = p.m_CellY;
        const std::int32_t o = p.m_Orientation;
        std::int32_t fw = 0, fh = 0;
        if (m_pDesign && p.m_FeatureDesign >= 0 && p.m_FeatureDesign < m_pDesign->m_Features.size()) {
            fw = m_pDesign->m_Features[p.m_FeatureDesign].m_Data.m_Width;
            fh = m_pDesign->m_Features[p.m_FeatureDesign].m_Data.m_Depth;
        }
        p.m_CellY = x;
        if (o >= 0 && o < 4) {
            // The feature's extent along the old y axis: its depth in orientations 0 and 2, its
            // width in 1 and 3, where it lies sideways.
            const std::int32_t e = (o == 0 || o == 2) ? fh : fw;
            // The turn mirrors y, so the feature's last cell becomes its first; taking off e - 1
            // makes the placement name the lowest cell again. With h = 4, y = 1 and e = 2, cells 1
            // and 2 turn into 3 and 2, and the result is 4 - 1 - 2 + 1 = 2.
            p.m_CellX = h - y - e + 1;
            p.m_Orientation = (o + 1) % 4;
        } else {
            // An orientation outside 0 to 3 is kept as it is, and the cell is mirrored without
            // regard to the feature's size.
            p.m_CellX = h - y;
        }
    }
}

// ---------------------------------------------------------------- finders

trsResident* pwdWorldManager::FindResidentByGraphic(const trsSceneElement* element) const
{
    // Searches m_Residents rather than the list of one kind, so the caller need not know what the
    // element belongs to.
    return FindByPart(m_Residents, element, [](const trsResident* r) { return r->GetSceneElement(); });
}

trsDinosaur* pwdWorldManager::FindDinosaurBySimu(const saDinosaur* dinosaur) const
{
    return FindByPart(m_Dinosaurs, dinosaur, [](const trsDinosaur* r) { return r->GetDinosaur(); });
}

trsShow* pwdWorldManager::FindShowBySimu(const stShow* show) const
{
    return FindByPart(m_Shows, show, [](const trsShow* r) { return r->GetShow(); });
}

trsFence* pwdWorldManager::FindFenceBySimu(const stFence* fence) const
{
    return FindByPart(m_Fences, fence, [](const trsFence* r) { return r->GetFence(); });
}

trsEmployee* pwdWorldManager::FindEmployeeById(const saEmployee* employee) const
{
    // Matches on the pointer of the simulated employee; no ID number is compared.
    return FindByPart(m_Employees, employee, [](const trsEmployee* r) { return r->GetEmployee(); });
}

trsStaticResident* pwdWorldManager::FindAttractionOfResident(trsSceneElement* element) const
{
    // Finds the show or fence whose graphic holds the given feature graphic. Only the scene knows
    // what a graphic holds, so without one the answer is null.
    if (!element || !m_pScene)
        return nullptr;
    trsStaticResident* found = nullptr;
    for (trsShow* r : m_Shows)
        if (r->GetSceneElement() && m_pScene->HoldsFeatureGraphic(r->GetSceneElement(), element)) {
            found = r;
            break;
        }
    // The fences are searched even when a show was found, and a matching fence takes precedence
    // over it.
    for (trsFence* r : m_Fences)
        if (r->GetSceneElement() && m_pScene->HoldsFeatureGraphic(r->GetSceneElement(), element))
            return r;
    return found;
}

void pwdWorldManager::PlayMoneyEffectOn(trsResident* resident)
{
    // The effect is placed where the resident's graphic stands, so a resident without a graphic
    // gets none.
    if (!resident || !m_pScene || !resident->GetSceneElement())
        return;
    float position[3] = {};
    m_pScene->GetPosition(resident->GetSceneElement(), position);
    m_pScene->CreateMoneyEffect(position);
}

void pwdWorldManager::PlayMoneyEffectAt(const float position[3])
{
    if (m_pScene)
        m_pScene->CreateMoneyEffect(position);
}

// ---------------------------------------------------------------- per frame

const pwdVisitorRecord* pwdWorldManager::FindAppearance(std::int32_t type, std::int32_t appearance) const
{
    // Both indexes are checked, the type first, because the second one counts within that type's
    // own appearances. The result points into the design database and must not outlive it.
    if (!m_pDesign || type < 0 || type >= m_pDesign->m_VisitorTypes.size())
        return nullptr;
    const pwdVisitorType& entry = m_pDesign->m_VisitorTypes[type];
    if (appearance < 0 || appearance >= entry.m_Appearances.size())
        return nullptr;
    return &entry.m_Appearances[appearance];
}

// One frame of world upkeep: new visitors for the arrivals, then the dead dinosaurs, then the
// visitors that have left, one flush for all that was queued, and the sector update last.
void pwdWorldManager::Tick(float gameStep)
{
    spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    // While any of these is missing, the arrivals and deaths are neither handled nor cleared and
    // stay in the park's lists for a later frame.
    if (park && park->m_Events && park->GetEntrance() && m_pDesign) {
        const spVisitorProfileTable* profiles = m_pSimulation->GetProfiles();
        for (std::int32_t profile : park->m_Arrivals) {
            // A profile number outside the table gives a null key, which is skipped with a report
            // below.
            const pwdVisitorData* key = profiles && profile >= 0 && profile < profiles->GetCount()
                                            ? profiles->m_Records[static_cast<std::size_t>(profile)]
                                            : nullptr;
            const std::int32_t type = m_pDesign->IndexOfVisitorType(key);
            const int count =
                type < m_pDesign->m_VisitorTypes.size() ? m_pDesign->m_VisitorTypes[type].m_Appearances.size() : 0;
            if (!key || count <= 0) {
                // A profile without a visitor type, or a type without an
                // appearance, brings no visitor.
                krREPORT(krERR_WARNING, "visitor arrival of profile %d skipped", profile);
                continue;
            }
            auto* r = static_cast<trsVisitor*>(CreateOfKind(trsKIND_VISITOR));
            if (!r)
                continue;
            r->m_TypeIndex = type;
            // The check above has ensured that count is at least 1, so the remainder is a valid
            // appearance: with 4 appearances, a random 10 picks number 2.
            r->m_AppearanceIndex = port::rand() % count;
            r->m_ProfileIndex = profile;
            Announce(r);
        }
        // Emptied after the pass, so an arrival brings one visitor and is not handled again in the
        // next frame, even if it was skipped.
        park->m_Arrivals.clear();
        for (saDinosaur* dead : park->m_Deaths) {
            // A dead dinosaur without a resident has nothing to show or delete and is passed over.
            trsDinosaur* r = FindDinosaurBySimu(dead);
            if (!r)
                continue;
            // The effect takes its position from the graphic, so it is played before the resident
            // is queued and destroyed.
            if (m_pScene && r->GetSceneElement()) {
                float position[3] = {};
                m_pScene->GetPosition(r->GetSceneElement(), position);
                m_pScene->PlayEffect("death.ini", position);
            }
            if (IsFirstSelected(r))
                g_pSelectCtrl->UnselectAll();
            Queue(r);
        }
        park->m_Deaths.clear();
    }
    // Runs whether or not the block above did, so visitors marked as gone are also cleared while
    // the park has no entrance, for example.
    for (trsVisitor* r : m_Visitors)
        if (r->GetVisitor() && r->GetVisitor()->m_Gone)
            Queue(r);
    // One flush carries out the deletions queued above, and those queued since the last flush by
    // calls such as DeleteAttraction.
    if (wdResidentCtrl::IsAlive())
        g_pResidentCtrl->FlushDestroyed();
    // Comes after the flush, so the grid does not walk residents that are being destroyed in this
    // frame, and visitors created above can enter their sectors right away.
    if (m_pSectorGrid)
        m_pSectorGrid->Update(gameStep);
}
