/*
 * Draws roads and places farms and stations, with at most one of the two modes on at a time:
 * m_bRoadMode or m_bBuildingMode. The panel's buttons choose the mode, Update and OnMouseMove keep
 * the marker at m_Cursor and mark it valid or not, and OnMouseDown passes a click to ClickRoad or
 * ClickBuilding. A road takes one click for its start, then one for each further segment, with
 * m_bRoadStarted telling the two apart. With neither mode on, a press is a normal pick, handled at
 * the next Update. Both kinds of click check the place first, then the money, and build last.
 */
#include "VIEW/Src/ParkView/pvwStateRoadConstruction.h"

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koWidget.h"

using namespace pvwConstruction;

pvwStateRoadConstruction::pvwStateRoadConstruction(pvwParkContext* context)
    : pvwParkState(pvwSTATE_ROAD_CONSTRUCTION, "ROAD_CONSTRUCTION", context)
{
    m_CostText.Reserve(256);
    m_pPanel = bvwFindWidget("CONSTRUCTION_ROAD_METRO_PANEL");
    m_pPriceSlot = bvwFindWidget("CONSTR_PRICE_SLOT");
    m_pClose = bvwFindWidget("PUTBACK_PANEL_BUTTON");
    m_pRoadButton = bvwFindWidget("CONSTRUC_ROAD_BUTTON");
    m_pFarmButton = bvwFindWidget("CONSTRUC_FARM_BUTTON");
    m_pMetroButton = bvwFindWidget("CONSTRUC_METRO_BUTTON");
    for (koWidget* button : {m_pClose, m_pRoadButton, m_pFarmButton, m_pMetroButton})
        if (button) {
            if (koWidgetCallbacks* callbacks = button->CreateCallbacks()) {
                callbacks->OnButtonUp = &OnButtonUp;
                // The close button has no price to show, so it gets no hover callback. OnHover
                // relies on this: it takes a widget that is neither the road nor the farm button
                // for the station's.
                if (button != m_pClose)
                    callbacks->OnHover = &OnHover;
            }
            bvwBindWidget(button, this);
        }
    // Both indices are looked up once. A negative one means the data has no such building, and
    // Enter then turns its button off.
    m_FarmDesign = LastBuildingOfCategory(DesignOf(context), pwdBUILDING_FARM);
    m_MetroDesign = LastBuildingOfCategory(DesignOf(context), pwdBUILDING_STATION);
}

pvwStateRoadConstruction::~pvwStateRoadConstruction() { bvwUnbindObject(this); }

std::int32_t pvwStateRoadConstruction::RoadPrice() const
{
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    // The qualified name is needed: inside the class, plain RoadPrice would find this method,
    // which takes no argument, and not the shared function.
    return design ? pvwConstruction::RoadPrice(*design) : 0;
}

void pvwStateRoadConstruction::ShowRestingPrice()
{
    // The mode flag is tested first because m_BuildingDesign keeps its last index after building
    // mode ends.
    const pwdBuildingRecord* design =
        m_bBuildingMode ? BuildingDesign(DesignOf(m_pContext), m_BuildingDesign) : nullptr;
    // The order is the building being placed, then the road, then -1 for an empty slot. The flags
    // must therefore be up to date before this is called.
    ShowPrice(m_pPriceSlot, design ? design->m_Data.m_Price : (m_bRoadMode ? RoadPrice() : -1));
}

void pvwStateRoadConstruction::Enter()
{
    pvwParkState::Enter();
    m_pMarker = HelperOf(m_pContext);
    m_bRoadMode = m_bRoadStarted = m_bBuildingMode = 0;
    bvwShowWidget(m_pPanel, true);
    // The shared refresh comes before the two tests below, so that it cannot turn a button back on
    // that they turn off.
    RefreshBuildingButtons(m_pContext);
    // A farm or a station the data lacks cannot be chosen.
    if (m_pFarmButton && m_FarmDesign < 0)
        m_pFarmButton->Enable(false);
    if (m_pMetroButton && m_MetroDesign < 0)
        m_pMetroButton->Enable(false);
    if (g_pSelectCtrl && !g_pSelectCtrl->GetSelection().empty())
        ClearSelection();
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    ViewCursor(m_pContext, m_Cursor);
    ShowRestingPrice();
}

void pvwStateRoadConstruction::Exit()
{
    // Ended without testing the modes, so leaving in the middle of a road or a building leaves no
    // marker behind.
    if (m_pMarker)
        m_pMarker->End();
    SetOverlay(m_pContext, false);
    bvwShowWidget(m_pPanel, false);
    m_bRoadMode = m_bRoadStarted = m_bBuildingMode = 0;
    ClearMessages(m_pContext);
    pvwParkState::Exit();
}

void pvwStateRoadConstruction::OnClose()
{
    Leave(pvwSTATE_NEUTRAL);
    PlaySound("clic#3");
}

void pvwStateRoadConstruction::OnRoad()
{
    if (m_pMarker) {
        m_pMarker->BeginRoadPlacement();
        m_pMarker->MoveTo(m_Cursor);
    }
    m_bRoadMode = 1;
    // Choosing the road button again during a segment drops that segment; the next click sets a
    // new start.
    m_bRoadStarted = 0;
    m_bBuildingMode = 0;
    if (m_pHighlight)
        m_pHighlight->SetMask(0);
    SetOverlay(m_pContext, true);
    // Called once the flags are set, so the slot shows the road price and not that of a building
    // chosen before.
    ShowRestingPrice();
    PlaySound("clic#3");
}

void pvwStateRoadConstruction::OnBuilding(std::int32_t index)
{
    const pwdBuildingRecord* design = BuildingDesign(DesignOf(m_pContext), index);
    // Without a record for the index, or without a marker, the current mode is kept; only the
    // price is refreshed and the click sound played.
    if (design && m_pMarker) {
        m_BuildingDesign = index;
        m_bRoadMode = m_bRoadStarted = 0;
        m_bBuildingMode = 1;
        m_Rotation = 1;
        const float size[2] = {static_cast<float>(design->m_Data.m_Width), static_cast<float>(design->m_Data.m_Depth)};
        // The placement begins with the unrotated width and depth, and the move that follows
        // applies the starting rotation.
        m_pMarker->BeginBuildingPlacement(BuildingMarkerSize(*design), size);
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
        SetOverlay(m_pContext, true);
        if (m_pHighlight)
            m_pHighlight->SetMask(0);
    }
    ShowRestingPrice();
    PlaySound("clic#3");
}

void pvwStateRoadConstruction::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStateRoadConstruction*>(bvwBoundObject(widget));
    if (button != 0 || !state || !state->IsActive())
        return;
    // One handler serves all four buttons; the widget's address tells them apart.
    if (widget == state->m_pClose)
        state->OnClose();
    else if (widget == state->m_pRoadButton)
        state->OnRoad();
    else if (widget == state->m_pFarmButton)
        state->OnBuilding(state->m_FarmDesign);
    else if (widget == state->m_pMetroButton)
        state->OnBuilding(state->m_MetroDesign);
}

void pvwStateRoadConstruction::OnHover(koWidget* widget, bool on)
{
    auto* state = static_cast<pvwStateRoadConstruction*>(bvwBoundObject(widget));
    if (!state)
        return;
    if (!on) {
        // Leaving a button brings back the price of what is being placed, or the empty slot, and
        // not the price shown before.
        state->ShowRestingPrice();
        return;
    }
    std::int32_t price = 0;
    if (widget == state->m_pRoadButton) {
        price = state->RoadPrice();
    } else {
        const std::int32_t index = widget == state->m_pFarmButton ? state->m_FarmDesign : state->m_MetroDesign;
        const pwdBuildingRecord* design = BuildingDesign(DesignOf(state->m_pContext), index);
        // A building the data lacks leaves the slot as it is.
        if (!design)
            return;
        price = design->m_Data.m_Price;
    }
    ShowPrice(state->m_pPriceSlot, price);
}

void pvwStateRoadConstruction::GetRoadEnds(Cell& first, Cell& second) const
{
    // Without a marker there is no segment, so both ends are reset to default cells.
    if (!m_pMarker) {
        first = second = {};
        return;
    }
    // The straight run from the kept start to the marker's position.
    float end[2];
    // The free cursor position is first straightened against the kept start, and only then are the
    // ends put in order. Update, for the cost and validity shown, and ClickRoad, for the segment
    // built, both come through here, so what is shown and what is built agree.
    StraightRoadEnd(m_pMarker->GetLastPosition(), m_pMarker->m_position, end);
    RoadEnds(m_pMarker->GetLastPosition(), end, first, second);
}

void pvwStateRoadConstruction::Update(float /*time*/)
{
    spPark* park = ParkOf(m_pContext);
    if (m_bRoadMode && m_pMarker && park) {
        m_pMarker->MoveTo(m_Cursor);
        // With a start set, the whole run to the cursor is priced and checked; without one, only
        // the tile under the marker is.
        if (m_bRoadStarted) {
            Cell first, second;
            GetRoadEnds(first, second);
            FormatMessage(m_CostText, "&MESSAGE_ROAD_COST",
                          RoadBuildCost(park->GetRoadNetwork(), first, second, RoadPrice()), "%u");
            SetMessage(m_pContext, m_CostText);
            m_pMarker->SetValid(
                park->GetRoadNetwork().CheckRoadEnd(first.x, first.y, second.x, second.y, park->m_Attractions) == 0);
        } else {
            // The cast drops the fraction, so a marker at (13.7, 8.2) tests position (13, 8).
            // ClickRoad converts the same way and so tests the same tile.
            m_pMarker->SetValid(park->GetRoadNetwork().CheckRoadTile(
                                    static_cast<std::int32_t>(m_pMarker->m_position[0]),
                                    static_cast<std::int32_t>(m_pMarker->m_position[1]), park->m_Attractions) == 0);
        }
    } else if (m_bBuildingMode && m_pMarker && park) {
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
        const pwdBuildingRecord* design = BuildingDesign(DesignOf(m_pContext), m_BuildingDesign);
        float ground[3];
        m_pMarker->GetGroundPosition(ground);
        // A missing record makes the marker invalid before the park is asked. The width and depth
        // are passed unrotated, with the marker's rotation beside them.
        m_pMarker->SetValid(design &&
                            park->CheckBuildingPlacement(static_cast<std::int32_t>(ground[0]),
                                                         static_cast<std::int32_t>(ground[1]), m_pMarker->GetRotation(),
                                                         design->m_Data.m_Width, design->m_Data.m_Depth) == 0);
    } else if (m_bPressed) {
        // Reached only when neither mode applies. The flag is cleared before the dispatch, so one
        // press gives one pick.
        m_bPressed = 0;
        DispatchPick();
    }
}

void pvwStateRoadConstruction::OnMouseMove(koWidgetInput* input)
{
    ViewCursor(m_pContext, m_Cursor);
    if (!m_pMarker)
        return;
    if (m_bRoadMode) {
        m_pMarker->MoveTo(m_Cursor);
    } else if (m_bBuildingMode) {
        // The wheel turns buildings only; a road takes its direction from its two ends.
        if (input && input->wheel != 0)
            Rotate(input->wheel > 0 ? 1 : 0);
        m_pMarker->MoveToRotated(m_Cursor, m_Rotation);
    }
}

void pvwStateRoadConstruction::EndBuildingMode()
{
    // Cleared before ShowRestingPrice below, which would otherwise show the building's price
    // again. Road mode is already off, since OnBuilding cleared it, so the slot ends up empty.
    m_bBuildingMode = 0;
    if (m_pMarker)
        m_pMarker->End();
    SetOverlay(m_pContext, false);
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    ShowRestingPrice();
}

void pvwStateRoadConstruction::OnMouseDown(int button, koWidgetInput* /*input*/)
{
    if (m_pHighlight)
        m_pHighlight->Pick();
    // Set for each press and cleared again in every branch that uses the press itself. It survives
    // only for button 0 with no mode on, and Update then does the pick.
    m_bPressed = 1;
    ViewCursor(m_pContext, m_Cursor);
    if (button != 0) {
        m_bPressed = 0;
        // Any button but 0 undoes one step at a time: first the open segment, with road mode kept,
        // then road mode or building mode, and at last the state itself.
        if (m_bRoadMode && m_bRoadStarted) {
            m_bRoadStarted = 0;
            if (m_pMarker) {
                // The marker goes back to showing a single tile, ready for a new start.
                m_pMarker->BeginRoadPlacement();
                m_pMarker->MoveTo(m_Cursor);
            }
            SetOverlay(m_pContext, true);
            ClearMessages(m_pContext);
        } else if (m_bRoadMode) {
            if (m_pMarker)
                m_pMarker->End();
            SetOverlay(m_pContext, false);
            m_bRoadMode = 0;
            if (m_pHighlight)
                m_pHighlight->RestoreMask();
            ClearMessages(m_pContext);
        } else if (m_bBuildingMode) {
            EndBuildingMode();
        } else {
            ClearSelection();
            Leave(pvwSTATE_NEUTRAL);
        }
        return;
    }
    if (m_bRoadMode) {
        m_bPressed = 0;
        ClickRoad();
    } else if (m_bBuildingMode) {
        m_bPressed = 0;
        ClickBuilding();
    }
}

void pvwStateRoadConstruction::ClickRoad()
{
    spPark* park = ParkOf(m_pContext);
    if (!park || !m_pMarker)
        return;
    m_pMarker->MoveTo(m_Cursor);
    spRoadNetwork& roads = park->GetRoadNetwork();
    // The first click only fixes the start; nothing is built or paid.
    if (!m_bRoadStarted) {
        const std::int32_t x = static_cast<std::int32_t>(m_pMarker->m_position[0]);
        const std::int32_t y = static_cast<std::int32_t>(m_pMarker->m_position[1]);
        const std::int32_t code = roads.CheckRoadTile(x, y, park->m_Attractions);
        if (code != 0) {
            ShowPlacementWarning(code);
            return;
        }
        // The segment starts on the tile under the marker.
        m_pMarker->m_roadStart[0] = m_pMarker->m_position[0];
        m_pMarker->m_roadStart[1] = m_pMarker->m_position[1];
        // The start is stored before the segment begins, and the move after it stretches the
        // marker from there to the cursor.
        m_pMarker->BeginRoadSegment();
        m_pMarker->MoveTo(m_Cursor);
        m_bRoadStarted = 1;
        return;
    }
    Cell first, second;
    GetRoadEnds(first, second);
    const std::int32_t code = roads.CheckRoadEnd(first.x, first.y, second.x, second.y, park->m_Attractions);
    if (code != 0) {
        ShowPlacementWarning(code);
        return;
    }
    // Priced before AddRoad, because the cost function is given the network and the new road would
    // by then be part of it. This is also the figure the cost message showed.
    const std::int32_t cost = static_cast<std::int32_t>(RoadBuildCost(roads, first, second, RoadPrice()));
    // Too little money keeps the segment open, so the player can shorten it and click again.
    if (!CanAfford(cost))
        return;
    roads.AddRoad(first.x, first.y, second.x, second.y, true);
    // Done after the road is in the network, so that the new routes can use it.
    if (m_pContext->m_pBehaviors)
        m_pContext->m_pBehaviors->ReplanHumanRoutes();
    if (m_pContext->m_pScene)
        m_pContext->m_pScene->SetGroundDirty();
    park->GetFinance().PayConstruction(cost);
    // The next segment goes on from where this one ended.
    float end[2];
    // The straightened end has to be worked out while the marker still holds this segment, before
    // End below.
    StraightRoadEnd(m_pMarker->GetLastPosition(), m_pMarker->m_position, end);
    m_pMarker->m_roadEnd[0] = end[0];
    m_pMarker->m_roadEnd[1] = end[1];
    m_pMarker->End();
    // m_bRoadStarted stays 1, so the next click closes another segment. After a run that ended at
    // (40, 8), the next one starts from (40, 8) without a click of its own.
    m_pMarker->BeginRoadSegment();
    m_pMarker->MoveTo(m_Cursor);
    SetOverlay(m_pContext, true);
    ClearMessages(m_pContext);
}

void pvwStateRoadConstruction::ClickBuilding()
{
    spPark* park = ParkOf(m_pContext);
    const pwdBuildingRecord* design = BuildingDesign(DesignOf(m_pContext), m_BuildingDesign);
    if (!park || !design || !m_pMarker || !m_pContext->m_pWorld)
        return;
    BuildingSpot spot;
    // Checks the place and fills spot, which PlaceBuilding uses below, so the building goes
    // exactly where the check was made.
    const std::int32_t code = CheckBuildingSpot(*m_pMarker, m_Cursor, m_Rotation, *park, *design, spot);
    if (code != 0) {
        ShowPlacementWarning(code);
        return;
    }
    if (!CanAfford(design->m_Data.m_Price)) {
        // Unlike a road, a building the player cannot pay for ends its mode.
        EndBuildingMode();
        return;
    }
    m_pMarker->End();
    SetOverlay(m_pContext, false);
    PlaceBuilding(m_pContext, *park, m_BuildingDesign, *design, spot);
    // One choice places one building; a second needs the button again. The flag is cleared before
    // ShowRestingPrice so that the slot is emptied.
    m_bBuildingMode = 0;
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    ShowRestingPrice();
}
