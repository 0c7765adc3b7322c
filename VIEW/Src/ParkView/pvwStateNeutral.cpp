/*
 * Runs the park view's selection states, each of which turns a recorded mouse press or a click on
 * a list line into a new selection and, where needed, a change of state. A press is taken up in
 * Update, where m_bPressed is cleared before the pick is handled. To change state directly, a
 * method first sets the selection and m_NextID and then calls Exit, because Exit may read m_NextID
 * and the following state's Enter reads the selection. The NEUTRAL and DINOSAUR_SELECTED states
 * share the dinosaur list panel: each installs its own row handler with itself as the data and
 * takes it off when it goes.
 */
#include "VIEW/Src/ParkView/pvwStateNeutral.h"

#include <algorithm>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsStaticResident.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwDinoInfoPanel.h"
#include "VIEW/Src/InfoView/ivwFenceListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwParkObserver.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "core/krErrorRegistry.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

using pvwConstruction::ParkOf;

// Compares addresses, not contents, so the pointer is never dereferenced and may be null.
bool Holds(const stDinosaurList& list, const saDinosaur* dinosaur)
{
    return std::find(list.begin(), list.end(), dinosaur) != list.end();
}

// Gives null when the context or its info panels are missing; callers test the result and skip the
// list.
bvwDinosaurListPanel* DinosaurListOf(const pvwParkContext* context)
{
    return context && context->m_pInfoPanels ? context->m_pInfoPanels->GetDinosaurList() : nullptr;
}

// The one after the dinosaur in the list, the first after the last.
saDinosaur* After(const stDinosaurList& list, const saDinosaur* dinosaur)
{
    auto it = std::find(list.begin(), list.end(), dinosaur);
    // Null means "not in this list", which is how NextDinosaur tells which enclosure or show holds
    // the dinosaur. It also keeps an empty list away from the front() call below.
    if (it == list.end())
        return nullptr;
    ++it;
    // With A, B, C in the list, B gives C and C wraps to A. A dinosaur alone in its list gives
    // itself.
    return it == list.end() ? list.front() : *it;
}

// A line of the enclosure list clicked (left button): that enclosure becomes
// the only selection, and the camera goes to it; the state stays.
void OnPickFence(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    const bvwListRowData* row = bvwGenericListPanel::GetRowData(widget);
    // Button 0 is the left one. Both the data and the panel pointers are needed below, so a line
    // lacking either is ignored.
    if (button != 0 || !row || !row->m_pData || !row->m_pPanel)
        return;
    // The untyped pointer is the one passed to SetRowHandler in Enter. The handler and its data
    // have to be set together, as the cast cannot check that it really is a NEUTRAL state.
    auto* state = static_cast<pvwStateNeutral*>(row->m_pData);
    pvwParkContext* context = state->GetContext();
    const stFence* fence = static_cast<ivwFenceListPanel*>(row->m_pPanel)->GetFence(row->m_Row);
    // The list holds simulated enclosures while the selection works on residents, so the world has
    // to translate one into the other. The result may be null, and the click is then dropped.
    trsFence* resident = fence && context && context->m_pWorld ? context->m_pWorld->FindFenceBySimu(fence) : nullptr;
    if (!state->IsActive() || !resident)
        return;
    if (g_pSelectCtrl)
        g_pSelectCtrl->Select(rsResidentID(resident->GetID()));
    if (context->m_pAudio)
        context->m_pAudio->PlayInterfaceSound("clic#3");
}

ivwFenceListPanel* FenceListOf(const pvwParkContext* context)
{
    return context && context->m_pInfoPanels ? context->m_pInfoPanels->GetFenceList() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// NEUTRAL

pvwStateNeutral::pvwStateNeutral(pvwParkContext* context) : pvwParkState(pvwSTATE_NEUTRAL, "NEUTRAL", context) {}

// Only the row handlers are installed here; the panels themselves are not opened. Both are
// optional, so the state also works without any info panels.
void pvwStateNeutral::Enter()
{
    pvwParkState::Enter();
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    if (bvwDinosaurListPanel* list = DinosaurListOf(m_pContext))
        list->SetRowHandler(&OnPickDinosaur, this);
    // Uses a handler of its own, since a picked enclosure only changes the selection, while a
    // picked dinosaur leaves the state.
    if (ivwFenceListPanel* fences = FenceListOf(m_pContext))
        fences->SetRowHandler(&OnPickFence, this);
}

// The dinosaur of a dinosaur-list line pressed with the left button, and the
// running state the line's handler was given to; null when either is missing.
template <class State>
static trsDinosaur* pvwPressedListDinosaur(koWidget* widget, int button, State*& state)
{
    // State must be the class whose pointer was given to SetRowHandler along with the handler,
    // because it comes back as an untyped pointer. On a null result, state may be unset or point
    // to an inactive state, so callers test the dinosaur first.
    const bvwListRowData* row = bvwGenericListPanel::GetRowData(widget);
    if (button != 0 || !row || !row->m_pData || !row->m_pPanel)
        return nullptr;
    state = static_cast<State*>(row->m_pData);
    if (!state->IsActive())
        return nullptr;
    return static_cast<bvwDinosaurListPanel*>(row->m_pPanel)->GetItem(row->m_Row);
}

void pvwStateNeutral::OnPickDinosaur(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    pvwStateNeutral* state = nullptr;
    trsDinosaur* dinosaur = pvwPressedListDinosaur(widget, button, state);
    if (!dinosaur)
        return;
    // The selection comes before the change of state because DINOSAUR_SELECTED takes its dinosaur
    // from the first selected resident in its Enter.
    state->SelectOnly(dinosaur);
    state->Leave(pvwSTATE_DINOSAUR_SELECTED);
    state->PlaySound("clic#3");
}

void pvwStateNeutral::Update(float /*time*/)
{
    if (!m_bPressed)
        return;
    // Cleared before the dispatch, so one press is handled once even if the pick leads out of this
    // state.
    m_bPressed = 0;
    DispatchPick();
}

// The list lines hold a raw pointer to this state, so the handlers are taken off here. This must
// come before the next state's Enter: DINOSAUR_SELECTED may put its own handler on the same list,
// and a later reset would wipe it.
void pvwStateNeutral::Exit()
{
    pvwParkState::Exit();
    if (bvwDinosaurListPanel* list = DinosaurListOf(m_pContext))
        list->SetRowHandler(nullptr, nullptr);
    if (ivwFenceListPanel* fences = FenceListOf(m_pContext))
        fences->SetRowHandler(nullptr, nullptr);
    // The dinosaur list stays open beside a selected dinosaur's panel.
    if (m_pContext && m_pContext->m_pInfoPanels &&
        !(m_NextID == pvwSTATE_DINOSAUR_SELECTED &&
          m_pContext->m_pInfoPanels->GetShownPanel() == pvwPANEL_DINOSAUR_LIST))
        CloseInfoPanel();
}

// ---------------------------------------------------------------------------
// DINOSAUR_SELECTED

pvwStateDinosaurSelected* pvwStateDinosaurSelected::s_pInstance = nullptr;

// The icon callbacks are static and are given no state, so they reach it through s_pInstance,
// which names the state constructed last. The widgets are looked up once; any that is missing
// stays null and is skipped from then on.
pvwStateDinosaurSelected::pvwStateDinosaurSelected(pvwParkContext* context)
    : pvwParkState(pvwSTATE_DINOSAUR_SELECTED, "DINOSAUR_SELECTED", context)
{
    s_pInstance = this;
    m_pTeleportation = bvwFindWidget("DINO_INFO_TELEPORTATION_ICON");
    m_pNext = bvwFindWidget("DINO_INFO_DINO_SELECTION_ICON");
    m_pPanel = bvwFindWidget("DINO_INFO_PANEL");
    m_pName = bvwFindWidget("DINO_INFO_NAME");
    if (m_pTeleportation)
        if (koWidgetCallbacks* callbacks = m_pTeleportation->CreateCallbacks())
            callbacks->OnButtonUp = &OnTeleportButtonUp;
    if (m_pNext)
        if (koWidgetCallbacks* callbacks = m_pNext->CreateCallbacks())
            callbacks->OnButtonUp = &OnNextButtonUp;
    // No dinosaur is set yet, so the panel starts hidden until Enter finds one.
    ShowPanel(false);
}

// Clears the pointer only if it still names this object; when another state was constructed since,
// that one stays registered.
pvwStateDinosaurSelected::~pvwStateDinosaurSelected()
{
    // The icons' handlers find the state through this.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Shows or hides both the plain panel widget and the info panel that fills it. The dinosaur is
// handed over only when showing, so SetDinosaur has to run before ShowPanel(true).
void pvwStateDinosaurSelected::ShowPanel(bool on)
{
    if (m_pPanel)
        m_pPanel->ShowAndEnable(on);
    if (ivwDinoInfoPanel* info =
            m_pContext && m_pContext->m_pInfoPanels ? m_pContext->m_pInfoPanels->GetDinoInfo() : nullptr) {
        if (on)
            info->SetDinosaur(m_pDinosaur);
        // A request to hide is passed on only when the info panel is visible, whereas a request to
        // show is passed on each time.
        if (on || info->IsVisible())
            info->Show(on);
    }
}

void pvwStateDinosaurSelected::SetDinosaur(trsDinosaur* dinosaur)
{
    m_pDinosaur = dinosaur;
    if (m_pName) {
        const saDinosaur* simulated = dinosaur ? dinosaur->GetDinosaur() : nullptr;
        // Stays empty without a simulated dinosaur, so the name field is blanked and does not keep
        // the previous name.
        krStringW name;
        if (simulated)
            name.AssignString(simulated->m_Name);
        m_pName->SetText(&name);
    }
}

void pvwStateDinosaurSelected::Enter()
{
    pvwParkState::Enter();
    // The cast gives null when nothing is selected or the first selected resident is not a
    // dinosaur; the panel then stays hidden.
    SetDinosaur(dynamic_cast<trsDinosaur*>(pvwFirstSelected()));
    ShowPanel(m_pDinosaur != nullptr);
    // The list stays open beside the panel when a line of it selected the
    // dinosaur: its lines now switch the dinosaur.
    if (m_pContext && m_pContext->m_pInfoPanels && m_pContext->m_pInfoPanels->GetShownPanel() == pvwPANEL_DINOSAUR_LIST)
        WatchDinosaurList();
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    RefreshTeleportation();
}

void pvwStateDinosaurSelected::WatchDinosaurList()
{
    // Replaces whatever handler the list had. From then on a clicked line goes to SwitchTo, with
    // no Exit and Enter in between.
    if (bvwDinosaurListPanel* list = DinosaurListOf(m_pContext))
        list->SetRowHandler(&OnSwitchDinosaur, this);
}

void pvwStateDinosaurSelected::SwitchTo(trsDinosaur* dinosaur)
{
    if (!dinosaur)
        return;
    SelectOnly(dinosaur);
    // The panel is hidden first, while the old dinosaur is still set, and shown again once the new
    // one is in place, so that the info panel receives the new dinosaur through ShowPanel(true).
    ShowPanel(false);
    SetDinosaur(dinosaur);
    ShowPanel(true);
    RefreshTeleportation();
}

void pvwStateDinosaurSelected::OnSwitchDinosaur(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    pvwStateDinosaurSelected* state = nullptr;
    trsDinosaur* dinosaur = pvwPressedListDinosaur(widget, button, state);
    if (!dinosaur)
        return;
    state->SwitchTo(dinosaur);
    state->PlaySound("clic#3");
}

void pvwStateDinosaurSelected::Update(float /*time*/)
{
    // The selection can be emptied from outside this state. Exit then clears m_pDinosaur, and the
    // return keeps the rest of this frame's work from running in a state that has been left.
    if (!pvwFirstSelected()) {
        m_NextID = pvwSTATE_NEUTRAL;
        Exit();
        return;
    }
    // Repeated each frame while the panel is up, because the dinosaur can cross its enclosure's
    // walls or change enclosure at any time.
    if (m_pPanel && m_pPanel->IsVisible())
        RefreshTeleportation();
    if (ivwDinoInfoPanel* info =
            m_pContext && m_pContext->m_pInfoPanels ? m_pContext->m_pInfoPanels->GetDinoInfo() : nullptr)
        if (info->IsVisible())
            info->Refresh();
    if (m_bPressed) {
        m_bPressed = 0;
        DispatchPick();
    }
}

void pvwStateDinosaurSelected::RefreshTeleportation()
{
    if (!m_pTeleportation)
        return;
    // Without a simulated dinosaur the search below finds no home, and the icon ends up disabled.
    const saDinosaur* dinosaur = m_pDinosaur ? m_pDinosaur->GetDinosaur() : nullptr;
    // Two tests are combined: ContainsDinosaur finds the enclosure the dinosaur belongs to, and
    // that enclosure's m_Inside list tells whether it stands there now. The icon needs both.
    const stFence* home = nullptr;
    if (spPark* park = ParkOf(m_pContext))
        for (const stFence* fence : park->m_Fences)
            if (dinosaur && fence->ContainsDinosaur(dinosaur))
                home = fence;
    // A dinosaur that belongs to no enclosure, or stands outside its walls
    // (a contestant carried into its show's cage stays a member of its
    // enclosure), cannot be teleported.
    m_pTeleportation->Enable(home && Holds(home->m_Inside, dinosaur));
}

void pvwStateDinosaurSelected::Teleport()
{
    if (!m_pContext || !m_pDinosaur)
        return;
    m_pContext->m_bMoving = 1;
    // The dinosaur is passed on through the context and has to be stored before Exit, which sets
    // m_pDinosaur to null. The moving flag tells FENCE_INSERTION that this is a move and not a
    // purchase.
    m_pContext->m_pMovedDinosaur = m_pDinosaur;
    ClearSelection();
    m_NextID = pvwSTATE_FENCE_INSERTION;
    Exit();
    PlaySound("clic#3");
}

void pvwStateDinosaurSelected::NextDinosaur()
{
    spPark* park = ParkOf(m_pContext);
    pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    saDinosaur* dinosaur = m_pDinosaur ? m_pDinosaur->GetDinosaur() : nullptr;
    if (park && world && dinosaur) {
        // Tries one list: if it holds the current dinosaur, the one after it is selected and true
        // is returned; otherwise nothing changes. SwitchTo ignores null, so a successor without a
        // resident in the world leaves the selection as it was.
        auto step = [&](const stDinosaurList& list) {
            saDinosaur* next = After(list, dinosaur);
            if (!next)
                return false;
            dinosaur = next;
            SwitchTo(world->FindDinosaurBySimu(next));
            return true;
        };
        // The dinosaurs inside an enclosure's walls: a contestant in its
        // show steps through its show's contestants, not its home's.
        bool found = false;
        for (const stFence* fence : park->m_Fences)
            found = step(fence->m_Inside) || found;
        if (!found)
            for (const stShow* show : park->m_Shows)
                step(show->m_Contestants);
    }
    PlaySound("clic#3");
}

void pvwStateDinosaurSelected::OnTeleportButtonUp(koWidget* /*widget*/, int button, koWidgetInput* /*input*/)
{
    // The callback stays on the icon for good, even while another state is current, hence the test
    // for an active state.
    if (button == 0 && s_pInstance && s_pInstance->IsActive())
        s_pInstance->Teleport();
}

void pvwStateDinosaurSelected::OnNextButtonUp(koWidget* /*widget*/, int button, koWidgetInput* /*input*/)
{
    if (button == 0 && s_pInstance && s_pInstance->IsActive())
        s_pInstance->NextDinosaur();
}

void pvwStateDinosaurSelected::Exit()
{
    // Asked before CloseInfoPanel below, while the panel controller can still tell that the list
    // is the shown panel.
    if (m_pContext && m_pContext->m_pInfoPanels && m_pContext->m_pInfoPanels->GetShownPanel() == pvwPANEL_DINOSAUR_LIST)
        if (bvwDinosaurListPanel* list = DinosaurListOf(m_pContext))
            list->SetRowHandler(nullptr, nullptr);
    // Blanks the name and drops the pointer. ShowPanel(false) does not read the dinosaur, so it
    // can safely follow.
    SetDinosaur(nullptr);
    CloseInfoPanel();
    ShowPanel(false);
    pvwParkState::Exit();
}

// ---------------------------------------------------------------------------
// FEATURE_SELECTED

pvwStateFeatureSelected::pvwStateFeatureSelected(pvwParkContext* context, std::int32_t id, const char* name)
    : pvwParkState(id, name, context)
{
}

// Also runs as the first step of derived states such as LUNCHBOX_SELECTED, which pass their own id
// and name to the constructor. It takes the feature from the context and not from the resident
// selection.
void pvwStateFeatureSelected::Enter()
{
    pvwParkState::Enter();
    trsStaticResident* attraction = m_pContext ? m_pContext->m_pSelectedAttraction : nullptr;
    const std::int32_t index = m_pContext ? m_pContext->m_SelectedFeature : -1;
    // Reset first, so that a missing attraction or an index out of range leaves no feature and no
    // mark from an earlier entry.
    m_Feature = -1;
    m_pFeatureElement = nullptr;
    if (attraction && index >= 0 && index < static_cast<std::int32_t>(attraction->m_Placements.size())) {
        m_Feature = index;
        // The attraction's graphics keep one element per feature, in the
        // order of the simulated features; a slot may hold none.
        if (auto* graphics = dynamic_cast<gatAttraction*>(attraction->GetSceneElement())) {
            // The graphics list may be shorter than the placement list, so the index is checked
            // again for it. The feature then counts as selected but nothing is marked.
            const gscElementList& features = graphics->GetFeatures();
            if (static_cast<std::size_t>(index) < features.size())
                m_pFeatureElement = features[static_cast<std::size_t>(index)];
        }
        // The camera goes to the middle of the feature's cells (in world
        // cells; the placement's cell is relative to the attraction).
        const stAttraction* simulated = attraction->GetAttraction();
        // The simulated elements are a third list with its own length and need their own check. If
        // it fails, the camera simply stays where it is.
        if (m_pContext->m_pObserver && simulated && static_cast<std::size_t>(index) < simulated->m_Elements.size()) {
            float centre[2];
            pvwFeatureCentre(*simulated->m_Elements[static_cast<std::size_t>(index)], centre);
            m_pContext->m_pObserver->GoTo(centre[0], centre[1]);
        }
    }
    // The pointer is kept because Exit must unmark this very element.
    if (m_pFeatureElement)
        m_pFeatureElement->SetMark(true);
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
}

void pvwStateFeatureSelected::Update(float /*time*/)
{
    if (!m_bPressed)
        return;
    m_bPressed = 0;
    DispatchPick();
}

void pvwStateFeatureSelected::Exit()
{
    // Unmarks through the stored pointer and not through the context, which may by now name
    // another feature, for instance after a click on a second one.
    if (m_pFeatureElement)
        m_pFeatureElement->SetMark(false);
    m_pFeatureElement = nullptr;
    m_Feature = -1;
    pvwParkState::Exit();
}

// ---------------------------------------------------------------------------
// VISITOR_SELECTED

pvwStateVisitorSelected::pvwStateVisitorSelected(pvwParkContext* context)
    : pvwParkState(pvwSTATE_VISITOR_SELECTED, "VISITOR_SELECTED", context)
{
}

void pvwStateVisitorSelected::Enter()
{
    pvwParkState::Enter();
    // Remembered so that Update can tell a click on the same visitor from a click on another one.
    m_pVisitor = pvwFirstSelected();
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
}

void pvwStateVisitorSelected::Update(float /*time*/)
{
    if (!m_bPressed || !m_pHighlight)
        return;
    m_bPressed = 0;
    // Gives the first hit of one pick kind, or null when the click met none of that kind. The
    // pointer refers into the highlight's own list, so it is used at once and not kept.
    auto first = [this](int kind) -> const pvwPickHit* {
        const pvwPickHitList& hits = m_pHighlight->GetHits(kind);
        return hits.empty() ? nullptr : &hits.front();
    };
    // Visitors are tried first, then dinosaurs, shows and buildings. A click that meets both a
    // visitor and a building therefore stays in this state.
    if (const pvwPickHit* hit = first(pvwPICK_VISITORS)) {
        if (hit->m_pResident == m_pVisitor)
            return;
        krREPORT(krERR_TRACE, "Selecting new visitor ");
        SelectOnly(hit->m_pResident);
        m_pVisitor = hit->m_pResident;
        return;
    }
    // NEUTRAL is the outcome when none of the kinds below was hit. Otherwise the first match
    // decides: a click on both a show and a building leads to CONSTRUCTION_KIT.
    std::int32_t next = pvwSTATE_NEUTRAL;
    const pvwPickHit* hit = nullptr;
    if ((hit = first(pvwPICK_DINOSAURS)) != nullptr)
        next = pvwSTATE_DINOSAUR_SELECTED;
    else if ((hit = first(pvwPICK_SHOWS)) != nullptr)
        next = pvwSTATE_CONSTRUCTION_KIT;
    else if ((hit = first(pvwPICK_BUILDINGS)) != nullptr)
        next = pvwSTATE_BUILDING_SELECTED;
    // The selection is settled before Exit, so the next state finds the clicked resident, or
    // nothing at all when going back to NEUTRAL.
    if (hit)
        SelectOnly(hit->m_pResident);
    else
        ClearSelection();
    m_NextID = next;
    Exit();
}

void pvwStateVisitorSelected::Exit()
{
    // The pointer is not owned; it is dropped so that it cannot outlast the visitor while the
    // state is idle.
    m_pVisitor = nullptr;
    pvwParkState::Exit();
}
