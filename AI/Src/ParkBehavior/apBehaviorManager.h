// The owner of every behaviour of the park: one per dinosaur, show, fence,
// visitor and employee. The world manager creates and removes them as it
// attaches and detaches residents; the "BehaviorManager" task ticks them
// once per frame in a fixed order; the park application saves and loads
// their section after the simulation's. The manager also owns the road path
// finder all humans share and the queue of item events through which an
// item reaches dinosaurs other than the one acting on it.
#pragma once
#include <cstdint>
#include <vector>

#include "AI/Src/ParkBehavior/apItemEvent.h"
#include "AI/Src/ParkBehavior/apVisitorWeights.h"
#include "AI/Src/Pathfinding/apfDinoPath.h"
#include "AI/Src/ShowBehavior/asActionSource.h"
#include "AI/Src/ShowBehavior/asItemElement.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krMemSTL.h"

class apActionDesignTable;
class apDinosaurBehavior;
class apEmployeeBehavior;
class apHumanBehavior;
class apVisitorBehavior;
class apfRoadPath;
class apPlannerDinosaur;
class asItemBehavior;
class asAttractionBehavior;
class asFenceBehavior;
class asShowBehavior;
class asSimuAttraction;
class asSimuElement;
class krStream;
class pwdActionSet;
class pwdDesignDataBase;
class pwdFeatureRecord;
class saDinosaur;
class saEmployee;
class saVisitor;
class spBuilding;
class spSimuManager;
class stAttraction;
class stElement;
class stFence;
class stShow;

class apBehaviorManager : public asItemEventSink {
public:
    // Version of the saved section this code writes.
    static constexpr std::int32_t kSaveVersion = spSAVE_ROUTES;
    // Saves older than this hold no behaviour data; world files need
    // kWorldFileVersion.
    static constexpr std::int32_t kFirstVersion = 17;
    static constexpr std::int32_t kWorldFileVersion = 33;

    // The simulation is not owned; it may be null (then nothing is built).
    explicit apBehaviorManager(spSimuManager* simulation);
    // Deletes the road path finder; behaviours still listed are deleted too.
    ~apBehaviorManager() override;
    apBehaviorManager(const apBehaviorManager&) = delete;
    apBehaviorManager& operator=(const apBehaviorManager&) = delete;

    // Creates the road path finder over the park's road network, converts
    // the design's action sets for the attraction behaviours and publishes
    // the event queue and the visitor choice weights. The design may be null
    // (no actions). Without weights given, the design's general parameters
    // give them (their defaults without a design).
    void Init(const pwdDesignDataBase* design, const apVisitorWeights* weights = nullptr);
    // Removes every behaviour (the world manager normally did already) and
    // withdraws what Init published.
    void Shutdown();

    // The "BehaviorManager" task: one tick of the given game seconds.
    void Update(float gameStep) { Tick(gameStep); }
    void Tick(float step);

    // Factories used by the world manager. An id of 0 draws a new id; any
    // other value registers that id (loading).
    apDinosaurBehavior* AddDinosaur(saDinosaur* dinosaur, std::int32_t id, std::int32_t showPlannerId,
                                    std::int32_t fencePlannerId);
    void RemoveDinosaur(apDinosaurBehavior* behavior);
    asShowBehavior* AddShow(stShow* show, const pwdActionSet& general, const pwdActionSet& attack, std::int32_t id);
    void RemoveShow(asShowBehavior* behavior);
    asFenceBehavior* AddFence(stFence* fence, const pwdActionSet& general, const pwdActionSet& attack, std::int32_t id);
    void RemoveFence(asFenceBehavior* behavior);
    apVisitorBehavior* AddVisitor(saVisitor* visitor);
    void RemoveVisitor(apVisitorBehavior* behavior);
    apEmployeeBehavior* AddEmployee(saEmployee* employee);
    void RemoveEmployee(apEmployeeBehavior* behavior);

    // A feature element placed in (sold from) an attraction becomes (stops
    // being) an item of its behaviour, offering the feature's actions.
    void RegisterItem(asAttractionBehavior* behavior, stElement* element, const pwdFeatureRecord* feature);
    void UnregisterItem(asAttractionBehavior* behavior, std::int32_t index);

    // A loaded show's behaviour gets back the participants its run held:
    // those of a bout under way that were not eliminated join the show.
    void JoinShowContestants(stShow* show, asShowBehavior* behavior);
    void JoinShowDinosaurs(stShow* show, asShowBehavior* behavior) { JoinShowContestants(show, behavior); }
    // Every dinosaur listed as entered in the fence joins it.
    void JoinAttractionDinosaurs(stFence* fence, asFenceBehavior* behavior);
    // Roads were built or sold: every walking human plans again.
    void ReplanHumanRoutes();
    // A building is sold or deleted: humans walking to it, riding through it
    // or inside it react.
    void OnBuildingRemoved(spBuilding* building);

    // The behaviour section: dinosaurs, employees, fences, shows, then the
    // visitors unless it is a world file. Load reads into the behaviours the
    // world manager already created, in order; a count that does not match
    // the list, or a block that cannot be read, is reported and refused.
    bool Save(krStream& stream, bool worldFile) const;
    bool Load(krStream& stream, std::int32_t version, bool worldFile);

    // The behaviour of the attraction (shows first), or null.
    asAttractionBehavior* FindAttractionBehavior(const stAttraction* attraction) const;
    apDinosaurBehavior* FindDinosaurBehavior(const saDinosaur* dinosaur) const;

    // asItemEventSink: an item asks for an effect on other dinosaurs; kept
    // until the next tick's event pass.
    void Post(std::int32_t kind, apPlannerDinosaur* dinosaur, asItemBehavior* item) override;
    void ProcessItemEvents();

    std::size_t GetDinosaurCount() const { return m_Dinosaurs.size(); }
    std::size_t GetShowCount() const { return m_Shows.size(); }
    std::size_t GetFenceCount() const { return m_Fences.size(); }
    std::size_t GetVisitorCount() const { return m_Visitors.size(); }
    std::size_t GetEmployeeCount() const { return m_Employees.size(); }
    apDinosaurBehavior* GetDinosaur(std::size_t i) const { return i < m_Dinosaurs.size() ? m_Dinosaurs[i] : nullptr; }
    apVisitorBehavior* GetVisitor(std::size_t i) const { return i < m_Visitors.size() ? m_Visitors[i] : nullptr; }
    apEmployeeBehavior* GetEmployee(std::size_t i) const { return i < m_Employees.size() ? m_Employees[i] : nullptr; }
    asShowBehavior* GetShow(std::size_t i) const { return i < m_Shows.size() ? m_Shows[i] : nullptr; }
    asFenceBehavior* GetFence(std::size_t i) const { return i < m_Fences.size() ? m_Fences[i] : nullptr; }
    std::size_t GetPendingEventCount() const { return m_Events.size(); }
    apfRoadPath* GetRoadPath() const { return m_pRoadPath; }
    const apVisitorWeights& GetWeights() const { return m_Weights; }
    spSimuManager* GetSimulation() const { return m_pSimulation; }

private:
    template <class T>
    using List = std::vector<T, krMemSTLAllocator<T>>;

    void ReleaseFenceLeavers(stFence* fence, asFenceBehavior* behavior);
    void ReleaseShowContestants(stShow* show, asShowBehavior* behavior);
    void ShowChanged(stShow* show, asShowBehavior* behavior);
    void RunEvent(const apItemEvent& event);
    // The attraction behaviour's detach: every planner bound to it forgets
    // it, items last first, then the behaviour goes.
    void DetachAttraction(asAttractionBehavior* behavior);
    asActionSource SourceOf(const pwdActionSet& set);
    // What the manager keeps beside an attraction behaviour: the
    // attraction, the behaviours' view of it, its dinosaur path finder with
    // the bounds, and the item elements in item order.
    struct AttractionParts {
        asAttractionBehavior* m_pBehavior = nullptr;
        stAttraction* m_pAttraction = nullptr;
        asSimuAttraction* m_pView = nullptr;
        apfDinoPath* m_pPath = nullptr;
        apfBounds m_Bounds{0, 0, 0, 0};
        List<asSimuElement*> m_Elements;
    };
    AttractionParts* PartsOf(const asAttractionBehavior* behavior);
    AttractionParts* NewParts(stAttraction* attraction, const pwdActionSet& general, const pwdActionSet& attack,
                              std::int32_t id, bool show);
    void DeleteParts(const asAttractionBehavior* behavior);
    template <class Behavior>
    bool LoadList(krStream& stream, std::int32_t version, bool flag, List<Behavior*>& list, const char* what);
    template <class Behavior>
    bool SaveList(krStream& stream, bool flag, const List<Behavior*>& list) const;

    spSimuManager* m_pSimulation;
    List<apDinosaurBehavior*> m_Dinosaurs;
    List<asShowBehavior*> m_Shows;
    List<asFenceBehavior*> m_Fences;
    List<apVisitorBehavior*> m_Visitors;
    List<apEmployeeBehavior*> m_Employees;
    List<apItemEvent> m_Events;
    // The events being carried out (the queue may grow while they run).
    List<apItemEvent> m_Running;
    List<AttractionParts*> m_Parts;
    apfRoadPath* m_pRoadPath = nullptr;
    apActionDesignTable* m_pActions = nullptr;
    const pwdDesignDataBase* m_pDesign = nullptr;
    apVisitorWeights m_Weights;
};
