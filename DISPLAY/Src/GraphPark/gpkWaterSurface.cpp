/*
 * Draws the water as one large flat quad with two textures drifting across it in different
 * directions. Update just advances two offsets; GetVertex derives positions and texture
 * coordinates from them, and Fill writes these into the vertex buffer. Draw calls Fill itself, so
 * movement from Update shows in the next Draw without another call.
 */
#include "DISPLAY/Src/GraphPark/gpkWaterSurface.h"

#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgEngineDx8.h"
#include "math/kmMatrix.h"

namespace {
// x y z, diffuse, two pairs of texture coordinates.
constexpr std::uint32_t kWaterFormat = 0x50221;
constexpr float kDriftA = 0.03f;
constexpr float kDriftB = 0.03f * (1.0f / 3.0f);
// Reaches from -1000 to 2000 on both axes, well past the island's 0 to 1024.
const float kPositions[6][2] = {{-1000.0f, 2000.0f}, {2000.0f, 2000.0f},  {2000.0f, -1000.0f},
                                {-1000.0f, 2000.0f}, {2000.0f, -1000.0f}, {-1000.0f, -1000.0f}};
} // namespace

gpkWaterSurface::gpkWaterSurface(kgHeightmap* heightmap, const char* texture1, const char* texture2, float waterLevel)
    : m_WaterLevel(waterLevel), m_pHeightmap(heightmap)
{
    if (texture1 && *texture1)
        m_Texture1.SetImage(texture1, 0, 0);
    if (texture2 && *texture2)
        m_Texture2.SetImage(texture2, 0, 0);
    m_State.LoadFile(kStateFile);
    if (m_Quad.Create(6, 0, kWaterFormat, kgPT_TRIANGLELIST))
        m_Quad.Unlock();
    Fill();
    Fill();
}

gpkWaterSurface::~gpkWaterSurface()
{
    m_Texture2.Release();
    m_Texture1.Release();
    m_State.Release();
    m_Quad.Release();
}

// A dt of 10 adds 0.3 to the first offset and 0.1 to the second.
void gpkWaterSurface::Update(float dt)
{
    m_OffsetA += kDriftA * dt;
    m_OffsetB += kDriftB * dt;
}

// The first texture repeats 30 times over 3000 units, once per 100, and the second 28 times, about
// once per 107, so the two patterns shift against each other across the surface. Vertex numbers
// outside 0..5 are clamped.
void gpkWaterSurface::GetVertex(int vertex, float position[3], float uv1[2], float uv2[2]) const
{
    const float a = m_OffsetA, b = m_OffsetB;
    const float t1[6][2] = {{-b, -a}, {30.0f - b, -a},        {30.0f - b, 30.0f - a},
                            {-b, -a}, {30.0f - b, 30.0f - a}, {-b, 30.0f - a}};
    const float t2[6][2] = {{a + 0.25f, b}, {a + 28.25f, b},         {a + 28.25f, b + 28.0f},
                            {a + 0.25f, b}, {a + 28.25f, b + 28.0f}, {a + 0.25f, b + 28.0f}};
    const int i = vertex < 0 ? 0 : (vertex > 5 ? 5 : vertex);
    position[0] = kPositions[i][0];
    position[1] = kPositions[i][1];
    position[2] = m_WaterLevel;
    uv1[0] = t1[i][0];
    uv1[1] = t1[i][1];
    uv2[0] = t2[i][0];
    uv2[1] = t2[i][1];
}

void gpkWaterSurface::Fill()
{
    if (m_Quad.IsEmpty() || !m_Quad.Lock(0, 6))
        return;
    for (std::uint32_t i = 0; i < 6; ++i) {
        float p[3], uv1[2], uv2[2];
        GetVertex(static_cast<int>(i), p, uv1, uv2);
        m_Quad.SetPosition(i, p[0], p[1], p[2]);
        m_Quad.SetDiffuse(i, 0xFFFFFFFFu);
        m_Quad.SetTexCoord(i, uv1[0], uv1[1], 0);
        m_Quad.SetTexCoord(i, uv2[0], uv2[1], 1);
    }
    m_Quad.Unlock();
}

void gpkWaterSurface::Draw(gscGraphicContext& context)
{
    if (m_Quad.IsEmpty())
        return;
    kgEngineDx8* engine = context.m_pEngine;
    if (!engine)
        return;
    engine->SetRenderState(m_State);
    engine->SetWorldMatrix(kmMatrix());
    // An empty texture clears its stage, so one left there by an earlier draw does not show on the
    // water.
    if (m_Texture1.IsEmpty())
        kgTextureID::UseNone(0);
    else
        m_Texture1.Use(0);
    if (m_Texture2.IsEmpty())
        kgTextureID::UseNone(1);
    else
        m_Texture2.Use(1);
    Fill();
    m_Quad.Use();
    engine->Draw();
}
