/*
 * Paints the park's layout into a top-view picture as flat rectangles, each layer turning cell
 * rectangles into target pixels and handing them to the engine's primitive batcher. Paint reads
 * the park or the footprint list afresh at each call and keeps nothing, so a change shows only
 * after the next repaint. The GetRect methods scale the cells and turn the y axis, because cell y
 * runs against picture y. The depths place the roads (0.996 and 0.997) in front of the other
 * layers (0.998), and those in front of the background at 1.0.
 */
#include "DISPLAY/Src/GraphPark/gpkMinimapLayers.h"

#include <algorithm>
#include <cmath>

#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"

namespace {

// Null while there is no engine; the painting methods then return without drawing or reporting.
kgPrimitiveBatcher* Batcher() { return g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr; }

spPark* ParkOf(spSimuManager* owner) { return owner ? owner->GetPark() : nullptr; }

} // namespace

// ---------------------------------------------------------------------------
// gpkRoadLayer

gpkRoadLayer::gpkRoadLayer(spSimuManager* owner, float width, float height) : gpkGroundLayer(owner, width, height) {}

// The y axis is turned, so the segment's y1 gives the upper edge and y0 the lower one. With a
// height of 256 and both scales 0.25, cells (10, 20)-(14, 30) give p0 = (2.5, 247.5) and p1 = (3,
// 250); only p1 is rounded down to whole pixels.
void gpkRoadLayer::GetRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, float p0[2],
                           float p1[2]) const
{
    const float sx = m_ScaledWidth;
    const float sy = m_ScaledHeight;
    p0[0] = static_cast<float>(x0) * sx;
    p0[1] = (m_Height - 1.0f) - static_cast<float>(y1) * sy;
    p1[0] = std::floor(static_cast<float>(x1) * sx);
    p1[1] = std::floor((m_Height - 1.0f) - static_cast<float>(y0) * sy);
}

void gpkRoadLayer::Paint()
{
    spPark* park = ParkOf(m_pOwner);
    kgPrimitiveBatcher* batcher = Batcher();
    if (!park || !batcher)
        return;
    // The darker road edge is drawn only on a target of exactly 1024 x 1024; at other sizes a road
    // is one rectangle in the fill colour.
    const bool fullSize = m_Width == 1024.0f && m_Height == 1024.0f;
    for (const spRoadSegment* segment : park->GetRoadNetwork().GetSegments()) {
        if (!segment)
            continue;
        std::int32_t x0, y0, x1, y1;
        segment->GetBounds(x0, y0, x1, y1);
        float p0[2], p1[2];
        GetRect(x0, y0, x1, y1, p0, p1);
        if (fullSize) {
            batcher->DrawRect2D(p0, p1, gpkROAD_OUTER_DEPTH, kgColor(gpkROAD_EDGE_COLOR), true);
            // Pulled in by one pixel on each side, so that the edge rectangle stays visible as a
            // border around the fill.
            const float q0[2] = {p0[0] + 1.0f, p0[1] + 1.0f};
            const float q1[2] = {p1[0] - 1.0f, p1[1] - 1.0f};
            batcher->DrawRect2D(q0, q1, gpkROAD_INNER_DEPTH, kgColor(gpkROAD_COLOR), true);
        } else {
            batcher->DrawRect2D(p0, p1, gpkROAD_OUTER_DEPTH, kgColor(gpkROAD_COLOR), true);
        }
    }
}

// ---------------------------------------------------------------------------
// Attraction layers

gpkAttractionLayer::gpkAttractionLayer(spSimuManager* owner, float width, float height, kgColor colour)
    : gpkGroundOverlayLayer(owner, width, height), m_Color(colour)
{
}

void gpkAttractionLayer::GetRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, float p0[2],
                                 float p1[2]) const
{
    p0[0] = static_cast<float>(x1) * m_ScaledWidth;
    p0[1] = static_cast<float>(1023 - y1) * m_ScaledHeight;
    p1[0] = static_cast<float>(x0) * m_ScaledWidth;
    p1[1] = static_cast<float>(1023 - y0) * m_ScaledHeight;
}

// Shared by the fence and show layers. The perimeter may run from any corner, so x and y are
// sorted separately: corners (40, 10) and (30, 25) become (30, 10)-(40, 25).
void gpkAttractionLayer::PaintAttraction(const stAttraction& attraction) const
{
    kgPrimitiveBatcher* batcher = Batcher();
    if (!batcher)
        return;
    // The perimeter's corner cells, in either order.
    const std::int32_t x0 = attraction.GetX1() < attraction.GetX2() ? attraction.GetX1() : attraction.GetX2();
    const std::int32_t x1 = attraction.GetX1() < attraction.GetX2() ? attraction.GetX2() : attraction.GetX1();
    const std::int32_t y0 = attraction.GetY1() < attraction.GetY2() ? attraction.GetY1() : attraction.GetY2();
    const std::int32_t y1 = attraction.GetY1() < attraction.GetY2() ? attraction.GetY2() : attraction.GetY1();
    float p0[2], p1[2];
    GetRect(x0, y0, x1, y1, p0, p1);
    batcher->DrawRect2D(p0, p1, gpkLAYER_DEPTH, m_Color, true);
}

gpkFenceLayer::gpkFenceLayer(spSimuManager* owner, float width, float height, kgColor colour)
    : gpkAttractionLayer(owner, width, height, colour)
{
}

void gpkFenceLayer::Paint()
{
    if (spPark* park = ParkOf(m_pOwner))
        for (const stFence* fence : park->m_Fences)
            if (fence)
                PaintAttraction(*fence);
}

gpkShowLayer::gpkShowLayer(spSimuManager* owner, float width, float height, kgColor colour)
    : gpkAttractionLayer(owner, width, height, colour)
{
}

void gpkShowLayer::Paint()
{
    if (spPark* park = ParkOf(m_pOwner))
        for (const stShow* show : park->m_Shows)
            if (show)
                PaintAttraction(*show);
}

// ---------------------------------------------------------------------------
// gpkBuildingLayer

gpkBuildingLayer::gpkBuildingLayer(spSimuManager* owner, float width, float height,
                                   const gpkBuildingFootprintList* buildings, kgColor colour, bool useLayerColor)
    : gpkGroundOverlayLayer(owner, width, height), m_pBuildings(buildings), m_Color(colour),
      m_bUseLayerColor(useLayerColor)
{
}

// The cells may come in either order, but p0 takes the smallest y and so the larger picture y.
// With both scales 0.25, cells (10, 20)-(13, 25) give p0 = (2.5, 250.75) and p1 = (3.25, 249.5),
// which Paint must sort before drawing.
void gpkBuildingLayer::GetRect(const gpkBuildingFootprint& building, float p0[2], float p1[2]) const
{
    std::int32_t ax, ay, bx, by;
    building.GetFirstCell(ax, ay);
    building.GetLastCell(bx, by);
    const std::int32_t minX = ax < bx ? ax : bx, maxX = ax < bx ? bx : ax;
    const std::int32_t minY = ay < by ? ay : by, maxY = ay < by ? by : ay;
    p0[0] = static_cast<float>(minX) * m_ScaledWidth;
    p0[1] = static_cast<float>(1023 - minY) * m_ScaledHeight;
    p1[0] = static_cast<float>(maxX) * m_ScaledWidth;
    p1[1] = static_cast<float>(1023 - maxY) * m_ScaledHeight;
}

// The footprint list is borrowed and walked at each call, so each pointer in it must stay valid
// for as long as it is listed; null entries are skipped.
void gpkBuildingLayer::Paint()
{
    kgPrimitiveBatcher* batcher = Batcher();
    if (!m_pBuildings || !batcher)
        return;
    for (const gpkBuildingFootprint* building : *m_pBuildings) {
        if (!building)
            continue;
        float corner0[2], corner1[2];
        GetRect(*building, corner0, corner1);
        // The ground's y axis is turned (1023 - y), so the first cell's
        // corner is the lower one in the picture; the batcher fills from the
        // low corner to the high one, and the other way round a small
        // building covered no pixel at all.
        const float p0[2] = {std::min(corner0[0], corner1[0]), std::min(corner0[1], corner1[1])};
        const float p1[2] = {std::max(corner0[0], corner1[0]), std::max(corner0[1], corner1[1])};
        // The layer colour wins over a building's own ground image, and the ground colour is used
        // only when that image is empty.
        if (m_bUseLayerColor)
            batcher->DrawRect2D(p0, p1, gpkLAYER_DEPTH, m_Color, true);
        else if (!building->GetGroundImage().IsEmpty())
            batcher->DrawImage2D(p0, p1, gpkLAYER_DEPTH, building->GetGroundImage(), 0, nullptr);
        else
            batcher->DrawRect2D(p0, p1, gpkLAYER_DEPTH, building->GetGroundColor(), true);
    }
}
