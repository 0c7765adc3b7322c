/*
 * Gives view states their defaults: Enter and Exit set the active flag, while update and input
 * handlers do nothing until overridden.
 */
#include "VIEW/Src/BaseView/bvwViewState.h"

namespace {
constexpr int kViewStateScratchLength = 256;
}

bvwViewState::bvwViewState(std::int32_t id, const char* name)
    : m_ID(id), m_Name(name ? name : ""), m_NextID(id), m_PreviousID(id)
{
    m_Text.Reserve(kViewStateScratchLength);
    m_TextW.Reserve(kViewStateScratchLength);
}

bvwViewState::~bvwViewState() = default;

// An override that skips this base call must set the flag itself, or IsActive keeps its old
// answer.
void bvwViewState::Enter() { m_bActive = 1; }

void bvwViewState::Exit() { m_bActive = 0; }

void bvwViewState::Update(float /*time*/) {}

void bvwViewState::OnMouseMove(koWidgetInput* /*input*/) {}

void bvwViewState::OnMouseDown(int /*button*/, koWidgetInput* /*input*/) {}

void bvwViewState::OnMouseUp(int /*button*/, koWidgetInput* /*input*/) {}

void bvwViewState::OnKey(std::uint32_t /*key*/) {}

void bvwViewState::OnHook(std::intptr_t /*value*/) {}
