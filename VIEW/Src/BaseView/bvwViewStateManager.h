// A state machine of views: owns its states by id and runs the current one.
// A state that has exited is followed, on the next Update, by the state
// filed under its next id, whose previous id is set to the state it came
// from; the new state's own Update runs from the frame after.
#pragma once
#include <cstdint>
#include <map>

#include "core/krMemSTL.h"

class bvwViewState;

class bvwViewStateManager {
public:
    bvwViewStateManager();
    // Deletes every filed state.
    virtual ~bvwViewStateManager();
    bvwViewStateManager(const bvwViewStateManager&) = delete;
    bvwViewStateManager& operator=(const bvwViewStateManager&) = delete;

    // Files the state under its id; the manager owns it from then on (states
    // are made with new and deleted with delete). A
    // state already filed under that id is deleted and replaced (when it was
    // current, the new state becomes current without being entered). Null is
    // ignored.
    void AddState(bvwViewState* state);
    // The state filed under id becomes current and is entered. The previous
    // current state is not exited and its id is not recorded. An id no state
    // has is reported and changes nothing (false).
    bool SetState(std::int32_t id);
    // Once per frame: runs the current state while active, else enters the
    // next one (see the file comment). When the next id names no state, that
    // is reported and the exited state is entered again.
    void Update(float time);

    bvwViewState* GetCurrentState() const { return m_pCurrent; }
    std::int32_t GetCurrentID() const;
    // Null when no state has that id.
    bvwViewState* FindState(std::int32_t id) const;
    int GetStateCount() const { return static_cast<int>(m_States.size()); }

protected:
    using StateEntry = std::pair<const std::int32_t, bvwViewState*>;
    using StateMap = std::map<std::int32_t, bvwViewState*, std::less<std::int32_t>,
                              krMemSTLAllocator<StateEntry, krMEM_SLOT_OVERLAY>>;

    StateMap m_States;
    bvwViewState* m_pCurrent = nullptr;
};
