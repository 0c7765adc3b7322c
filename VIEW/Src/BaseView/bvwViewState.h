// The base of every view state: the menu pages, the park interface's states
// and the laboratory screens are states of a bvwViewStateManager. A state
// leaves by setting its next id and calling its own Exit; the manager enters
// the next state on its following Update.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "overlay_widget/koWidgetCallbacks.h"

class bvwViewState {
public:
    // The name is copied (null gives an empty name); next id and previous
    // id start as the state's own id.
    bvwViewState(std::int32_t id, const char* name);
    virtual ~bvwViewState();
    bvwViewState(const bvwViewState&) = delete;
    bvwViewState& operator=(const bvwViewState&) = delete;

    // --- virtual operations, in this order in every derived state ---
    // Base: active = 1.
    virtual void Enter();
    // Base: active = 0.
    virtual void Exit();
    // Once per frame while active (time: the frame's time step in seconds).
    virtual void Update(float time);
    // Input handed down by the view that owns the machine.
    virtual void OnMouseMove(koWidgetInput* input);
    virtual void OnMouseDown(int button, koWidgetInput* input);
    virtual void OnMouseUp(int button, koWidgetInput* input);
    virtual void OnKey(std::uint32_t key);
    // A hook taking one value; nothing calls it.
    virtual void OnHook(std::intptr_t value);

    // --- state ---
    std::int32_t GetID() const { return m_ID; }
    const krString& GetName() const { return m_Name; }
    bool IsActive() const { return m_bActive != 0; }
    std::int32_t GetNextID() const { return m_NextID; }
    void SetNextID(std::int32_t id) { m_NextID = id; }
    std::int32_t GetPreviousID() const { return m_PreviousID; }
    void SetPreviousID(std::int32_t id) { m_PreviousID = id; }
    // Scratch texts (256 characters reserved) for the derived states'
    // messages.
    krString& GetScratchText() { return m_Text; }
    krStringW& GetScratchWideText() { return m_TextW; }

protected:
    std::int32_t m_ID;
    krString m_Name;
    std::uint8_t m_bActive = 0;
    std::int32_t m_NextID;
    std::int32_t m_PreviousID;
    krString m_Text;
    krStringW m_TextW;
};
