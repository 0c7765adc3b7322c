/*
 * Keeps the state of the construction cursor and draws its preview, with m_mode deciding how both
 * behave. The Begin methods set the mode, cell size and footprint; MoveTo and Draw then turn a
 * pixel into a ground point, snap it to the grid and take the terrain height there. Draw reads the
 * cursor from the context itself and in several modes also writes the anchor, position or road
 * ends that the queries return. Perimeter modes go through FollowPerimeter, which picks the side
 * and the rotation, and all shapes end in DrawMesh. m_perimeter must be filled in before the modes
 * that use it.
 */
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"

#include <cmath>

#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "core/krErrorRegistry.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgMesh.h"

namespace {

constexpr std::int32_t kValidMaterialKey = 2;
constexpr std::int32_t kInvalidMaterialKey = 3;
constexpr std::int32_t kHelperBuildingStateKey = 13;
constexpr float kHalfPi = 1.57079632679f;
constexpr const char* kMeshFolder = "data/graphics/textures/focus/";

float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a < b ? b : a; }

} // namespace

gpkHelperInterface::gpkHelperInterface(gscGraphicContext* context, kgHeightmap* heightmap, gpkLandscape* landscape,
                                       gscMeshBank* meshBank)
    : m_pContext(context), m_pHeightmap(heightmap), m_pLandscape(landscape), m_pMeshBank(meshBank)
{
    m_ValidTexture.SetImage("data/graphics/textures/focus/pose_valid.tga", 0, 0);
    m_InvalidTexture.SetImage("data/graphics/textures/focus/pose_invalid.tga", 0, 0);
    // Without a bank the mesh pointers stay null, and DrawMesh skips each mesh that is null.
    if (meshBank) {
        m_pBuildingMesh = meshBank->GetMesh("data/graphics/focus/helper_building.mesh", kMeshFolder);
        m_pSphereMesh = meshBank->GetMesh("data/graphics/focus/helper_sphere.mesh", kMeshFolder);
        m_pRoadMesh = meshBank->GetMesh("data/graphics/focus/helper_road.mesh", kMeshFolder);
        m_pSellArrowMesh = meshBank->GetMesh("data/graphics/focus/helper_sell_arrow.mesh", kMeshFolder);
    }
    if (g_pMaterialBank) {
        m_ValidMaterial = g_pMaterialBank->Get(kValidMaterialKey);
        m_InvalidMaterial = g_pMaterialBank->Get(kInvalidMaterialKey);
    }
    if (g_pRSIDBank)
        if (kgRenderStateID* state = g_pRSIDBank->Get(kHelperBuildingStateKey))
            m_HelperState = *state;
    // Each list holds a single entry. DrawMesh rewrites the material entry before drawing, while
    // the state entry stays as set here, so m_HelperState has to be filled in first.
    m_MaterialOverrides.push_back(m_ValidMaterial);
    m_StateOverrides.push_back(m_HelperState);
}

gpkHelperInterface::~gpkHelperInterface()
{
    m_MaterialOverrides.clear();
    m_StateOverrides.clear();
    m_InvalidTexture.Release();
    m_ValidTexture.Release();
    m_HelperState.Release();
}

// ---------------------------------------------------------------------------
// Modes

void gpkHelperInterface::BeginAttractionPlacement(float size)
{
    m_mode = 1;
    m_cellSize = m_sizeX = m_sizeY = size;
    m_centred = false;
    m_valid = false;
}

void gpkHelperInterface::BeginAttractionArea(float size)
{
    // The call sets mode 1, so the mode is changed after it. m_anchor is not touched: the last
    // corner drawn in mode 1 becomes the fixed corner of the drag.
    BeginAttractionPlacement(size);
    m_mode = 2;
}

void gpkHelperInterface::BeginPlacement(float sizeX, float sizeY, std::int32_t mode, float cellSize)
{
    // The caller chooses the mode; mode 3 and the perimeter modes also need m_perimeter.
    // m_rotation carries over from the previous placement.
    m_mode = mode;
    m_sizeX = sizeX;
    m_sizeY = sizeY;
    m_cellSize = cellSize;
    m_centred = false;
    m_valid = false;
}

void gpkHelperInterface::BeginPerimeterPlacement(const float size[2], float cellSize, bool centred)
{
    // m_valid is not reset here, so the preview keeps the last verdict until SetValid is called
    // again.
    m_mode = 6;
    m_sizeX = size[0];
    m_sizeY = size[1];
    m_cellSize = cellSize;
    m_centred = centred;
}

void gpkHelperInterface::BeginRoadPlacement()
{
    // The start itself is not set here: Draw keeps m_roadStart under the cursor for as long as
    // mode 8 lasts.
    m_mode = 8;
    m_cellSize = 4.0f;
    m_centred = false;
}

void gpkHelperInterface::BeginRoadSegment()
{
    // The segment begins with no length; Draw moves its end from the first frame on.
    m_roadEnd[0] = m_roadStart[0];
    m_roadEnd[1] = m_roadStart[1];
    m_mode = 9;
    m_cellSize = 4.0f;
    m_centred = false;
}

void gpkHelperInterface::BeginBuildingPlacement(float cellSize, const float size[2])
{
    m_mode = 11;
    m_cellSize = cellSize;
    m_sizeX = size[0];
    m_sizeY = size[1];
    m_centred = false;
}

void gpkHelperInterface::BeginShowPlacement(float cellSize, const float size[2])
{
    BeginBuildingPlacement(cellSize, size);
    // Set after the call, which leaves mode 11 behind.
    m_mode = 12;
}

void gpkHelperInterface::End()
{
    // The end of the finished road becomes the next start, so roads can be chained: after a
    // segment from (0, 0) to (0, 40), GetLastPosition gives (0, 40).
    m_roadStart[0] = m_roadEnd[0];
    m_roadStart[1] = m_roadEnd[1];
    m_mode = 0;
}

// ---------------------------------------------------------------------------
// Cursor and queries

void gpkHelperInterface::MoveTo(const float pixel[2])
{
    // Along a perimeter the pixel argument is ignored: FollowPerimeter reads the cursor from the
    // graphic context.
    if (m_mode == 6) {
        FollowPerimeter();
        return;
    }
    PickSnapped(pixel, m_cellSize, m_centred, m_position);
    // The clamp comes after the snapping, so at the perimeter's edge the limit wins over the grid.
    if (m_mode == 3)
        ClampInsidePerimeter();
}

void gpkHelperInterface::MoveToRotated(const float pixel[2], std::int32_t rotation)
{
    MoveTo(pixel);
    // In mode 6 the rotation belongs to the side that FindPerimeterSide chose, and the caller's
    // value must not replace it.
    if (m_mode != 6)
        m_rotation = rotation;
}

void gpkHelperInterface::GetDragCorners(float a[3], float b[3]) const
{
    for (int i = 0; i < 3; ++i) {
        a[i] = m_anchor[i];
        b[i] = m_position[i];
    }
    // On an axis dragged backwards both corners move up one cell, so that the anchor's own cell
    // stays inside. With cells of 8, an anchor at 100 and a position at 84 give 108 and 92, the
    // same span DrawArea marks for that drag.
    for (int axis = 0; axis < 2; ++axis) {
        if (b[axis] < a[axis]) {
            a[axis] += m_cellSize;
            b[axis] += m_cellSize;
        }
    }
}

void gpkHelperInterface::GetGroundPosition(float out[3]) const
{
    out[0] = m_position[0];
    out[1] = m_position[1];
    // The height is looked up afresh because FollowPerimeter changes x and y but leaves
    // m_position[2] alone.
    out[2] = GroundHeight(m_position[0], m_position[1]);
}

float gpkHelperInterface::GroundHeight(float x, float y) const { return gpkTerrainHeight(m_pHeightmap, x, y); }

// ---------------------------------------------------------------------------
// Snapping and perimeters

void gpkHelperInterface::SnapToGrid(const float point[2], float cellSize, bool centred, float out[2])
{
    // Centred snapping shifts the point by half a cell, snaps it to a corner and shifts it back.
    // With cells of 8, a coordinate of 13 becomes 9, snaps to 8 and ends at 12; uncentred, 13
    // snaps to 16.
    const float half = centred ? cellSize * 0.5f : 0.0f;
    const float x = point[0] - half;
    const float y = point[1] - half;
    // Written as a negation so that a size that is not a number is caught along with zero and
    // negative sizes; the point then passes through unsnapped instead of being divided by the
    // size.
    if (!(cellSize > 0.0f)) {
        out[0] = point[0];
        out[1] = point[1];
        return;
    }
    // The cell corner below the point on each axis, negative coordinates
    // included.
    const float gx = std::floor(x / cellSize) * cellSize;
    const float gy = std::floor(y / cellSize) * cellSize;
    const float candidates[4][2] = {{gx, gy}, {gx, gy + cellSize}, {gx + cellSize, gy}, {gx + cellSize, gy + cellSize}};
    // The nearest corner; on a tie the first in this order.
    int best = 0;
    float bestDistance = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float dx = candidates[i][0] - x;
        const float dy = candidates[i][1] - y;
        const float d = dx * dx + dy * dy;
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    out[0] = candidates[best][0] + half;
    out[1] = candidates[best][1] + half;
}

void gpkHelperInterface::PickGround(const float pixel[2], float hit[3])
{
    hit[0] = hit[1] = hit[2] = 0.0f;
    if (!m_pContext || !m_pLandscape)
        return;
    const gscPickRay ray =
        m_pContext->GetPickRay(static_cast<std::int32_t>(pixel[0]), static_cast<std::int32_t>(pixel[1]));
    // A failed pick may have left values in hit, so it is set back to the origin.
    if (!m_pLandscape->PickRay(ray, hit))
        hit[0] = hit[1] = hit[2] = 0.0f;
}

void gpkHelperInterface::PickSnapped(const float pixel[2], float cellSize, bool centred, float out[3])
{
    float hit[3];
    PickGround(pixel, hit);
    float snapped[2];
    SnapToGrid(hit, cellSize, centred, snapped);
    out[0] = snapped[0];
    out[1] = snapped[1];
    // The height belongs to the snapped point, not to the spot the ray met, which can lie
    // elsewhere on a slope.
    out[2] = GroundHeight(snapped[0], snapped[1]);
}

void gpkHelperInterface::Extents(float& w, float& h) const
{
    // Odd quarter turns swap the footprint: 16 by 8 covers 8 along x and 16 along y at rotation 1.
    const bool turned = m_rotation == 1 || m_rotation == 3;
    w = turned ? m_sizeY : m_sizeX;
    h = turned ? m_sizeX : m_sizeY;
}

namespace {
void PerimeterBounds(const float corners[4][3], float& minX, float& maxX, float& minY, float& maxY)
{
    // Takes the axis-aligned box around the corners, so their order does not matter; their heights
    // are ignored.
    minX = maxX = corners[0][0];
    minY = maxY = corners[0][1];
    for (int i = 1; i < 4; ++i) {
        minX = Min(minX, corners[i][0]);
        maxX = Max(maxX, corners[i][0]);
        minY = Min(minY, corners[i][1]);
        maxY = Max(maxY, corners[i][1]);
    }
}
} // namespace

void gpkHelperInterface::ClampInsidePerimeter()
{
    float w, h;
    Extents(w, h);
    float minX, maxX, minY, maxY;
    PerimeterBounds(m_perimeter, minX, maxX, minY, maxY);
    // Keeps one cell free on both sides of the turned footprint. The upper bound counts the
    // maximum corner as the last unit inside, hence the + 1: with bounds 0 to 100, a width of 16
    // and cells of 4, x may run from 4 to 81, and 81 + 16 + 4 is 101.
    const float loX = minX + m_cellSize, hiX = maxX - w - m_cellSize + 1.0f;
    const float loY = minY + m_cellSize, hiY = maxY - h - m_cellSize + 1.0f;
    if (m_position[0] <= loX)
        m_position[0] = loX;
    // Tested after the lower limit, so in a perimeter too small for the footprint, where hiX is
    // below loX, the position ends at hiX.
    if (m_position[0] >= hiX)
        m_position[0] = hiX;
    if (m_position[1] <= loY)
        m_position[1] = loY;
    if (m_position[1] >= hiY)
        m_position[1] = hiY;
    // The clamp may have moved the point, so the height picked earlier no longer fits.
    m_position[2] = GroundHeight(m_position[0], m_position[1]);
}

void gpkHelperInterface::ProjectOnSegment(const float point[2], const float side[4], float out[2])
{
    // Each axis is projected on its own, which gives the foot of the perpendicular only for a side
    // parallel to an axis and running towards larger coordinates. FindPerimeterSide lays its sides
    // out that way when the perimeter has room for the footprint. For the side (10, 0) to (10, 50)
    // the point (17, 20) gives (10, 20).
    const float dx = side[2] - side[0];
    const float dy = side[3] - side[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    // A side without length has dx and dy of zero; skipping the division makes the result its
    // start point.
    const float nx = length > 0.0f ? dx / length : dx;
    const float ny = length > 0.0f ? dy / length : dy;
    const float cx = side[0] + (point[0] - side[0]) * nx;
    const float cy = side[1] + (point[1] - side[1]) * ny;
    auto dist = [](float ax, float ay, float bx, float by) {
        return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
    };
    const float toStart = dist(cx, cy, side[0], side[1]);
    const float toEnd = dist(cx, cy, side[2], side[3]);
    // Between the ends the two distances add up to the length; beyond them the sum is larger and
    // the nearer end is taken. On a side from 0 to 50, a projection at 60 gives 60 + 10, so the
    // result is the end at 50.
    if (toStart + toEnd == length) {
        out[0] = cx;
        out[1] = cy;
    } else if (toEnd < toStart) {
        out[0] = side[2];
        out[1] = side[3];
    } else {
        out[0] = side[0];
        out[1] = side[1];
    }
}

bool gpkHelperInterface::FindPerimeterSide(const float point[2], float offset, float side[4])
{
    float minX, maxX, minY, maxY;
    PerimeterBounds(m_perimeter, minX, maxX, minY, maxY);
    // m_sizeX is the footprint's length along a side and m_sizeY its depth across it. The four
    // lines built below are the places its low corner may take, not the perimeter's edges
    // themselves.
    const float hw = m_sizeX * 0.5f, hh = m_sizeY * 0.5f;
    // Sides in the order of preference: right, left, top, bottom.
    float sides[4][4];
    // Same order as the sides: right 0, left 2, top 1, bottom 3.
    const std::int32_t rotations[4] = {0, 2, 1, 3};
    if (m_mode == 6) {
        // Mode 6 keeps the footprint inside and 4 units clear of the corners. With bounds 0 to 99,
        // an 8 by 8 footprint and no offset, the right line lies at x = 92 and runs from y = 4 to
        // 88, so the footprint covers 4 to 96 at most.
        const float y0 = minY - hh + hw + offset + 4.0f, y1 = maxY + 1.0f - hh - offset - hw - 4.0f;
        const float x0 = minX - hh + hw + offset + 4.0f, x1 = maxX + 1.0f - hh - offset - hw - 4.0f;
        const float right = maxX + 1.0f - offset - m_sizeY, left = minX + offset;
        const float top = maxY + 1.0f - offset - m_sizeY, bottom = minY + offset;
        const float table[4][4] = {
            {right, y0, right, y1}, {left, y0, left, y1}, {x0, top, x1, top}, {x0, bottom, x1, bottom}};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                sides[i][j] = table[i][j];
    } else {
        // The other modes put the footprint against the outside. With bounds 0 to 99, a length of
        // 16 and a depth of 8, the right line is x = 100, the left x = -8, and y runs from 0 to
        // 84, where the footprint ends level with the perimeter.
        const float yEnd = maxY + 1.0f - m_sizeX, xEnd = maxX + 1.0f - m_sizeX;
        const float right = maxX + 1.0f + offset, left = minX - offset - m_sizeY;
        const float top = maxY + 1.0f + offset, bottom = minY - offset - m_sizeY;
        const float table[4][4] = {
            {right, minY, right, yEnd}, {left, minY, left, yEnd}, {minX, top, xEnd, top}, {minX, bottom, xEnd, bottom}};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                sides[i][j] = table[i][j];
    }
    float distance[4];
    float smallest = 0.0f;
    for (int i = 0; i < 4; ++i) {
        float p[2];
        ProjectOnSegment(point, sides[i], p);
        distance[i] = std::sqrt((p[0] - point[0]) * (p[0] - point[0]) + (p[1] - point[1]) * (p[1] - point[1]));
        if (i == 0 || distance[i] < smallest)
            smallest = distance[i];
    }
    // The second pass compares stored values with their own minimum, so exact equality is enough.
    // Near a corner two sides can be equally far, and the first in the order of preference wins.
    for (int i = 0; i < 4; ++i) {
        if (distance[i] == smallest) {
            for (int j = 0; j < 4; ++j)
                side[j] = sides[i][j];
            m_rotation = rotations[i];
            return true;
        }
    }
    // Reached when no comparison holds, as with a point whose coordinates are not numbers; side
    // and m_rotation are still untouched.
    krREPORT(krERR_WARNING, "Distance invalide ! ne correspond a aucun des segments du perimetre");
    return false;
}

void gpkHelperInterface::CursorPixel(float pixel[2]) const
{
    pixel[0] = m_pContext ? static_cast<float>(m_pContext->m_CursorX) : 0.0f;
    pixel[1] = m_pContext ? static_cast<float>(m_pContext->m_CursorY) : 0.0f;
}

void gpkHelperInterface::FollowPerimeter()
{
    float pixel[2];
    CursorPixel(pixel);
    float snapped[3];
    // The point is snapped before it is projected, so the marker moves along the side in grid
    // steps, while its distance from the perimeter comes from the side alone.
    PickSnapped(pixel, m_cellSize, m_centred, snapped);
    float side[4];
    // Without a side the helper stays where it last was.
    if (!FindPerimeterSide(snapped, 0.0f, side))
        return;
    float p[2];
    ProjectOnSegment(snapped, side, p);
    m_position[0] = p[0];
    m_position[1] = p[1];
}

// ---------------------------------------------------------------------------
// Drawing

void gpkHelperInterface::DrawMesh(eMarker marker, const kmMatrix& world)
{
    // The engine the markers' vertex buffers were made in.
    if (kgEngineDx8* engine = kgTableEngine<kgVertexCtrl, &kgVertexTable>())
        engine->SetWorldMatrix(kmMatrix());
    // The road and sphere markers share this entry, so it is chosen anew for each draw from the
    // current m_valid.
    if (!m_MaterialOverrides.empty())
        m_MaterialOverrides[0] = m_valid ? m_ValidMaterial : m_InvalidMaterial;
    switch (marker) {
    // The sell arrow takes no overrides, so it looks the same whether or not the placement is
    // valid.
    case kSellArrow:
        if (m_pSellArrowMesh)
            m_pSellArrowMesh->Draw(world);
        break;
    case kBuilding:
        // The building shape shows validity by its texture, with its own
        // material and state: the pulsing highlight materials lend their
        // colour to lit, blended marks only.
        if (m_pBuildingMesh) {
            m_pBuildingMesh->SetTexture(0, 0, m_valid ? m_ValidTexture : m_InvalidTexture);
            m_pBuildingMesh->Draw(world);
        }
        break;
    case kRoad:
        if (m_pRoadMesh)
            m_pRoadMesh->Draw(world, &m_MaterialOverrides, &m_StateOverrides);
        break;
    case kSphere:
        if (m_pSphereMesh)
            m_pSphereMesh->Draw(world, &m_MaterialOverrides, &m_StateOverrides);
        break;
    }
}

void gpkHelperInterface::DrawMarker(const float centre[3], const float scale[3])
{
    kmMatrix scaling;
    scaling.SetScaling(kmVector3(scale[0], scale[1], scale[2]));
    kmMatrix move;
    move.SetTranslation(kmVector3(centre[0], centre[1], centre[2]));
    kmMatrix world;
    // The mesh is scaled about its own origin and then moved, so the scale does not affect the
    // centre.
    world.SetProduct(move, scaling);
    // The sphere serves the modes not named here, among them the attraction corner, the drag area
    // and the perimeter previews.
    eMarker marker = kSphere;
    if (m_mode == 8 || m_mode == 9)
        marker = kRoad;
    else if (m_mode == 13)
        marker = kSellArrow;
    DrawMesh(marker, world);
}

void gpkHelperInterface::DrawBuildingShape(const float centre[3], const float scale[3], float angle)
{
    kmMatrix scaling;
    // The plan sizes are divided by ten, so a mesh ten units wide covers exactly the size asked
    // for: 20 gives a factor of 2. The height factor is used as it is.
    scaling.SetScaling(kmVector3(scale[0] * 0.1f, scale[1] * 0.1f, scale[2]));
    kmMatrix rotation;
    rotation.SetRotationZ(angle);
    kmMatrix turned;
    // Scaling comes before the turn, so the sizes apply to the building's own axes rather than to
    // the map's.
    turned.SetProduct(rotation, scaling);
    kmMatrix move;
    move.SetTranslation(kmVector3(centre[0], centre[1], centre[2]));
    kmMatrix world;
    world.SetProduct(move, turned);
    DrawMesh(kBuilding, world);
}

void gpkHelperInterface::DrawArea(const float a[2], const float b[2], const float scale[3])
{
    const float c = m_cellSize;
    // A step of zero would never reach b and the loops would not end.
    if (!(c > 0.0f))
        return;
    // The walk goes from a towards b in either direction and stops before b. If a and b agree on
    // an axis, nothing is drawn.
    const float stepX = a[0] <= b[0] ? c : -c;
    const float stepY = a[1] <= b[1] ? c : -c;
    auto before = [](float v, float from, float to) { return from < to ? v < to : v > to; };
    auto reaches = [](float v, float from, float to) { return from < to ? v >= to : v <= to; };
    const float half[3] = {scale[0] * 0.5f, scale[1] * 0.5f, scale[2] * 0.5f};
    for (float y = a[1]; before(y, a[1], b[1]); y += stepY) {
        for (float x = a[0]; before(x, a[0], b[0]); x += stepX) {
            // Cells on the rim get half-size markers and those inside full ones. From 0 to 24 with
            // cells of 8, x takes 0, 8 and 16; 0 is the start and 16 + 8 reaches 24, so only 8 can
            // be an inner column.
            const bool border =
                x == a[0] || y == a[1] || reaches(x + stepX, a[0], b[0]) || reaches(y + stepY, a[1], b[1]);
            // The centre is half a cell above the low corner even when walking downwards, since x
            // and y name a cell by its low corner.
            const float centre[3] = {x + c * 0.5f, y + c * 0.5f, GroundHeight(x, y)};
            DrawMarker(centre, border ? half : scale);
        }
    }
}

void gpkHelperInterface::Draw()
{
    float pixel[2];
    CursorPixel(pixel);
    float g[3];
    // The marker is as high as the shorter side of its footprint.
    const float markerScale[3] = {m_sizeX, m_sizeY, Min(m_sizeX, m_sizeY)};
    switch (m_mode) {
    case 1: {
        PickSnapped(pixel, m_cellSize, m_centred, g);
        // Anchor and position both follow the cursor, so whichever corner was drawn last is ready
        // when mode 2 starts.
        for (int i = 0; i < 3; ++i)
            m_anchor[i] = m_position[i] = g[i];
        const float centre[3] = {m_anchor[0] + m_cellSize * 0.5f, m_anchor[1] + m_cellSize * 0.5f,
                                 GroundHeight(m_anchor[0], m_anchor[1])};
        DrawMarker(centre, markerScale);
        break;
    }
    case 2:
        // The area is drawn to the cursor without storing it; m_position, which GetDragCorners
        // reads, changes through MoveTo.
        PickSnapped(pixel, m_cellSize, m_centred, g);
        DrawArea(m_anchor, g, markerScale);
        break;
    case 3:
    case 11: DrawBuildingPreview(pixel); break;
    case 5:
    case 6:
    case 7: DrawPerimeterPreview(); break;
    case 8:
    case 13: {
        PickSnapped(pixel, m_cellSize, m_centred, g);
        // Only the road start follows the cursor: the sell arrow leaves the
        // road being built alone.
        if (m_mode == 8) {
            m_roadStart[0] = g[0];
            m_roadStart[1] = g[1];
        }
        // Cells are counted in whole units, from g to g + 3 for a cell of 4, so the middle is 1.5
        // from the corner.
        const float centre[3] = {g[0] + (m_cellSize - 1.0f) * 0.5f, g[1] + (m_cellSize - 1.0f) * 0.5f, g[2]};
        const float scale[3] = {m_cellSize, m_cellSize, m_cellSize};
        DrawMarker(centre, scale);
        break;
    }
    case 9: DrawRoadPreview(pixel); break;
    case 10:
        PickSnapped(pixel, m_cellSize, m_centred, g);
        // The marker stands on the snapped point itself, with no half-cell shift; m_centred
        // decides whether that is a cell corner or a cell centre.
        DrawMarker(g, markerScale);
        break;
    case 12: {
        PickSnapped(pixel, m_cellSize, m_centred, g);
        const float a[2] = {g[0] + m_sizeX, g[1] + m_sizeY};
        const float b[2] = {g[0], g[1]};
        // The markers are one cell large, because m_sizeX and m_sizeY span the whole show here.
        const float scale[3] = {m_cellSize, m_cellSize, m_cellSize};
        DrawArea(a, b, scale);
        break;
    }
    default: break;
    }
}

// A feature's shape at the helper's place (mode 3) or a building's under the
// cursor (mode 11), turned by the rotation.
void gpkHelperInterface::DrawBuildingPreview(const float pixel[2])
{
    float g[3];
    float w, h;
    Extents(w, h);
    // Mode 3 draws at the stored position, which MoveTo has clamped to the perimeter; picking
    // again here would lose the clamp.
    const float* base = m_position;
    if (m_mode == 11) {
        PickSnapped(pixel, m_cellSize, m_centred, g);
        base = g;
    }
    // The centre uses the turned extents: from a base of 32, an extent of 16 gives 39.5, the
    // middle of the units 32 to 47.
    const float centre[3] = {base[0] + (w - 1.0f) * 0.5f, base[1] + (h - 1.0f) * 0.5f, base[2]};
    // The sizes are left unturned because the angle below turns the shape; passing w and h would
    // swap them twice.
    const float scale[3] = {m_sizeX, m_sizeY, 1.0f};
    // A rotation outside 0 to 3 is drawn unturned.
    const float angle = m_rotation >= 0 && m_rotation <= 3 ? static_cast<float>(m_rotation) * kHalfPi : 0.0f;
    DrawBuildingShape(centre, scale, angle);
}

// The marker of a building kept on a perimeter or an attraction's side.
void gpkHelperInterface::DrawPerimeterPreview()
{
    // Comes first because it updates both the position and the rotation used below.
    FollowPerimeter();
    const bool turned = m_rotation == 1 || m_rotation == 3;
    // The swap is the reverse of the one in Extents, since m_sizeY is the depth across the side. A
    // 16 by 8 footprint on the right or left side takes 8 along x and 16 along y.
    const float ex = turned ? m_sizeX : m_sizeY;
    const float ey = turned ? m_sizeY : m_sizeX;
    const float centre[3] = {m_position[0] + ex * 0.5f, m_position[1] + ey * 0.5f,
                             GroundHeight(m_position[0], m_position[1])};
    const float scale[3] = {ex, ey, Min(ex, ey)};
    DrawMarker(centre, scale);
}

// The road being dragged: from its start to the cursor along the longer
// axis, one marker per cell.
void gpkHelperInterface::DrawRoadPreview(const float pixel[2])
{
    float g[3];
    // Roads use cells of 4 without centring; both members are public, so they are set again before
    // each pick.
    m_cellSize = 4.0f;
    m_centred = false;
    PickSnapped(pixel, m_cellSize, m_centred, g);
    m_roadEnd[0] = g[0];
    m_roadEnd[1] = g[1];
    // Only the longer axis of the drag survives, and y wins a tie. From (0, 0), a cursor at (12,
    // 20) gives the end (0, 20).
    if (std::fabs(g[1] - m_roadStart[1]) >= std::fabs(g[0] - m_roadStart[0]))
        m_roadEnd[0] = m_roadStart[0];
    else
        m_roadEnd[1] = m_roadStart[1];
    // Sorting the ends lets the loop step upwards whichever way the road was dragged.
    const float lo[2] = {Min(m_roadStart[0], m_roadEnd[0]), Min(m_roadStart[1], m_roadEnd[1])};
    const float hi[2] = {Max(m_roadStart[0], m_roadEnd[0]), Max(m_roadStart[1], m_roadEnd[1])};
    // One axis has no length by now, so this finds the other; a road without length counts as
    // running along y.
    const bool alongY =
        std::fabs(m_roadEnd[0] - m_roadStart[0]) + m_cellSize <= std::fabs(m_roadEnd[1] - m_roadStart[1]) + m_cellSize;
    const float step[2] = {alongY ? 0.0f : m_cellSize, alongY ? m_cellSize : 0.0f};
    const float scale[3] = {m_cellSize, m_cellSize, m_cellSize};
    float p[2] = {lo[0], lo[1]};
    // Both ends get a marker, and the test at the bottom ensures one even when they coincide. From
    // y = 0 to 20 the markers stand at 0, 4, 8, 12, 16 and 20. Exactly one step is not zero, so
    // the loop ends.
    do {
        const float centre[3] = {p[0] + (m_cellSize - 1.0f) * 0.5f, p[1] + (m_cellSize - 1.0f) * 0.5f,
                                 GroundHeight(p[0], p[1])};
        DrawMarker(centre, scale);
        p[0] += step[0];
        p[1] += step[1];
    } while (p[0] <= hi[0] && p[1] <= hi[1]);
}
