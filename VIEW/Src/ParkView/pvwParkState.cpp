/*
 * Holds what the park's states share: turning mouse and key input into actions, selecting
 * residents, showing warnings and choosing the next state. A left press refreshes the picks of the
 * highlight; DispatchPick later reads those hits, sets the selection or the context's chosen
 * feature, and hands over through Leave, which names the next state and exits this one. Cancel is
 * the common way back to NEUTRAL. The context's parts may be null, and the helpers here check each
 * before use.
 */
#include "VIEW/Src/ParkView/pvwParkState.h"

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "krResident/src/wdKeyMapper.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

// Every park state registers "Escape", and the key map binds the key to the
// first action of that name: NEUTRAL's, created first. Whichever state is
// current, Escape thus clears the selection and closes the open information
// panel; a construction tool stays open (the right button or its own button
// leaves it), and the park is never left by this key.
void OnEscapeAction(std::uintptr_t userValue)
{
    if (pvwParkState* state = reinterpret_cast<pvwParkState*>(userValue))
        state->OnKey(pvwKEY_ESCAPE);
}

// Building design categories that cannot be selected.
constexpr std::int32_t kUnselectableA = 11;
constexpr std::int32_t kUnselectableB = 12;

} // namespace

// Returns null without a selection control, with an empty selection, or when the first selected
// object is not a trsResident, so callers must test the result.
trsResident* pvwFirstSelected()
{
    if (!g_pSelectCtrl || g_pSelectCtrl->GetSelection().empty())
        return nullptr;
    return dynamic_cast<trsResident*>(g_pSelectCtrl->GetSelection().front().Get());
}

pvwParkState::pvwParkState(std::int32_t id, const char* name, pvwParkContext* context)
    : bvwViewState(id, name), m_pContext(context)
{
    // The highlight is copied once here, so the context must already hold it when the state is
    // made; a later change in the context does not reach this state.
    m_pHighlight = context ? context->m_pHighlight : nullptr;
    if (g_pKeyMapper)
        g_pKeyMapper->AddAction(krString("Escape"), &OnEscapeAction, reinterpret_cast<std::uintptr_t>(this));
}

pvwParkState::~pvwParkState() = default;

void pvwParkState::Enter()
{
    bvwViewState::Enter();
    // A press left over from an earlier stay in this state must not count in the new one.
    m_bPressed = 0;
}

void pvwParkState::OnMouseDown(int button, koWidgetInput* /*input*/)
{
    if (button == 0) {
        // The pick is refreshed at the moment of the press, so the hits belong to the spot that
        // was clicked.
        if (m_pHighlight)
            m_pHighlight->Pick();
        m_bPressed = 1;
    } else if (button == 1) {
        Cancel();
    }
}

void pvwParkState::OnKey(std::uint32_t key)
{
    // Only the low byte chooses the action; higher bits are dropped, so 0x0141 is handled as 0x41.
    switch (key & 0xFFu) {
    case pvwKEY_ROTATE_LEFT: Rotate(1); break;
    case pvwKEY_ROTATE_RIGHT: Rotate(0); break;
    case pvwKEY_ESCAPE: Cancel(); break;
    default: break;
    }
}

void pvwParkState::Rotate(int direction)
{
    // The mask keeps the rotation within 0 to 3 and wraps both ways: 3 + 1 = 4 becomes 0, and 0 -
    // 1 = -1 becomes 3. Other direction values change nothing.
    if (direction == 1)
        m_Rotation = (m_Rotation + 1) & 3;
    else if (direction == 0)
        m_Rotation = (m_Rotation - 1) & 3;
}

void pvwParkState::Cancel()
{
    // The selection is dropped in every state, but the information panel is closed only in
    // NEUTRAL; any other state goes back to NEUTRAL instead.
    ClearSelection();
    if (m_ID != pvwSTATE_NEUTRAL) {
        m_NextID = pvwSTATE_NEUTRAL;
        Exit();
    } else {
        CloseInfoPanel();
    }
}

void pvwParkState::Leave(std::int32_t next)
{
    // The target is stored before Exit so that it is already in place while the exit runs.
    m_NextID = next;
    Exit();
}

void pvwParkState::SelectOnly(trsResident* resident)
{
    if (g_pSelectCtrl && resident)
        g_pSelectCtrl->Select(rsResidentID(resident->GetID()));
}

void pvwParkState::ClearSelection()
{
    if (g_pSelectCtrl)
        g_pSelectCtrl->UnselectAll();
}

void pvwParkState::PlaySound(const char* name)
{
    if (m_pContext && m_pContext->m_pAudio)
        m_pContext->m_pAudio->PlayInterfaceSound(name);
}

void pvwParkState::PlaySelect()
{
    if (m_pContext && m_pContext->m_pAudio)
        m_pContext->m_pAudio->PlaySelect();
}

void pvwParkState::ShowWarning(const char* key)
{
    m_TextW.AssignString(koOverlayWidgetInternalCtrl::GetText(key));
    if (m_pContext && m_pContext->m_pWarningPanel)
        m_pContext->m_pWarningPanel->Show(m_TextW, nullptr, nullptr);
}

void pvwParkState::CloseInfoPanel()
{
    if (m_pContext && m_pContext->m_pInfoPanels)
        m_pContext->m_pInfoPanels->HidePanel();
}

bool pvwParkState::IsInfoPanelOpen() const
{
    if (!m_pContext || !m_pContext->m_pInfoPanels)
        return false;
    // Panel numbers run from 0 up to but not including pvwPANEL_NONE; a negative number or
    // pvwPANEL_NONE itself means that nothing is open.
    const std::int32_t shown = m_pContext->m_pInfoPanels->GetShownPanel();
    return shown >= 0 && shown < pvwPANEL_NONE;
}

// Only checks and warns; no money is taken here. A balance equal to the price is enough. With no
// park to ask, the answer is no and the same warning appears.
bool pvwParkState::CanAfford(std::int32_t price)
{
    spSimuManager* simulation = m_pContext ? m_pContext->m_pSimulation : nullptr;
    spPark* park = simulation ? simulation->GetPark() : nullptr;
    if (park && park->GetFinance().m_Balance >= price)
        return true;
    ShowWarning("&WARNING_NOT_ENOUGH_MONEY");
    return false;
}

// Gives null for a code without a text, which makes ShowPlacementWarning stay silent.
const char* pvwParkState::PlacementWarningKey(std::int32_t code)
{
    switch (code) {
    case pvwPLACE_BUSY: return "&WARNING_BUSY_SPACE";
    case pvwPLACE_UNEVEN: return "&WARNING_UNEVEN_FLOOR";
    case pvwPLACE_INSIDE_PERIMETER: return "&WARNING_INSIDE_PERIMETER";
    case pvwPLACE_PERIMETER_TOO_SMALL: return "&WARNING_PERIMETER_TOO_SMALL";
    case pvwPLACE_ROAD_TOO_SHORT: return "&WARNING_ROAD_TOO_SHORT";
    default: return nullptr;
    }
}

void pvwParkState::ShowPlacementWarning(std::int32_t code)
{
    if (const char* key = PlacementWarningKey(code))
        ShowWarning(key);
}

// Acts on the first hit of the first kind that has one, tested in a fixed order: dinosaurs,
// buildings, features, shows, enclosures, visitors. A dinosaur standing inside an enclosure
// therefore wins over the enclosure. The order of the blocks is the priority, so moving one
// changes what a click selects.
void pvwParkState::DispatchPick()
{
    if (!m_pHighlight || !m_pContext)
        return;
    const std::int32_t mask = m_pHighlight->GetMask();
    auto first = [this, mask](int kind) -> const pvwPickHit* {
        // Each kind is one bit of the mask: kind 3 counts only if the mask contains 8. A kind that
        // is masked out is passed over even if its list still has hits.
        if (!(mask & (1 << kind)))
            return nullptr;
        const pvwPickHitList& hits = m_pHighlight->GetHits(kind);
        return hits.empty() ? nullptr : &hits.front();
    };

    if (const pvwPickHit* hit = first(pvwPICK_DINOSAURS)) {
        // Selected before Leave, so the resident is already the selection when this state exits.
        SelectOnly(hit->m_pResident);
        Leave(pvwSTATE_DINOSAUR_SELECTED);
        PlaySelect();
        return;
    }
    if (const pvwPickHit* hit = first(pvwPICK_BUILDINGS)) {
        const trsBuilding* building = dynamic_cast<const trsBuilding*>(hit->m_pResident);
        pwdDesignDataBase* design = m_pContext->m_pWorld ? m_pContext->m_pWorld->GetDesignDataBase() : nullptr;
        const pwdBuildingRecord* record = nullptr;
        if (building && design && building->m_DesignIndex >= 0 && building->m_DesignIndex < design->m_Buildings.size())
            record = &design->m_Buildings[building->m_DesignIndex];
        // A building without a design record gets -1, which matches neither excluded category, so
        // it can still be selected, only without its own sound.
        const std::int32_t category = record ? record->m_Data.m_Category : -1;
        if (category != kUnselectableA && category != kUnselectableB) {
            SelectOnly(hit->m_pResident);
            Leave(pvwSTATE_BUILDING_SELECTED);
            // The building's own sound, at the building.
            if (record && building->GetBuilding() && m_pContext->m_pAudio)
                m_pContext->m_pAudio->PlayBuildingSound(sdpAudioPark::SoundOf(*record), building->GetBuilding());
        }
        // Reached for excluded categories too: the click sounds and is used up, while state and
        // selection stay as they were.
        PlaySelect();
        return;
    }
    if (const pvwPickHit* hit = first(pvwPICK_FEATURES)) {
        // A feature is not put in the selection control; it is passed on through the context as an
        // attraction and a feature index, so the old selection is cleared first.
        ClearSelection();
        trsStaticResident* attraction = dynamic_cast<trsStaticResident*>(hit->m_pResident);
        if (!attraction && hit->m_pElement && m_pContext->m_pWorld)
            attraction = m_pContext->m_pWorld->FindAttractionOfResident(hit->m_pElement);
        m_pContext->m_pSelectedAttraction = attraction;
        m_pContext->m_SelectedFeature = hit->m_Feature;
        const pwdFeatureRecord* record = nullptr;
        pwdDesignDataBase* design = m_pContext->m_pWorld ? m_pContext->m_pWorld->GetDesignDataBase() : nullptr;
        if (attraction && design && hit->m_Feature >= 0 &&
            hit->m_Feature < static_cast<std::int32_t>(attraction->m_Placements.size())) {
            // Two steps lead to the record: the hit's index picks a placement of the attraction,
            // and that placement's design number picks the database entry. With feature 2 whose
            // placement holds 7, the record is m_Features[7]. Both indices are range-checked, and
            // a failure leaves the record null.
            const std::int32_t d = attraction->m_Placements[static_cast<std::size_t>(hit->m_Feature)].m_FeatureDesign;
            if (d >= 0 && d < design->m_Features.size())
                record = &design->m_Features[d];
        }
        if (record && record->IsKind("Cage")) {
            const trsShow* show = dynamic_cast<const trsShow*>(attraction);
            // A cage opens its state only while its show is not running; otherwise the current
            // state stays, though the selection is already cleared and the context already names
            // this feature.
            if (show && show->GetShow() && show->GetShow()->m_State == stSHOW_NOT_RUNNING)
                Leave(pvwSTATE_CAGE_SELECTED);
        } else if (record && record->IsKind("LunchBox")) {
            Leave(pvwSTATE_LUNCHBOX_SELECTED);
        } else if (attraction) {
            Leave(pvwSTATE_FEATURE_SELECTED);
        }
        PlaySelect();
        return;
    }
    if (const pvwPickHit* hit = first(pvwPICK_SHOWS)) {
        SelectOnly(hit->m_pResident);
        Leave(pvwSTATE_CONSTRUCTION_KIT);
        PlaySelect();
        return;
    }
    if (const pvwPickHit* hit = first(pvwPICK_ENCLOSURES)) {
        SelectOnly(hit->m_pResident);
        Leave(pvwSTATE_FENCE_CONSTRUCTION);
        PlaySelect();
        return;
    }
    if (const pvwPickHit* hit = first(pvwPICK_VISITORS)) {
        SelectOnly(hit->m_pResident);
        Leave(pvwSTATE_VISITOR_SELECTED);
        return;
    }
    // Nothing was hit: NEUTRAL keeps its selection, while every other state clears it and returns
    // to NEUTRAL.
    if (m_ID != pvwSTATE_NEUTRAL) {
        ClearSelection();
        Leave(pvwSTATE_NEUTRAL);
    }
}
