/*
 * Draws and picks the walls and ground decal of an attraction and owns its feature elements. The
 * constructor builds the walls from the simulated perimeter and writes the decal into a vertex
 * buffer once, so drawing it later only sets a small lift in the world matrix. Update passes a
 * tick on to features only when the simulation reports a change. Pick tries the terrain point
 * under the cursor first and the four outer faces second. Decal, hit test and centre all read the
 * same simulated rectangle, with heights from the terrain placer.
 */
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"

#include <cmath>

#include "DISPLAY/Src/GraphAttraction/gatWall.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "math/kmIntersect.h"

namespace {

constexpr std::int32_t kGroundStateKey = 5;
// Position and two sets of texture coordinates.
constexpr std::uint32_t kGroundFormat = 0x50201u;
constexpr std::uint32_t kWriteOnly = 0x8u;

} // namespace

// The division comes after the integer sum, so an odd sum keeps its half: 3 and 6 give 4.5.
float gatCentreOf(std::int32_t a, std::int32_t b) { return float(a + b) * 0.5f; }

void gatFillShadow(gscBlobShadow& shadow, const gatFeatureDesign& design, std::int32_t orientation)
{
    shadow.m_Shape = 0;
    shadow.m_HalfX = float(design.m_Width) * 1.4f;
    shadow.m_HalfY = float(design.m_Depth) * 1.4f;
    // Only the low two bits count, so orientation 5 is the same quarter turn as 1, about 1.57
    // radians.
    shadow.m_Heading = float(orientation & 3) * 1.5707964f;
    shadow.m_bRotate = design.m_Width != design.m_Depth;
}

// The caller's marker may serve many elements, so size and element are set again before each draw.
// A footprint of 2 by 4 with factor 150 gives size 600; a null marker draws nothing.
void gatDrawMarker(gscFocusMarker* marker, gscElement* element, const gatFeatureDesign& design, float factor,
                   gscGraphicContext& context)
{
    if (!marker)
        return;
    const std::int32_t side = design.m_Width > design.m_Depth ? design.m_Width : design.m_Depth;
    marker->SetSize(float(side) * factor);
    marker->SetElement(element);
    marker->Draw(context);
}

// The lift stays at 0.05 up to distance 50, then grows evenly to 0.55 at 170 and stays there. At
// 110 the clamped distance is 60, which gives 60 / 120 * 0.5 + 0.05 = 0.3.
float gatGroundLift(float cameraDistance)
{
    float d = cameraDistance - 50.0f;
    d = d < 0.0f ? 0.0f : (d > 120.0f ? 120.0f : d);
    return d / 120.0f * 0.5f + 0.05f;
}

gatAttraction::gatAttraction(const gatWallDesign& design, stAttraction* attraction, const gpkTerrainPlacer* placer,
                             gscMeshBank* bank, gpkEffectManager* effects)
    : gscGroupElement(10), m_pMeshBank(bank), m_pEffects(effects), m_pPlacer(placer), m_pAttraction(attraction),
      m_WallDesign(design)
{
    m_Walls.reserve(4);
    // Needs the attraction, placer, mesh bank and wall design, all set in the initialiser list
    // above.
    RebuildWalls();
    if (g_pTextureBank) {
        if (!design.m_GroundTexture.IsEmpty())
            m_GroundTexture = g_pTextureBank->GetTexture(design.m_GroundTexture.GetText());
        if (!design.m_OverlayTexture.IsEmpty())
            m_OverlayTexture = g_pTextureBank->GetTexture(design.m_OverlayTexture.GetText());
    }
    if (g_pRSIDBank)
        if (kgRenderStateID* state = g_pRSIDBank->Get(kGroundStateKey))
            m_GroundState = *state;
    m_GroundMaterial.CreateAmbientDiffuse(kgColor(0xFFFFFFFFu), kgColor(0xFFFFFFFFu));
    // One quarter of the overlay per attraction, chosen from its place so a
    // park looks the same each time it is loaded.
    if (attraction) {
        // Bit 0 picks the half in s and bit 1 the half in t. For X1 = 10, Y1 = 4 and ID = 3 the
        // sum is 310 + 68 + 3 = 381, whose low bits are 1, so the quarter starts at (0.5, 0).
        const std::uint32_t r =
            std::uint32_t(attraction->GetX1() * 31 + attraction->GetY1() * 17 + attraction->GetID()) & 3u;
        m_OverlayS = (r & 1u) ? 0.5f : 0.0f;
        m_OverlayT = (r & 2u) ? 0.5f : 0.0f;
    }
    // A new buffer comes locked whole.
    if (m_GroundBuffer.Create(6, kWriteOnly, kGroundFormat, kgPT_TRIANGLELIST)) {
        gatGroundVertex v[6];
        // The vertices are computed once here, so the buffer keeps the rectangle and terrain
        // height of this moment.
        ComputeGround(m_OverlayS, m_OverlayT, v);
        for (std::uint32_t i = 0; i < 6; ++i) {
            m_GroundBuffer.SetPosition(i, v[i].x, v[i].y, v[i].z);
            m_GroundBuffer.SetTexCoord(i, v[i].u0, v[i].v0, 0);
            m_GroundBuffer.SetTexCoord(i, v[i].u1, v[i].v1, 1);
        }
        m_GroundBuffer.Unlock();
    }
}

gatAttraction::~gatAttraction()
{
    for (gatWall* wall : m_Walls)
        krDELETE(wall);
    m_Walls.clear();
    // Slots can be null, because a feature without graphics still takes its place in the list.
    for (gscElement* feature : m_Features)
        if (feature)
            krDELETE(feature);
    m_Features.clear();
    m_GroundBuffer.Release();
    m_GroundMaterial.Release();
    m_GroundState.Release();
    m_OverlayTexture.Release();
    m_GroundTexture.Release();
}

float gatAttraction::GetHeightAt(float x, float y) const { return m_pPlacer ? m_pPlacer->GetHeight(x, y) : 0.0f; }

// Destroys the present wall elements before making new ones, so no pointer to a wall may be kept
// across this call. Without an attraction or perimeter the list ends up empty.
void gatAttraction::RebuildWalls()
{
    for (gatWall* wall : m_Walls)
        krDELETE(wall);
    m_Walls.clear();
    if (!m_pAttraction || !m_pAttraction->m_pPerimeter)
        return;
    const kgHeightmap* heightmap = m_pPlacer ? m_pPlacer->m_pHeightmap : nullptr;
    for (const stWall* wall : m_pAttraction->m_pPerimeter->m_Walls) {
        gatWall* element = krNEW(krMEM_SLOT_GRAPH, gatWall, m_WallDesign, wall, heightmap, m_pMeshBank);
        // A failed allocation is left out instead of stored as null; SetMark and Draw use the list
        // entries without a check.
        if (!element)
            continue;
        element->SetOwner(m_pOwner);
        m_Walls.push_back(element);
    }
}

std::int32_t gatAttraction::FindFeature(const gscElement* element) const
{
    // Searches from the back. A null element matches no slot, not even an empty one, and gives the
    // feature count, which EraseFeature ignores as out of range.
    for (std::size_t i = m_Features.size(); i-- > 0;)
        if (element && m_Features[i] == element)
            return std::int32_t(i);
    return std::int32_t(m_Features.size());
}

void gatAttraction::EraseFeature(std::int32_t index)
{
    if (index < 0 || std::size_t(index) >= m_Features.size())
        return;
    if (gscElement* feature = m_Features[std::size_t(index)])
        krDELETE(feature);
    // An empty slot is removed too, which keeps the later indices in step with the simulated
    // elements.
    m_Features.erase(m_Features.begin() + index);
}

// All four edges belong to the rectangle, which lets Pick accept points lying on a wall face.
bool gatAttraction::ContainsPoint(float x, float y) const
{
    if (!m_pAttraction)
        return false;
    return float(m_pAttraction->GetX1()) <= x && x <= float(m_pAttraction->GetX2()) &&
           float(m_pAttraction->GetY1()) <= y && y <= float(m_pAttraction->GetY2());
}

void gatAttraction::Update(float dt)
{
    if (!m_pAttraction)
        return;
    // A feature follows the ticks in which the attraction, or its own
    // simulated element (a lunch box whose food was delivered or eaten),
    // reports a change.
    const bool changed = m_pAttraction->m_Notify != 0;
    const auto& elements = m_pAttraction->m_Elements;
    // Index i names the feature and its simulated element alike. The size check covers a feature
    // list longer than the simulated one; such extra features update only when the whole
    // attraction reports a change.
    for (std::size_t i = 0; i < m_Features.size(); ++i) {
        gscElement* feature = m_Features[i];
        if (!feature || !feature->m_bEnabled)
            continue;
        if (changed || (i < elements.size() && elements[i] && elements[i]->m_Changed))
            feature->Update(dt);
    }
}

// The centre of the rectangle at terrain height, or the origin without an attraction.
// ComputeGround, DrawGround and Pick all build on this point.
void gatAttraction::GetPosition(kmVector3& out) const
{
    if (!m_pAttraction) {
        out = kmVector3(0.0f, 0.0f, 0.0f);
        return;
    }
    const float cx = gatCentreOf(m_pAttraction->GetX1(), m_pAttraction->GetX2());
    const float cy = gatCentreOf(m_pAttraction->GetY1(), m_pAttraction->GetY2());
    out = kmVector3(cx, cy, GetHeightAt(cx, cy));
}

// Hands the mark to the walls only; the features keep their own.
void gatAttraction::SetMark(bool mark)
{
    for (gatWall* wall : m_Walls)
        wall->SetMark(mark);
}

// Two triangles share the diagonal from (x1, y1) to (x0, y0). The decal is flat: every corner
// takes the terrain height of the centre plus 0.01.
void gatAttraction::ComputeGround(float s, float t, gatGroundVertex out[6]) const
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    if (m_pAttraction) {
        x0 = float(m_pAttraction->GetX1());
        y0 = float(m_pAttraction->GetY1());
        x1 = float(m_pAttraction->GetX2());
        y1 = float(m_pAttraction->GetY2());
    }
    kmVector3 c;
    GetPosition(c);
    const float z = c.z + 0.01f;
    // The factor is 1/12, so the ground texture repeats every 12 units: a side of 30 gives 2.5
    // repeats. The overlay instead stretches one quarter of its texture, 0.5 by 0.5, over the
    // whole rectangle.
    const float u = std::fabs(x1 - x0) * 0.083333336f;
    const float v = std::fabs(y1 - y0) * 0.083333336f;
    const gatGroundVertex corners[6] = {{x1, y1, z, 0.0f, 0.0f, s, t},     {x0, y0, z, u, v, s + 0.5f, t + 0.5f},
                                        {x0, y1, z, u, 0.0f, s + 0.5f, t}, {x1, y1, z, 0.0f, 0.0f, s, t},
                                        {x1, y0, z, 0.0f, v, s, t + 0.5f}, {x0, y0, z, u, v, s + 0.5f, t + 0.5f}};
    for (int i = 0; i < 6; ++i)
        out[i] = corners[i];
}

void gatAttraction::Draw(gscGraphicContext& context)
{
    for (gatWall* wall : m_Walls)
        if (wall->m_bEnabled && wall->m_bVisible)
            wall->Draw(context);
    DrawGround(context);
}

void gatAttraction::DrawGround(gscGraphicContext& context)
{
    if (m_GroundBuffer.IsEmpty())
        return;
    kmVector3 p;
    GetPosition(p);
    const kmVector3 eye = context.m_Camera.GetPosition();
    const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
    kmMatrix lift;
    // The vertices already hold world coordinates, so the matrix carries nothing but the vertical
    // lift. Raising the decal with distance helps keep it apart from the terrain where depth
    // values get coarser.
    lift._43 = gatGroundLift(std::sqrt(dx * dx + dy * dy + dz * dz));
    kgEngineDx8* engine = context.m_pEngine;
    if (!engine)
        return;
    engine->SetWorldMatrix(lift);
    engine->SetRenderState(m_GroundState);
    // An absent texture is switched off explicitly for its stage, so that a texture set by an
    // earlier draw is not used here.
    if (m_GroundTexture.IsEmpty())
        kgTextureID::UseNone(0);
    else
        m_GroundTexture.Use(0);
    if (m_OverlayTexture.IsEmpty())
        kgTextureID::UseNone(1);
    else
        m_OverlayTexture.Use(1);
    m_GroundMaterial.Use();
    m_GroundBuffer.Use();
    engine->Draw();
}

// Adds at most one hit, placed at the attraction's centre and not where the ray struck.
void gatAttraction::Pick(gscGraphicContext& context, gscPickHits& hits)
{
    if (!m_pAttraction)
        return;
    // The picked ground point counts only when the cursor is over the
    // terrain (off it the point is the origin, inside no attraction).
    bool hit = context.m_bPicked && ContainsPoint(context.m_PickedPoint[0], context.m_PickedPoint[1]);
    if (!hit) {
        const gscPickRay ray = context.GetPickRay(context.m_CursorX, context.m_CursorY);
        const float r[6] = {ray.m_Origin[0],    ray.m_Origin[1],    ray.m_Origin[2],
                            ray.m_Direction[0], ray.m_Direction[1], ray.m_Direction[2]};
        // The faces are full planes at this stage; axis 0 is x and axis 1 is y. The tests in the
        // loop cut them down to the rectangle's sides.
        const struct {
            int axis;
            float c;
        } planes[4] = {{0, float(m_pAttraction->GetX1())},
                       {0, float(m_pAttraction->GetX2())},
                       {1, float(m_pAttraction->GetY1())},
                       {1, float(m_pAttraction->GetY2())}};
        for (const auto& plane : planes) {
            kmVector3 at;
            if (kmIntersectSlab(&at, plane.axis, plane.c, r) != 1)
                continue;
            // The face is only in front of the camera.
            const float along = (at.x - r[0]) * r[3] + (at.y - r[1]) * r[4] + (at.z - r[2]) * r[5];
            if (along < 0.0f)
                continue;
            const float h = GetHeightAt(at.x, at.y);
            // The height is measured from the terrain below the hit: ground at 2 and a wall height
            // of 3 accept z strictly between 2 and 5.
            if (h < at.z && at.z < h + m_WallDesign.m_WallHeight && ContainsPoint(at.x, at.y)) {
                hit = true;
                // The first face found is enough, since the record does not depend on which face
                // was hit.
                break;
            }
        }
    }
    if (!hit)
        return;
    gscPickHit record;
    // The hit names the owner, not this element, so the owner must be set before picking.
    record.m_pOwner = m_pOwner;
    kmVector3 p;
    GetPosition(p);
    record.m_Position[0] = p.x;
    record.m_Position[1] = p.y;
    record.m_Position[2] = p.z;
    hits.push_back(record);
}
