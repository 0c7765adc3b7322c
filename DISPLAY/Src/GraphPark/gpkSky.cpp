/*
 * Draws a textured box around the camera and two scrolling cloud layers under its lid. The
 * constructor loads pictures and cloud settings from one folder and builds the quads in unit-cube
 * space, which Draw places with a single world matrix. UpdateClouds advances the layer offsets,
 * and BuildClouds turns offsets and scales into texture coordinates, kept both in m_CloudUV and in
 * the vertex buffer. Draw submits the faces, then the clouds, and flushes both render states at
 * once, so it has to run before the landscape is drawn.
 */
#include "DISPLAY/Src/GraphPark/gpkSky.h"

#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "core/krFileFunc.h"
#include "core/krINI.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "math/kmMatrix.h"

namespace {

constexpr std::int32_t kCloudStateKey = 15;
// x y z, diffuse, two pairs of texture coordinates.
constexpr std::uint32_t kCloudFormat = 0x50221;

// Kept in the order of eFace, because LoadFaces uses the position of the matching name as the
// index into m_FaceTextures.
const char* const kFaceNames[gpkSky::kFaceCount] = {"front", "back", "bottom", "left", "right", "top"};

// Corners of each face in strip order, in the sky's unit cube.
const float kCorners[gpkSky::kFaceCount][4][3] = {
    {{-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, 1, -1}}, // front: x = -1
    {{1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {1, -1, -1}},     // back: x = +1
    {{-1, -1, -1}, {-1, 1, -1}, {1, -1, -1}, {1, 1, -1}}, // bottom: z = -1
    {{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}},     // left: y = +1
    {{1, -1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}, // right: y = -1
    {{1, -1, 1}, {1, 1, 1}, {-1, -1, 1}, {-1, 1, 1}},     // top: z = +1
};

// The order in which the faces are drawn.
const int kDrawOrder[gpkSky::kFaceCount] = {gpkSky::kFront, gpkSky::kLeft,   gpkSky::kBack,
                                            gpkSky::kRight, gpkSky::kBottom, gpkSky::kTop};

// Two triangles in unit-cube units. Scaled by 100 they reach from -1000 to 2000 around the camera,
// 95 above it and so just under the lid at 100.
const float kCloudPositions[6][2] = {{-10.0f, 20.0f}, {20.0f, 20.0f},  {20.0f, -10.0f},
                                     {-10.0f, 20.0f}, {20.0f, -10.0f}, {-10.0f, -10.0f}};

kmVector3 Corner(int face, int corner)
{
    const float* c = kCorners[face][corner];
    return kmVector3(c[0], c[1], c[2]);
}

} // namespace

// ReadClouds has to come before BuildClouds, which needs the scales, and the cloud quad has to be
// created in between, or the first build would reach m_CloudUV alone.
gpkSky::gpkSky(const char* folder)
{
    const char* name = folder ? folder : "";
    LoadFaces(name);
    for (int face = 0; face < kFaceCount; ++face)
        kgPrimitiveBatcher::BuildQuad(m_FaceQuads[face], Corner(face, 0), Corner(face, 1), Corner(face, 2),
                                      Corner(face, 3));
    ReadClouds(name);
    // A new buffer comes locked; it is released here because BuildClouds takes its own lock.
    if (m_CloudQuad.Create(6, 0, kCloudFormat, kgPT_TRIANGLELIST))
        m_CloudQuad.Unlock();
    BuildClouds();
}

gpkSky::~gpkSky()
{
    m_CloudState.Release();
    m_CloudQuad.Release();
    for (kgTextureID& texture : m_CloudTextures)
        texture.Release();
    for (kgTextureID& texture : m_FaceTextures)
        texture.Release();
    for (kgVertex& quad : m_FaceQuads)
        quad.Release();
}

// Matches files by base name, whatever the extension. Files with other names are passed over, and
// a face without a file keeps an empty texture, which Draw skips.
void gpkSky::LoadFaces(const char* folder)
{
    krStringList files;
    krFileFunc::ListFiles(files, krString(folder), krString("*.*"));
    krString fileName, baseName;
    for (const krString& entry : files) {
        krFileFunc::GetFileName(fileName, entry);
        krFileFunc::RemoveExtension(baseName, fileName);
        for (int face = 0; face < kFaceCount; ++face) {
            if (!baseName.IsEqualNoCase(kFaceNames[face]))
                continue;
            // The last file listed under a face's name wins.
            m_FaceTextures[face].Release();
            m_FaceTextures[face].SetImage(entry.GetText(), 0, 0);
        }
    }
}

// If cloud.ini cannot be loaded, the class defaults stay: scales and speeds of 1 and no layer
// names, so neither layer gets a texture and Draw leaves the clouds out.
void gpkSky::ReadClouds(const char* folder)
{
    krString path(folder);
    path.AppendText("/cloud.ini");
    krINI ini;
    if (ini.Load(path)) {
        // GetValue takes no key and returns what the Get before it found, so each pair has to stay
        // together.
        ini.Get("GRAPH", "Layer1", "");
        m_LayerName[0] = ini.GetValue();
        ini.Get("GRAPH", "Layer2", "");
        m_LayerName[1] = ini.GetValue();
        m_Scale[0] = ini.GetFloat("GRAPH", "Scale1", 1.0f);
        m_Scale[1] = ini.GetFloat("GRAPH", "Scale2", 1.0f);
        m_Speed[0][0] = ini.GetFloat("GRAPH", "Speed1X", 1.0f);
        m_Speed[0][1] = ini.GetFloat("GRAPH", "Speed1Y", 1.0f);
        m_Speed[1][0] = ini.GetFloat("GRAPH", "Speed2X", 1.0f);
        m_Speed[1][1] = ini.GetFloat("GRAPH", "Speed2Y", 1.0f);
    }
    for (int layer = 0; layer < 2; ++layer)
        if (g_pTextureBank && m_LayerName[layer].GetLength() != 0)
            m_CloudTextures[layer] = g_pTextureBank->GetTexture(m_LayerName[layer].GetText());
    if (g_pRSIDBank)
        if (kgRenderStateID* state = g_pRSIDBank->Get(kCloudStateKey))
            m_CloudState = *state;
}

// Offsets add up from call to call in texture units: a speed of 0.5 and a dt of 2 shift the layer
// by one whole repeat.
void gpkSky::UpdateClouds(float dt)
{
    for (int layer = 0; layer < 2; ++layer) {
        m_Offset[layer][0] += dt * m_Speed[layer][0];
        m_Offset[layer][1] += dt * m_Speed[layer][1];
    }
    BuildClouds();
}

// A vertex outside 0..5 is clamped to the nearest end, and a layer other than 1 reads layer 0.
void gpkSky::GetCloudUV(int vertex, int layer, float uv[2]) const
{
    const int v = vertex < 0 ? 0 : (vertex > 5 ? 5 : vertex);
    const int l = layer == 1 ? 1 : 0;
    uv[0] = m_CloudUV[v][l][0];
    uv[1] = m_CloudUV[v][l][1];
}

// Fills m_CloudUV before touching the buffer, so GetCloudUV works even if the buffer is missing or
// cannot be locked. A scale of s lays the texture s times across the quad: with s = 2 and offsets
// x = 0.25, y = 0.5, vertex 2 gets u = 2 - 0.5 = 1.5 and v = 2 - 0.25 = 1.75.
void gpkSky::BuildClouds()
{
    for (int layer = 0; layer < 2; ++layer) {
        const float s = m_Scale[layer];
        const float ox = m_Offset[layer][0], oy = m_Offset[layer][1];
        // The x offset moves the v coordinate and the y offset the u one.
        const float uv[6][2] = {{-oy, -ox}, {s - oy, -ox},    {s - oy, s - ox},
                                {-oy, -ox}, {s - oy, s - ox}, {-oy, s - ox}};
        for (int v = 0; v < 6; ++v) {
            m_CloudUV[v][layer][0] = uv[v][0];
            m_CloudUV[v][layer][1] = uv[v][1];
        }
    }
    if (m_CloudQuad.IsEmpty() || !m_CloudQuad.Lock(0, 6))
        return;
    for (std::uint32_t v = 0; v < 6; ++v) {
        m_CloudQuad.SetPosition(v, kCloudPositions[v][0], kCloudPositions[v][1], kCloudHeight);
        m_CloudQuad.SetDiffuse(v, 0xFFFFFFFFu);
        m_CloudQuad.SetTexCoord(v, m_CloudUV[v][0][0], m_CloudUV[v][0][1], 0);
        m_CloudQuad.SetTexCoord(v, m_CloudUV[v][1][0], m_CloudUV[v][1][1], 1);
    }
    m_CloudQuad.Unlock();
}

// Without an engine or its state control nothing is drawn, and m_DrawnFaces keeps the list of the
// previous call.
void gpkSky::Draw(gscGraphicContext& context)
{
    kgEngineDx8* engine = context.m_pEngine;
    kgEngineStateCtrl* states = engine ? engine->GetStateCtrl() : nullptr;
    if (!states)
        return;
    const kgRenderStateID& skybox = states->GetNamed(kgSTATE_SET_SKYBOX);
    engine->SetRenderState(skybox);
    // Scaled by 100 and carried with the camera: the box never comes nearer.
    kmMatrix world;
    world.SetScaling(kmVector3(kBoxScale, kBoxScale, kBoxScale));
    kmMatrix move;
    move.SetTranslation(context.m_Camera.GetPosition());
    kmMatrix box;
    // The box must be scaled first and moved second; the other way round the camera position would
    // be scaled by 100 as well.
    box.SetProduct(move, world);
    int drawn = 0;
    for (int face : kDrawOrder) {
        if (m_FaceTextures[face].IsEmpty() || m_FaceQuads[face].IsEmpty())
            continue;
        engine->SetWorldMatrix(box);
        m_FaceTextures[face].Use(0);
        kgTextureID::UseNone(1);
        m_FaceQuads[face].Use();
        engine->Draw();
        m_DrawnFaces[drawn++] = face;
    }
    // The array has one entry more than there are faces, so the end mark fits even after all six.
    m_DrawnFaces[drawn] = -1;
    // Layer 0 decides whether clouds are drawn at all. Layer 1 is optional, and its stage is
    // cleared when it has no texture.
    if (!m_CloudQuad.IsEmpty() && !m_CloudTextures[0].IsEmpty()) {
        engine->SetRenderState(m_CloudState);
        engine->SetWorldMatrix(box);
        m_CloudTextures[0].Use(0);
        if (m_CloudTextures[1].IsEmpty())
            kgTextureID::UseNone(1);
        else
            m_CloudTextures[1].Use(1);
        m_CloudQuad.Use();
        engine->Draw();
    }
    // The sky lies behind everything drawn later in the frame: its sets are
    // rendered now, before the landscape is.
    engine->FlushRenderState(skybox);
    engine->FlushRenderState(m_CloudState);
}
