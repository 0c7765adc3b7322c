/*
 * Drives the placing of an attraction, then of features and buildings in it, from mouse events and
 * a per-frame update. While m_bReady is 0, clicks fix the two corners of a perimeter; once it is
 * 1, a click goes to the feature or building mode that is on, or else to the pick dispatch. All
 * modes share one marker, which Update moves and marks valid or not with the same tests a click
 * repeats before money is spent. A test code of 0 means allowed. Derived states plug in through
 * virtual calls: they create the attraction, fit the footprint and may refuse a feature.
 */
#include "VIEW/Src/ParkView/pvwStateAttractionConstruction.h"

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsStaticResident.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "overlay_widget/koWidget.h"

using namespace pvwConstruction;

namespace {

// Used when the perimeter mode starts and again when a refused second click restarts it, so both
// begin with the same marker.
constexpr float kStartMarkerSize = 4.0f;

// The cast is unchecked, so the static handlers may only be put on widgets bound to an object of
// this class. An unbound widget is expected to give null, which each handler tests for.
pvwStateAttractionConstruction* AttractionConstructionOf(const koWidget* widget)
{
    return static_cast<pvwStateAttractionConstruction*>(bvwBoundObject(widget));
}

} // namespace

// Makes one list entry per feature design, so an entry's position is also its design index. With
// three designs of which only index 1 is a fence feature, the fence state holds {-1, 1, -1} and
// the construction kit {0, -1, 2}. Without a design database the list is empty and no button is
// bound.
pvwStateAttractionConstruction::pvwStateAttractionConstruction(std::int32_t id, const char* name,
                                                               pvwParkContext* context)
    : pvwParkState(id, name, context)
{
    m_CostText.Reserve(256);
    const pwdDesignDataBase* design = DesignOf(context);
    const int count = design ? design->m_Features.size() : 0;
    m_FeatureButtons.assign(static_cast<std::size_t>(count), -1);
    for (int j = 0; j < count; ++j) {
        const pwdFeatureRecord& feature = design->m_Features[j];
        const bool fence = IsFenceFeature(feature);
        if (!((id == pvwSTATE_FENCE_CONSTRUCTION && fence) || (id == pvwSTATE_CONSTRUCTION_KIT && !fence)))
            continue;
        // Recorded before the widget is looked up, so a design without a button on screen still
        // counts as taken.
        m_FeatureButtons[static_cast<std::size_t>(j)] = j;
        if (koWidget* button = bvwFindWidget(FeatureButton(feature).GetText())) {
            if (koWidgetCallbacks* callbacks = button->CreateCallbacks()) {
                callbacks->OnButtonUp = &OnFeatureButtonUp;
                callbacks->OnHover = &OnFeatureHover;
            }
            // The handlers are static and get only the widget; this binding is how they find their
            // way back to the state.
            bvwBindWidget(button, this);
        }
    }
}

// The bindings hold a plain pointer to this state, so they must go before it does, or a later
// click or hover would reach a destroyed object.
pvwStateAttractionConstruction::~pvwStateAttractionConstruction() { bvwUnbindObject(this); }

// The index is stored unchecked, so each use of the wall record tests its range first. The size is
// worked out once here because every perimeter test takes it; it is 0 without a database.
void pvwStateAttractionConstruction::SetWall(std::int32_t design)
{
    m_WallDesign = design;
    const pwdDesignDataBase* database = DesignOf(m_pContext);
    m_WallSize = database ? WallSize(*database, design) : 0;
}

// One pair of handlers serves all the switches: they pass the widget's own name on as the design
// name, so the two must match. A name without a widget is skipped.
void pvwStateAttractionConstruction::BindBuildingSwitch(const char* name)
{
    if (koWidget* button = bvwFindWidget(name)) {
        if (koWidgetCallbacks* callbacks = button->CreateCallbacks()) {
            callbacks->OnButtonUp = &OnBuildingButtonUp;
            callbacks->OnHover = &OnBuildingHover;
        }
        bvwBindWidget(button, this);
    }
}

// ---------------------------------------------------------------------------
// Button handlers

void pvwStateAttractionConstruction::OnFeatureButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    // The button is identified by comparing its name, ignoring case, with the button name of each
    // design taken; the first match wins. Releases of other buttons, or while the state is not
    // active, do nothing.
    pvwStateAttractionConstruction* state = AttractionConstructionOf(widget);
    if (button != 0 || !state || !state->IsActive())
        return;
    const pwdDesignDataBase* design = DesignOf(state->m_pContext);
    for (std::int32_t j : state->m_FeatureButtons)
        if (j >= 0 && FeatureButton(design->m_Features[j]).IsEqualNoCase(widget->GetName().GetText())) {
            state->SelectFeature(j);
            return;
        }
}

void pvwStateAttractionConstruction::OnFeatureHover(koWidget* widget, bool on)
{
    pvwStateAttractionConstruction* state = AttractionConstructionOf(widget);
    if (!state)
        return;
    // Leaving a button does not simply empty the slot: ClearPrice puts back the price of whatever
    // is being placed.
    if (!on) {
        state->ClearPrice();
        return;
    }
    const pwdDesignDataBase* design = DesignOf(state->m_pContext);
    for (std::int32_t j : state->m_FeatureButtons)
        if (j >= 0 && FeatureButton(design->m_Features[j]).IsEqualNoCase(widget->GetName().GetText())) {
            ShowPrice(state->m_pPriceSlot, design->m_Features[j].m_Data.m_Price);
            return;
        }
}

void pvwStateAttractionConstruction::OnBuildingButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    pvwStateAttractionConstruction* state = AttractionConstructionOf(widget);
    if (button == 0 && state && state->IsActive())
        state->SelectBuilding(widget->GetName().GetText());
}

void pvwStateAttractionConstruction::OnBuildingHover(koWidget* widget, bool on)
{
    pvwStateAttractionConstruction* state = AttractionConstructionOf(widget);
    if (!state)
        return;
    if (on)
        state->ShowBuildingPrice(widget->GetName().GetText());
    else
        state->ClearPrice();
}

void pvwStateAttractionConstruction::ShowBuildingPrice(const char* name)
{
    // The name is turned into an index and the index into a record. If that gives no record, the
    // slot keeps what it was showing.
    const pwdBuildingRecord* building =
        BuildingDesign(DesignOf(m_pContext), FindBuildingDesign(DesignOf(m_pContext), name));
    if (building)
        ShowPrice(m_pPriceSlot, building->m_Data.m_Price);
}

void pvwStateAttractionConstruction::ClearPrice()
{
    // Reads the mode flags and the chosen index, so callers must set those first. Example: while a
    // feature priced 500 is being placed, hovering over one priced 800 shows 800, and leaving it
    // shows 500 again. With no mode on, -1 is passed as no price.
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    const pwdBuildingRecord* building = m_bBuildingMode ? BuildingDesign(design, m_BuildingDesign) : nullptr;
    const pwdFeatureRecord* feature = m_bFeatureMode ? FeatureDesign(design, m_FeatureDesign) : nullptr;
    ShowPrice(m_pPriceSlot, building ? building->m_Data.m_Price : (feature ? feature->m_Data.m_Price : -1));
}

// ---------------------------------------------------------------------------
// Modes

void pvwStateAttractionConstruction::StartPerimeter()
{
    // Both flags go back to 0 so that the next click is taken as a first corner. The wall design
    // is kept.
    ClearSelection();
    m_pAttraction = nullptr;
    m_bReady = 0;
    m_bFirstCorner = 0;
    m_pMarker = HelperOf(m_pContext);
    if (m_pMarker)
        m_pMarker->BeginAttractionPlacement(kStartMarkerSize);
    SetOverlay(m_pContext, true);
}

void pvwStateAttractionConstruction::UseSelectedAttraction()
{
    // The cast gives null when nothing is selected or the first selected resident is not a static
    // one. The state becomes ready even so, which is why later steps test m_pAttraction again.
    m_pAttraction = dynamic_cast<trsStaticResident*>(pvwFirstSelected());
    m_bReady = 1;
}

void pvwStateAttractionConstruction::EndPlacementMode()
{
    // The flags are cleared before ClearPrice at the end, which would otherwise show the price of
    // the design just dropped. m_bReady and m_pAttraction stay, so the player can go on with the
    // same attraction.
    m_bFeatureMode = 0;
    m_bBuildingMode = 0;
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    if (m_pMarker)
        m_pMarker->End();
    SetOverlay(m_pContext, false);
    ClearPrice();
}

void pvwStateAttractionConstruction::SelectFeature(std::int32_t index)
{
    const pwdFeatureRecord* design = FeatureDesign(DesignOf(m_pContext), index);
    const stAttraction* attraction = m_pAttraction ? m_pAttraction->GetAttraction() : nullptr;
    // If any condition fails, the current mode and marker stay as they are; the click sound is
    // played in both cases.
    if (design && attraction && m_pMarker && CanSelectFeature(index)) {
        m_bFeatureMode = 1;
        m_bBuildingMode = 0;
        m_FeatureDesign = index;
        m_Rotation = 1;
        // OnMouseDown picks on every press, before it looks at the mode. An empty mask makes that
        // pick find nothing, so a click that places something does not also hit residents.
        if (m_pHighlight)
            m_pHighlight->SetMask(0);
        pvwFeatureFootprint footprint;
        footprint.m_Size[0] = static_cast<float>(design->m_Data.m_Width);
        footprint.m_Size[1] = static_cast<float>(design->m_Data.m_Depth);
        const float x0 = static_cast<float>(attraction->GetX1()), y0 = static_cast<float>(attraction->GetY1());
        const float x1 = static_cast<float>(attraction->GetX2()), y1 = static_cast<float>(attraction->GetY2());
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) {
            footprint.m_Corners[i][0] = corners[i][0];
            footprint.m_Corners[i][1] = corners[i][1];
        }
        // The derived state may change the corners here, so they are copied to the marker only
        // afterwards. m_Size is not read again in this method.
        FitFeatureFootprint(footprint, *design);
        for (int i = 0; i < 4; ++i) {
            m_pMarker->m_perimeter[i][0] = footprint.m_Corners[i][0];
            m_pMarker->m_perimeter[i][1] = footprint.m_Corners[i][1];
            m_pMarker->m_perimeter[i][2] = 0.0f;
        }
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
        SetOverlay(m_pContext, true);
        ClearPrice();
    }
    PlaySound("clic#3");
}

void pvwStateAttractionConstruction::SelectBuilding(const char* name)
{
    const pwdDesignDataBase* database = DesignOf(m_pContext);
    const std::int32_t index = FindBuildingDesign(database, name);
    const pwdBuildingRecord* design = BuildingDesign(database, index);
    const stAttraction* attraction = m_pAttraction ? m_pAttraction->GetAttraction() : nullptr;
    // A name without a design (or nothing to bind it to) chooses nothing.
    if (design && attraction && m_pMarker && m_bReady) {
        m_bBuildingMode = 1;
        m_bFeatureMode = 0;
        if (m_pHighlight)
            m_pHighlight->SetMask(0);
        m_BuildingDesign = index;
        const float x0 = static_cast<float>(attraction->GetX1()), y0 = static_cast<float>(attraction->GetY1());
        const float x1 = static_cast<float>(attraction->GetX2()), y1 = static_cast<float>(attraction->GetY2());
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) {
            m_pMarker->m_perimeter[i][0] = corners[i][0];
            m_pMarker->m_perimeter[i][1] = corners[i][1];
            m_pMarker->m_perimeter[i][2] = 0.0f;
        }
        m_pMarker->BeginPlacement(static_cast<float>(design->m_Data.m_Width),
                                  static_cast<float>(design->m_Data.m_Depth), 5, BuildingMarkerSize(*design));
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
        SetOverlay(m_pContext, true);
        ClearPrice();
    }
    PlaySound("clic#3");
}

void pvwStateAttractionConstruction::GetPerimeterCorners(Cell& low, Cell& high) const
{
    // The drag points come from the marker, so a caller must move it to the cursor first to get
    // the current rectangle. Without a marker both points are zero.
    float a[3] = {}, b[3] = {};
    if (m_pMarker)
        m_pMarker->GetDragCorners(a, b);
    PerimeterCorners(a, b, low, high);
}

void pvwStateAttractionConstruction::ToAttractionCell(const float ground[3], Cell& cell) const
{
    // The ground point is cut to whole cells before the low corner is taken off. With the low
    // corner at (20, 40), ground (23.7, 41.2) gives cell (3, 1), while ground x 18.2 gives -2: the
    // result is not limited to the attraction. Without an attraction it is the world cell.
    const stAttraction* attraction = m_pAttraction ? m_pAttraction->GetAttraction() : nullptr;
    cell.x = static_cast<std::int32_t>(ground[0]) - (attraction ? attraction->GetX1() : 0);
    cell.y = static_cast<std::int32_t>(ground[1]) - (attraction ? attraction->GetY1() : 0);
}

trsFeaturePlacement pvwStateAttractionConstruction::PlacementUnderMarker()
{
    // The cell and the orientation are read back from the marker, so it has to be moved first.
    // Update and PlaceFeature both come through here, so the previewed cell and the placed one are
    // found the same way. The marker must not be null.
    m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
    float ground[3];
    m_pMarker->GetGroundPosition(ground);
    Cell cell;
    ToAttractionCell(ground, cell);
    trsFeaturePlacement record;
    record.m_FeatureDesign = m_FeatureDesign;
    record.m_CellX = cell.x;
    record.m_CellY = cell.y;
    record.m_Orientation = m_pMarker->GetRotation();
    return record;
}

// The payment comes last, after the wall index, the park's placement test and the cost check have
// passed, so a refusal books nothing. A missing park or a wall index out of range is refused
// without a warning.
bool pvwStateAttractionConstruction::PayPerimeter(const Cell& low, const Cell& high)
{
    spPark* park = ParkOf(m_pContext);
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    if (!park || !design || m_WallDesign < 0 || m_WallDesign >= design->m_Walls.size())
        return false;
    const std::int32_t code = park->CheckEnclosurePlacement(low.x, low.y, high.x, high.y, m_WallSize);
    if (code != 0) {
        ShowPlacementWarning(code);
        return false;
    }
    const std::int32_t cost = ComputePerimeterCost(low.x, low.y, high.x, high.y, &design->m_Walls[m_WallDesign].m_Data);
    if (!CanAfford(cost))
        return false;
    park->GetFinance().PayConstruction(cost);
    return true;
}

// ---------------------------------------------------------------------------
// The state's slots

bool pvwStateAttractionConstruction::CanSelectFeature(std::int32_t /*design*/) { return true; }

// A condition on top of m_bReady, which Update asks before it tests the marker in feature or
// building mode. The mouse press handling does not ask it.
bool pvwStateAttractionConstruction::IsReady() { return true; }

// Called only once the overlap test has passed; any code but 0 refuses the feature. The record can
// be changed: PlaceFeature goes on with the changed record, while Update drops its copy after the
// test.
std::int32_t pvwStateAttractionConstruction::CheckFeature(trsFeaturePlacement& /*record*/,
                                                          const pwdFeatureRecord& /*design*/)
{
    return 0;
}

void pvwStateAttractionConstruction::Enter()
{
    // m_bReady, m_bFirstCorner and m_pAttraction are left alone here; StartPerimeter or
    // UseSelectedAttraction sets them. The cursor is read at once so that the first Update has a
    // position before the mouse moves.
    pvwParkState::Enter();
    m_pMarker = HelperOf(m_pContext);
    m_bFeatureMode = 0;
    m_bBuildingMode = 0;
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    ViewCursor(m_pContext, m_Cursor);
    ClearPrice();
}

void pvwStateAttractionConstruction::Exit()
{
    if (m_pMarker)
        m_pMarker->End();
    SetOverlay(m_pContext, false);
    m_bFeatureMode = 0;
    m_bBuildingMode = 0;
    pvwParkState::Exit();
}

void pvwStateAttractionConstruction::OnMouseMove(koWidgetInput* input)
{
    // Stored even without a marker, because Update and the clicks work from m_Cursor.
    ViewCursor(m_pContext, m_Cursor);
    if (!m_pMarker)
        return;
    if (!m_bReady && m_bFirstCorner)
        m_pMarker->MoveTo(m_Cursor);
    if (m_bFeatureMode || m_bBuildingMode) {
        // The wheel turns features only. The turn comes before the marker is moved, so the new
        // rotation shows in the same event.
        if (m_bFeatureMode && input && input->wheel != 0)
            Rotate(input->wheel > 0 ? 1 : 0);
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
    }
}

void pvwStateAttractionConstruction::Update(float /*time*/)
{
    spPark* park = ParkOf(m_pContext);
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    if (!m_bReady && m_pMarker && park && design) {
        m_pMarker->MoveTo(m_Cursor);
        if (m_bFirstCorner) {
            Cell low, high;
            GetPerimeterCorners(low, high);
            const std::int32_t code = park->CheckEnclosurePlacement(low.x, low.y, high.x, high.y, m_WallSize);
            m_pMarker->SetValid(code == 0);
            // The cost is shown only for a rectangle the park accepts. Over a refused one the
            // message is not touched here, so an earlier cost can stay on show.
            if (code == 0 && m_WallDesign >= 0 && m_WallDesign < design->m_Walls.size()) {
                const std::int32_t cost =
                    ComputePerimeterCost(low.x, low.y, high.x, high.y, &design->m_Walls[m_WallDesign].m_Data);
                FormatMessage(m_CostText,
                              m_ID == pvwSTATE_CONSTRUCTION_KIT ? "&MESSAGE_SHOW_PERIMETER_COST"
                                                                : "&MESSAGE_FENCE_PERIMETER_COST",
                              static_cast<std::uint32_t>(cost), "%u");
                SetMessage(m_pContext, m_CostText);
            }
        } else {
            // Before the first corner there is no rectangle yet, so only the point under the
            // marker is tested, as ClickPerimeter will do.
            float ground[3];
            m_pMarker->GetGroundPosition(ground);
            const std::int32_t code = park->CheckAreaPlacement(static_cast<std::int32_t>(ground[0]),
                                                               static_cast<std::int32_t>(ground[1]), m_WallSize);
            m_pMarker->SetValid(code == 0);
        }
    }
    if (m_bReady && IsReady() && m_pMarker && park) {
        const stAttraction* attraction = m_pAttraction ? m_pAttraction->GetAttraction() : nullptr;
        if (m_bFeatureMode && attraction) {
            const pwdFeatureRecord* feature = FeatureDesign(design, m_FeatureDesign);
            trsFeaturePlacement record = PlacementUnderMarker();
            // Starts as refused, so a feature index without a design marks the marker invalid. An
            // overlap also gives 1, and the derived test is asked only when there is none.
            std::int32_t code = 1;
            if (feature) {
                code = attraction->OverlapsElements(record.m_CellX, record.m_CellY, record.m_Orientation,
                                                    feature->m_Data.m_Width, feature->m_Data.m_Depth)
                           ? 1
                           : 0;
                if (code == 0)
                    code = CheckFeature(record, *feature);
            }
            m_pMarker->SetValid(code == 0);
        } else if (m_bBuildingMode) {
            // The marker is tested where a click would build: on the side
            // it follows, turned as the building would be.
            const pwdBuildingRecord* building = BuildingDesign(design, m_BuildingDesign);
            BuildingSpot spot;
            const std::int32_t code =
                building ? CheckBuildingSpot(*m_pMarker, m_Cursor, m_Rotation, *park, *building, spot) : 1;
            m_pMarker->SetValid(code == 0);
        }
    }
    if (m_bReady && m_bPressed) {
        // Only a left press with the attraction ready and no mode on is still pending here. It is
        // cleared before the dispatch so that one press is handled once.
        m_bPressed = 0;
        DispatchPick();
    }
}

void pvwStateAttractionConstruction::OnMouseDown(int button, koWidgetInput* /*input*/)
{
    if (m_pHighlight)
        m_pHighlight->Pick();
    m_bPressed = 1;
    ViewCursor(m_pContext, m_Cursor);
    // Any other button steps back one level: out of a placement mode first, and with no mode on,
    // out of the state to the neutral one.
    if (button != 0) {
        m_bPressed = 0;
        if (m_bFeatureMode || m_bBuildingMode) {
            EndPlacementMode();
        } else {
            ClearMessages(m_pContext);
            ClearSelection();
            Leave(pvwSTATE_NEUTRAL);
        }
        return;
    }
    // The perimeter comes before the modes, so until the attraction is ready a left click can only
    // set a corner. These branches clear m_bPressed to keep the click from also being dispatched
    // as a pick.
    if (!m_bReady) {
        m_bPressed = 0;
        ClickPerimeter();
    } else if (m_bFeatureMode) {
        m_bPressed = 0;
        PlaceFeature();
    } else if (m_bBuildingMode) {
        m_bPressed = 0;
        PlaceBuilding();
    }
}

void pvwStateAttractionConstruction::ClickPerimeter()
{
    spPark* park = ParkOf(m_pContext);
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    if (!park || !design || !m_pMarker)
        return;
    // First click: a refused point leaves m_bFirstCorner at 0, so the next click tries again.
    if (!m_bFirstCorner) {
        m_pMarker->MoveTo(m_Cursor);
        float ground[3];
        m_pMarker->GetGroundPosition(ground);
        const std::int32_t code = park->CheckAreaPlacement(static_cast<std::int32_t>(ground[0]),
                                                           static_cast<std::int32_t>(ground[1]), m_WallSize);
        if (code != 0) {
            ShowPlacementWarning(code);
            return;
        }
        // The corner is where the start marker stands.
        for (int i = 0; i < 3; ++i)
            m_pMarker->m_anchor[i] = ground[i];
        // A wall index out of range or a section length of 0 or less falls back to 4; a length of
        // 6 stays 6.
        const std::int32_t length = m_WallDesign >= 0 && m_WallDesign < design->m_Walls.size()
                                        ? design->m_Walls[m_WallDesign].m_Data.m_SectionLength
                                        : 4;
        m_pMarker->BeginAttractionArea(static_cast<float>(length > 0 ? length : 4));
        m_pMarker->MoveTo(m_Cursor);
        m_bFirstCorner = 1;
        return;
    }
    // Moves the marker to the click itself, so the corners do not depend on the last Update.
    m_pMarker->MoveTo(m_Cursor);
    Cell low, high;
    GetPerimeterCorners(low, high);
    // On success nothing here sets m_pAttraction, so CreateAttraction has to do it: the feature
    // and building modes need it.
    if (CreateAttraction(low, high)) {
        m_pMarker->End();
        SetOverlay(m_pContext, false);
        m_bReady = 1;
        if (m_pHighlight)
            m_pHighlight->RestoreMask();
    } else {
        // Back to waiting for a first corner, with the wall design kept for another try.
        m_pMarker->End();
        ClearSelection();
        m_pAttraction = nullptr;
        m_bReady = 0;
        m_bFirstCorner = 0;
        m_pMarker->BeginAttractionPlacement(kStartMarkerSize);
        SetOverlay(m_pContext, false);
    }
    ClearMessages(m_pContext);
}

void pvwStateAttractionConstruction::PlaceFeature()
{
    spPark* park = ParkOf(m_pContext);
    const pwdFeatureRecord* design = FeatureDesign(DesignOf(m_pContext), m_FeatureDesign);
    const stAttraction* attraction = m_pAttraction ? m_pAttraction->GetAttraction() : nullptr;
    if (!park || !design || !attraction || !m_pMarker || !m_pContext->m_pWorld)
        return;
    // The tests are run again for the position of this click, since Update's answer may belong to
    // an earlier one. The mode stays on after a placement, so the next click places another.
    trsFeaturePlacement record = PlacementUnderMarker();
    std::int32_t code = attraction->OverlapsElements(record.m_CellX, record.m_CellY, record.m_Orientation,
                                                     design->m_Data.m_Width, design->m_Data.m_Depth)
                            ? 1
                            : 0;
    if (code == 0)
        code = CheckFeature(record, *design);
    if (code != 0) {
        ShowPlacementWarning(code);
        return;
    }
    if (!CanAfford(design->m_Data.m_Price)) {
        EndPlacementMode();
        return;
    }
    // Called after every refusal is past and before the feature exists. It is the last chance to
    // change the record that AddFeature gets.
    BeforeFeatureCreated(record, *design);
    // The shown price buys the feature ready, a bait's first fill included,
    // and all of it is the feature's construction.
    spFinance& finance = park->GetFinance();
    // A copy by value, which must be taken before AddFeature so that BookListedPrice gets the
    // finances from before the creation as well as the current ones.
    const spFinance before = finance;
    stElement* feature = m_pContext->m_pWorld->AddFeature(m_pAttraction, record, true);
    if (feature) {
        m_pContext->m_pWorld->CreateBaitAnimal(feature, record);
        OnFeatureCreated(record, feature);
    }
    // Called even when no feature came back; the last argument tells it which case it is.
    BookListedPrice(finance, before, design->m_Data.m_Price, feature != nullptr);
}

void pvwStateAttractionConstruction::PlaceBuilding()
{
    spPark* park = ParkOf(m_pContext);
    const pwdBuildingRecord* design = BuildingDesign(DesignOf(m_pContext), m_BuildingDesign);
    if (!park || !design || !m_pMarker || !m_pContext->m_pWorld)
        return;
    BuildingSpot spot;
    const std::int32_t code = CheckBuildingSpot(*m_pMarker, m_Cursor, m_Rotation, *park, *design, spot);
    // The position and rotation are those found by CheckBuildingSpot, not the cursor's cell or
    // m_Rotation. They are used only when the code is 0.
    const std::int32_t x = spot.m_X, y = spot.m_Y, rotation = spot.m_Rotation;
    if (code != 0) {
        ShowPlacementWarning(code);
        // This code gets a second, more specific warning besides the general one.
        if (code == pvwPLACE_TOO_MANY_LUNCHBOXES)
            ShowWarning("&WARNING_TOO_MANY_LUNCHOXES_IN_FENCE");
        return;
    }
    if (!CanAfford(design->m_Data.m_Price)) {
        EndPlacementMode();
        return;
    }
    // The price is paid directly before the building is created, without the before-and-after
    // booking used for features. The mode stays on for the next click.
    park->GetFinance().PayConstruction(design->m_Data.m_Price);
    m_pContext->m_pWorld->CreateBoundBuilding(m_BuildingDesign, x, y, rotation, m_pAttraction);
}
