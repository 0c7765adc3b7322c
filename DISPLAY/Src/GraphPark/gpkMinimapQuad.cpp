/*
 * Draws a screen rectangle showing a turned and zoomed square of a texture. The owner writes
 * rectangle, angle, zoom and centre into the public fields, and Draw rebuilds the six vertices
 * from them each time, so no separate update call is needed. A hidden quad is neither rebuilt nor
 * drawn.
 */
#include "DISPLAY/Src/GraphPark/gpkMinimapQuad.h"

#include <cmath>

#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgEngineDx8.h"

namespace {
constexpr std::int32_t kMinimapStateKey = 14;
// Pre-transformed x y z rhw and one pair of texture coordinates.
constexpr std::uint32_t kQuadFormat = 0x10100;
} // namespace

gpkMinimapQuad::gpkMinimapQuad(const kgTextureID& texture, const kgTextureID& second)
    : m_Texture(texture), m_Second(second)
{
    // The state is fetched only here, so the bank must be filled before the quad is made.
    if (g_pRSIDBank)
        if (kgRenderStateID* state = g_pRSIDBank->Get(kMinimapStateKey))
            m_State = *state;
    m_Quad.Create(6, 0, kQuadFormat, kgPT_TRIANGLELIST);
    m_Quad.Unlock();
    Build(m_Zoom);
}

gpkMinimapQuad::~gpkMinimapQuad()
{
    m_Quad.Release();
    m_State.Release();
    m_Second.Release();
    m_Texture.Release();
}

void gpkMinimapQuad::Build(float zoom)
{
    ++m_BuildCount;
    // Only this copy is clamped; m_Zoom keeps what the owner wrote.
    float s = zoom;
    if (s <= kMinZoom)
        s = kMinZoom;
    if (s >= kMaxZoom)
        s = kMaxZoom;
    const float c = std::cos(m_Angle);
    const float n = std::sin(m_Angle);
    const float cu = m_CentreU, cv = m_CentreV;
    // The corners are set before the vertex buffer is tried, so they are current even if locking
    // fails. With angle 0, centre 0.5 and zoom 0.25 they run from (0.75, 0.75) at the top left to
    // (0.25, 0.25) at the bottom right.
    m_Corners[0][0] = cu + s * (c + n);
    m_Corners[0][1] = cv + s * (c - n);
    m_Corners[1][0] = cu + s * (n - c);
    m_Corners[1][1] = cv + s * (c + n);
    m_Corners[2][0] = cu - s * (n + c);
    m_Corners[2][1] = cv + s * (n - c);
    m_Corners[3][0] = cu + s * (c - n);
    m_Corners[3][1] = cv - s * (c + n);
    if (m_Quad.IsEmpty() || !m_Quad.Lock(0, 6))
        return;
    const float x0 = m_Rect[0], y0 = m_Rect[1], x1 = m_Rect[2], y1 = m_Rect[3];
    const float pos[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    for (std::uint32_t i = 0; i < 6; ++i) {
        m_Quad.SetPositionRHW(i, pos[i][0], pos[i][1], 0.0f, 1.0f);
        m_Quad.SetTexCoord(i, m_Corners[corner[i]][0], m_Corners[corner[i]][1], 0);
    }
    m_Quad.Unlock();
}

void gpkMinimapQuad::Draw(gscGraphicContext& context)
{
    if (!m_bShown)
        return;
    Build(m_Zoom);
    if (m_Quad.IsEmpty())
        return;
    kgEngineDx8* engine = context.m_pEngine;
    if (!engine)
        return;
    engine->SetRenderState(m_State);
    if (m_Texture.IsEmpty())
        kgTextureID::UseNone(0);
    else
        m_Texture.Use(0);
    kgTextureID::UseNone(1);
    m_Quad.Use();
    engine->Draw();
}
