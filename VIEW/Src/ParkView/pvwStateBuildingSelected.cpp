/*
 * Shows the panel that fits the selected building and keeps its figures current. Enter takes the
 * building from the selection and chooses the panel by category; Update then rewrites the staff
 * count or the information on each pass until Exit drops the building. Everything is read through
 * Simulated, which is null when no building is selected, so each method tests it first. The staff
 * buttons reach the state through the widget binding and change the farm's roster together with
 * the employees in the world.
 */
#include "VIEW/Src/ParkView/pvwStateBuildingSelected.h"

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spSeats.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuPark/spStaffRoster.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"

namespace {

// Only these two categories are cast to a roster. The cast is unchecked, so the category has to
// agree with the object's real class; for all others the result is null.
spStaffRoster* RosterOf(spBuilding* building)
{
    if (!building)
        return nullptr;
    const std::int32_t category = building->GetCategory();
    return category == pvwStateBuildingSelected::kFarm || category == pvwStateBuildingSelected::kSecurity
               ? static_cast<spStaffRoster*>(building)
               : nullptr;
}

} // namespace

pvwStateBuildingSelected::pvwStateBuildingSelected(pvwParkContext* context)
    : pvwParkState(pvwSTATE_BUILDING_SELECTED, "BUILDING_SELECTED", context)
{
    m_pSecurityPanel = bvwFindWidget("EFFECTIFS_SECU_PANEL");
    m_pStaffPanel = bvwFindWidget("EFFECTIFS_NUTRI_PANEL");
    m_pStaffCount = bvwFindWidget("EFFECTIFS_NUTRI_EFFECTIFS_INDIC1");
    m_pInfoPanel = bvwFindWidget("BATIMENTS_INFO_PANEL");
    m_pVisitorsToday = bvwFindWidget("BATIMENTS_INFO_VISITEUR_QUANTITY_TODAY_NUMBER");
    m_pVisitorsYesterday = bvwFindWidget("BATIMENTS_INFO_VISITEUR_QUANTITY_NUMBER");
    // Rows count from 0 but widget names from 1: row 0 uses BATIMENTS_INFO_VISITEURS_PROFIL1 and
    // its gauge panel, row 5 the names with 6.
    for (std::int32_t i = 0; i < kProfileRows; ++i) {
        krString name;
        name.Sprintf("BATIMENTS_INFO_VISITEURS_PROFIL%d", static_cast<int>(i + 1));
        m_pProfileIcons[i] = bvwFindWidget(name.GetText());
        name.Sprintf("BATIMENTS_INFO_VISITEURS_PROFIL%d_GAUGE_PANEL", static_cast<int>(i + 1));
        m_pProfileGauges[i] = bvwFindWidget(name.GetText());
    }
    m_pStaffNumber = bvwFindWidget("BATIMENTS_INFO_SALARIES_QUANTITY_NUMBER");
    m_pPriceSlot = bvwFindWidget("EFFECTIFS_NUTRI_PRICE_SLOT");
    m_pName = bvwFindWidget("BATIMENTS_NAME_INDICS");
    if (koWidget* up = bvwFindWidget("EFFECTIFS_NUTRI_EFFECTIFS_UP1")) {
        koWidgetCallbacks* callbacks = up->CreateCallbacks();
        callbacks->OnButtonUp = &OnStaffUp;
        callbacks->OnHover = &OnStaffHover;
        bvwBindWidget(up, this);
    }
    if (koWidget* down = bvwFindWidget("EFFECTIFS_NUTRI_EFFECTIFS_DOWN1")) {
        down->CreateCallbacks()->OnButtonUp = &OnStaffDown;
        bvwBindWidget(down, this);
    }
    m_EmptyProfile = krString("NO_PROFIL");
}

// Takes the state out of the bindings of the two staff buttons, whose callbacks would otherwise be
// given a destroyed object.
pvwStateBuildingSelected::~pvwStateBuildingSelected() { bvwUnbindObject(this); }

spBuilding* pvwStateBuildingSelected::Simulated() const { return m_pBuilding ? m_pBuilding->GetBuilding() : nullptr; }

// Gives -1 when there is no building, which equals none of the category constants, so callers can
// compare without a null test.
std::int32_t pvwStateBuildingSelected::Category() const
{
    const spBuilding* building = Simulated();
    return building ? building->GetCategory() : -1;
}

// The character after the percent sign decides how the value is passed, because the argument's
// type must match the format. The format must therefore be as plain as "%u" or "%d"; with a width,
// as in "%5u", the signed branch would be taken. The value is cut to 32 bits.
void pvwStateBuildingSelected::SetNumber(koWidget* widget, const char* format, std::int64_t value)
{
    if (!widget)
        return;
    if (format[1] == 'u')
        m_Text.Sprintf(format, static_cast<unsigned>(value));
    else
        m_Text.Sprintf(format, static_cast<int>(value));
    // m_Text and m_TextW are scratch strings shared by the methods of the state, so each use has
    // to fill them anew.
    m_TextW = NarrowToWide(m_Text);
    widget->SetText(&m_TextW);
}

void pvwStateBuildingSelected::ShowStaffCount()
{
    const spStaffRoster* roster = RosterOf(Simulated());
    SetNumber(m_pStaffCount, "%u", roster ? roster->GetStaffCount() : 0);
}

// A selection that is not a building leaves m_pBuilding null, and no panel opens. The figures are
// written before the panel is shown, so it never appears with those of the building before.
void pvwStateBuildingSelected::Enter()
{
    pvwParkState::Enter();
    m_pBuilding = dynamic_cast<trsBuilding*>(pvwFirstSelected());
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    const spBuilding* building = Simulated();
    if (!building || building->m_State != spBUILDING_NOMINAL)
        return;
    const std::int32_t category = building->GetCategory();
    if (category == kFarm) {
        ShowStaffCount();
        bvwShowWidget(m_pStaffPanel, true);
    } else if (category != kStation) {
        RefreshInfo();
        bvwShowWidget(m_pInfoPanel, true);
    }
}

void pvwStateBuildingSelected::Exit()
{
    // Enter opens at most one panel, so the first one found visible is the one to hide. The
    // information panel comes last and needs no test.
    if (m_pStaffPanel && m_pStaffPanel->IsVisible())
        bvwShowWidget(m_pStaffPanel, false);
    else if (m_pSecurityPanel && m_pSecurityPanel->IsVisible())
        bvwShowWidget(m_pSecurityPanel, false);
    else
        bvwShowWidget(m_pInfoPanel, false);
    // The building may be deleted once the state is left, so the pointer is not kept; the next
    // Enter reads the selection again.
    m_pBuilding = nullptr;
    pvwParkState::Exit();
}

void pvwStateBuildingSelected::Update(float /*time*/)
{
    // A press is handled first and ends this pass, because the pick can change the selection or
    // the state, and the building's figures would then no longer matter.
    if (m_bPressed) {
        m_bPressed = 0;
        DispatchPick();
        return;
    }
    const spBuilding* building = Simulated();
    if (!building || building->m_State != spBUILDING_NOMINAL)
        return;
    const std::int32_t category = building->GetCategory();
    // The information that Enter wrote for this category is left as it is.
    if (category == kSecurity)
        return;
    if (category == kFarm)
        ShowStaffCount();
    else
        RefreshInfo();
}

// Writes name, visitor numbers, staff and profile ratings anew each time. A missing world, record
// or profile table only empties the parts that depend on it.
void pvwStateBuildingSelected::RefreshInfo()
{
    const spBuilding* building = Simulated();
    if (!building)
        return;
    pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    pwdDesignDataBase* design = world ? world->GetDesignDataBase() : nullptr;
    const pwdBuildingRecord* record = design ? design->FindBuildingRecord(building->GetRecord()) : nullptr;
    if (m_pName) {
        // The text of the record's name key, or the record's own name when
        // it has no key or the key no text.
        m_TextW = krStringW();
        if (record && !record->m_NameG.IsEmpty())
            m_TextW.AssignString(koOverlayWidgetInternalCtrl::GetText(record->m_NameG.GetText()));
        if (m_TextW.IsEmpty() && record)
            m_TextW = NarrowToWide(record->m_Name);
        m_pName->SetText(m_TextW.IsEmpty() ? nullptr : &m_TextW);
    }
    SetNumber(m_pVisitorsYesterday, "%u", building->m_VisitsYesterday);
    SetNumber(m_pVisitorsToday, "%u", building->m_VisitsToday);
    // This is the staff capacity of the design, not a number of employees at work; without a
    // record it is 0.
    SetNumber(m_pStaffNumber, "%d", building->GetRecord() ? building->GetRecord()->m_StaffCapacity : 0);

    spSimuManager* simulation = m_pContext ? m_pContext->m_pSimulation : nullptr;
    const spVisitorProfileTable* profiles = simulation ? simulation->GetProfiles() : nullptr;
    const std::int32_t count = profiles ? profiles->GetCount() : 0;
    const stShow* show = nullptr;
    // The category is what makes the cast to spSeats valid. Seats without a show leave this null
    // and are rated by the building's own appeal below.
    if (building->GetCategory() == kSeats)
        show = static_cast<const spSeats*>(building)->m_pShow;
    // The design's own scale turns a value into the gauge's percent, as on
    // the construction panel that offered the building.
    const float scale = building->GetRecord() ? pvwConstruction::BuildingInterestScale(*building->GetRecord()) : 100.0f;
    // Rows past the number of profiles are hidden and their icons emptied: with four profiles,
    // rows 0 to 3 are filled and rows 4 and 5 cleared.
    for (std::int32_t i = 0; i < kProfileRows; ++i) {
        bvwShowWidget(m_pProfileGauges[i], i < count);
        if (i >= count) {
            ivwClearVisitorTypeIcon(m_pProfileIcons[i], m_EmptyProfile);
            continue;
        }
        ivwSetVisitorTypeIcon(m_pProfileIcons[i], i, profiles, world);
        const auto p = static_cast<std::size_t>(i);
        float value = 0.0f;
        if (show) {
            // The states from AWAITING to VICTORY_RUN count as running, which relies on the order
            // of the enum. A running show is rated by its present appeal, any other by the average
            // in its statistics; without statistics the value stays 0.
            const bool running = show->m_State >= stSHOW_AWAITING && show->m_State <= stSHOW_VICTORY_RUN;
            const saVisitorAppeal* appeal =
                running ? &show->m_Appeal : (show->m_pStatistics ? &show->m_pStatistics->m_Average : nullptr);
            if (appeal && p < appeal->m_Interests.size())
                value = appeal->m_Interests[p];
        } else if (p < building->m_Appeal.m_Interests.size()) {
            value = building->m_Appeal.m_Interests[p];
        }
        // A value of 30 on a scale of 40 gives 75, and 20 on a scale of 60 gives 33, as the cast
        // drops the fraction. The fallback scale of 100 leaves the value unchanged.
        ivwSetRatingGraphic(static_cast<std::int32_t>(value * 100.0f / scale), m_pProfileGauges[i]);
    }
}

// Creates an employee in the world, enters it in the roster and gives it the farm as its
// workplace. The category is tested here as well because RosterOf also accepts kSecurity, whose
// staff is not hired this way.
void pvwStateBuildingSelected::HireEmployee()
{
    spBuilding* building = Simulated();
    spStaffRoster* roster = Category() == kFarm ? RosterOf(building) : nullptr;
    pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    if (!roster || !world || !building->GetRecord())
        return;
    // Checked before anything is created, so a full farm needs no undoing. With a capacity of 3
    // the third hire passes (2 is below 3) and the fourth is refused.
    if (static_cast<std::uint32_t>(roster->GetStaffCount()) >=
        static_cast<std::uint32_t>(building->GetRecord()->m_StaffCapacity))
        return;
    trsEmployee* resident = world->CreateEmployee(0);
    saEmployee* employee = resident ? resident->GetEmployee() : nullptr;
    if (!employee) {
        // The world could not make one (no employee design): nothing hired.
        if (resident)
            world->DeleteResident(resident);
        return;
    }
    roster->AddEmployee(employee);
    employee->AssignWorkPlace(building);
    ShowStaffCount();
}

// Undoes a hire from the other end: off the roster first, then out of the world. An empty roster
// is left alone, so PopEmployee is not called on it.
void pvwStateBuildingSelected::DismissEmployee()
{
    spStaffRoster* roster = Category() == kFarm ? RosterOf(Simulated()) : nullptr;
    pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    if (!roster || !world || roster->GetStaffCount() == 0)
        return;
    // Taken off the roster before its resident is deleted, so the roster never holds an employee
    // that is gone.
    saEmployee* employee = roster->PopEmployee();
    if (trsEmployee* resident = employee ? world->FindEmployeeById(employee) : nullptr)
        world->DeleteResident(resident);
    ShowStaffCount();
}

// The price is the salary of the first employee design; HireEmployee passes the same 0 to
// CreateEmployee. When the pointer leaves, or there is no employee design, -1 is passed for no
// price.
void pvwStateBuildingSelected::ShowEmployeePrice(bool on)
{
    pwdDesignDataBase* design =
        m_pContext && m_pContext->m_pWorld ? m_pContext->m_pWorld->GetDesignDataBase() : nullptr;
    const bool shown = on && design && design->m_Employees.size() > 0;
    pvwConstruction::ShowPrice(m_pPriceSlot,
                               shown ? static_cast<std::int32_t>(design->m_Employees[0].m_Data.m_Salary) : -1);
}

void pvwStateBuildingSelected::OnStaffUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStateBuildingSelected*>(bvwBoundObject(widget));
    if (state && button == 0 && state->IsActive())
        state->HireEmployee();
}

void pvwStateBuildingSelected::OnStaffDown(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStateBuildingSelected*>(bvwBoundObject(widget));
    if (state && button == 0 && state->IsActive())
        state->DismissEmployee();
}

// Unlike the two click handlers this one doesn't ask whether the state is current, so the price is
// also removed when the pointer leaves after the state has ended.
void pvwStateBuildingSelected::OnStaffHover(koWidget* widget, bool on)
{
    auto* state = static_cast<pvwStateBuildingSelected*>(bvwBoundObject(widget));
    if (state)
        state->ShowEmployeePrice(on);
}
