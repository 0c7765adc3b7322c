/*
 * Builds, draws and picks the flat features on an arena's ground. The base constructor settles the
 * world matrix first, because the tile's vertices are kept in the feature's own frame. Update
 * turns the show's run flags into effects, and m_StartIndex carries the running one from its spawn
 * to the evacuation or the destructor that stops it. The static bait and the waypoint call the
 * base Draw and then add their food or arrow, so an early return for the tile does not hold back
 * their own part.
 */
#include "DISPLAY/Src/GraphAttraction/gatShowTile.h"

#include <cmath>

#include "DISPLAY/Src/GraphAttraction/gatBillboards.h"
#include "DISPLAY/Src/GraphAttraction/gatMeshFeature.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuAttraction/stStaticBait.h"
#include "SIMU/Src/SimuAttraction/stWaypoint.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "math/kmIntersect.h"
#include "math/kmMatrixStack.h"

namespace {

constexpr std::int32_t kTileStateKey = 9;
constexpr std::int32_t kWaypointStateKey = 6;
constexpr std::uint32_t kShowTileWriteOnly = 0x8u;
constexpr std::uint32_t kDynamic = 0x200u;
constexpr std::uint32_t kTileFormat = 0x10101u;  // position, one uv set
constexpr std::uint32_t kArrowFormat = 0x10121u; // position, diffuse, one uv set
constexpr std::uint32_t kArrowColour = 0xFF40FF40u;

// Hands back a copy of the banked state, or a default-constructed one when the bank or the key is
// missing, so callers need no null test.
kgRenderStateID StateOf(std::int32_t key)
{
    kgRenderStateID state;
    if (g_pRSIDBank)
        if (kgRenderStateID* found = g_pRSIDBank->Get(key))
            state = *found;
    return state;
}

} // namespace

// ---------------------------------------------------------------------------
// gatShowTileFeature

gatShowTileFeature::gatShowTileFeature(const gatFeatureDesign& design, stElement* feature, stShow* show,
                                       const gpkTerrainPlacer* placer, gpkEffectManager* effects)
    : m_pEffects(effects), m_pShow(show), m_pFeature(feature), m_Design(design)
{
    // Has to come first: the placement below writes through m_pWorldMatrix without testing it.
    SetWorldMatrix(nullptr);
    if (feature) {
        const float cx = gatCentreOf(feature->m_X1, feature->m_X2);
        const float cy = gatCentreOf(feature->m_Y1, feature->m_Y2);
        if (placer)
            placer->PlaceOnTerrain(*m_pWorldMatrix, design.m_PlacementMode, cx, cy, design.m_HeightOffset,
                                   feature->m_Rotation);
        else {
            // Without a placer the matrix takes just the footprint's centre in x and y; the
            // design's height offset and the feature's rotation are not applied to it.
            m_pWorldMatrix->_41 = cx;
            m_pWorldMatrix->_42 = cy;
        }
    }
    m_TileState = StateOf(kTileStateKey);
    // A new buffer comes locked whole.
    if (m_TileBuffer.Create(4, kShowTileWriteOnly, kTileFormat, kgPT_TRIANGLESTRIP)) {
        // The corners stay in the tile's own frame and Draw moves them with the world matrix, so
        // drawing does not rewrite this buffer.
        float corners[4][5];
        ComputeTile(corners);
        for (std::uint32_t i = 0; i < 4; ++i) {
            m_TileBuffer.SetPosition(i, corners[i][0], corners[i][1], corners[i][2]);
            m_TileBuffer.SetTexCoord(i, corners[i][3], corners[i][4], 0);
        }
        m_TileBuffer.Unlock();
    }
    if (!design.m_TileTexture.IsEmpty() && g_pTextureBank)
        m_TileTexture = g_pTextureBank->GetTexture(design.m_TileTexture.GetText());
    // Created last, when matrix, buffer and texture are settled, since it is handed a pointer to
    // this feature.
    m_pIcons = krNEW(krMEM_SLOT_GRAPH, gatBillboards, design, this);
}

gatShowTileFeature::~gatShowTileFeature()
{
    // The icons go first, while the feature they were given is still whole. The marker is a global
    // shared by the tiles, so it must forget this one before the pointer goes stale.
    krDELETE(m_pIcons);
    if (g_pShowTileMarker)
        g_pShowTileMarker->Forget(this);
    // An index of -1 means no start effect is held. One still held is stopped here, because its
    // index is lost with the feature.
    if (m_StartIndex != -1 && m_pEffects)
        m_pEffects->Stop(m_Design.m_StartEffect.GetText(), m_StartIndex);
    m_TileBuffer.Release();
    m_TileState.Release();
    m_TileTexture.Release();
}

// The rectangle is centred on the origin so that the matrix turns it about its middle: 4 wide and
// 2 deep gives x from -2 to 2 and y from -1 to 1. The texture lies a quarter turn round, with u
// running along the depth (0 at +d, 1 at -d) and v along the width (1 at -w, 0 at +w).
void gatShowTileFeature::ComputeTile(float out[4][5]) const
{
    const float w = float(m_Design.m_Width) * 0.5f, d = float(m_Design.m_Depth) * 0.5f;
    const float corners[4][5] = {
        {-w, d, 0.0f, 0.0f, 1.0f}, {-w, -d, 0.0f, 1.0f, 1.0f}, {w, d, 0.0f, 0.0f, 0.0f}, {w, -d, 0.0f, 1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 5; ++k)
            out[i][k] = corners[i][k];
}

void gatShowTileFeature::Update(float dt)
{
    kmVector3 position;
    GetPosition(position);
    if (m_pShow && m_pEffects) {
        // The reset is handled before the evacuation, so if both are reported in one call the
        // effect just spawned is stopped again and the index ends at -1.
        if (gatRunReset(m_pShow) && !m_Design.m_StartEffect.IsEmpty())
            m_StartIndex = m_pEffects->Spawn(m_Design.m_StartEffect.GetText(), position, false);
        if (gatEvacuation(m_pShow) && !m_Design.m_StartEffect.IsEmpty() && m_StartIndex != -1) {
            m_pEffects->Stop(m_Design.m_StartEffect.GetText(), m_StartIndex);
            m_StartIndex = -1;
        }
    }
    // This effect needs no show, and its index is dropped: neither an evacuation nor the
    // destructor stops it.
    if (gatFlagsOf(m_pFeature).m_Event && !m_Design.m_EventEffect.IsEmpty() && m_pEffects)
        m_pEffects->Spawn(m_Design.m_EventEffect.GetText(), position, false);
    if (m_pIcons)
        m_pIcons->Update(dt);
}

void gatShowTileFeature::Draw(gscGraphicContext& context)
{
    // Comes before the buffer test, so a marked feature shows its marker and icons even when the
    // tile's buffer could not be created.
    if (m_bMark && g_pShowTileMarker) {
        gatDrawMarker(g_pShowTileMarker, this, m_Design, 100.0f, context);
        if (m_pIcons)
            m_pIcons->Draw(context);
    }
    if (m_TileBuffer.IsEmpty())
        return;
    kgEngineDx8* engine = context.m_pEngine;
    if (!engine)
        return;
    engine->SetRenderState(m_TileState);
    // Stage 0 is cleared explicitly, or an untextured tile would show whatever the previous draw
    // had bound.
    if (m_TileTexture.IsEmpty())
        kgTextureID::UseNone(0);
    else
        m_TileTexture.Use(0);
    m_TileBuffer.Use();
    if (m_pWorldMatrix)
        engine->SetWorldMatrix(*m_pWorldMatrix);
    engine->Draw();
}

void gatShowTileFeature::Pick(gscGraphicContext& context, gscPickHits& hits)
{
    const gscPickRay ray = context.GetPickRay(context.m_CursorX, context.m_CursorY);
    // The ray goes back through the inverse of the stack's top matrix, so that it can be compared
    // with the feature's position. A matrix without an inverse gives no hit.
    kmMatrix inverse;
    if (!inverse.SetInverse(context.m_pMatrixStack->GetTop()))
        return;
    kmVector3 origin, direction;
    kmVector3::TransformCoord(&origin, inverse, kmVector3(ray.m_Origin[0], ray.m_Origin[1], ray.m_Origin[2]));
    kmVec3TransformNormal(&direction, inverse, kmVector3(ray.m_Direction[0], ray.m_Direction[1], ray.m_Direction[2]));
    const float r[6] = {origin.x, origin.y, origin.z, direction.x, direction.y, direction.z};
    kmVector3 c;
    GetPosition(c);
    // The rectangle the tile covers: a quarter or three-quarter turn lays
    // its width along y.
    const bool turned = m_pFeature && (m_pFeature->m_Rotation & 1) != 0;
    const float w = float(turned ? m_Design.m_Depth : m_Design.m_Width) * 0.5f;
    const float d = float(turned ? m_Design.m_Width : m_Design.m_Depth) * 0.5f;
    // The corners go round the rectangle, level at the centre's height. A 4 by 2 tile at (10, 10)
    // with rotation 1 has w = 1 and d = 2, so x runs from 9 to 11 and y from 8 to 12.
    const kmVector3 a(c.x - w, c.y - d, c.z), b(c.x - w, c.y + d, c.z), cc(c.x + w, c.y + d, c.z),
        dd(c.x + w, c.y - d, c.z);
    kmVector3 at;
    // The triangles share the diagonal from a to cc. The second is tried only when the first is
    // missed, so a tile adds at most one hit.
    if (kmIntersectRayTriangle(&at, a, b, cc, r) != 1 && kmIntersectRayTriangle(&at, a, cc, dd, r) != 1)
        return;
    gscPickHit hit;
    hit.m_pOwner = m_pOwner;
    hit.m_Position[0] = at.x;
    hit.m_Position[1] = at.y;
    hit.m_Position[2] = at.z;
    hits.push_back(hit);
}

// ---------------------------------------------------------------------------
// gatStaticBaitFeature

gatStaticBaitFeature::gatStaticBaitFeature(const gatFeatureDesign& design, stStaticBait* bait, stShow* show,
                                           const gpkTerrainPlacer* placer, gpkEffectManager* effects)
    : gatShowTileFeature(design, bait, show, placer, effects), m_Food(bait ? &bait->m_Food : nullptr)
{
    // The food keeps this feature as its owner: the SetOwner override stores its argument in
    // m_pOwner and does not pass it on.
    m_Food.SetOwner(this);
    m_Food.Update(0.0f);
}

gatStaticBaitFeature::~gatStaticBaitFeature() = default;

void gatStaticBaitFeature::Draw(gscGraphicContext& context)
{
    gatShowTileFeature::Draw(context);
    kmMatrixStack& stack = *context.m_pMatrixStack;
    // The food is drawn relative to the tile. Push and Pop must stay paired, with no return
    // between them, or whatever is drawn next inherits this matrix.
    stack.Push();
    if (m_pWorldMatrix)
        stack.MultMatrix(*m_pWorldMatrix);
    if (m_Food.m_bVisible)
        m_Food.Draw(context);
    stack.Pop();
}

// ---------------------------------------------------------------------------
// gatWaypointFeature

gatWaypointFeature::gatWaypointFeature(const gatFeatureDesign& design, stWaypoint* waypoint,
                                       const gpkTerrainPlacer* placer, gpkEffectManager* effects)
    : gatShowTileFeature(design, waypoint, nullptr, placer, effects), m_pWaypoint(waypoint)
{
    // Two separate triangles need six vertices. The new buffer is still locked, so it is released
    // here for Draw to lock again.
    if (m_ArrowBuffer.Create(6, kDynamic | kShowTileWriteOnly, kArrowFormat, kgPT_TRIANGLELIST))
        m_ArrowBuffer.Unlock(); // written each frame
    if (g_pTextureBank)
        m_ArrowTexture = g_pTextureBank->GetTexture("data\\graphics\\textures\\buildings\\arrow.tga");
    m_ArrowState = StateOf(kWaypointStateKey);
}

gatWaypointFeature::~gatWaypointFeature()
{
    m_ArrowBuffer.Release();
    m_ArrowTexture.Release();
    m_ArrowState.Release();
}

// Lays a flat ribbon two units wide between the two centres. From (10, 10) to (14, 10) the length
// is 4 and the direction (1, 0), so the side vector is (0, 1) and the corners are (10, 9), (10,
// 11), (14, 11) and (14, 9).
bool gatWaypointFeature::ComputeArrow(gatArrowVertex out[6]) const
{
    const stElement* next = m_pWaypoint ? m_pWaypoint->m_pNext : nullptr;
    if (!next)
        return false;
    kmVector3 p;
    GetPosition(p);
    // The lift keeps the ribbon out of the tile's plane. The far end takes the same z, so the
    // arrow stays level whatever height the next element stands at.
    p.z += 0.1f;
    const kmVector3 q(gatCentreOf(next->m_X1, next->m_X2), gatCentreOf(next->m_Y1, next->m_Y2), p.z);
    const float lx = q.x - p.x, ly = q.y - p.y;
    const float length = std::sqrt(lx * lx + ly * ly);
    // Two elements with the same centre give length 0; the test avoids the division and the arrow
    // shrinks to a point.
    const float dx = length > 0.0f ? lx / length : lx, dy = length > 0.0f ? ly / length : ly;
    const float wx = -dy, wy = dx;
    const gatArrowVertex a{p.x - wx, p.y - wy, p.z, kArrowColour, m_Scroll, 0.0f};
    const gatArrowVertex b{p.x + wx, p.y + wy, p.z, kArrowColour, m_Scroll, 1.0f};
    // u grows by 1 for two units of distance, the ribbon's width, so the texture keeps its
    // proportions at any length: 4 units span 2 in u. As m_Scroll falls, a given u moves towards
    // the far end.
    const gatArrowVertex c{q.x + wx, q.y + wy, q.z, kArrowColour, m_Scroll + length * 0.5f, 1.0f};
    const gatArrowVertex e{q.x - wx, q.y - wy, q.z, kArrowColour, m_Scroll + length * 0.5f, 0.0f};
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = a;
    out[4] = c;
    out[5] = e;
    return true;
}

void gatWaypointFeature::Draw(gscGraphicContext& context)
{
    gatShowTileFeature::Draw(context);
    gatArrowVertex v[6];
    // Lock is tested last, so a return from here does not leave the buffer locked.
    if (!ComputeArrow(v) || m_ArrowBuffer.IsEmpty() || !m_ArrowBuffer.Lock(0, 6))
        return;
    for (std::uint32_t i = 0; i < 6; ++i) {
        m_ArrowBuffer.SetPosition(i, v[i].x, v[i].y, v[i].z);
        m_ArrowBuffer.SetDiffuse(i, v[i].colour);
        m_ArrowBuffer.SetTexCoord(i, v[i].u, v[i].v, 0);
    }
    m_ArrowBuffer.Unlock();
    kgEngineDx8* engine = context.m_pEngine;
    if (!engine)
        return;
    // The arrow's vertices are already in world coordinates, so the tile's matrix from the base
    // Draw must not stay in force.
    engine->SetWorldMatrix(kmMatrix());
    if (m_ArrowTexture.IsEmpty())
        kgTextureID::UseNone(0);
    else
        m_ArrowTexture.Use(0);
    m_ArrowBuffer.Use();
    engine->SetRenderState(m_ArrowState);
    engine->Draw();
}
