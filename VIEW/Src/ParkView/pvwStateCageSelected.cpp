/*
 * Shows the selected cage of a show, with its occupant, team and size, and lets the player change
 * the first two. Clicks arrive in static callbacks, which find the state or a TeamRecord through
 * the widget binding and call the matching method. Changes are made through the show, and
 * RefreshPanel then reads the result back from the cage. To assign a dinosaur, ChooseOccupant
 * lends the context's dinosaur list this state's filter and row handler; TakeDinosaur or Exit
 * takes them back. The panel stays open only while the show is not running.
 */
#include "VIEW/Src/ParkView/pvwStateCageSelected.h"

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphAttraction/gatShow.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/BaseView/bvwPortrait.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "VIEW/Src/ParkView/pvwStateLunchBoxSelected.h"
#include "graph/kgTextureCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetGroupBox.h"

namespace {

// The park interface's portrait textures: the sixth is the cage's.
constexpr int kPortraitIndex = 5;

// The list belongs to the context's information panels and not to this state. It is null when they
// are missing, and each caller tests for that.
bvwDinosaurListPanel* ListOf(const pvwParkContext* context)
{
    return context && context->m_pInfoPanels ? context->m_pInfoPanels->GetDinosaurList() : nullptr;
}

} // namespace

pvwStateCageSelected::pvwStateCageSelected(pvwParkContext* context)
    : pvwStateFeatureSelected(context, pvwSTATE_CAGE_SELECTED, "CAGE_SELECTED")
{
    m_pAssign = bvwFindWidget("CAGE_INFO_ACTION_ASSIGN");
    m_pUnassign = bvwFindWidget("CAGE_INFO_ACTION_UNASSIGN");
    m_pPanel = bvwFindWidget("CAGE_INFO_PANEL");
    m_pTeamGroup = bvwFindWidget("CAGE_TEAM_GROUP");
    m_pPicture = bvwFindWidget("CAGE_INFO_PIC_ZONE");
    m_pOccupantName = bvwFindWidget("CAGE_INFO_OCCUPANT_NAME");
    for (std::int32_t t = 0; t < kTeams; ++t) {
        krString name;
        name.Sprintf("SWITCH_CAGE_TEAM%d", static_cast<int>(t + 1));
        m_pTeamButtons[t] = bvwFindWidget(name.GetText());
        // A team button is bound to its record instead of the state, so that one handler can tell
        // the teams apart. The bindings point into m_Teams, so the state must stay at the same
        // address for as long as it lives.
        m_Teams[t] = TeamRecord{this, t};
        if (m_pTeamButtons[t]) {
            m_pTeamButtons[t]->CreateCallbacks()->OnEvent = &OnTeamEvent;
            bvwBindWidget(m_pTeamButtons[t], &m_Teams[t]);
        }
    }
    for (std::int32_t s = 0; s < kSizes; ++s) {
        krString name;
        name.Sprintf("CAGE_INFO_CAGE_SIZE%d", static_cast<int>(s + 1));
        m_pSizeIcons[s] = bvwFindWidget(name.GetText());
    }
    if (m_pAssign) {
        m_pAssign->CreateCallbacks()->OnButtonUp = &OnAssignUp;
        bvwBindWidget(m_pAssign, this);
    }
    if (m_pUnassign) {
        m_pUnassign->CreateCallbacks()->OnButtonUp = &OnUnassignUp;
        bvwBindWidget(m_pUnassign, this);
    }
    if (m_pPicture && context && context->m_pPortraits)
        ivwSetPortraitTexture(m_pPicture, &context->m_pPortraits[kPortraitIndex]);
}

// Takes back what the constructor handed out: the portrait texture on the picture and the
// bindings. The team buttons are bound to the records, so unbinding the state alone would leave
// them pointing into freed memory.
pvwStateCageSelected::~pvwStateCageSelected()
{
    if (m_pPicture)
        ivwSetPortraitTexture(m_pPicture, nullptr);
    bvwUnbindObject(this);
    for (const TeamRecord& record : m_Teams)
        bvwUnbindObject(&record);
}

// Null when nothing is selected or the selected attraction is not a show. The buttons then change
// nothing.
stShow* pvwStateCageSelected::GetShow() const
{
    const trsShow* show = m_pContext ? dynamic_cast<const trsShow*>(m_pContext->m_pSelectedAttraction) : nullptr;
    return show ? show->GetShow() : nullptr;
}

void pvwStateCageSelected::Enter()
{
    pvwStateFeatureSelected::Enter();
    bvwShowWidget(m_pPanel, true);
    stElement* element = pvwSelectedFeatureElement(m_pContext);
    // The kind is asked for first because the cast is unchecked. Any other element leaves m_pCage
    // null, and the panel then shows no occupant and no size.
    m_pCage = element && element->IsKind("Cage") ? static_cast<stCage*>(element) : nullptr;
    m_bChoosing = 0;
    // A new cage, or the same one after a while: its portrait is made anew.
    m_pPortraitOf = nullptr;
    // Has to be done here: for an empty cage RefreshPanel compares null with the null just set,
    // sees no new occupant and would leave the last cage's portrait on show.
    if (koWidgetCallbacks* picture = m_pPicture ? m_pPicture->CreateCallbacks() : nullptr)
        picture->OnDraw = nullptr;
    RefreshPanel();
}

// Hands the list back even when no choice was under way, since a filter left behind would still be
// called with this state. The list is hidden only if this state opened it and it is still visible,
// so one opened elsewhere stays.
void pvwStateCageSelected::Exit()
{
    pvwStateFeatureSelected::Exit();
    bvwShowWidget(m_pPanel, false);
    if (bvwDinosaurListPanel* list = ListOf(m_pContext)) {
        list->SetFilter(nullptr, nullptr);
        list->SetRowHandler(nullptr, nullptr);
        if (m_bChoosing && list->GetPanel() && list->GetPanel()->IsVisible())
            list->Show(false);
    }
    m_bChoosing = 0;
    m_pCage = nullptr;
}

void pvwStateCageSelected::Update(float time)
{
    pvwStateFeatureSelected::Update(time);
    // The base class's Update may already have left the state; the panel is then no longer this
    // state's to refresh.
    if (!IsActive())
        return;
    const stShow* show = GetShow();
    if (show && show->m_State != stSHOW_NOT_RUNNING) {
        // A cage of a running show cannot be changed: back to NEUTRAL.
        ClearSelection();
        Leave(pvwSTATE_NEUTRAL);
        return;
    }
    RefreshPanel();
}

// Brings all widgets in line with the cage. It runs on each update, so the costly part, the
// portrait, is done only when the occupant has changed since the last call.
void pvwStateCageSelected::RefreshPanel()
{
    saDinosaur* occupant = m_pCage ? m_pCage->m_pOccupant : nullptr;
    koWidgetCallbacks* picture = m_pPicture ? m_pPicture->CreateCallbacks() : nullptr;
    const bool newOccupant = occupant != m_pPortraitOf;
    // Noted before the portrait is made. If the resident or its animator can't be found, the
    // picture stays blank and no new try is made until the occupant changes or the state is
    // entered again.
    m_pPortraitOf = occupant;
    if (newOccupant && picture)
        picture->OnDraw = nullptr;
    if (occupant) {
        trsDinosaur* resident = newOccupant && m_pContext && m_pContext->m_pWorld
                                    ? m_pContext->m_pWorld->FindDinosaurBySimu(occupant)
                                    : nullptr;
        if (resident && m_pPicture && m_pContext->m_pPortraits)
            if (auto* animator = dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator())) {
                bvwRenderPortrait(*animator, m_pContext->m_pPortraits[kPortraitIndex],
                                  static_cast<std::int32_t>(m_pPicture->GetWidth()),
                                  static_cast<std::int32_t>(m_pPicture->GetHeight()));
                // The picture is drawn only after its texture has been rendered; until then OnDraw
                // is null, so the previous occupant is not seen under the new name.
                if (picture)
                    picture->OnDraw = &ivwDrawPortrait;
            }
        if (m_pOccupantName)
            m_pOccupantName->SetText(occupant->m_Name.IsEmpty() ? nullptr : &occupant->m_Name);
    } else if (m_pOccupantName) {
        m_pOccupantName->SetText(nullptr);
    }
    // Just one of the two buttons shows, so an occupied cage has to be emptied before another
    // dinosaur can be assigned from this panel.
    bvwShowWidget(m_pAssign, occupant == nullptr);
    bvwShowWidget(m_pUnassign, occupant != nullptr);
    const std::int32_t team = m_pCage ? m_pCage->m_Team : 0;
    if (m_pTeamGroup && m_pTeamGroup->GetKind() == koKIND_GROUP) {
        // A team outside 0 to kTeams - 1 selects no button instead of reading past the array.
        koWidget* button = team >= 0 && team < kTeams ? m_pTeamButtons[team] : nullptr;
        static_cast<koWidgetGroupBox*>(m_pTeamGroup)
            ->SelectButton(button && button->GetKind() == koKIND_BUTTON ? static_cast<koWidgetButton*>(button)
                                                                        : nullptr);
    }
    // Without a cage or its feature the size is -1, which matches no icon, so all are hidden.
    // Otherwise a size of 1 shows the second icon alone.
    const std::int32_t size = m_pCage && m_pCage->m_pFeature ? m_pCage->m_pFeature->m_Data.m_CageSizeClass : -1;
    for (std::int32_t s = 0; s < kSizes; ++s)
        if (m_pSizeIcons[s])
            m_pSizeIcons[s]->Show(s == size);
}

// A dinosaur is offered when it is not yet assigned in this show and the cage can hold it. The
// list's filter and TakeDinosaur share this test, so what is listed and what is accepted follow
// one rule.
bool pvwStateCageSelected::Offers(const saDinosaur* dinosaur) const
{
    const stShow* show = GetShow();
    return dinosaur && show && m_pCage && !show->IsDinosaurAssigned(dinosaur) && m_pCage->CanHold(dinosaur);
}

void pvwStateCageSelected::ChooseOccupant()
{
    m_bChoosing = 1;
    if (bvwDinosaurListPanel* list = ListOf(m_pContext)) {
        // Filter and row handler are set before the list is shown, so that it opens with suitable
        // dinosaurs only and its rows already answer to this state.
        list->SetFilter(&Filter, this);
        list->SetRowHandler(&OnListRow, this);
        list->SetPlacement(0);
        list->Show(true);
    }
    PlaySound("clic#3");
}

void pvwStateCageSelected::TakeDinosaur(saDinosaur* dinosaur)
{
    stShow* show = GetShow();
    // Tested again on the click, as the dinosaur may have been assigned since the list was filled.
    // If refused, the list stays open with m_bChoosing set and the player can choose another.
    if (show && Offers(dinosaur)) {
        show->AssignDinosaur(dinosaur, m_pCage);
        if (bvwDinosaurListPanel* list = ListOf(m_pContext)) {
            list->SetFilter(nullptr, nullptr);
            list->SetRowHandler(nullptr, nullptr);
            list->Show(false);
        }
        m_bChoosing = 0;
    }
    RefreshPanel();
    PlaySound("clic#3");
}

// Frees the cage through the show, which keeps the assignments that Offers asks about; clearing
// the cage's pointer alone would leave the dinosaur counted as assigned.
void pvwStateCageSelected::RemoveOccupant()
{
    stShow* show = GetShow();
    if (show && m_pCage && m_pCage->m_pOccupant)
        show->UnassignDinosaur(m_pCage->m_pOccupant);
    RefreshPanel();
    PlaySound("clic#3");
}

void pvwStateCageSelected::SetTeam(std::int32_t team)
{
    if (stShow* show = GetShow())
        if (m_pCage) {
            // The band below takes the team from the cage after this call, not from the argument,
            // so it shows what the show really set.
            show->SetCageTeam(m_pCage, team);
            // The cage's band shows the team at once (it is read from the
            // cage otherwise only when the show is refreshed after a load).
            if (auto* band = dynamic_cast<gatTeamBorder*>(m_pFeatureElement))
                band->SetTeam(m_pCage->m_Team);
        }
    RefreshPanel();
    PlaySound("clic#3");
}

// Called by the list for its dinosaurs; data is the state that ChooseOccupant passed to SetFilter.
// A null dinosaur is turned down by Offers.
bool pvwStateCageSelected::Filter(const saDinosaur* dinosaur, void* data)
{
    const auto* state = static_cast<const pvwStateCageSelected*>(data);
    return state && state->Offers(dinosaur);
}

// The row carries the state given to SetRowHandler and the panel it belongs to. The cast to
// bvwDinosaurListPanel holds because this handler is installed on that list alone.
void pvwStateCageSelected::OnListRow(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    const bvwListRowData* row = bvwGenericListPanel::GetRowData(widget);
    if (button != 0 || !row || !row->m_pData || !row->m_pPanel)
        return;
    auto* state = static_cast<pvwStateCageSelected*>(row->m_pData);
    trsDinosaur* resident = static_cast<bvwDinosaurListPanel*>(row->m_pPanel)->GetItem(row->m_Row);
    // The row may no longer have a resident behind it, and the state may have been left while the
    // list was open; in both cases the click is ignored.
    if (state->IsActive() && resident)
        state->TakeDinosaur(resident->GetDinosaur());
}

void pvwStateCageSelected::OnAssignUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStateCageSelected*>(bvwBoundObject(widget));
    if (state && button == 0 && state->IsActive())
        state->ChooseOccupant();
}

void pvwStateCageSelected::OnUnassignUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStateCageSelected*>(bvwBoundObject(widget));
    if (state && button == 0 && state->IsActive())
        state->RemoveOccupant();
}

// The bound object is a TeamRecord here, not the state as in the other handlers. Only the change
// to the pressed state counts, so releasing the button doesn't set the team again.
void pvwStateCageSelected::OnTeamEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    auto* record = static_cast<TeamRecord*>(bvwBoundObject(widget));
    if (record && record->m_pState && record->m_pState->IsActive() && code == koEV_BUTTON_STATE && a == koBUTTON_DOWN)
        record->m_pState->SetTeam(record->m_Team);
}
