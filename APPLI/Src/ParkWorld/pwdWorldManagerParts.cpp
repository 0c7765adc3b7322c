// The world manager's answers to the residents' life cycle: listing, and
// the parts each kind of resident gets when announced and gives back when
// it leaves.
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"

#include <algorithm>

#include "APPLI/Src/TavoResident/trsAnimal.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "core/krErrorRegistry.h"

namespace {

// The cell where a new person or animal appears.
constexpr std::int32_t kStartCell = 10;

// Removes the first entry equal to the item and does nothing when it is not listed, so a repeated
// call does no harm. The entries behind it move up, so a loop that walks one of these lists must
// not release residents as it goes.
template <class List, class T>
void Unlist(List& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// Where a rebuilt mobile resident is put again.
struct KeptPlace {
    // Stays false for a new resident, and also for an announced one whose simulated object was
    // never built; both are then placed like a newcomer.
    bool kept = false;
    // The cell is used for dinosaurs, visitors and employees; an animal goes by the position below
    // instead.
    std::int32_t x = kStartCell;
    std::int32_t y = kStartCell;
    // Read for dinosaurs and animals only; the default is a unit vector along the first axis.
    float heading[2] = {1.0f, 0.0f};
    // Animals are put back at their exact position, so a fraction such as 12.4 survives a rebuild
    // where a cell would lose it.
    float position[2] = {float(kStartCell), float(kStartCell)};
};

} // namespace

// Only lists the resident. It has no parts yet; those are built when OnResidentCreated is called.
void pwdWorldManager::OnResidentEntered(trsResident* resident)
{
    if (!resident)
        return;
    switch (resident->GetClassID()) {
    case trsKIND_DINOSAUR: m_Dinosaurs.push_back(static_cast<trsDinosaur*>(resident)); break;
    case trsKIND_VISITOR: m_Visitors.push_back(static_cast<trsVisitor*>(resident)); break;
    case trsKIND_EMPLOYEE: m_Employees.push_back(static_cast<trsEmployee*>(resident)); break;
    case trsKIND_ANIMAL: m_Animals.push_back(static_cast<trsAnimal*>(resident)); break;
    case trsKIND_SHOW: m_Shows.push_back(static_cast<trsShow*>(resident)); break;
    case trsKIND_FENCE: m_Fences.push_back(static_cast<trsFence*>(resident)); break;
    case trsKIND_BUILDING: m_Buildings.push_back(static_cast<trsBuilding*>(resident)); break;
    // An unknown kind gets no list of its own and no report here, but it still joins the list of
    // all residents below.
    default: break;
    }
    m_Residents.push_back(resident);
}

// Releases the parts first and unlists afterwards, so the resident is still in its lists while its
// parts are taken down.
void pwdWorldManager::OnResidentLeaving(trsResident* resident)
{
    if (!resident)
        return;
    // Visitors, employees and animals lose their parts here even after OnResidentReleased, which
    // passes them over. For the other kinds the parts may already be gone, and the null checks in
    // the release methods then skip them.
    if (resident->IsAnnounced())
        ReleaseParts(resident, true);
    switch (resident->GetClassID()) {
    case trsKIND_DINOSAUR: Unlist(m_Dinosaurs, static_cast<trsDinosaur*>(resident)); break;
    case trsKIND_VISITOR: Unlist(m_Visitors, static_cast<trsVisitor*>(resident)); break;
    case trsKIND_EMPLOYEE: Unlist(m_Employees, static_cast<trsEmployee*>(resident)); break;
    case trsKIND_ANIMAL: Unlist(m_Animals, static_cast<trsAnimal*>(resident)); break;
    case trsKIND_SHOW: Unlist(m_Shows, static_cast<trsShow*>(resident)); break;
    case trsKIND_FENCE: Unlist(m_Fences, static_cast<trsFence*>(resident)); break;
    case trsKIND_BUILDING: Unlist(m_Buildings, static_cast<trsBuilding*>(resident)); break;
    // The unknown resident is reported but still taken out of the list of all residents, where
    // OnResidentEntered had put it.
    default: krREPORT(krERR_WARNING, "Unknown resident ID"); break;
    }
    Unlist(m_Residents, resident);
}

// Serves both the first announcement and a rebuild. A rebuild reads the old place, releases all
// the parts and then attaches new ones from the data the resident itself holds, so changes to that
// data take effect.
void pwdWorldManager::OnResidentCreated(trsResident* resident)
{
    if (!resident)
        return;
    const bool again = resident->IsAnnounced();
    KeptPlace place;
    // A rebuilt resident keeps its place: read it before the old parts go.
    if (again) {
        // Shows, fences and buildings need nothing saved here, because their corners or
        // coordinates are fields of the resident and the attach methods read them again.
        switch (resident->GetClassID()) {
        case trsKIND_DINOSAUR:
            if (saDinosaur* d = static_cast<trsDinosaur*>(resident)->GetDinosaur()) {
                place.kept = true;
                place.x = d->GetCellX();
                place.y = d->GetCellY();
                place.heading[0] = d->GetMotion().m_Heading[0];
                place.heading[1] = d->GetMotion().m_Heading[1];
            }
            break;
        case trsKIND_VISITOR:
            if (saVisitor* v = static_cast<trsVisitor*>(resident)->GetVisitor()) {
                place.kept = true;
                place.x = v->GetCellX();
                place.y = v->GetCellY();
            }
            break;
        case trsKIND_EMPLOYEE:
            if (saEmployee* e = static_cast<trsEmployee*>(resident)->GetEmployee()) {
                place.kept = true;
                place.x = e->GetCellX();
                place.y = e->GetCellY();
            }
            break;
        case trsKIND_ANIMAL:
            // Fills the position and leaves x and y at the start cell, since the animal branch
            // further down does not read them.
            if (saAnimal* a = static_cast<trsAnimal*>(resident)->GetAnimal()) {
                place.kept = true;
                place.position[0] = a->m_Position[0];
                place.position[1] = a->m_Position[1];
                place.heading[0] = a->m_Heading[0];
                place.heading[1] = a->m_Heading[1];
            }
            break;
        default: break;
        }
        // The mobile kinds must be included: attaching binds new parts over the old pointers, and
        // a visitor's old parts would then stay in the simulation and the scene with no resident
        // to release them.
        ReleaseParts(resident, true);
    }
    switch (resident->GetClassID()) {
    case trsKIND_DINOSAUR: {
        auto* r = static_cast<trsDinosaur*>(resident);
        AttachDinosaur(r);
        // Only a rebuilt dinosaur is moved; a new one stays where the simulation put it. The
        // object is fetched again because attaching may have failed, and the one read before the
        // release is gone.
        if (place.kept && r->GetDinosaur())
            r->GetDinosaur()->SetCell(place.x, place.y, place.heading);
        break;
    }
    case trsKIND_VISITOR: {
        auto* r = static_cast<trsVisitor*>(resident);
        AttachVisitor(r);
        // A new visitor stays where the park let it in, at the entrance's
        // inner access: put on the start cell it would first have to walk
        // across the island to reach the roads. Only a park without an
        // entrance leaves it there.
        const bool atEntrance = m_pSimulation && m_pSimulation->GetPark() && m_pSimulation->GetPark()->GetEntrance();
        // A rebuilt visitor goes back to its old cell whether or not there is an entrance. With
        // neither a kept place nor an entrance, it is put on cell 10, 10.
        if (r->GetVisitor() && (place.kept || !atEntrance))
            r->GetVisitor()->SetPosition(place.x, place.y);
        break;
    }
    case trsKIND_EMPLOYEE: {
        auto* r = static_cast<trsEmployee*>(resident);
        AttachEmployee(r);
        // Unlike a visitor, an employee is positioned in both cases: on its old cell after a
        // rebuild, on the start cell when new.
        if (r->GetEmployee())
            r->GetEmployee()->SetPosition(place.x, place.y);
        break;
    }
    case trsKIND_ANIMAL: {
        auto* r = static_cast<trsAnimal*>(resident);
        AttachAnimal(r);
        // A new animal gets position 10.0, 10.0 and heading 1, 0; a rebuilt one gets the values
        // read before its release.
        if (r->GetAnimal())
            r->GetAnimal()->SetPosition(place.position, place.heading);
        break;
    }
    case trsKIND_SHOW: AttachShow(static_cast<trsShow*>(resident)); break;
    case trsKIND_FENCE: AttachFence(static_cast<trsFence*>(resident)); break;
    case trsKIND_BUILDING: AttachBuilding(static_cast<trsBuilding*>(resident)); break;
    default: break;
    }
}

// Gives back the parts but leaves the resident in the lists. Visitors, employees and animals keep
// theirs until they leave or are rebuilt.
void pwdWorldManager::OnResidentReleased(trsResident* resident)
{
    if (resident)
        ReleaseParts(resident, false);
}

// Selecting or unselecting a resident changes none of the lists and none of the parts.
void pwdWorldManager::OnResidentSelected(trsResident*) {}

void pwdWorldManager::OnResidentUnselected(trsResident*) {}

// ---------------------------------------------------------------- attaching

void pwdWorldManager::AttachDinosaur(trsDinosaur* r)
{
    // Without a simulation nothing is built: the resident stays listed but unbound, so other code
    // must expect its part getters to return null.
    if (!m_pSimulation)
        return;
    // The simulated dinosaur comes first because every other part is made from it or from a part
    // that was.
    saDinosaur* dinosaur = m_pSimulation->NewDinosaur(r->m_Genotype, r->m_SimulatedObjectID);
    if (!dinosaur) {
        krREPORT(krERR_WARNING, "dinosaur resident %d got no simulated dinosaur", r->GetID());
        return;
    }
    // The saved values are passed here in the order 1, 3, 2, while the array and Bind below use 1,
    // 2, 3.
    apDinosaurBehavior* behavior = m_pBehaviors ? m_pBehaviors->AddDinosaur(dinosaur, r->m_BehaviorValue1,
                                                                            r->m_BehaviorValue3, r->m_BehaviorValue2)
                                                : nullptr;
    trsSceneElement* element = m_pScene ? m_pScene->AddDinosaur(dinosaur, behavior) : nullptr;
    trsDinosaurSound* emitter = m_pAudio ? m_pAudio->AddDinosaur(dinosaur) : nullptr;
    // Filled by the scene, read by the animator and given back at the end. An early return added
    // between here and ReleaseSkin would skip giving it back.
    pwdSkinSetup skin;
    if (m_pScene)
        m_pScene->ApplySkin(dinosaur, skin);
    trsAnimator* animator = m_pAnimation ? m_pAnimation->CreateAnimator(element, skin) : nullptr;
    // This call depends on the scene alone, so without an animation port it is made with a null
    // animator.
    if (m_pScene)
        m_pScene->AddFXSequence(animator, dinosaur);
    // Starts with the resident's saved values, so that without a behaviour they pass through Bind
    // unchanged: 5, 6, 7 stay 5, 6, 7. With a behaviour, the values it reports are bound instead.
    std::int32_t values[3] = {r->m_BehaviorValue1, r->m_BehaviorValue2, r->m_BehaviorValue3};
    if (m_pBehaviors && behavior)
        m_pBehaviors->GetDinosaurValues(behavior, values);
    r->Bind(dinosaur, element, animator, behavior, emitter, values[0], values[1], values[2]);
    // Given back only now, after the animator has been created from it.
    if (m_pScene)
        m_pScene->ReleaseSkin(skin);
}

void pwdWorldManager::AttachVisitor(trsVisitor* r)
{
    if (!m_pSimulation)
        return;
    // The profile index shapes the simulated visitor, while the type and appearance indices below
    // choose only its look.
    saVisitor* visitor = m_pSimulation->AddVisitor(r->m_ProfileIndex, r->m_SimulatedObjectID);
    if (!visitor) {
        krREPORT(krERR_WARNING, "visitor resident %d got no simulated visitor", r->GetID());
        return;
    }
    apVisitorBehavior* behavior = m_pBehaviors ? m_pBehaviors->AddVisitor(visitor) : nullptr;
    // FindAppearance returns null for an unknown pair of type and appearance, and that null is
    // handed on to the scene.
    trsSceneElement* graphics =
        m_pScene ? m_pScene->AddVisitor(FindAppearance(r->m_TypeIndex, r->m_AppearanceIndex), visitor) : nullptr;
    trsVisitorSound* emitter = m_pAudio ? m_pAudio->AddVisitor(visitor) : nullptr;
    r->Bind(visitor, graphics, behavior, emitter);
}

void pwdWorldManager::AttachEmployee(trsEmployee* r)
{
    // With 12 designs, indices 0 to 11 pass, and -1 and 12 are refused. The report names the
    // design even when the real cause is a missing simulation or database.
    if (!m_pSimulation || !m_pDesign || r->m_DesignIndex < 0 || r->m_DesignIndex >= m_pDesign->m_Employees.size()) {
        krREPORT(krERR_WARNING, "employee design %d refused", r->m_DesignIndex);
        return;
    }
    // Points into the design database; the simulation and the scene are handed addresses within
    // that record.
    const pwdEmployeeRecord* record = &m_pDesign->m_Employees[r->m_DesignIndex];
    saEmployee* employee = m_pSimulation->AddEmployee(&record->m_Data, r->m_SimulatedObjectID);
    if (!employee)
        return;
    apEmployeeBehavior* behavior = m_pBehaviors ? m_pBehaviors->AddEmployee(employee) : nullptr;
    trsSceneElement* graphics = m_pScene ? m_pScene->AddEmployee(record, employee, m_pDesign) : nullptr;
    trsPersonSound* emitter = m_pAudio ? m_pAudio->AddEmployee(record, employee) : nullptr;
    r->Bind(employee, behavior, graphics, emitter);
}

void pwdWorldManager::AttachAnimal(trsAnimal* r)
{
    // The same gate as for employees, tested against the animal designs. It must come before the
    // record is indexed.
    if (!m_pSimulation || !m_pDesign || r->m_DesignIndex < 0 || r->m_DesignIndex >= m_pDesign->m_Animals.size()) {
        krREPORT(krERR_WARNING, "animal design %d refused", r->m_DesignIndex);
        return;
    }
    const pwdAnimalRecord* record = &m_pDesign->m_Animals[r->m_DesignIndex];
    saAnimal* animal = m_pSimulation->AddAnimal(&record->m_Data, r->m_SimulatedObjectID);
    if (!animal)
        return;
    // An animal gets a simulated object and a scene element only; neither the behaviours nor the
    // audio are asked for a part.
    trsSceneElement* graphics = m_pScene ? m_pScene->AddAnimal(record, animal) : nullptr;
    // The feature the resident already holds is passed back in, because Bind sets all three at
    // once and a null would drop it.
    r->Bind(animal, r->GetFeature(), graphics);
}

// A result other than null also proves that the simulation and the design database exist, which is
// why AttachShow and AttachFence use both without testing them again.
const pwdWallRecord* pwdWorldManager::WallRecordOf(const trsStaticResident* r, const char* kindName) const
{
    if (!m_pSimulation || !m_pDesign || r->m_DesignIndex < 0 || r->m_DesignIndex >= m_pDesign->m_Walls.size()) {
        krREPORT(krERR_WARNING, "%s wall design %d refused", kindName, r->m_DesignIndex);
        return nullptr;
    }
    return &m_pDesign->m_Walls[r->m_DesignIndex];
}

// Each round should either add an element or drop a placement, so the two counts meet. With three
// placements of which the second fails, the first becomes element 0, the second is dropped, the
// third moves up to index 1 and becomes element 1, and the loop ends at two of each.
void pwdWorldManager::PlaceSavedFeatures(trsStaticResident* r, const stAttraction* simulated, const char* kindName)
{
    std::size_t next = 0;
    while ((next = simulated->m_Elements.size()) < r->m_Placements.size()) {
        // A copy, because AddFeature writes the element's id into its argument and may shorten the
        // resident's placement list during the call, which would leave a reference into that list
        // dangling.
        trsFeaturePlacement placement = r->m_Placements[next];
        // The new element's index is taken from the count after the call, not from next. If three
        // elements stand and adding a fourth removes one of them, three remain and the new one is
        // at index 2, while next is still 3.
        if (AddFeature(r, placement, false))
            r->m_Placements[simulated->m_Elements.size() - 1].m_ElementID = placement.m_ElementID;
        else {
            krREPORT(krERR_WARNING, "feature %d of %s %d could not be placed", int(next), kindName, r->GetID());
            // Dropping the failed placement brings the following one to the same index; left in
            // place, it would be tried again forever.
            r->RemovePlacement(static_cast<std::int32_t>(next));
        }
    }
}

// Builds the show's own parts first and its features last. Any port may be null and leaves its
// part null, but without a simulated show nothing is bound.
void pwdWorldManager::AttachShow(trsShow* r)
{
    const pwdWallRecord* record = WallRecordOf(r, "show");
    if (!record)
        return;
    stShow* show = m_pSimulation->AddShow(r->m_Corner1X, r->m_Corner1Y, r->m_Corner2X, r->m_Corner2Y, &record->m_Data,
                                          r->m_SimulationValue);
    if (!show)
        return;
    asShowBehavior* behavior = m_pBehaviors ? m_pBehaviors->AddShow(show, m_pDesign->m_GeneralActions,
                                                                    m_pDesign->m_AttackActions, r->m_BehaviorValue)
                                            : nullptr;
    trsSceneElement* graphics = m_pScene ? m_pScene->AddShow(record, show) : nullptr;
    // The crowd's sound uses the visitor record of type 0, appearance 0, which is null when the
    // database holds none.
    trsAttractionSound* sound = m_pAudio ? m_pAudio->AddShow(show, CrowdAppearance()) : nullptr;
    // Must come before the features: AddFeature is given only the resident and can reach the
    // simulated show and the other parts only through it.
    r->Bind(show, behavior, graphics, sound);
    PlaceSavedFeatures(r, show, "show");
}

// Follows the same steps as AttachShow with the fence calls of each port, so a change to the order
// in one usually belongs in the other.
void pwdWorldManager::AttachFence(trsFence* r)
{
    const pwdWallRecord* record = WallRecordOf(r, "fence");
    if (!record)
        return;
    stFence* fence = m_pSimulation->AddFence(r->m_Corner1X, r->m_Corner1Y, r->m_Corner2X, r->m_Corner2Y,
                                             &record->m_Data, r->m_SimulationValue);
    if (!fence)
        return;
    asFenceBehavior* behavior = m_pBehaviors ? m_pBehaviors->AddFence(fence, m_pDesign->m_GeneralActions,
                                                                      m_pDesign->m_AttackActions, r->m_BehaviorValue)
                                             : nullptr;
    trsSceneElement* graphics = m_pScene ? m_pScene->AddFence(record, fence) : nullptr;
    trsAttractionSound* sound = m_pAudio ? m_pAudio->AddFence(fence, CrowdAppearance()) : nullptr;
    r->Bind(fence, behavior, graphics, sound);
    // As for a show, the fence must already be bound when its features are placed.
    PlaceSavedFeatures(r, fence, "fence");
}

void pwdWorldManager::AttachBuilding(trsBuilding* r)
{
    if (!m_pSimulation || !m_pDesign || r->m_DesignIndex < 0 || r->m_DesignIndex >= m_pDesign->m_Buildings.size()) {
        krREPORT(krERR_WARNING, "building design %d refused", r->m_DesignIndex);
        return;
    }
    const pwdBuildingRecord* record = &m_pDesign->m_Buildings[r->m_DesignIndex];
    // View points and seats take this branch and return inside it; only buildings that stand by
    // themselves reach the code below.
    if (IsBoundCategory(r->m_DesignIndex)) {
        // The cast gives null both for an empty reference and for a resident that is no show,
        // fence or other static kind, so one test covers both. The attraction must also have its
        // simulated object already, so it has to be announced before the buildings that serve it.
        auto* attraction = dynamic_cast<trsStaticResident*>(r->m_BoundAttraction.Get());
        if (!attraction || !attraction->GetAttraction()) {
            // A view point or seats building serves an attraction; without
            // one it gets no parts (the loader drops such a building).
            krREPORT(krERR_WARNING, "building %d has no attraction to serve", r->GetID());
            return;
        }
        spBuilding* building = m_pSimulation->AddBoundBuilding(r->m_X, r->m_Y, r->m_Orientation, &record->m_Data,
                                                               attraction->GetAttraction(), r->m_SimulatedObjectID);
        if (!building)
            return;
        // The building's graphics are made with the attraction's scene element, which is null if
        // the attraction got none.
        trsSceneElement* graphics =
            m_pScene ? m_pScene->AddAnimatedBuilding(record, building, attraction->GetSceneElement()) : nullptr;
        // Registered with the attraction's own emitter, and only while sound is on; DetachBuilding
        // takes the entry out under the same sound condition.
        if (m_pAudio && m_pAudio->IsSoundOn() && attraction->GetAttractionSound())
            m_pAudio->RegisterBoundBuilding(attraction->GetAttractionSound(), building);
        r->Bind(building, graphics);
        return;
    }
    spBuilding* building =
        m_pSimulation->AddBuilding(r->m_X, r->m_Y, r->m_Orientation, &record->m_Data, r->m_SimulatedObjectID);
    if (!building)
        return;
    trsSceneElement* graphics = m_pScene ? m_pScene->AddBuilding(record, building) : nullptr;
    r->Bind(building, graphics);
}

// ---------------------------------------------------------------- releasing

void pwdWorldManager::ReleaseParts(trsResident* resident, bool withMobile)
{
    switch (resident->GetClassID()) {
    // Dinosaurs are released whatever the flag says, although they move too; the flag holds back
    // only visitors, employees and animals.
    case trsKIND_DINOSAUR: ReleaseDinosaur(static_cast<trsDinosaur*>(resident)); break;
    case trsKIND_VISITOR:
        if (withMobile)
            ReleaseVisitor(static_cast<trsVisitor*>(resident));
        break;
    case trsKIND_EMPLOYEE:
        if (withMobile)
            ReleaseEmployee(static_cast<trsEmployee*>(resident));
        break;
    case trsKIND_ANIMAL:
        if (withMobile)
            ReleaseAnimal(static_cast<trsAnimal*>(resident));
        break;
    case trsKIND_SHOW: ReleaseShow(static_cast<trsShow*>(resident)); break;
    case trsKIND_FENCE: ReleaseFence(static_cast<trsFence*>(resident)); break;
    case trsKIND_BUILDING: DetachBuilding(static_cast<trsBuilding*>(resident)); break;
    default: break;
    }
}

// Takes the parts down with the simulated dinosaur last, because the others were built on it. Each
// part is tested first, so the method also copes with a dinosaur that was only partly built or is
// already released.
void pwdWorldManager::ReleaseDinosaur(trsDinosaur* r)
{
    if (m_pSectorGrid)
        m_pSectorGrid->RemoveDinosaur(r);
    saDinosaur* dinosaur = r->GetDinosaur();
    // The animator was created on the scene element, so it goes before that element does.
    if (m_pAnimation && r->GetAnimator())
        m_pAnimation->RemoveAnimator(r->GetAnimator());
    if (m_pScene && r->GetSceneElement())
        m_pScene->RemoveDinosaur(r->GetSceneElement());
    if (m_pAudio && r->GetSoundEmitter())
        m_pAudio->RemoveDinosaur(r->GetSoundEmitter());
    if (m_pBehaviors && r->GetBehavior())
        m_pBehaviors->RemoveDinosaur(r->GetBehavior());
    // The effect sequencer forgets the dinosaur before it is deleted.
    if (m_pScene && dinosaur)
        m_pScene->RemoveFXSequence(dinosaur);
    if (m_pSimulation && dinosaur)
        m_pSimulation->RemoveDinosaur(dinosaur);
    // Clears the five parts but hands the three behaviour values back in, so a rebuild can start a
    // new behaviour from them.
    r->Bind(nullptr, nullptr, nullptr, nullptr, nullptr, r->m_BehaviorValue1, r->m_BehaviorValue2, r->m_BehaviorValue3);
}

// The sector grid is told first, even when the visitor has no parts, since it deals with the
// resident itself and not with its parts.
void pwdWorldManager::ReleaseVisitor(trsVisitor* r)
{
    if (m_pSectorGrid)
        m_pSectorGrid->RemoveVisitor(r);
    if (m_pScene && r->GetSceneElement())
        m_pScene->RemoveVisitor(r->GetSceneElement());
    if (m_pAudio && r->GetSoundEmitter())
        m_pAudio->RemoveVisitor(r->GetSoundEmitter());
    if (m_pBehaviors && r->GetBehavior())
        m_pBehaviors->RemoveVisitor(r->GetBehavior());
    if (m_pSimulation && r->GetVisitor())
        m_pSimulation->RemoveVisitor(r->GetVisitor());
    // Only the parts are cleared. The profile, type and appearance indices are not touched here,
    // and AttachVisitor needs them for a rebuild.
    r->Bind(nullptr, nullptr, nullptr, nullptr);
}

void pwdWorldManager::ReleaseEmployee(trsEmployee* r)
{
    if (m_pSectorGrid)
        m_pSectorGrid->RemoveEmployee(r);
    if (m_pAudio && r->GetSoundEmitter())
        m_pAudio->RemoveEmployee(r->GetSoundEmitter());
    if (m_pScene && r->GetSceneElement())
        m_pScene->RemoveEmployee(r->GetSceneElement());
    if (m_pBehaviors && r->GetBehavior())
        m_pBehaviors->RemoveEmployee(r->GetBehavior());
    // Last, because the behaviour, the graphics and the sound emitter were all created from this
    // employee.
    if (m_pSimulation && r->GetEmployee())
        m_pSimulation->RemoveEmployee(r->GetEmployee());
    r->Bind(nullptr, nullptr, nullptr, nullptr);
}

void pwdWorldManager::ReleaseAnimal(trsAnimal* r)
{
    if (m_pSectorGrid)
        m_pSectorGrid->RemoveAnimal(r);
    if (m_pScene && r->GetSceneElement())
        m_pScene->RemoveAnimal(r->GetSceneElement());
    if (m_pSimulation && r->GetAnimal())
        m_pSimulation->RemoveAnimal(r->GetAnimal());
    // The feature is kept, so that AttachAnimal can bind it again after a rebuild.
    r->Bind(nullptr, r->GetFeature(), nullptr);
}

// Empties the element list but not the placements, which PlaceSavedFeatures reads to put the same
// features back in the same order.
void pwdWorldManager::ReleaseFeatures(trsStaticResident* r)
{
    stAttraction* simulated = r->GetAttraction();
    if (!simulated)
        return;
    // Goes from the last element to the first, so three elements are removed as 2, 1, 0 and no
    // remaining index shifts. The loop relies on RemoveElementParts shortening the list at each
    // call; otherwise it would not end.
    while (!simulated->m_Elements.empty())
        RemoveElementParts(r, static_cast<std::int32_t>(simulated->m_Elements.size()) - 1);
}

void pwdWorldManager::ReleaseShow(trsShow* r)
{
    // The features go while the show's sound, graphics, behaviour and simulated object still
    // exist, since their elements have to be removed from those parts.
    ReleaseFeatures(r);
    if (m_pAudio && r->GetAttractionSound())
        m_pAudio->RemoveShow(r->GetAttractionSound());
    if (m_pScene && r->GetSceneElement())
        m_pScene->RemoveShow(r->GetSceneElement());
    if (m_pBehaviors && r->GetBehavior())
        m_pBehaviors->RemoveShow(r->GetBehavior());
    if (m_pSimulation && r->GetShow())
        m_pSimulation->RemoveShow(r->GetShow());
    r->Bind(nullptr, nullptr, nullptr, nullptr);
}

void pwdWorldManager::ReleaseFence(trsFence* r)
{
    // Must stay ahead of the removals below for the same reason as in ReleaseShow.
    ReleaseFeatures(r);
    if (m_pAudio && r->GetAttractionSound())
        m_pAudio->RemoveFence(r->GetAttractionSound());
    if (m_pScene && r->GetSceneElement())
        m_pScene->RemoveFence(r->GetSceneElement());
    if (m_pBehaviors && r->GetBehavior())
        m_pBehaviors->RemoveFence(r->GetBehavior());
    if (m_pSimulation && r->GetFence())
        m_pSimulation->RemoveFence(r->GetFence());
    r->Bind(nullptr, nullptr, nullptr, nullptr);
}

void pwdWorldManager::DetachBuilding(trsBuilding* r)
{
    // Null when the building was refused on attaching or has already been detached; there is then
    // nothing to undo.
    spBuilding* building = r->GetBuilding();
    if (!building)
        return;
    // A building has no behaviour of its own, but the behaviours are told while the pointer is
    // still valid, so this must come before RemoveBuilding.
    if (m_pBehaviors)
        m_pBehaviors->OnBuildingRemoved(building);
    if (m_pScene && r->GetSceneElement())
        m_pScene->RemoveBuilding(r->GetSceneElement());
    if (IsBoundCategory(r->m_DesignIndex) && m_pAudio && m_pAudio->IsSoundOn()) {
        // The attraction may have gone before the building that serves it, so the reference is
        // resolved again and the emitter is used only if the attraction is still announced.
        auto* attraction = dynamic_cast<trsStaticResident*>(r->m_BoundAttraction.Get());
        if (attraction && attraction->IsAnnounced() && attraction->GetAttractionSound())
            m_pAudio->UnregisterBoundBuilding(attraction->GetAttractionSound(), building);
    }
    if (m_pSimulation)
        m_pSimulation->RemoveBuilding(building);
    // With the building pointer cleared, a second call stops at the test at the top.
    r->Bind(nullptr, nullptr);
}
