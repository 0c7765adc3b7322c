/*
 * Keeps view states keyed by id and runs one of them at a time. AddState hands a state over,
 * SetState picks the current one, and Update then moves from state to state by the next id each
 * one names. The current pointer is either null or points at a state held in the map.
 */
#include "VIEW/Src/BaseView/bvwViewStateManager.h"

#include "VIEW/Src/BaseView/bvwViewState.h"
#include "core/krErrorRegistry.h"

bvwViewStateManager::bvwViewStateManager() = default;

bvwViewStateManager::~bvwViewStateManager()
{
    for (StateEntry& entry : m_States)
        delete entry.second;
    m_States.clear();
    m_pCurrent = nullptr;
}

void bvwViewStateManager::AddState(bvwViewState* state)
{
    if (!state)
        return;
    auto found = m_States.find(state->GetID());
    if (found == m_States.end()) {
        m_States.emplace(state->GetID(), state);
        return;
    }
    bvwViewState* old = found->second;
    // Filing the same object twice must stop here, or the delete below would destroy the state
    // just filed.
    if (old == state)
        return;
    // The map and the current pointer both move to the new state before the old one is deleted, so
    // neither is left dangling.
    found->second = state;
    if (m_pCurrent == old)
        m_pCurrent = state;
    delete old;
}

bool bvwViewStateManager::SetState(std::int32_t id)
{
    bvwViewState* state = FindState(id);
    if (!state) {
        krREPORT(krERR_WARNING, "bvwViewStateManager::SetState () : no state %d", id);
        return false;
    }
    m_pCurrent = state;
    state->Enter();
    return true;
}

void bvwViewStateManager::Update(float time)
{
    bvwViewState* current = m_pCurrent;
    if (!current)
        return;
    if (current->IsActive()) {
        current->Update(time);
        return;
    }
    const std::int32_t previousID = current->GetID();
    const std::int32_t nextID = current->GetNextID();
    bvwViewState* next = FindState(nextID);
    if (!next) {
        // A state may only name filed states; entering the exited state again
        // keeps the machine running instead of leaving it without a state.
        krREPORT(krERR_WARNING, "bvwViewStateManager::Update () : state %d names no state %d", previousID, nextID);
        current->SetNextID(previousID);
        next = current;
    }
    m_pCurrent = next;
    // Set before Enter, so the state can already read where it came from. If state 3 names a
    // missing 9, it is entered again with 3 as its previous id.
    next->SetPreviousID(previousID);
    next->Enter();
}

std::int32_t bvwViewStateManager::GetCurrentID() const { return m_pCurrent ? m_pCurrent->GetID() : -1; }

bvwViewState* bvwViewStateManager::FindState(std::int32_t id) const
{
    auto found = m_States.find(id);
    return found == m_States.end() ? nullptr : found->second;
}
