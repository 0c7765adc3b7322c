/*
 * Fills in the base construction state's hooks for enclosures. Enter either starts a new perimeter
 * or shows the selected fence, and CreateAttraction joins the two paths by selecting the fence it
 * has just made and calling ShowFence. ShowFence sets m_pFence, through which the naming, counting
 * and lunch box code reaches the simulated stFence. CheckFeature and OnFeatureCreated both get the
 * lunch door's cell from LunchDoorPlace, so the cell that was tested is the one built on.
 */
#include "VIEW/Src/ParkView/pvwStateFenceConstruction.h"

#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwFenceListPanel.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "core/krErrorRegistry.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koWidget.h"

using namespace pvwConstruction;

namespace {

// The widget callbacks are static and receive only the widget, so the state is recovered from the
// object bound to it. The cast is unchecked: a widget using these handlers must be bound to this
// very class.
pvwStateFenceConstruction* FenceConstructionOf(const koWidget* widget)
{
    return static_cast<pvwStateFenceConstruction*>(bvwBoundObject(widget));
}

bool IsLunchBox(const pwdFeatureRecord& design) { return design.IsKind("LunchBox"); }

} // namespace

pvwStateFenceConstruction::pvwStateFenceConstruction(pvwParkContext* context)
    : pvwStateAttractionConstruction(pvwSTATE_FENCE_CONSTRUCTION, "FENCE_CONSTRUCTION", context)
{
    m_pPanel = bvwFindWidget("FENCE_CONSTRUCTION_AND_INFO_PANEL");
    m_pDinosaurCount = bvwFindWidget("FENCE_STATS_DINO_QUANTITY_INDICS_BACK_CHIFFRE");
    m_pOccupancy = bvwFindWidget("FENCE_STATS_OCCUPATION_INDICS_BACK_CHIFFRE");
    m_pCarnivoreFood = bvwFindWidget("FENCE_STATS_CARNI_DISTRIBUTION_INDICS_BACK_CHIFFRE");
    m_pHerbivoreFood = bvwFindWidget("FENCE_STATS_HERBI_DISTRIBUTION_INDICS_BACK_CHIFFRE");
    m_pNameField = bvwFindWidget("FENCE_NAME_INDICS");
    m_pPriceSlot = bvwFindWidget("FENCE_FEATURE_PRICE");
    SetWall(0);
    BindBuildingSwitch("SWITCH_OBSERVATION_AREA");
    if (m_pNameField) {
        if (koWidgetCallbacks* callbacks = m_pNameField->CreateCallbacks()) {
            callbacks->OnEvent = &OnNameEvent;
            callbacks->OnFocus = &OnNameFocus;
        }
        // Without this binding OnNameEvent and OnNameFocus find no state and drop the edit.
        bvwBindWidget(m_pNameField, this);
    }
}

// The panel is opaque here and handed back as it came, so it must be the kind the function expects
// and stay alive as long as it is set. A null function turns the refresh off.
void pvwStateFenceConstruction::SetFenceListPanel(void (*refresh)(void* panel), void* panel)
{
    m_pRefreshList = refresh;
    m_pFenceList = panel;
}

void pvwStateFenceConstruction::Enter()
{
    pvwStateAttractionConstruction::Enter();
    // Only a fence as the first selected resident leads to furnishing; an empty selection or
    // another kind of resident starts a new perimeter.
    if (dynamic_cast<trsFence*>(pvwFirstSelected())) {
        ShowFence();
    } else {
        StartPerimeter();
        // Forgets the fence of an earlier visit, so that CommitName cannot rename it and
        // CountLunchBoxes gives 0 until a new fence exists.
        m_pFence = nullptr;
    }
    RefreshBuildingButtons(m_pContext);
    UpdateFeatureButtons();
}

void pvwStateFenceConstruction::Exit()
{
    pvwStateAttractionConstruction::Exit();
    bvwShowWidget(m_pPanel, false);
}

// Takes the fence from the current selection, so the selection must be set before the call. The
// figures are a snapshot made here and change only when this runs again.
void pvwStateFenceConstruction::ShowFence()
{
    UseSelectedAttraction();
    bvwShowWidget(m_pPanel, true);
    m_pFence = dynamic_cast<trsFence*>(pvwFirstSelected());
    stFence* fence = m_pFence ? m_pFence->GetFence() : nullptr;
    if (!fence)
        return;
    SetWidgetText(m_pNameField, fence->m_Name);
    // Zeroed first, so an entry that ReadStatus leaves alone shows as 0. The doubled percent sign
    // in the formats prints one: an occupancy of 45 reads 45%.
    std::int32_t report[stFENCE_REPORT_SIZE] = {};
    ivwFenceListPanel::ReadStatus(*fence, ParkOf(m_pContext), report);
    SetWidgetValue(m_pDinosaurCount, nullptr, static_cast<std::uint32_t>(report[stFENCE_DINOSAURS]), "%u");
    SetWidgetValue(m_pOccupancy, nullptr, static_cast<std::uint32_t>(report[stFENCE_OCCUPANCY]), "%u%%");
    SetWidgetValue(m_pCarnivoreFood, nullptr, static_cast<std::uint32_t>(report[stFENCE_CARNIVORE_COVER]), "%u%%");
    SetWidgetValue(m_pHerbivoreFood, nullptr, static_cast<std::uint32_t>(report[stFENCE_HERBIVORE_COVER]), "%u%%");
}

void pvwStateFenceConstruction::UpdateFeatureButtons()
{
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    if (!design)
        return;
    // Buttons of features that are not for fences are left as they are, not hidden.
    for (int j = 0; j < design->m_Features.size(); ++j) {
        const pwdFeatureRecord& feature = design->m_Features[j];
        if (IsFenceFeature(feature))
            bvwShowWidget(bvwFindWidget(FeatureButton(feature).GetText()), feature.m_Available != 0);
    }
}

void pvwStateFenceConstruction::CommitName()
{
    stFence* fence = m_pFence ? m_pFence->GetFence() : nullptr;
    const krStringW* text = m_pNameField ? m_pNameField->GetText() : nullptr;
    if (!fence || !text)
        return;
    // A text of 25 characters is cut to 19, while one of 7 keeps its 7.
    const int length = text->GetLength() < kMaxNameLength ? text->GetLength() : kMaxNameLength;
    // This constructor copies exactly the given length without looking for a terminator, so the
    // empty fallback relies on a null text reporting length 0.
    const std::u16string cut(text->GetText() ? text->GetText() : u"", static_cast<std::size_t>(length));
    fence->m_Name.Assign(cut.c_str());
    // Called after the assignment, so that the list reads the new name.
    if (m_pRefreshList)
        m_pRefreshList(m_pFenceList);
}

void pvwStateFenceConstruction::OnNameEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg,
                                            koEventArg)
{
    // 13 is the carriage return: the Enter key commits the name, and other characters do nothing
    // here.
    if (code == koEV_CHAR && a == 13)
        if (pvwStateFenceConstruction* state = FenceConstructionOf(widget))
            state->CommitName();
}

void pvwStateFenceConstruction::OnNameFocus(koWidget* widget, bool on)
{
    // Losing the focus commits too, so an edit is kept when the player leaves the field without
    // pressing Enter. Committing the same text twice does no harm.
    if (!on)
        if (pvwStateFenceConstruction* state = FenceConstructionOf(widget))
            state->CommitName();
}

std::int32_t pvwStateFenceConstruction::CountLunchBoxes() const
{
    const stFence* fence = m_pFence ? m_pFence->GetFence() : nullptr;
    std::int32_t count = 0;
    if (fence)
        for (const stElement* element : fence->m_Elements)
            if (dynamic_cast<const stLunchBox*>(element))
                ++count;
    return count;
}

// Negative when the data holds no lunch door; CanSelectFeature tests for that.
std::int32_t pvwStateFenceConstruction::LunchDoorDesign() const
{
    return FirstBuildingOfCategory(DesignOf(m_pContext), pwdBUILDING_LUNCHDOOR);
}

bool pvwStateFenceConstruction::LunchBoxSide(std::int32_t cellX, std::int32_t cellY, std::int32_t& rotation,
                                             Cell& door) const
{
    const stFence* fence = m_pFence ? m_pFence->GetFence() : nullptr;
    if (!fence)
        return false;
    const std::int32_t cell[2] = {cellX, cellY};
    std::int32_t outside[2] = {};
    fence->GetOuterBorderPoint(cell, kDoorDistance, outside);
    // The namespace is spelled out because the member of the same name would hide the free
    // function. The point is relative to the fence's first corner, so the extents are passed
    // rather than world coordinates.
    const std::int32_t side = pvwConstruction::LunchBoxSide({outside[0], outside[1]}, fence->GetX2() - fence->GetX1(),
                                                            fence->GetY2() - fence->GetY1());
    if (side < 0) {
        krREPORT(krERR_WARNING, "Invalid orientation for lunchbox");
    } else {
        rotation = side;
    }
    // Back to world cells: an outside point of (-4, 7) with the corner at (100, 50) gives (96,
    // 57). The door is filled in even when no side was found, so callers must use the result to
    // tell.
    door = {outside[0] + fence->GetX1(), outside[1] + fence->GetY1()};
    return side >= 0;
}

void pvwStateFenceConstruction::LunchDoorPlace(std::int32_t cellX, std::int32_t cellY, const pwdFeatureRecord& box,
                                               std::int32_t& rotation, Cell& door) const
{
    // The point outside the border lies beyond the west and north walls but
    // inside the east and south ones: there the door stands past the box,
    // whose depth (east) or width (south) carries it out through the wall.
    LunchBoxSide(cellX, cellY, rotation, door);
    // With rotation 0, a door at x 140 and a box depth of 6 give 146; y stays as it was.
    if (rotation == 0)
        door.x += box.m_Data.m_Depth;
    else if (rotation == 1)
        door.y += box.m_Data.m_Width;
}

bool pvwStateFenceConstruction::CanSelectFeature(std::int32_t index)
{
    const pwdFeatureRecord* design = FeatureDesign(DesignOf(m_pContext), index);
    if (design && IsLunchBox(*design)) {
        if (CountLunchBoxes() >= kMaxLunchBoxes) {
            ShowWarning("&WARNING_TOO_MANY_LUNCHOXES_IN_FENCE");
            return false;
        }
        // A lunch box needs its lunch door: without a door design in the
        // data it cannot be placed.
        if (LunchDoorDesign() < 0)
            return false;
    }
    return true;
}

// Returns 0 when nothing stands against the feature. For a lunch box it is the door's footprint
// outside the wall that is tested.
std::int32_t pvwStateFenceConstruction::CheckFeature(trsFeaturePlacement& record, const pwdFeatureRecord& design)
{
    if (!IsLunchBox(design))
        return 0;
    // Tested again after selection, since boxes placed in the meantime raise the count.
    if (CountLunchBoxes() >= kMaxLunchBoxes)
        return pvwPLACE_TOO_MANY_LUNCHBOXES;
    const pwdBuildingRecord* door = BuildingDesign(DesignOf(m_pContext), LunchDoorDesign());
    spPark* park = ParkOf(m_pContext);
    if (!door || !park)
        return pvwPLACE_BUSY;
    Cell position;
    // The orientation is passed by reference: the check turns the record to the wall side it
    // found, and the placement test below uses that value.
    LunchDoorPlace(record.m_CellX, record.m_CellY, design, record.m_Orientation, position);
    return park->CheckBuildingPlacement(position.x, position.y, record.m_Orientation, door->m_Data.m_Width,
                                        door->m_Data.m_Depth);
}

void pvwStateFenceConstruction::FitFeatureFootprint(pvwFeatureFootprint& footprint, const pwdFeatureRecord& design)
{
    if (!m_pMarker)
        return;
    // A lunch box takes its rotation from the wall it meets, so only the other features follow the
    // cursor with the player's rotation.
    if (IsLunchBox(design)) {
        m_pMarker->BeginPerimeterPlacement(footprint.m_Size, FeatureMarkerSize(design), false);
    } else {
        m_pMarker->BeginPlacement(footprint.m_Size[0], footprint.m_Size[1], 3, FeatureMarkerSize(design));
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
    }
}

bool pvwStateFenceConstruction::CreateAttraction(const Cell& low, const Cell& high)
{
    if (!PayPerimeter(low, high) || !m_pContext->m_pWorld)
        return false;
    // The perimeter's corners include the wall, so the fence is inset by the wall size on each
    // side: with a wall of 2, corners (10, 10) and (30, 26) give (12, 12) to (28, 24).
    trsFence* fence = m_pContext->m_pWorld->CreateFence(m_WallDesign, low.x + m_WallSize, low.y + m_WallSize,
                                                        high.x - m_WallSize, high.y - m_WallSize);
    if (!fence)
        return false;
    // ShowFence reads the selection, so the new fence must be selected first.
    SelectOnly(fence);
    ShowFence();
    return true;
}

void pvwStateFenceConstruction::BeforeFeatureCreated(trsFeaturePlacement& /*record*/,
                                                     const pwdFeatureRecord& /*design*/)
{
}

// Completes a lunch box once it exists; other features leave at the first test.
void pvwStateFenceConstruction::OnFeatureCreated(trsFeaturePlacement& record, stElement* feature)
{
    auto* lunchBox = dynamic_cast<stLunchBox*>(feature);
    stFence* fence = m_pFence ? m_pFence->GetFence() : nullptr;
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    spPark* park = ParkOf(m_pContext);
    if (!lunchBox || !fence || !design || !park)
        return;
    // Food: the first food source for an empty enclosure; the first or the
    // second by the diet of most of its dinosaurs, with the next hour's
    // delivery ordered.
    const std::int32_t diet = fence->GetDietMajority();
    // Herbivore, mixed and empty enclosures all fall to index 0. The lunch box then points into
    // the design data and does not own the record.
    const int food = diet == stDIET_CARNIVORES ? 1 : 0;
    if (food < design->m_FoodSources.size())
        lunchBox->m_pChosenRecord = &design->m_FoodSources[food].m_Data;
    if (diet != stDIET_EMPTY) {
        const std::int32_t current = park->GetScheduleManager().GetSchedule().m_CurrentSlot;
        // Slots count from 1: a current slot equal to kSlotCount wraps to 1, otherwise the next
        // number is taken.
        const std::int32_t next = current >= stLunchBox::kSlotCount ? 1 : current + 1;
        lunchBox->SetSlotFood(next, 0);
    }
    // The wall opens where the lunch box meets it.
    const std::int32_t cell[2] = {record.m_CellX, record.m_CellY};
    // Relative to the fence like the cell, hence the corner added below.
    std::int32_t border[2] = {};
    fence->GetBorderPoint(cell, border);
    if (fence->m_pPerimeter)
        fence->m_pPerimeter->SetDoorAt(border[0] + fence->GetX1(), border[1] + fence->GetY1());
    // Must follow SetDoorAt, so that the rebuilt walls take in the opening.
    m_pContext->m_pWorld->RebuildWalls(m_pFence);
    // Its lunch door outside.
    std::int32_t rotation = record.m_Orientation;
    Cell door;
    // The same computation as in CheckFeature; without the box's design its size is unknown and
    // the door stays at the plain outside point.
    if (const pwdFeatureRecord* box = FeatureDesign(design, record.m_FeatureDesign))
        LunchDoorPlace(record.m_CellX, record.m_CellY, *box, rotation, door);
    else
        LunchBoxSide(record.m_CellX, record.m_CellY, rotation, door);
    if (trsBuilding* building = m_pContext->m_pWorld->CreateBuilding(LunchDoorDesign(), door.x, door.y, rotation))
        if (auto* lunchDoor = dynamic_cast<spLunchDoor*>(building->GetBuilding()))
            lunchDoor->m_pLunchBox = lunchBox;
    // Comes after the door is linked to its lunch box, so the new door takes part in the
    // assignment.
    park->AssignLunchDoorsToFarms();
}
