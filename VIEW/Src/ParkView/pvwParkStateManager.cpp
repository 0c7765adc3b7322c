/*
 * Turns clicks and key presses on the park screen into state changes and information panel
 * changes. The constructor hooks static callbacks onto the named widgets; those callbacks find the
 * manager through one static pointer and pass the widget's name to PressButton, which compares it
 * with its tables. State changes go through the current state, which is given a successor and told
 * to exit, so nothing switches until the machine has a current state. Panels and sounds are
 * reached through the park context handed to AddStates, and until then those requests do nothing.
 */
#include "VIEW/Src/ParkView/pvwParkStateManager.h"

#include <cstring>

#include "APPLI/Src/TavoResident/trsResident.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwStateNeutral.h"
// Dinosaur purchase and fence insertion states.
#include "VIEW/Src/ParkView/pvwStateDinosaurPurchase.h"
#include "VIEW/Src/ParkView/pvwStateFenceInsertion.h"
// The laboratory screens.
#include "VIEW/Src/LabView/lvwStateLabBreeder.h"
#include "VIEW/Src/LabView/lvwStateLabCloner.h"
#include "VIEW/Src/LabView/lvwStateLabFridge.h"
#include "VIEW/Src/LabView/lvwStateLabMenu.h"
#include "VIEW/Src/LabView/lvwStateLabModifier.h"
// The selected cage, lunch box and building.
#include "VIEW/Src/ParkView/pvwStateBuildingSelected.h"
#include "VIEW/Src/ParkView/pvwStateCageSelected.h"
#include "VIEW/Src/ParkView/pvwStateLunchBoxSelected.h"
// Construction, predefined shows, roads, buildings and selling.
#include "VIEW/Src/ParkView/pvwStateBuildingConstruction.h"
#include "VIEW/Src/ParkView/pvwStateConstructionKit.h"
#include "VIEW/Src/ParkView/pvwStateConstructionMain.h"
#include "VIEW/Src/ParkView/pvwStateFenceConstruction.h"
#include "VIEW/Src/ParkView/pvwStatePredefinedShow.h"
#include "VIEW/Src/ParkView/pvwStateRoadConstruction.h"
#include "VIEW/Src/ParkView/pvwStateSelling.h"
#include "krResident/src/wdKeyMapper.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

// Set by the constructor and cleared by the destructor. The widget callbacks carry no user value,
// so this pointer is their only way to a manager.
pvwParkStateManager* pvwParkStateManager::s_pRunning = nullptr;

namespace {

// Each name here must also be matched in PressButton, because binding a widget gives it no action
// of its own.
const char* const kStateButtons[] = {"OPEN_CONSTRUCTION", "OPEN_BUILDING", "OPEN_TRANSPORT", "OPEN_PURCHASE",
                                     "OPEN_LABORATORY"};

// Panel openers and the buttons inside the panels share one list, since PressButton tells them
// apart by name alone.
const char* const kPanelButtons[] = {"OPEN_OPTIONS",
                                     "OPTIONS_UNVALIDATE_BUTTON",
                                     "OPTIONS_OPTIONS_VALIDATE_BUTTON",
                                     "OPEN_BUDGET_PANEL",
                                     "BUDGET_OUTCOME_OK",
                                     "OPEN_VISITOR_PANEL",
                                     "VISITEURS_STATS_OUTCOME_OK",
                                     "OPEN_SHOW_LIST_PANEL",
                                     "ATTRACTION_LIST_OUTCOME_CANCEL",
                                     "ATTRACTION_STATS_OUTCOME_LIST",
                                     "CONSTRUCTION_KIT_LIST_ICON",
                                     "ATTRACTION_LIST_OUTCOME_STATS",
                                     "CONSTRUCTION_KIT_STATS_ICON",
                                     "ATTRACTION_STATS_OUTCOME_CANCEL",
                                     "OPEN_PADDOCK_LIST_PANEL",
                                     "OBJECTIF_PANEL_LIGHTS_GROUP",
                                     "MISSION_PANEL_OUTCOME_OK",
                                     "OPEN_DINO_LIST_PANEL"};

// The user value is the manager registered with the action. The key goes to whichever park state
// is current at that moment, and is dropped when there is none.
void OnRotateLeft(std::uintptr_t user)
{
    if (pvwParkState* state = reinterpret_cast<pvwParkStateManager*>(user)->GetCurrentParkState())
        state->OnKey(pvwKEY_ROTATE_LEFT);
}

void OnRotateRight(std::uintptr_t user)
{
    if (pvwParkState* state = reinterpret_cast<pvwParkStateManager*>(user)->GetCurrentParkState())
        state->OnKey(pvwKEY_ROTATE_RIGHT);
}

} // namespace

// The widgets have to exist before this runs: a name that is not found is skipped and nothing here
// tries it again.
pvwParkStateManager::pvwParkStateManager()
{
    s_pRunning = this;
    for (const char* name : kStateButtons)
        if (koWidget* widget = bvwFindWidget(name))
            if (koWidgetCallbacks* callbacks = widget->CreateCallbacks())
                callbacks->OnButtonUp = &OnStateButtonUp;
    for (const char* name : kPanelButtons)
        if (koWidget* widget = bvwFindWidget(name))
            if (koWidgetCallbacks* callbacks = widget->CreateCallbacks())
                callbacks->OnButtonUp = &OnPanelButtonUp;
    // The selling button is bound to OnEvent instead of OnButtonUp because its handler needs the
    // button's new state, not just the click.
    if (koWidget* selling = bvwFindWidget("OPEN_SELLING"))
        if (koWidgetCallbacks* callbacks = selling->CreateCallbacks())
            callbacks->OnEvent = &OnSellingEvent;
    // Without a key mapper the rotation actions are simply not registered; the buttons work all
    // the same.
    if (g_pKeyMapper) {
        g_pKeyMapper->AddAction(krString("RotateFeatureLeft"), &OnRotateLeft, reinterpret_cast<std::uintptr_t>(this));
        g_pKeyMapper->AddAction(krString("RotateFeatureRight"), &OnRotateRight, reinterpret_cast<std::uintptr_t>(this));
    }
}

pvwParkStateManager::~pvwParkStateManager()
{
    // A manager created later may already have taken the pointer over, so only its own
    // registration is cleared.
    if (s_pRunning == this)
        s_pRunning = nullptr;
}

void pvwParkStateManager::AddStates(pvwParkContext* park, pvwLabContext* lab)
{
    // Both pointers may be null; the methods below test them before each use.
    m_pPark = park;
    m_pLab = lab;
    m_Machine.AddState(new pvwStateNeutral(park));
    m_Machine.AddState(new pvwStateDinosaurSelected(park));
    m_Machine.AddState(new pvwStateVisitorSelected(park));
    m_Machine.AddState(new pvwStateFeatureSelected(park, pvwSTATE_FEATURE_SELECTED, "FEATURE_SELECTED"));
    // Dinosaur purchase and fence insertion.
    m_Machine.AddState(new pvwStateFenceInsertion(park, lab));
    // The purchase state also takes the simulation and the world directly, so a null park has to
    // be tested before its members are read.
    m_Machine.AddState(new pvwStateDinosaurPurchase(park, "DATA\\Overlay\\AttributeRange.ini",
                                                    park ? park->m_pSimulation : nullptr,
                                                    park ? park->m_pWorld : nullptr));
    // The laboratory screens, which put their dinosaurs into an enclosure
    // through FENCE_INSERTION.
    m_Machine.AddState(new lvwStateLabMenu(park, lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION));
    m_Machine.AddState(new lvwStateLabBreeder(park, lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION));
    m_Machine.AddState(new lvwStateLabModifier(park, lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION));
    m_Machine.AddState(new lvwStateLabCloner(park, lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION));
    m_Machine.AddState(new lvwStateLabFridge(park, lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION));
    // The selected cage, lunch box and building.
    m_Machine.AddState(new pvwStateCageSelected(park));
    m_Machine.AddState(new pvwStateLunchBoxSelected(park));
    m_Machine.AddState(new pvwStateBuildingSelected(park));
    // Construction, predefined shows, roads, buildings and selling.
    m_Machine.AddState(new pvwStateSelling(park));
    m_Machine.AddState(new pvwStateConstructionMain(park));
    m_Machine.AddState(new pvwStateConstructionKit(park));
    m_Machine.AddState(new pvwStateFenceConstruction(park));
    m_Machine.AddState(new pvwStateBuildingConstruction(park));
    m_Machine.AddState(new pvwStateRoadConstruction(park));
    m_Machine.AddState(new pvwStatePredefinedShow(park));
}

// Gives null both when the machine has no current state and when that state is not a pvwParkState,
// so callers must test the result.
pvwParkState* pvwParkStateManager::GetCurrentParkState() const
{
    return dynamic_cast<pvwParkState*>(m_Machine.GetCurrentState());
}

// The machine steps first, so the panels are updated after any state change made in the same
// frame.
void pvwParkStateManager::Update(float step)
{
    m_Machine.Update(step);
    if (m_pPark && m_pPark->m_pInfoPanels)
        m_pPark->m_pInfoPanels->Update();
}

void pvwParkStateManager::ShowObjectiveLights(bool on)
{
    if (koWidget* lights = bvwFindWidget("OBJECTIF_PANEL_LIGHTS_GROUP"))
        lights->ShowAndEnable(on);
}

// Acts only if all conditions hold: the resident is a dinosaur, FENCE_INSERTION is current, a move
// is under way and this is the very dinosaur being moved. Any other departure leaves the state
// alone.
void pvwParkStateManager::OnResidentLeaving(trsResident* resident)
{
    if (!resident || !m_pPark || resident->GetClassID() != trsKIND_DINOSAUR)
        return;
    bvwViewState* current = m_Machine.GetCurrentState();
    if (current && current->GetID() == pvwSTATE_FENCE_INSERTION && m_pPark->m_bMoving &&
        m_pPark->m_pMovedDinosaur == resident) {
        current->SetNextID(pvwSTATE_NEUTRAL);
        current->Exit();
    }
}

void pvwParkStateManager::Play(const char* sound)
{
    if (m_pPark && m_pPark->m_pAudio)
        m_pPark->m_pAudio->PlayInterfaceSound(sound);
}

// The next id must be set before Exit, so that the state leaves with its successor already chosen.
// With no current state the request is lost, not queued.
void pvwParkStateManager::Switch(std::int32_t next)
{
    if (bvwViewState* current = m_Machine.GetCurrentState()) {
        current->SetNextID(next);
        current->Exit();
    }
}

// Skips the switch when NEUTRAL is already current, so opening a panel from there does not make
// the state exit and start again.
void pvwParkStateManager::ToNeutral()
{
    if (m_Machine.GetCurrentID() != pvwSTATE_NEUTRAL)
        Switch(pvwSTATE_NEUTRAL);
}

// Answers ivwPANEL_NONE when there is no park or no panel controller, which lets callers compare
// the result without testing the pointers.
std::int32_t pvwParkStateManager::OpenPanel() const
{
    return m_pPark && m_pPark->m_pInfoPanels ? m_pPark->m_pInfoPanels->GetShownPanel() : ivwPANEL_NONE;
}

// Showing a panel while a different one is open takes the ShowPanel branch; only a request for the
// panel already shown hides it.
void pvwParkStateManager::TogglePanel(std::int32_t panel)
{
    if (!m_pPark || !m_pPark->m_pInfoPanels)
        return;
    if (OpenPanel() == panel)
        m_pPark->m_pInfoPanels->HidePanel();
    else
        m_pPark->m_pInfoPanels->ShowPanel(panel);
}

void pvwParkStateManager::PressButton(const char* name)
{
    // Read once, before any switch, so the tests below refer to the state in which the button was
    // pressed.
    const std::int32_t current = m_Machine.GetCurrentID();
    auto is = [name](const char* other) { return std::strcmp(name, other) == 0; };
    struct Toggle {
        std::int32_t id;
        const char* name;
    };
    // A second press on the same button leads back. With ROAD_CONSTRUCTION current, OPEN_BUILDING
    // goes to BUILDING_CONSTRUCTION; pressed again there, it goes to NEUTRAL.
    static const Toggle kToggles[] = {{pvwSTATE_CONSTRUCTION_MAIN, "OPEN_CONSTRUCTION"},
                                      {pvwSTATE_BUILDING_CONSTRUCTION, "OPEN_BUILDING"},
                                      {pvwSTATE_ROAD_CONSTRUCTION, "OPEN_TRANSPORT"},
                                      {pvwSTATE_DINOSAUR_PURCHASE, "OPEN_PURCHASE"}};
    for (const Toggle& t : kToggles) {
        if (is(t.name)) {
            Switch(current == t.id ? pvwSTATE_NEUTRAL : t.id);
            Play("clic#10");
            return;
        }
    }
    if (is("OPEN_LABORATORY")) {
        // Unlike the toggles above, pressing this in the laboratory menu only plays the click.
        // From another laboratory screen it returns to the menu, unless an egg is waiting.
        if (current != pvwSTATE_LAB_MENU) {
            // A laboratory egg waiting for an enclosure (whether the player
            // is still placing it or went elsewhere in the park) is taken
            // back to the screen that sent it.
            const std::int32_t sender = m_pLab ? m_pLab->m_PlacementSender : -1;
            // The -1 used when there is no laboratory context never reaches Switch, because m_pLab
            // is tested again here.
            if (m_pLab && m_pLab->EggWaitsFor(sender))
                Switch(sender);
            else
                Switch(pvwSTATE_LAB_MENU);
        }
        Play("clic#10");
        return;
    }
    if (is("OPEN_OPTIONS") || is("OPTIONS_UNVALIDATE_BUTTON") || is("OPTIONS_OPTIONS_VALIDATE_BUTTON")) {
        // The old state exits before TogglePanel looks at which panel is open, so the toggle works
        // on whatever that exit left behind.
        ToNeutral();
        TogglePanel(pvwPANEL_OPTIONS);
        Play("clic#10");
        return;
    }
    struct PanelToggle {
        const char* name;
        std::int32_t panel;
    };
    // Openers and closers map to the same panel and rely on the toggle. BUDGET_OUTCOME_OK, pressed
    // with the budget panel open, hides it, while ATTRACTION_STATS_OUTCOME_LIST, pressed with the
    // statistics open, replaces them with the show list.
    static const PanelToggle kPanels[] = {
        {"OPEN_BUDGET_PANEL", pvwPANEL_BUDGET},
        {"BUDGET_OUTCOME_OK", pvwPANEL_BUDGET},
        {"OPEN_VISITOR_PANEL", pvwPANEL_VISITOR_STATISTICS},
        {"VISITEURS_STATS_OUTCOME_OK", pvwPANEL_VISITOR_STATISTICS},
        {"OPEN_SHOW_LIST_PANEL", pvwPANEL_SHOW_LIST},
        {"ATTRACTION_LIST_OUTCOME_CANCEL", pvwPANEL_SHOW_LIST},
        {"ATTRACTION_STATS_OUTCOME_LIST", pvwPANEL_SHOW_LIST},
        {"CONSTRUCTION_KIT_LIST_ICON", pvwPANEL_SHOW_LIST},
        {"OPEN_PADDOCK_LIST_PANEL", pvwPANEL_ENCLOSURE_LIST},
        {"OBJECTIF_PANEL_LIGHTS_GROUP", pvwPANEL_MISSION},
        {"MISSION_PANEL_OUTCOME_OK", pvwPANEL_MISSION},
    };
    for (const PanelToggle& p : kPanels) {
        if (is(p.name)) {
            ToNeutral();
            TogglePanel(p.panel);
            Play("clic#3");
            return;
        }
    }
    if (is("ATTRACTION_LIST_OUTCOME_STATS") || is("CONSTRUCTION_KIT_STATS_ICON")) {
        ToNeutral();
        // Shown rather than toggled, so a repeated press keeps the statistics open.
        if (m_pPark && m_pPark->m_pInfoPanels)
            m_pPark->m_pInfoPanels->ShowPanel(pvwPANEL_SHOW_STATISTICS);
        Play("clic#3");
        return;
    }
    // Hides whichever panel is open and leaves the current state untouched.
    if (is("ATTRACTION_STATS_OUTCOME_CANCEL")) {
        if (m_pPark && m_pPark->m_pInfoPanels)
            m_pPark->m_pInfoPanels->HidePanel();
        Play("clic#3");
        return;
    }
    if (is("OPEN_DINO_LIST_PANEL")) {
        if (OpenPanel() == pvwPANEL_DINOSAUR_LIST) {
            // No pointer test is needed here: OpenPanel can only report this panel after finding
            // both the park and its controller.
            m_pPark->m_pInfoPanels->HidePanel();
        } else {
            // A selected dinosaur is kept, since the list works together with that state; every
            // other state except NEUTRAL is left first.
            if (current != pvwSTATE_NEUTRAL && current != pvwSTATE_DINOSAUR_SELECTED)
                ToNeutral();
            if (m_pPark && m_pPark->m_pInfoPanels)
                m_pPark->m_pInfoPanels->ShowPanel(pvwPANEL_DINOSAUR_LIST);
            // The cast succeeds only if a dinosaur is selected, and that state is then told to
            // follow the list. In any other state the list just opens.
            if (auto* selected = dynamic_cast<pvwStateDinosaurSelected*>(m_Machine.GetCurrentState()))
                selected->WatchDinosaurList();
        }
        Play("clic#3");
    }
}

// Only button 0 counts, and a click arriving while no manager runs is ignored.
void pvwParkStateManager::OnStateButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (button == 0 && s_pRunning && widget)
        s_pRunning->PressButton(widget->GetName().GetText());
}

void pvwParkStateManager::OnPanelButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (button == 0 && s_pRunning && widget)
        s_pRunning->PressButton(widget->GetName().GetText());
}

// Value 2 enters SELLING and value 1 leaves for NEUTRAL. Any other value returns before the sound,
// so it is played only with a switch request.
void pvwParkStateManager::OnSellingEvent(koWidget* /*widget*/, int code, koEventArg a, koEventArg, koEventArg,
                                         koEventArg)
{
    if (code != koEV_BUTTON_STATE || !s_pRunning)
        return;
    if (a == 2)
        s_pRunning->Switch(pvwSTATE_SELLING);
    else if (a == 1)
        s_pRunning->Switch(pvwSTATE_NEUTRAL);
    else
        return;
    s_pRunning->Play("bout_sell");
}
