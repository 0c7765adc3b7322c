// The world manager: the one place where park objects come into being and
// leave. Every park object is a game resident of one of seven kinds living
// in the world framework's registry; the manager registers the seven
// classes, keeps one list per kind plus the list of all residents, and
// answers the residents' life-cycle notifications: an announced resident
// gets its parts built and bound in a fixed order (simulation object,
// behaviour, scene element, sound emitter, for a dinosaur its skin and
// animator); a leaving one has them released. It owns the design database,
// the show database and the sector grid, turns the park's arrivals and
// deaths into visitors and departures once per frame, and writes and reads
// the world's residents in save games.
//
// The display, the animation, the audio and the behaviours are reached
// through the interfaces of pwdWorldServices.h; a null one builds no such
// part.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdSectorGrid.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldServices.h"
#include "APPLI/Src/TavoResident/trsResidentObserver.h"
#include "APPLI/Src/TavoResident/trsStaticResident.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krMemSTL.h"

class krStream;
class saGenotype;
class spSimuManager;
class stLunchBox;
class trsBuilding;
class trsFence;
class trsResident;
class trsShow;

using pwdResidentList = std::vector<trsResident*, krMemSTLAllocator<trsResident*>>;
using pwdShowList = std::vector<trsShow*, krMemSTLAllocator<trsShow*>>;
using pwdFenceList = std::vector<trsFence*, krMemSTLAllocator<trsFence*>>;
using pwdBuildingList = std::vector<trsBuilding*, krMemSTLAllocator<trsBuilding*>>;

// Save versions from which the world section holds each part.
constexpr std::int32_t pwdSAVE_ANIMALS = 2; // animals and dinosaurs
constexpr std::int32_t pwdSAVE_EMPLOYEES = 3;
constexpr std::int32_t pwdSAVE_NO_VISITORS = 6; // versions 6 to 16 hold no visitors
constexpr std::int32_t pwdSAVE_PROFILES = 10;
constexpr std::int32_t pwdSAVE_PROFILE_WEIGHTS = 16; // before it, a base weight of 3 or more reads as 1
constexpr std::int32_t pwdSAVE_VISITORS = 17;
constexpr std::int32_t pwdSAVE_WORLD_VISITORS_LAST = 23; // world files up to it hold visitors (skipped)
// The visitor designs in the profiles' order (surfer, hooligan, parent, ...);
// an older save names its profiles' and visitors' designs by their place in
// the former order, which the loader turns into the present one.
constexpr std::int32_t pwdSAVE_VISITOR_ORDER = 57;
// Largest resident or profile count a section may give.
constexpr std::int32_t pwdMAX_SAVED_RESIDENTS = 65536;

class pwdWorldManager : public trsResidentObserver {
public:
    // Stores the references; lists empty; no sector grid, design or show
    // database yet. Any of the services may be null.
    pwdWorldManager(spSimuManager* simulation, pwdBehaviorPort* behaviors, pwdScenePort* scene,
                    pwdAnimationPort* animation, pwdAudioPort* audio);
    ~pwdWorldManager() override;
    pwdWorldManager(const pwdWorldManager&) = delete;
    pwdWorldManager& operator=(const pwdWorldManager&) = delete;

    // Stores the class ids 18 to 24 and registers one prototype of each
    // resident class with the framework (dinosaur, visitor, employee,
    // animal, show, fence, building). Once, before any park; a second call
    // registers nothing more.
    static void RegisterPrototypes();

    // Creates the observer list (this manager first), the design database
    // from the ten paths, the show database and the food-source list.
    void Init(const char* const designPaths[pwdDESIGN_PATH_COUNT]);
    // The sector grid over the landscape's sectors and, when given, the
    // ambience's sectors.
    void CreateSectorGrid(pwdLandscapeSectors* landscape, pwdAmbienceSectors* ambience);
    // Queues every resident (animals, dinosaurs, buildings, shows,
    // employees, fences, visitors) and flushes the registry's queue.
    void DestroyAll();
    // DestroyAll, then the databases, the observer list and the sector grid.
    void Shutdown();

    // Creation: the resident is created, filled and announced, so its
    // parts exist when the call returns. Null when it could not be made.
    trsDinosaur* CreateDinosaur(const saGenotype& genotype);
    trsShow* CreateShow(std::int32_t wallDesign, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    trsFence* CreateFence(std::int32_t wallDesign, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    trsShow* CreateShowFromTemplate(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t templateIndex);
    trsEmployee* CreateEmployee(std::int32_t design);
    trsBuilding* CreateBuilding(std::int32_t design, std::int32_t x, std::int32_t y, std::int32_t rotation);
    // A view point or seats building serving the show or fence resident.
    trsBuilding* CreateBoundBuilding(std::int32_t design, std::int32_t x, std::int32_t y, std::int32_t rotation,
                                     trsStaticResident* attraction);
    // Only for an "AnimalBait" element whose food key names an animal design.
    trsAnimal* CreateBaitAnimal(stElement* element, const trsFeaturePlacement& placement);
    // A dinosaur outside the park for the previews: its animator (no
    // resident). Null without an animation.
    trsAnimator* CreatePreviewDinosaur(const saGenotype& genotype);

    // Deletion: queued through the registry, done at the next flush.
    void DeleteResident(trsResident* resident);
    void DeleteActor(trsResident* resident);
    void DeleteAttraction(trsStaticResident* attraction);
    void DeleteBaitAnimal(stElement* element);
    // The lunch door building serving the lunch box, removed at once.
    void DeleteLunchDoorOf(const stLunchBox* lunchBox);

    // Features of shows and fences. AddFeature writes the new element's id
    // into the placement and returns the element.
    stElement* AddFeature(trsStaticResident* attraction, trsFeaturePlacement& placement, bool keep);
    void RemoveFeature(trsStaticResident* attraction, std::int32_t index);
    // Turns a template show a quarter turn for rotations 1 and 3; 0 and 2
    // leave it as it is.
    void RotateTemplate(trsShow* show, std::int32_t rotation) const;

    // Finders (null when nothing matches).
    trsResident* FindResidentByGraphic(const trsSceneElement* element) const;
    trsDinosaur* FindDinosaurBySimu(const saDinosaur* dinosaur) const;
    trsShow* FindShowBySimu(const stShow* show) const;
    trsFence* FindFenceBySimu(const stFence* fence) const;
    trsEmployee* FindEmployeeById(const saEmployee* employee) const;
    trsStaticResident* FindAttractionOfResident(trsSceneElement* element) const;

    void PlayMoneyEffectOn(trsResident* resident);
    void PlayMoneyEffectAt(const float position[3]);
    // --- construction: the attraction graphics rebuild their walls (after
    // a wall opening was made or closed). ---
    void RebuildWalls(trsStaticResident* attraction);

    // The "WorldManager" task.
    void Tick(float gameStep);

    // The world section of a save. Load reads each part under its version
    // gate; a damaged or truncated section is reported and refused whole
    // (the world is left empty, false).
    bool Save(krStream& stream, bool worldFile) const;
    bool Load(krStream& stream, std::int32_t version, bool worldFile);

    // Observer of the residents.
    void OnResidentEntered(trsResident* resident) override;
    void OnResidentLeaving(trsResident* resident) override;
    void OnResidentCreated(trsResident* resident) override;
    void OnResidentReleased(trsResident* resident) override;
    void OnResidentSelected(trsResident* resident) override;
    void OnResidentUnselected(trsResident* resident) override;

    const pwdResidentList& GetResidents() const { return m_Residents; }
    const pwdDinosaurList& GetDinosaurs() const { return m_Dinosaurs; }
    // The same list, for the dinosaur list panel, whose sort buttons order
    // it in place.
    pwdDinosaurList& GetDinosaurs() { return m_Dinosaurs; }
    const pwdShowList& GetShows() const { return m_Shows; }
    const pwdFenceList& GetFences() const { return m_Fences; }
    const pwdVisitorList& GetVisitors() const { return m_Visitors; }
    const pwdBuildingList& GetBuildings() const { return m_Buildings; }
    const pwdAnimalList& GetAnimals() const { return m_Animals; }
    const pwdEmployeeList& GetEmployees() const { return m_Employees; }
    pwdDesignDataBase* GetDesignDataBase() const { return m_pDesign; }
    pwdShowDataBase* GetShowDataBase() const { return m_pShowDataBase; }
    pwdSectorGrid* GetSectorGrid() const { return m_pSectorGrid; }
    spSimuManager* GetSimulation() const { return m_pSimulation; }
    // The scene port that gives dinosaurs their skins (the laboratory's
    // mutation rebuilds a living dinosaur's look through it).
    pwdScenePort* GetScenePort() const { return m_pScene; }

private:
    void AttachDinosaur(trsDinosaur* resident);
    void AttachVisitor(trsVisitor* resident);
    void AttachEmployee(trsEmployee* resident);
    void AttachAnimal(trsAnimal* resident);
    void AttachShow(trsShow* resident);
    void AttachFence(trsFence* resident);
    // The wall record of a show or fence (the kind named in the report),
    // null (reported) when there is no simulation or the design is unknown.
    const pwdWallRecord* WallRecordOf(const trsStaticResident* resident, const char* kindName) const;
    // Places a show's or fence's saved features again, in order. Removing a
    // feature (a second judge) takes its placement too, so the next
    // placement to add is always the one at the element count; a placement
    // that cannot be added is reported and dropped.
    void PlaceSavedFeatures(trsStaticResident* resident, const stAttraction* simulated, const char* kindName);
    void AttachBuilding(trsBuilding* resident);
    void DetachBuilding(trsBuilding* resident);
    // Releases the parts of a resident of the kind; the mobile kinds only
    // when withMobile is set (OnResidentReleased leaves them).
    void ReleaseParts(trsResident* resident, bool withMobile);
    void ReleaseDinosaur(trsDinosaur* resident);
    void ReleaseVisitor(trsVisitor* resident);
    void ReleaseEmployee(trsEmployee* resident);
    void ReleaseAnimal(trsAnimal* resident);
    void ReleaseShow(trsShow* resident);
    void ReleaseFence(trsFence* resident);
    // Removes every feature element of the attraction from its parts; the
    // resident keeps its placements for a rebuild.
    void ReleaseFeatures(trsStaticResident* resident);
    void RemoveElementParts(trsStaticResident* attraction, std::int32_t index);
    void RemoveElementAt(trsStaticResident* attraction, std::int32_t index);
    bool LoadSection(krStream& stream, std::int32_t version, bool worldFile);
    bool LoadKind(krStream& stream, std::int32_t version, std::int32_t kind);
    bool LoadBuildings(krStream& stream, std::int32_t version);
    bool SkipVisitors(krStream& stream, std::int32_t version);
    // The present index of the visitor design a save of the version names by
    // its index: before pwdSAVE_VISITOR_ORDER, the design that stood at that
    // place in the former order, found by name; the index itself when the
    // designs are not those of the former order.
    std::int32_t PresentVisitorType(std::int32_t type, std::int32_t version) const;
    bool IsBoundCategory(std::int32_t design) const;
    std::int32_t CategoryOf(std::int32_t design) const;
    trsResident* CreateOfKind(std::int32_t kind);
    void Announce(trsResident* resident);
    // A show or fence of the kind with its wall design and corners, announced.
    trsStaticResident* CreateAttraction(std::int32_t kind, std::int32_t wallDesign, std::int32_t x1, std::int32_t y1,
                                        std::int32_t x2, std::int32_t y2);

    // The visitor record of a type and appearance, null when absent.
    const pwdVisitorRecord* FindAppearance(std::int32_t type, std::int32_t appearance) const;
    const pwdVisitorRecord* CrowdAppearance() const { return FindAppearance(0, 0); }

    spSimuManager* m_pSimulation;
    pwdBehaviorPort* m_pBehaviors;
    pwdScenePort* m_pScene;
    pwdAnimationPort* m_pAnimation;
    pwdAudioPort* m_pAudio;
    pwdResidentList m_Residents;
    pwdDinosaurList m_Dinosaurs;
    pwdSectorGrid* m_pSectorGrid = nullptr;
    pwdDesignDataBase* m_pDesign = nullptr;
    pwdShowList m_Shows;
    pwdFenceList m_Fences;
    pwdVisitorList m_Visitors;
    pwdBuildingList m_Buildings;
    pwdAnimalList m_Animals;
    pwdEmployeeList m_Employees;
    pwdShowDataBase* m_pShowDataBase = nullptr;
};
