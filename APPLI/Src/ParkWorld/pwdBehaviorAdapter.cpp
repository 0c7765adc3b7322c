/*
 * Passes the world manager's requests on to the behaviour manager, one call for one call, with no
 * state beyond the manager pointer. Each forwarding method tests that pointer first: without a
 * manager the Add calls answer null and the others do nothing. GetDinosaurValues alone bypasses
 * the manager and asks the behaviour itself for the three ids that AddDinosaur takes.
 */
#include "APPLI/Src/ParkWorld/pwdBehaviorAdapter.h"

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"

// The order value1, value3, value2 is also the one the manager is called with. All three are plain
// integers, so a swap still compiles and gives the planners each other's ids.
apDinosaurBehavior* pwdBehaviorAdapter::AddDinosaur(saDinosaur* dinosaur, std::int32_t value1, std::int32_t value3,
                                                    std::int32_t value2)
{
    // Value 1 is the behaviour's id, value 3 the show planner's, value 2 the
    // fence planner's.
    return m_pManager ? m_pManager->AddDinosaur(dinosaur, value1, value3, value2) : nullptr;
}

void pwdBehaviorAdapter::RemoveDinosaur(apDinosaurBehavior* behavior)
{
    if (m_pManager)
        m_pManager->RemoveDinosaur(behavior);
}

void pwdBehaviorAdapter::GetDinosaurValues(apDinosaurBehavior* behavior, std::int32_t values[3])
{
    // A null behaviour, which AddDinosaur returns when there is no manager, leaves the caller's
    // array untouched.
    if (!behavior)
        return;
    // The slots go behaviour, fence, show, while AddDinosaur wants behaviour, show, fence: ids 7,
    // 8 and 9 stored here go back in as AddDinosaur(dinosaur, 7, 9, 8).
    values[0] = behavior->GetID();
    values[1] = behavior->GetFencePlanner().GetID();
    values[2] = behavior->GetShowPlanner().GetID();
}

apVisitorBehavior* pwdBehaviorAdapter::AddVisitor(saVisitor* visitor)
{
    return m_pManager ? m_pManager->AddVisitor(visitor) : nullptr;
}

void pwdBehaviorAdapter::RemoveVisitor(apVisitorBehavior* behavior)
{
    if (m_pManager)
        m_pManager->RemoveVisitor(behavior);
}

apEmployeeBehavior* pwdBehaviorAdapter::AddEmployee(saEmployee* employee)
{
    return m_pManager ? m_pManager->AddEmployee(employee) : nullptr;
}

void pwdBehaviorAdapter::RemoveEmployee(apEmployeeBehavior* behavior)
{
    if (m_pManager)
        m_pManager->RemoveEmployee(behavior);
}

asShowBehavior* pwdBehaviorAdapter::AddShow(stShow* show, const pwdActionSet& general, const pwdActionSet& attack,
                                            std::int32_t value)
{
    return m_pManager ? m_pManager->AddShow(show, general, attack, value) : nullptr;
}

void pwdBehaviorAdapter::RemoveShow(asShowBehavior* behavior)
{
    if (m_pManager)
        m_pManager->RemoveShow(behavior);
}

asFenceBehavior* pwdBehaviorAdapter::AddFence(stFence* fence, const pwdActionSet& general, const pwdActionSet& attack,
                                              std::int32_t value)
{
    return m_pManager ? m_pManager->AddFence(fence, general, attack, value) : nullptr;
}

void pwdBehaviorAdapter::RemoveFence(asFenceBehavior* behavior)
{
    if (m_pManager)
        m_pManager->RemoveFence(behavior);
}

void pwdBehaviorAdapter::RegisterShowItem(asShowBehavior* behavior, stElement* element, const pwdFeatureRecord* feature)
{
    if (m_pManager)
        m_pManager->RegisterItem(behavior, element, feature);
}

void pwdBehaviorAdapter::UnregisterShowItem(asShowBehavior* behavior, std::int32_t index)
{
    if (m_pManager)
        m_pManager->UnregisterItem(behavior, index);
}

void pwdBehaviorAdapter::RegisterFenceItem(asFenceBehavior* behavior, stElement* element,
                                           const pwdFeatureRecord* feature)
{
    // Fences use the same manager call name as shows, RegisterItem; only the port has separate
    // names for the two.
    if (m_pManager)
        m_pManager->RegisterItem(behavior, element, feature);
}

void pwdBehaviorAdapter::UnregisterFenceItem(asFenceBehavior* behavior, std::int32_t index)
{
    if (m_pManager)
        m_pManager->UnregisterItem(behavior, index);
}

void pwdBehaviorAdapter::OnBuildingRemoved(spBuilding* building)
{
    if (m_pManager)
        m_pManager->OnBuildingRemoved(building);
}
