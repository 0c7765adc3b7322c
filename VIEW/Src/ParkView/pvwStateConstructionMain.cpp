/*
 * Runs the construction menu: it shows a panel whose three buttons each lead to another park
 * state. A click arrives in the static OnButtonUp, which finds the state bound to the widget and
 * picks the matching opener by the widget's name. The openers for shows ask RoomForShow first, the
 * fence opener does not. Update turns a press in the view into one pick.
 */
#include "VIEW/Src/ParkView/pvwStateConstructionMain.h"

#include <cstring>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "overlay_widget/koWidget.h"

using namespace pvwConstruction;

namespace {

// OnButtonUp compares against these by position (0 kit, 1 fence, 2 predefined show), so the order
// is part of the dispatch.
const char* const kConstructionButtons[] = {"OPEN_CONSTRUCTION_KIT", "OPEN_CONSTRUCTION_FENCE",
                                            "OPEN_CONSTRUCTION_ATTRACTION_PREDEF"};

} // namespace

pvwStateConstructionMain::pvwStateConstructionMain(pvwParkContext* context)
    : pvwParkState(pvwSTATE_CONSTRUCTION_MAIN, "CONSTRUCTION_MAIN", context)
{
    m_pPanel = bvwFindWidget("CONSTRUCTION_PANEL");
    for (const char* name : kConstructionButtons)
        if (koWidget* button = bvwFindWidget(name)) {
            if (koWidgetCallbacks* callbacks = button->CreateCallbacks())
                callbacks->OnButtonUp = &OnButtonUp;
            bvwBindWidget(button, this);
        }
}

// The callbacks stay on the buttons, so the binding must go with the object; OnButtonUp ignores a
// widget without a bound state.
pvwStateConstructionMain::~pvwStateConstructionMain() { bvwUnbindObject(this); }

void pvwStateConstructionMain::Enter()
{
    pvwParkState::Enter();
    bvwShowWidget(m_pPanel, true);
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    ClearSelection();
}

void pvwStateConstructionMain::Exit()
{
    pvwParkState::Exit();
    bvwShowWidget(m_pPanel, false);
}

void pvwStateConstructionMain::Update(float /*time*/)
{
    // The flag is cleared before the pick, so one press is dispatched once.
    if (m_bPressed) {
        m_bPressed = 0;
        DispatchPick();
    }
}

bool pvwStateConstructionMain::RoomForShow()
{
    const pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    // With 9 shows another may start, with 10 the warning appears. Without a world there is
    // nothing to count and the answer is yes.
    if (world && static_cast<std::int32_t>(world->GetShows().size()) >= kMaxShows) {
        ShowWarning("&WARNING_TOO_MANY_SHOWS");
        return false;
    }
    return true;
}

void pvwStateConstructionMain::OnOpenKit()
{
    if (RoomForShow())
        Leave(pvwSTATE_CONSTRUCTION_KIT);
    // The click sounds even when RoomForShow refused and the state stays.
    PlaySound("clic#3");
}

void pvwStateConstructionMain::OnOpenFence()
{
    Leave(pvwSTATE_FENCE_CONSTRUCTION);
    PlaySound("clic#3");
}

void pvwStateConstructionMain::OnOpenPredefinedShow()
{
    if (RoomForShow())
        Leave(pvwSTATE_PREDEFINED_SHOW);
    PlaySound("clic#3");
}

void pvwStateConstructionMain::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStateConstructionMain*>(bvwBoundObject(widget));
    if (button != 0 || !state || !state->IsActive())
        return;
    const char* name = widget->GetName().GetText();
    if (std::strcmp(name, kConstructionButtons[0]) == 0)
        state->OnOpenKit();
    else if (std::strcmp(name, kConstructionButtons[1]) == 0)
        state->OnOpenFence();
    else if (std::strcmp(name, kConstructionButtons[2]) == 0)
        state->OnOpenPredefinedShow();
}
