/*
 * Runs the construction kit, in which the player draws the rectangle of a show's arena and then
 * fills it with features. Enter takes up a selected show or starts the perimeter; CreateAttraction
 * turns the drawn rectangle into a show and goes on as if that show had been selected. From then
 * on m_pShow decides which feature buttons are enabled and what the test button does. IsReady
 * shuts the kit while the show runs and opens it again afterwards. The widgets are looked up and
 * bound once in the constructor, and their static handlers get back to the state through the bound
 * object.
 */
#include "VIEW/Src/ParkView/pvwStateConstructionKit.h"

#include <cstring>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/InfoView/ivwShowStatsPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetGroupBox.h"

using namespace pvwConstruction;

namespace {

// The position in the table is the category number, so this table and kKitSwitches must keep the
// same order: category 2 pairs the obstacle group with the obstacle switch.
const char* const kGroups[pvwStateConstructionKit::kCategoryCount] = {
    "CONSTRUCTION_KIT_CAGE_FEATURE_GROUP",     "CONSTRUCTION_KIT_BONUS_FEATURE_GROUP",
    "CONSTRUCTION_KIT_OBSTACLE_FEATURE_GROUP", "CONSTRUCTION_KIT_SPECIAL_FEATURE_GROUP",
    "CONSTRUCTION_KIT_BAIT_FEATURE_GROUP",     "CONSTRUCTION_KIT_WAYPOINT_FEATURE_GROUP"};

const char* const kKitSwitches[pvwStateConstructionKit::kCategoryCount] = {
    "SWITCH_FEATURE_CATEGORY_CAGE",    "SWITCH_FEATURE_CATEGORY_BONUS", "SWITCH_FEATURE_CATEGORY_OBSTACLE",
    "SWITCH_FEATURE_CATEGORY_SPECIAL", "SWITCH_FEATURE_CATEGORY_BAIT",  "SWITCH_FEATURE_CATEGORY_WAYPOINT"};

const char* const kKitSeats[] = {"SWITCH_SEATS_SMALL", "SWITCH_SEATS_MEDIUM", "SWITCH_SEATS_LARGE"};

// A button's state after it went down.
constexpr koEventArg kKitButtonDown = 2;

} // namespace

pvwStateConstructionKit::pvwStateConstructionKit(pvwParkContext* context)
    : pvwStateAttractionConstruction(pvwSTATE_CONSTRUCTION_KIT, "CONSTRUCTION_KIT", context)
{
    m_pPriceSlot = bvwFindWidget("CONSTRUCTION_KIT_FEATURE_PRICE");
    // The arena's walls: the show wall design of the data (the second wall
    // design when it has none by that name).
    SetWall(FindWall(DesignOf(context), "ShowArena", 1));
    m_pKitPanel = bvwFindWidget("CONSTRUCTION_KIT_PANEL");
    for (int i = 0; i < kCategoryCount; ++i) {
        m_pGroups[i] = bvwFindWidget(kGroups[i]);
        m_pSwitches[i] = bvwFindWidget(kKitSwitches[i]);
        if (koWidget* button = m_pSwitches[i]) {
            if (koWidgetCallbacks* callbacks = button->CreateCallbacks())
                callbacks->OnEvent = &OnCategoryEvent;
            bvwBindWidget(button, this);
        }
    }
    m_pTestButton = bvwFindWidget("CONSTRUCTION_KIT_TEST_ICON");
    if (m_pTestButton) {
        if (koWidgetCallbacks* callbacks = m_pTestButton->CreateCallbacks())
            callbacks->OnButtonUp = &OnTestButtonUp;
        bvwBindWidget(m_pTestButton, this);
    }
    m_pNameField = bvwFindWidget("CONSTRUCTION_KIT_NAME_INDICS");
    for (const char* name : kKitSeats)
        BindBuildingSwitch(name);
}

// Having no show counts as not running, so the kit stays usable while the arena is still to be
// drawn.
bool pvwStateConstructionKit::IsShowRunning() const
{
    const stShow* show = m_pShow ? m_pShow->GetShow() : nullptr;
    return show && show->m_State != stSHOW_NOT_RUNNING;
}

// For a running show the panel stays closed, but the statistics and the name are still set, so
// they are right when IsReady opens the panel after the run.
void pvwStateConstructionKit::ShowKitPanel()
{
    if (!IsShowRunning())
        bvwShowWidget(m_pKitPanel, true);
    // The kit's statistics icon opens the statistics of the show it edits.
    if (ivwInfoPanelController* panels = m_pContext ? m_pContext->m_pInfoPanels : nullptr)
        if (ivwShowStatsPanel* stats = panels->GetShowStats())
            stats->SetShow(m_pShow);
    if (const stShow* show = m_pShow ? m_pShow->GetShow() : nullptr)
        SetWidgetText(m_pNameField, show->m_Name);
}

// m_Category indexes the switches unchecked here, so it must already lie within 0 to
// kCategoryCount - 1.
void pvwStateConstructionKit::ShowCategoryGroups()
{
    for (int i = 0; i < kCategoryCount; ++i)
        bvwShowWidget(m_pGroups[i], i == m_Category);
    // The shown group's tab is the one drawn down, whichever way the group
    // was chosen (a tab pressed, or the category the kit opens on).
    koWidget* tab = m_pSwitches[m_Category];
    // The kind test is what makes the static cast below valid; a tab whose parent is not a group
    // box is left alone.
    if (koWidget* tabs = tab ? tab->GetParentWidget() : nullptr; tabs && tabs->GetKind() == koKIND_GROUP)
        static_cast<koWidgetGroupBox*>(tabs)->SelectButton(bvwAsButton(tab));
}

// An empty selection and a selected attraction that is not a show both fail the cast and lead to
// drawing a new arena. That path goes back to category 0, while a selected show keeps the category
// last used. m_pShow has to be settled before the panel and the feature buttons are brought up to
// date, since both read it.
void pvwStateConstructionKit::Enter()
{
    pvwStateAttractionConstruction::Enter();
    if (auto* show = dynamic_cast<trsShow*>(pvwFirstSelected())) {
        UseSelectedAttraction();
        m_pShow = show;
        ShowKitPanel();
    } else {
        StartPerimeter();
        m_Category = 0;
        m_pShow = nullptr;
    }
    RefreshBuildingButtons(m_pContext);
    ShowCategoryGroups();
    UpdateFeatureButtons();
}

void pvwStateConstructionKit::Exit()
{
    pvwStateAttractionConstruction::Exit();
    bvwShowWidget(m_pKitPanel, false);
}

// A number out of range is dropped before it is stored, because ShowCategoryGroups uses the stored
// one as an index.
void pvwStateConstructionKit::OnCategory(std::int32_t category)
{
    if (category < 0 || category >= kCategoryCount)
        return;
    m_Category = category;
    ShowCategoryGroups();
    ClearPrice();
    PlaySound("clic#3");
}

// One handler serves all the tabs: the widget's name, compared exactly with kKitSwitches, gives
// the category. Other events, and button states other than down, are ignored.
void pvwStateConstructionKit::OnCategoryEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg,
                                              koEventArg)
{
    auto* state = static_cast<pvwStateConstructionKit*>(bvwBoundObject(widget));
    if (code != koEV_BUTTON_STATE || a != kKitButtonDown || !state)
        return;
    for (int i = 0; i < kCategoryCount; ++i)
        if (std::strcmp(widget->GetName().GetText(), kKitSwitches[i]) == 0)
            state->OnCategory(i);
}

// A valid, idle show starts a trial; an incomplete one gets a warning naming its problem. In the
// remaining cases, such as no show yet, or a valid one already running or waiting to start, only
// the click is heard.
void pvwStateConstructionKit::OnTest()
{
    if (stShow* show = m_pShow ? m_pShow->GetShow() : nullptr) {
        spPark* park = ParkOf(m_pContext);
        // A second press before the show took the first changes nothing
        // (the contestants would join twice).
        const bool idle = show->m_State == stSHOW_NOT_RUNNING && !show->m_TestRunRequest;
        if (show->m_Validity == stSHOW_VALID && park && idle) {
            // A trial as the day's schedule would run it: the contestants no
            // other scheduled show takes part, and the run lasts the
            // schedule's run time. The show starts at its next update.
            spShowSchedule& schedule = park->GetScheduleManager().GetSchedule();
            // The contestants are gathered before the run is requested, so that they are in place
            // when the show starts.
            schedule.CollectParticipants(show);
            show->StartTestRun(schedule.m_RunDuration);
        } else if (show->m_Validity == stSHOW_INCOMPLETE) {
            // The show list panel says what the show lacks.
            ivwInfoPanelController* panels = m_pContext ? m_pContext->m_pInfoPanels : nullptr;
            if (ivwShowListPanel* list = panels ? panels->GetShowList() : nullptr)
                list->WarnInvalidShow(show->m_Problem);
        }
    }
    PlaySound("clic#3");
}

// The button is bound from the constructor on, not from Enter, so the IsActive test is what stops
// a press from starting a trial while this state is not the active one.
void pvwStateConstructionKit::OnTestButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStateConstructionKit*>(bvwBoundObject(widget));
    if (button == 0 && state && state->IsActive())
        state->OnTest();
}

// Decides each button from two things: whether the design is available, and whether it suits the
// show's judge kind. It has to run again whenever the show or its judge changes.
void pvwStateConstructionKit::UpdateFeatureButtons()
{
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    if (!design)
        return;
    const stShow* show = m_pShow ? m_pShow->GetShow() : nullptr;
    const std::int32_t type = show ? show->GetJudgeKind() : 0;
    for (int j = 0; j < design->m_Features.size(); ++j) {
        const pwdFeatureRecord& feature = design->m_Features[j];
        if (IsFenceFeature(feature))
            continue;
        koWidget* button = bvwFindWidget(FeatureButton(feature).GetText());
        if (!button)
            continue;
        // Judges and cages need no matching judge kind; the other features need a show whose kind
        // is in their list. A feature listing kinds 1 and 3 is enabled in a show of kind 3, but is
        // shown disabled in one of kind 2 or while there is no show.
        const bool always = feature.IsKind("Judge") || feature.IsKind("Cage");
        if (feature.m_Available) {
            bool allowed = always;
            if (show && !allowed)
                for (int k = 0; k < feature.m_Data.m_JudgeKinds.size(); ++k)
                    if (feature.m_Data.m_JudgeKinds[k] == type)
                        allowed = true;
            button->Show(true);
            button->Enable(allowed);
        } else {
            button->ShowAndEnable(false);
            // A judge stays in view, disabled.
            if (feature.IsKind("Judge"))
                button->Show(true);
        }
    }
    // What the slot shows at rest may have changed with the buttons.
    ClearPrice();
}

// More than a query: it also keeps the panel in step with the show. When a run begins it closes
// the panel and drops the placement in progress; when the run is over it opens the panel again.
// Without a show the panel is not opened, so it stays away while the perimeter is drawn.
bool pvwStateConstructionKit::IsReady()
{
    const bool running = IsShowRunning();
    // Testing the panel's visibility limits this clean-up to the first call after the start; later
    // calls during the run fall through to the return at the end, which is false as well.
    if (m_pKitPanel && m_pKitPanel->IsVisible() && running) {
        bvwShowWidget(m_pKitPanel, false);
        if (m_pMarker)
            m_pMarker->End();
        m_bFeatureMode = 0;
        m_bBuildingMode = 0;
        return false;
    }
    if (m_pKitPanel && !m_pKitPanel->IsVisible() && !running && m_pShow)
        bvwShowWidget(m_pKitPanel, true);
    return !running;
}

// A judge goes on the arena's perimeter, so its marker is moved without a rotation, and
// BeforeFeatureCreated later reads the rotation from the marker. Other features are turned by
// m_Rotation.
void pvwStateConstructionKit::FitFeatureFootprint(pvwFeatureFootprint& footprint, const pwdFeatureRecord& design)
{
    if (!m_pMarker)
        return;
    if (design.IsKind("Judge")) {
        m_pMarker->BeginPerimeterPlacement(footprint.m_Size, FeatureMarkerSize(design), true);
        m_pMarker->MoveTo(m_Cursor);
    } else {
        m_pMarker->BeginPlacement(footprint.m_Size[0], footprint.m_Size[1], 3, FeatureMarkerSize(design));
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
    }
}

// A false answer from PayPerimeter ends the attempt before anything is created.
bool pvwStateConstructionKit::CreateAttraction(const Cell& low, const Cell& high)
{
    if (!PayPerimeter(low, high) || !m_pContext->m_pWorld)
        return false;
    // The show gets the drawn rectangle taken in by m_WallSize on every side. With a size of 2,
    // corners (10, 10) and (30, 26) become (12, 12) and (28, 24).
    trsShow* show = m_pContext->m_pWorld->CreateShow(m_WallDesign, low.x + m_WallSize, low.y + m_WallSize,
                                                     high.x - m_WallSize, high.y - m_WallSize);
    if (!show)
        return false;
    // These are the steps Enter takes for a selected show, so the selection is made first. m_pShow
    // follows before the two refreshes, which read it.
    SelectOnly(show);
    UseSelectedAttraction();
    m_pShow = show;
    ShowKitPanel();
    UpdateFeatureButtons();
    return true;
}

// Every element is handed over, not just baits; no sorting is done here. The loop walks the show's
// own list, so the call must not add or remove elements.
void pvwStateConstructionKit::RemoveBaitAnimals()
{
    stShow* show = m_pShow ? m_pShow->GetShow() : nullptr;
    if (show && m_pContext->m_pWorld)
        for (stElement* element : show->m_Elements)
            m_pContext->m_pWorld->DeleteBaitAnimal(element);
}

// Only a judge is changed. Its orientation is the marker's rotation plus a half turn: 0 becomes 2,
// and 3 becomes (3 + 2) % 4 = 1. Without a marker the record's own orientation is turned instead.
void pvwStateConstructionKit::BeforeFeatureCreated(trsFeaturePlacement& record, const pwdFeatureRecord& design)
{
    if (!design.IsKind("Judge"))
        return;
    // The judge faces the arena.
    record.m_Orientation = ((m_pMarker ? m_pMarker->GetRotation() : record.m_Orientation) + 2) % 4;
    RemoveBaitAnimals();
}

// The enabled buttons depend on the show's judge kind, so they are worked out again once a judge
// is in place; other features do not call for it.
void pvwStateConstructionKit::OnFeatureCreated(trsFeaturePlacement& record, stElement* /*feature*/)
{
    const pwdFeatureRecord* design = FeatureDesign(DesignOf(m_pContext), record.m_FeatureDesign);
    if (design && design->IsKind("Judge"))
        UpdateFeatureButtons();
}
