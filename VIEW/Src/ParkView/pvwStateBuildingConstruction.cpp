/*
 * Lets the player pick a building from tabbed panels and put it into the park with a marker that
 * follows the cursor. The constructor finds the widgets and binds them to the state, so the static
 * callbacks can get back to it from the widget alone. Enter has to run before a placement can
 * start, because it fetches the marker. SelectBuilding then sets m_bPlacing, Update keeps the
 * marker's position and validity current, and OnMouseDown checks the spot and the price before
 * placing. Cancelling, a lack of money, a finished placement and Exit all go through EndPlacing,
 * which takes marker and overlay away together.
 */
#include "VIEW/Src/ParkView/pvwStateBuildingConstruction.h"

#include <algorithm>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetGroupBox.h"
#include "overlay_widget/koWidgetProgressBar.h"

using namespace pvwConstruction;

namespace {

// The index is the tab number kept in m_Tab, so this table and kTabGroups must list the tabs in
// the same order; otherwise a button would open another tab's group.
const char* const kTabButtons[pvwStateBuildingConstruction::kTabCount] = {
    "CONSTRUCTION_BUILDINGS_BUTTON", "CONSTRUCTION_BARAQUES_BUTTON", "CONSTRUCTION_SOUVENIRS_BUTTON",
    "CONSTRUCTION_FOUNTAIN_BUTTON",  "CONSTRUCTION_TREEDECO_BUTTON", "CONSTRUCTION_BLACKBOX_BUTTON"};
const char* const kTabGroups[pvwStateBuildingConstruction::kTabCount] = {
    "CONSTRUC_RESTAURANT_GROUP", "CONSTRUC_BARAQUES_GROUP", "CONSTRUC_SOUVENIRS_GROUP",
    "CONSTRUC_FOUNTAIN_GROUP",   "CONSTRUC_TREEDECO_GROUP", "CONSTRUC_BLACKBOX_GROUP"};
constexpr koEventArg kButtonDown = 2;
// An icon and a gauge for each of the kProfileRows rows, 2 * 3 = 6; the two constants have to
// change together.
constexpr int kProfileWidgets = 6;

// The cast is unchecked, so a widget that uses these callbacks must be bound to the state itself
// and to nothing else.
pvwStateBuildingConstruction* BuildingConstructionOf(const koWidget* widget)
{
    return static_cast<pvwStateBuildingConstruction*>(bvwBoundObject(widget));
}

} // namespace

// The range test relies on the order of the category values: one inserted between the two ends is
// offered without further change. Decorations are tested on their own.
bool pvwStateBuildingConstruction::IsOfferedCategory(std::int32_t category)
{
    return (category >= pwdBUILDING_PARK && category <= pwdBUILDING_BLACKBOX) || category == pwdBUILDING_DECORATION;
}

// A scale of zero or less gives 0 rather than a division by it. On a scale of 40 an interest of 30
// gives 75, while 50 gives 125 and is cut to 100.
float pvwStateBuildingConstruction::GaugeValue(float interest, float scale)
{
    const float value = scale > 0.0f ? interest * 100.0f / scale : 0.0f;
    return value < 0.0f ? 0.0f : (value > 100.0f ? 100.0f : value);
}

// Widgets are looked up once, here. One that isn't found stays null, and the later code tests for
// that, so a missing button only loses its own function.
pvwStateBuildingConstruction::pvwStateBuildingConstruction(pvwParkContext* context)
    : pvwParkState(pvwSTATE_BUILDING_CONSTRUCTION, "BUILDING_CONSTRUCTION", context), m_EmptyProfile("SMALL_NO_PROFIL")
{
    m_pPanel = bvwFindWidget("CONSTRUCTION_BUILDINGS_PANEL");
    m_pTabGroup = bvwFindWidget("CONSTRUCTION_BUILDINGS_MENU_PANEL");
    m_pPriceSlot = bvwFindWidget("CONSTRUCTION_BUILDINGS_PRICE_SLOT");
    m_pClose = bvwFindWidget("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
    for (int i = 0; i < kTabCount; ++i) {
        m_pTabButtons[i] = bvwFindWidget(kTabButtons[i]);
        m_pTabGroups[i] = bvwFindWidget(kTabGroups[i]);
        if (m_pTabButtons[i]) {
            if (koWidgetCallbacks* callbacks = m_pTabButtons[i]->CreateCallbacks())
                callbacks->OnEvent = &OnTabEvent;
            bvwBindWidget(m_pTabButtons[i], this);
        }
    }
    const pwdDesignDataBase* design = DesignOf(context);
    const int count = design ? design->m_Buildings.size() : 0;
    // Both tables have a place for each design of the database, offered or not, so a design's
    // index can be used directly. Designs of other categories keep their nulls.
    m_DesignButtons.assign(static_cast<std::size_t>(count), nullptr);
    m_ProfileWidgets.assign(static_cast<std::size_t>(count) * kProfileWidgets, nullptr);
    for (int j = 0; j < count; ++j) {
        const pwdBuildingRecord& building = design->m_Buildings[j];
        if (!IsOfferedCategory(building.m_Data.m_Category))
            continue;
        if (koWidget* button = bvwFindWidget(BuildingButton(building).GetText())) {
            if (koWidgetCallbacks* callbacks = button->CreateCallbacks()) {
                callbacks->OnButtonUp = &OnDesignButtonUp;
                callbacks->OnHover = &OnDesignHover;
            }
            bvwBindWidget(button, this);
            m_DesignButtons[static_cast<std::size_t>(j)] = button;
        }
        // Icon and gauge alternate within a design's six places. For design 2 the places start at
        // 12, so its second row (k = 2 and 3) is in 14 and 15; ShowProfiles reads them back by the
        // same rule.
        for (int k = 0; k < kProfileWidgets; ++k)
            m_ProfileWidgets[static_cast<std::size_t>(j * kProfileWidgets + k)] =
                bvwFindWidget(BuildingProfileWidget(building, k).GetText());
    }
    if (m_pClose) {
        if (koWidgetCallbacks* callbacks = m_pClose->CreateCallbacks())
            callbacks->OnButtonUp = &OnCloseButtonUp;
        bvwBindWidget(m_pClose, this);
    }
}

// The widgets are not owned here and can outlast the state, so the bindings are removed to keep
// the static callbacks from reaching a destroyed object.
pvwStateBuildingConstruction::~pvwStateBuildingConstruction() { bvwUnbindObject(this); }

// Searches the table for the button and gives its design index, or -1. The test for a null button
// matters because designs without a button are null in the table too and would match it.
std::int32_t pvwStateBuildingConstruction::DesignOfButton(const koWidget* button) const
{
    for (std::size_t j = 0; j < m_DesignButtons.size(); ++j)
        if (button && m_DesignButtons[j] == button)
            return static_cast<std::int32_t>(j);
    return -1;
}

// Brings the panel back on the tab it was left on, since m_Tab outlives a visit, and starts with
// no placement under way. The profiles are ranked anew on each entry.
void pvwStateBuildingConstruction::Enter()
{
    pvwParkState::Enter();
    bvwShowWidget(m_pPanel, true);
    if (auto* group = dynamic_cast<koWidgetGroupBox*>(m_pTabGroup))
        group->SelectButton(dynamic_cast<koWidgetButton*>(m_pTabButtons[m_Tab]));
    for (int i = 0; i < kTabCount; ++i)
        bvwShowWidget(m_pTabGroups[i], i == m_Tab);
    // The buttons of the designs the mission offers.
    RefreshBuildingButtons(m_pContext);
    // The selection is cleared only when there is one; g_pSelectCtrl itself may be null.
    if (g_pSelectCtrl && !g_pSelectCtrl->GetSelection().empty())
        ClearSelection();
    m_bPlacing = 0;
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    // SelectBuilding starts nothing while this is null, and Update and the mouse handlers test it
    // as well.
    m_pMarker = HelperOf(m_pContext);
    ViewCursor(m_pContext, m_Cursor);
    ShowProfiles();
    ShowRestingPrice();
}

// A placement still under way is ended first, so that its marker and overlay don't stay behind in
// the next state.
void pvwStateBuildingConstruction::Exit()
{
    if (m_bPlacing)
        EndPlacing();
    bvwShowWidget(m_pPanel, false);
    pvwParkState::Exit();
}

// For each offered design, computes the interest of all profiles, sorts them and writes the best
// three into the design's rows. Without a design database or profiles it returns early and leaves
// the widgets as they were.
void pvwStateBuildingConstruction::ShowProfiles()
{
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    const spVisitorProfileTable* profiles =
        m_pContext && m_pContext->m_pSimulation ? m_pContext->m_pSimulation->GetProfiles() : nullptr;
    const int count = profiles ? profiles->GetCount() : 0;
    if (!design || count == 0)
        return;
    struct Ranked {
        int profile;
        float interest;
    };
    // One buffer serves all designs: its count entries are overwritten for each design before they
    // are sorted.
    std::vector<Ranked> ranked(static_cast<std::size_t>(count));
    for (std::size_t j = 0; j < m_DesignButtons.size(); ++j) {
        const pwdBuildingRecord& building = design->m_Buildings[static_cast<int>(j)];
        if (!IsOfferedCategory(building.m_Data.m_Category))
            continue;
        saVisitorAppeal appeal(1.0f);
        for (int s = 0; s < 5; ++s)
            appeal.m_Scores[s] = building.m_Data.m_Appeal[s];
        const float scale = BuildingInterestScale(building);
        for (int p = 0; p < count; ++p) {
            const pwdVisitorData* profile = profiles->m_Records[static_cast<std::size_t>(p)];
            const float interest = profile ? saVisitor::ComputeInterest(appeal, *profile) : 0.0f;
            // Stored in percent of the design's own scale, so that designs with different scales
            // fill their gauges comparably: 30 on a scale of 40 becomes 75.
            ranked[static_cast<std::size_t>(p)] = {p, interest * 100.0f / scale};
        }
        // Highest interest first. The sort is stable, so equal profiles keep their table order:
        // 40, 70, 40 gives the profiles 1, 0, 2.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const Ranked& a, const Ranked& b) { return a.interest > b.interest; });
        for (int k = 0; k < kProfileRows; ++k) {
            koWidget* icon = m_ProfileWidgets[j * kProfileWidgets + static_cast<std::size_t>(2 * k)];
            auto* gauge = dynamic_cast<koWidgetProgressBar*>(
                m_ProfileWidgets[j * kProfileWidgets + static_cast<std::size_t>(2 * k + 1)]);
            // The test of k against count comes first and guards the reads of ranked[k] below:
            // with two profiles the third row gets the empty icon and a gauge of 0.
            const bool shown =
                k < count && BuildingShowsProfiles(building) && building.m_Data.m_Category != pwdBUILDING_DECORATION;
            const pwdVisitorRecord* type =
                shown ? design->FindVisitorType(
                            profiles->m_Records[static_cast<std::size_t>(ranked[static_cast<std::size_t>(k)].profile)])
                      : nullptr;
            if (icon)
                icon->SetGraphic(type ? type->m_Graph.m_NameC : m_EmptyProfile);
            // The interest is already a percentage, so the scale of 100 leaves its size alone and
            // only the clamp takes effect.
            if (gauge)
                gauge->SetValue(shown ? GaugeValue(ranked[static_cast<std::size_t>(k)].interest, 100.0f) : 0.0f);
        }
    }
}

void pvwStateBuildingConstruction::OnTab(std::int32_t tab)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    // Set before SelectButton, so that if the group reports the change through OnTabEvent, the tab
    // is already current and OnTab is not run a second time.
    m_Tab = tab;
    if (auto* group = dynamic_cast<koWidgetGroupBox*>(m_pTabGroup))
        group->SelectButton(dynamic_cast<koWidgetButton*>(m_pTabButtons[m_Tab]));
    for (int i = 0; i < kTabCount; ++i)
        bvwShowWidget(m_pTabGroups[i], i == m_Tab);
    ShowRestingPrice();
    PlaySound("clic#3");
}

// One handler serves all the tab buttons and finds the tab by comparing the widget with the table.
// Other events, and a press on the current tab, do nothing.
void pvwStateBuildingConstruction::OnTabEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg,
                                              koEventArg)
{
    pvwStateBuildingConstruction* state = BuildingConstructionOf(widget);
    if (!state || code != koEV_BUTTON_STATE || a != kButtonDown)
        return;
    for (int i = 0; i < kTabCount; ++i)
        if (state->m_pTabButtons[i] == widget && state->m_Tab != i)
            state->OnTab(i);
}

// Starts placing the design, or switches to it when another is being placed. With an unknown
// design or no marker the placement state stays as it was, but the price is still refreshed and
// the click still sounds.
void pvwStateBuildingConstruction::SelectBuilding(std::int32_t index)
{
    const pwdBuildingRecord* design = BuildingDesign(DesignOf(m_pContext), index);
    if (design && m_pMarker) {
        m_BuildingDesign = index;
        m_bPlacing = 1;
        // Each placement starts from this rotation, whatever the one before ended with.
        m_Rotation = 1;
        const float size[2] = {static_cast<float>(design->m_Data.m_Width), static_cast<float>(design->m_Data.m_Depth)};
        m_pMarker->BeginBuildingPlacement(BuildingMarkerSize(*design), size);
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
        if (m_pHighlight)
            m_pHighlight->SetMask(0);
        SetOverlay(m_pContext, true);
    }
    ShowRestingPrice();
    PlaySound("clic#3");
}

// Acts on button 0 alone, and only while the state is current, since the binding lasts as long as
// the state does and not just from Enter to Exit.
void pvwStateBuildingConstruction::OnDesignButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    pvwStateBuildingConstruction* state = BuildingConstructionOf(widget);
    if (button != 0 || !state || !state->IsActive())
        return;
    const std::int32_t design = state->DesignOfButton(widget);
    if (design >= 0)
        state->SelectBuilding(design);
}

// Shows the price of the design pointed at. When the pointer leaves, the slot goes back to the
// building being placed rather than simply to empty.
void pvwStateBuildingConstruction::OnDesignHover(koWidget* widget, bool on)
{
    pvwStateBuildingConstruction* state = BuildingConstructionOf(widget);
    if (!state)
        return;
    const pwdBuildingRecord* design = BuildingDesign(DesignOf(state->m_pContext), state->DesignOfButton(widget));
    if (on && design)
        ShowPrice(state->m_pPriceSlot, design->m_Data.m_Price);
    else
        state->ShowRestingPrice();
}

void pvwStateBuildingConstruction::ShowRestingPrice()
{
    // m_BuildingDesign keeps its value after a placement, so m_bPlacing decides whether its price
    // still counts.
    const pwdBuildingRecord* shown = m_bPlacing ? BuildingDesign(DesignOf(m_pContext), m_BuildingDesign) : nullptr;
    ShowPrice(m_pPriceSlot, shown ? shown->m_Data.m_Price : -1);
}

void pvwStateBuildingConstruction::OnCloseButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    pvwStateBuildingConstruction* state = BuildingConstructionOf(widget);
    if (button != 0 || !state || !state->IsActive())
        return;
    state->Leave(pvwSTATE_NEUTRAL);
    state->PlaySound("clic#3");
}

// Also safe to reach without a marker. m_bPlacing has to be cleared before ShowRestingPrice, which
// would otherwise show the price of the building just finished.
void pvwStateBuildingConstruction::EndPlacing()
{
    // The overlay goes with the marker (whichever way placing ends).
    if (m_pMarker)
        m_pMarker->End();
    SetOverlay(m_pContext, false);
    m_bPlacing = 0;
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    ShowRestingPrice();
}

// While placing, moves the marker and checks its spot again, so its look follows changes in the
// park even when the mouse rests. Otherwise it hands on a press that OnMouseDown left in
// m_bPressed.
void pvwStateBuildingConstruction::Update(float /*time*/)
{
    spPark* park = ParkOf(m_pContext);
    if (m_bPlacing && m_pMarker && park) {
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
        const pwdBuildingRecord* design = BuildingDesign(DesignOf(m_pContext), m_BuildingDesign);
        float ground[3];
        m_pMarker->GetGroundPosition(ground);
        // The check takes whole units, so the cast drops the fraction: 12.7 becomes 12. A result
        // of 0 means that the building fits; a missing design counts as not valid.
        m_pMarker->SetValid(design &&
                            park->CheckBuildingPlacement(static_cast<std::int32_t>(ground[0]),
                                                         static_cast<std::int32_t>(ground[1]), m_pMarker->GetRotation(),
                                                         design->m_Data.m_Width, design->m_Data.m_Depth) == 0);
    } else if (!m_bPlacing && m_bPressed) {
        // Cleared before the dispatch, so one press leads to one pick.
        m_bPressed = 0;
        DispatchPick();
    }
}

// Keeps m_Cursor current even when nothing is being placed, so a placement begun later starts
// where the cursor is. The wheel turns the marker before it is moved, so the new rotation shows at
// once.
void pvwStateBuildingConstruction::OnMouseMove(koWidgetInput* input)
{
    ViewCursor(m_pContext, m_Cursor);
    if (!m_bPlacing || !m_pMarker)
        return;
    if (input && input->wheel != 0)
        Rotate(input->wheel > 0 ? 1 : 0);
    m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
}

void pvwStateBuildingConstruction::OnMouseDown(int button, koWidgetInput* /*input*/)
{
    if (m_pHighlight)
        m_pHighlight->Pick();
    m_bPressed = 1;
    ViewCursor(m_pContext, m_Cursor);
    // Any button but 0 steps back one level: the first press ends the placement, the next leaves
    // for NEUTRAL. The press is dropped so that Update makes no pick of it.
    if (button != 0) {
        m_bPressed = 0;
        if (m_bPlacing)
            EndPlacing();
        else
            Leave(pvwSTATE_NEUTRAL);
        return;
    }
    if (!m_bPlacing)
        return;
    // A press during placement belongs to the marker. Left set, it would be dispatched as a pick
    // by Update once the placement has ended.
    m_bPressed = 0;
    spPark* park = ParkOf(m_pContext);
    const pwdBuildingRecord* design = BuildingDesign(DesignOf(m_pContext), m_BuildingDesign);
    if (!park || !design || !m_pMarker || !m_pContext->m_pWorld)
        return;
    BuildingSpot spot;
    // The spot is checked afresh for this click, not taken from the marker's last validity. A
    // refusal only shows its warning, and the player can go on and try elsewhere.
    const std::int32_t code = CheckBuildingSpot(*m_pMarker, m_Cursor, m_Rotation, *park, *design, spot);
    if (code != 0) {
        ShowPlacementWarning(code);
        return;
    }
    if (!CanAfford(design->m_Data.m_Price)) {
        EndPlacing();
        return;
    }
    PlaceBuilding(m_pContext, *park, m_BuildingDesign, *design, spot);
    // A decoration leaves m_bPlacing and the design as they are, so the next click places another
    // one after the same checks of spot and price.
    if (design->m_Data.m_Category != pwdBUILDING_DECORATION)
        EndPlacing();
}
