#include "DISPLAY/Src/GraphPark/gpkMinimap.h"

#include <cmath>

#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"

namespace {
constexpr int kMinimapSlot = krMEM_SLOT_GRAPH;
constexpr std::int32_t kMinimapA8R8G8B8 = 10;
constexpr std::int32_t kMinimapDepthType = 2;
constexpr float kPi = 3.14159265358979f;
} // namespace

// The ground pictures are composed back to front: the engine's 2-D sets
// replay colour rectangles before images, so the background image is drawn
// and flushed first (at the far depth 1.0) and the layers go over it in
// their order.
void gpkDrawGroundBackground(const kgTextureID& image, float width, float height)
{
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    if (!batcher || image.IsEmpty())
        return;
    const float p0[2] = {0.0f, 0.0f};
    const float p1[2] = {width - 1.0f, height - 1.0f};
    batcher->DrawImage2D(p0, p1, 1.0f, image, 0, nullptr);
    if (kgEngineStateCtrl* states = g_pEngineDx8->GetStateCtrl()) {
        g_pEngineDx8->FlushRenderState(states->GetNamed(kgSTATE_SET_SHAPE_TEXTURE_2D));
        g_pEngineDx8->FlushRenderState(states->GetNamed(kgSTATE_SET_SHAPE_TEXTURE_ALPHA_2D));
    }
}

// ---------------------------------------------------------------------------
// gpkMinimapPick

bool gpkMinimapPick::Pick(float x, float y)
{
    m_Screen[0] = x;
    m_Screen[1] = y;
    const float left = m_Quad.m_Rect[0], top = m_Quad.m_Rect[1];
    const float right = m_Quad.m_Rect[2], bottom = m_Quad.m_Rect[3];
    m_bInside = left <= x && x <= right && top <= y && y <= bottom;
    if (!m_bInside)
        return false;
    // A rectangle without width or height gives its first edge.
    const float a = right > left ? (x - left) / (right - left) : 0.0f;
    const float g = bottom > top ? (y - top) / (bottom - top) : 0.0f;
    auto lerp = [](float p, float q, float t) { return p + (q - p) * t; };
    const float(*c)[2] = m_Quad.m_Corners;
    const float u = lerp(lerp(c[0][0], c[3][0], g), lerp(c[1][0], c[2][0], g), a);
    const float v = lerp(lerp(c[0][1], c[3][1], g), lerp(c[1][1], c[2][1], g), a);
    auto clamp = [](float value) { return value < 0.0f ? 0.0f : (value > 1024.0f ? 1024.0f : value); };
    m_World[0] = clamp(1024.0f * u);
    m_World[1] = clamp(1024.0f - 1024.0f * v);
    return true;
}

// ---------------------------------------------------------------------------
// gpkMinimap

gpkMinimap::gpkMinimap(spSimuManager* simulation, const gpkBuildingFootprintList* buildings, const char* groundImage,
                       const char* waterTexture, kgHeightmap*)
    : m_pSimulation(simulation)
{
    if (g_pTextureBank) {
        if (groundImage && *groundImage)
            m_Background = g_pTextureBank->GetTexture(groundImage);
        if (waterTexture && *waterTexture)
            m_Water = g_pTextureBank->GetTexture(waterTexture);
    }
    // The map is drawn at the size the texture got: a reduced texture
    // quality makes it smaller, and the whole island still fits in it.
    std::uint32_t width = kSize, height = kSize;
    const bool created = m_Texture.Create(kSize, kSize, kMinimapA8R8G8B8, kMinimapDepthType) >= 0;
    if (created)
        m_Texture.GetTextureSize(width, height);
    m_Width = static_cast<float>(width);
    m_Height = static_cast<float>(height);
    m_Viewport.CreateAndSet(0.0f, 0.0f, m_Width, m_Height, 0.0f, 1.0f);
    m_pRoads = krNEW(kMinimapSlot, gpkRoadLayer, simulation, m_Width, m_Height);
    m_pBuildings = krNEW(kMinimapSlot, gpkBuildingLayer, simulation, m_Width, m_Height, buildings,
                         kgColor(gpkMINIMAP_BUILDING_COLOR), true);
    m_pFences = krNEW(kMinimapSlot, gpkFenceLayer, simulation, m_Width, m_Height);
    m_pShows = krNEW(kMinimapSlot, gpkShowLayer, simulation, m_Width, m_Height);
    if (created) {
        m_Texture.BeginRender(&m_Viewport);
        m_Texture.EndRender();
    }
    m_pQuad = krNEW(kMinimapSlot, gpkMinimapQuad, m_Texture, m_Water);
    if (m_pQuad)
        m_pQuad->m_Zoom = kStartZoom;
    m_pPick = krNEW(kMinimapSlot, gpkMinimapPick, *m_pQuad);
}

gpkMinimap::~gpkMinimap()
{
    if (m_pPick)
        krDELETE(m_pPick);
    if (m_pQuad)
        krDELETE(m_pQuad);
    if (m_pShows)
        krDELETE(m_pShows);
    if (m_pFences)
        krDELETE(m_pFences);
    if (m_pBuildings)
        krDELETE(m_pBuildings);
    if (m_pRoads)
        krDELETE(m_pRoads);
    m_Water.Release();
    m_Background.Release();
    m_Texture.Release();
}

void gpkMinimap::Refresh()
{
    if (!g_pEngineDx8 || m_Texture.IsEmpty())
        return;
    ++m_RefreshCount;
    m_SavedViewport = g_pEngineDx8->GetCurrentViewport();
    m_Texture.BeginRender(&m_Viewport);
    m_Viewport.Use();
    gpkDrawGroundBackground(m_Background, m_Width, m_Height);
    for (gpkGroundLayer* layer : {static_cast<gpkGroundLayer*>(m_pRoads), static_cast<gpkGroundLayer*>(m_pFences),
                                  static_cast<gpkGroundLayer*>(m_pShows), static_cast<gpkGroundLayer*>(m_pBuildings)})
        if (layer)
            layer->Paint();
    m_Texture.EndRender();
    m_SavedViewport.Use();
}

float gpkMinimap::CameraRotation(const float position[3], const float target[3])
{
    float d[3] = {target[0] - position[0], target[1] - position[1], target[2] - position[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0f)
        for (float& c : d)
            c /= length;
    // Straight along y (or straight down) the heading is +y or -y by the
    // sign of d.y, so that a camera looking along -y does not see the map
    // turned half a turn.
    float heading;
    if (d[0] == 0.0f)
        heading = d[1] < 0.0f ? -kPi / 2.0f : kPi / 2.0f;
    else
        heading = std::atan2(d[1], d[0]);
    return heading + kPi / 2.0f;
}

void gpkMinimap::Draw(gscGraphicContext& context)
{
    if (!m_pQuad)
        return;
    const kmVector3 p = context.m_Camera.GetPosition();
    const kmVector3 t = context.m_Camera.GetTarget();
    const float position[3] = {p.x, p.y, p.z};
    const float target[3] = {t.x, t.y, t.z};
    m_pQuad->m_CentreU = target[0] / 1024.0f;
    m_pQuad->m_CentreV = 1.0f - target[1] / 1024.0f;
    m_pQuad->m_Angle = CameraRotation(position, target);
    m_pQuad->Draw(context);
}

void gpkMinimap::UpdateZoom(float dt)
{
    if (!m_pQuad)
        return;
    if (m_bZoomIn)
        m_pQuad->m_Zoom -= dt * kZoomSpeed;
    if (m_bZoomOut)
        m_pQuad->m_Zoom += dt * kZoomSpeed;
    // The quad only uses 0.1 .. 2; the stored zoom stays there too, so that
    // a held button does not pile up a value that takes as long to undo.
    if (m_pQuad->m_Zoom < gpkMinimapQuad::kMinZoom)
        m_pQuad->m_Zoom = gpkMinimapQuad::kMinZoom;
    if (m_pQuad->m_Zoom > gpkMinimapQuad::kMaxZoom)
        m_pQuad->m_Zoom = gpkMinimapQuad::kMaxZoom;
}

gpkMinimapQuad* gpkMinimap::SetScreenRect(const float topLeft[2], const float bottomRight[2])
{
    if (!m_pQuad)
        return nullptr;
    m_pQuad->m_Rect[0] = topLeft[0];
    m_pQuad->m_Rect[1] = topLeft[1];
    m_pQuad->m_Rect[2] = bottomRight[0];
    m_pQuad->m_Rect[3] = bottomRight[1];
    m_pQuad->m_bShown = true;
    return m_pQuad;
}

void gpkMinimap::Pick(std::uint32_t x, std::uint32_t y)
{
    if (m_pPick)
        m_pPick->Pick(static_cast<float>(x), static_cast<float>(y));
}

void gpkMinimap::SetViewRect(float x0, float y0, float x1, float y1)
{
    const float a[2] = {x0, y0};
    const float b[2] = {x1, y1};
    SetScreenRect(a, b);
}

void gpkMinimap::SetClickPoint(const float point[2])
{
    if (m_pPick)
        m_pPick->Pick(point[0], point[1]);
}
