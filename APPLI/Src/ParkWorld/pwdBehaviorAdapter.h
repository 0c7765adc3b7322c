// The world manager's view of the behaviours: forwards every request of the
// behaviour port to the park's behaviour manager.
#pragma once
#include "APPLI/Src/ParkWorld/pwdWorldServices.h"

// A declaration is enough because the header only stores and returns the pointer; the calls on the
// manager are in the source file.
class apBehaviorManager;

class pwdBehaviorAdapter : public pwdBehaviorPort {
public:
    // The manager is not owned and must outlive the adapter.
    explicit pwdBehaviorAdapter(apBehaviorManager* manager) : m_pManager(manager) {}

    // Null when there is no manager, so the result needs a check before it is used.
    apDinosaurBehavior* AddDinosaur(saDinosaur* dinosaur, std::int32_t value1, std::int32_t value3,
                                    std::int32_t value2) override;
    void RemoveDinosaur(apDinosaurBehavior* behavior) override;
    // Fills values with the ids of the behaviour, its fence planner and its show planner, in that
    // order; the array needs room for three.
    void GetDinosaurValues(apDinosaurBehavior* behavior, std::int32_t values[3]) override;
    apVisitorBehavior* AddVisitor(saVisitor* visitor) override;
    void RemoveVisitor(apVisitorBehavior* behavior) override;
    apEmployeeBehavior* AddEmployee(saEmployee* employee) override;
    void RemoveEmployee(apEmployeeBehavior* behavior) override;
    asShowBehavior* AddShow(stShow* show, const pwdActionSet& general, const pwdActionSet& attack,
                            std::int32_t value) override;
    void RemoveShow(asShowBehavior* behavior) override;
    asFenceBehavior* AddFence(stFence* fence, const pwdActionSet& general, const pwdActionSet& attack,
                              std::int32_t value) override;
    void RemoveFence(asFenceBehavior* behavior) override;
    void RegisterShowItem(asShowBehavior* behavior, stElement* element, const pwdFeatureRecord* feature) override;
    // Takes an index, whereas registering took the element pointer.
    void UnregisterShowItem(asShowBehavior* behavior, std::int32_t index) override;
    void RegisterFenceItem(asFenceBehavior* behavior, stElement* element, const pwdFeatureRecord* feature) override;
    void UnregisterFenceItem(asFenceBehavior* behavior, std::int32_t index) override;
    void OnBuildingRemoved(spBuilding* building) override;

    apBehaviorManager* GetManager() const { return m_pManager; }

private:
    // May be null, and the adapter then accepts calls without effect; no method here changes it
    // after construction.
    apBehaviorManager* m_pManager;
};
