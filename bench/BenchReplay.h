// One frame of the port recorded draw by draw and drawn again by plain
// fixed-function OpenGL: the baseline of the scene benchmarks.
//
// Recording (set Observe as the device's draw observer, a Recorded as its
// user data): every triangle draw's vertices are taken to world space with
// the draw's world matrix, its textures are read back (with the filters
// and wrap modes the port gave them), the first lit draw's
// lights and the fog are kept, and the triangles are grouped by the render
// states and textures they share (BatchKey). A draw whose vertices a
// SkinResolver names, every one, as skinned meshes' vertices (one mesh's
// draw, or a run of small ones the engine merged) is kept as those vertices
// and indices instead: the replay skins them again every frame.
//
// Replaying (FrameReplay, in a context of its own): the static batches in
// one static buffer, the skinned vertices' other attributes in a second one,
// their positions in a buffer streamed every frame from a textbook CPU
// skinning loop (matrix palette, up to four weights a vertex); one call per
// combination of textures and render states, opaque before blended, the 2-D
// overlay last.
//
// Not replayed: texture matrices (the draw record does not carry them),
// the material's own ambient, emissive and specular colours (the ambient
// follows the diffuse colour), and alpha functions other than
// greater-or-equal.
#pragma once
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "BenchEngine.h"
#include "Port/d3d8/D3D8Internal.h"

namespace tavobench {

// A vertex of the baseline: world position, normal, colour, two texture
// coordinate pairs.
struct Vertex {
    float p[3];
    float n[3];
    std::uint8_t c[4];
    float t0[2];
    float t1[2];
};

// The render states a batch shares.
struct BatchKey {
    bool rhw, lit, fog, blend, alphaTest, zTest, zWrite;
    port::DWORD src, dst, alphaRef, cull, zFunc;
    port::UINT tex0, tex1;
    port::DWORD op1; // stage 1's colour op when it has a texture
    std::size_t camera; // index of the view and projection
    auto Tie() const
    {
        return std::tie(rhw, blend, lit, fog, alphaTest, zTest, zWrite, src, dst, alphaRef, cull, zFunc, tex0, tex1,
                        op1, camera);
    }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
};

// A skinned mesh as the replay skins it: its bind-pose positions, per vertex
// its palette indices (a byte each, the first in the low byte) and its
// explicit weights (influences - 1 a vertex; the last weight is one minus
// the others), and the recorded frame's palette (row-vector matrices that
// take a bind-pose position to world space).
struct SkinSource {
    std::vector<float> positions; // x, y, z a vertex
    std::vector<std::uint32_t> indices;
    std::vector<float> weights;
    std::uint32_t influences = 1;
    std::vector<port::D3DMATRIX> palette;
};

// The skinned mesh and its vertex a draw's vertex (a number in the draw's
// vertices) is, or false (the draw is then replayed as static world-space
// geometry). The draw's world matrix is the identity when this is asked.
using SkinResolver = bool (*)(const port::d3d8::DrawRecord& draw, std::uint32_t vertex, const SkinSource** source,
                              std::uint32_t* sourceVertex, void* user);

// Streamed vertices [streamed, streamed + count) that are one skinned mesh's.
struct SkinRun {
    const SkinSource* source;
    std::uint32_t streamed, count;
};

struct Recorded {
    std::map<BatchKey, std::vector<Vertex>> batches;
    std::map<BatchKey, std::vector<std::uint32_t>> skinnedBatches; // indices into the streamed buffer
    std::vector<BatchKey> order; // the batches in the order first drawn
    std::vector<std::pair<port::D3DMATRIX, port::D3DMATRIX>> cameras; // view, projection
    // Per texture its mipmap levels as the port holds them: width, height,
    // pixels (BGRA).
    struct Level {
        int width, height;
        std::vector<std::uint32_t> pixels;
    };
    std::map<port::UINT, std::vector<Level>> textures;
    // Minifying and magnifying filters, s and t wrap modes, as the port set
    // them for the texture's first draw.
    std::map<port::UINT, std::array<GLint, 4>> samplers;
    std::vector<port::D3DLIGHT8> lights;
    // Per streamed vertex: the skinned mesh's vertex it is, and its normal,
    // colour and texture coordinates as the draw had them.
    std::vector<SkinRun> skinRuns;
    std::vector<std::uint32_t> skinVertices;
    std::vector<Vertex> skinAttributes;
    port::DWORD clearColor = 0xFF000000u, ambient = 0, fogColor = 0;
    float fogStart = 0.0f, fogEnd = 1.0f;
    std::size_t draws = 0, triangles = 0, skinnedDraws = 0;
    SkinResolver resolve = nullptr;
    void* resolveUser = nullptr;
};

inline float AsFloat(port::DWORD v)
{
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

inline void ReadTexture(Recorded& r, port::UINT name)
{
    if (!name || r.textures.count(name))
        return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, name);
    std::array<GLint, 4>& sampler = r.samplers[name];
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &sampler[0]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &sampler[1]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &sampler[2]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &sampler[3]);
    std::vector<Recorded::Level>& levels = r.textures[name];
    for (GLint level = 0; level < 16; ++level) {
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        if (w <= 0 || h <= 0)
            break;
        std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
        glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        levels.push_back({w, h, std::move(pixels)});
    }
    if (levels.empty())
        levels.push_back({1, 1, {0xFFFFFFFFu}});
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

inline bool IsIdentity(const port::D3DMATRIX& m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m.m[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return true;
}

// The device's draw observer: adds the draw to the Recorded given as user.
inline void Observe(const port::d3d8::DrawRecord& d, void* user)
{
    using port::DWORD;
    auto& r = *static_cast<Recorded*>(user);
    const port::d3d8::VertexLayout l = port::d3d8::DescribeFvf(d.fvf);
    const DWORD* rs = d.renderStates;
    if (d.type != port::D3DPT_TRIANGLELIST && d.type != port::D3DPT_TRIANGLESTRIP && d.type != port::D3DPT_TRIANGLEFAN)
        return;
    ++r.draws;
    BatchKey key{};
    key.rhw = l.rhw;
    key.lit = !l.rhw && rs[port::D3DRS_LIGHTING] && l.normal >= 0;
    key.fog = !l.rhw && rs[port::D3DRS_FOGENABLE];
    key.blend = rs[port::D3DRS_ALPHABLENDENABLE] != 0;
    key.src = key.blend ? rs[port::D3DRS_SRCBLEND] : 0;
    key.dst = key.blend ? rs[port::D3DRS_DESTBLEND] : 0;
    key.alphaTest = rs[port::D3DRS_ALPHATESTENABLE] != 0;
    key.alphaRef = key.alphaTest ? rs[port::D3DRS_ALPHAREF] : 0;
    key.zTest = rs[port::D3DRS_ZENABLE] != 0;
    key.zWrite = rs[port::D3DRS_ZWRITEENABLE] != 0;
    key.cull = rs[port::D3DRS_CULLMODE];
    key.zFunc = key.zTest ? rs[port::D3DRS_ZFUNC] : 0;
    key.tex0 = d.textures[0];
    key.tex1 = d.stage1ColorOp != port::D3DTOP_DISABLE ? d.textures[1] : 0;
    key.op1 = key.tex1 ? d.stage1ColorOp : 0;
    ReadTexture(r, key.tex0);
    ReadTexture(r, key.tex1);
    if (!l.rhw) {
        std::size_t c = 0;
        while (c < r.cameras.size() &&
               (std::memcmp(&r.cameras[c].first, d.view, sizeof *d.view) != 0 ||
                std::memcmp(&r.cameras[c].second, d.projection, sizeof *d.projection) != 0))
            ++c;
        if (c == r.cameras.size())
            r.cameras.emplace_back(*d.view, *d.projection);
        key.camera = c;
    }
    if (key.lit && r.lights.empty()) {
        r.lights.assign(d.lights, d.lights + d.lightCount);
        r.ambient = rs[port::D3DRS_AMBIENT];
    }
    if (key.fog) {
        r.fogColor = rs[port::D3DRS_FOGCOLOR];
        r.fogStart = AsFloat(rs[port::D3DRS_FOGSTART]);
        r.fogEnd = AsFloat(rs[port::D3DRS_FOGEND]);
    }
    const bool colorVertex =
        l.diffuse >= 0 && rs[port::D3DRS_COLORVERTEX] && rs[port::D3DRS_DIFFUSEMATERIALSOURCE] == port::D3DMCS_COLOR1;
    const port::D3DMATRIX& w = *d.world;
    auto vertex = [&](std::uint32_t i) {
        const port::BYTE* src = d.vertices + std::size_t(i) * d.stride;
        Vertex v{};
        float p[4] = {0, 0, 0, 1};
        std::memcpy(p, src, (l.rhw ? 4 : 3) * sizeof(float));
        if (l.rhw) {
            std::memcpy(v.p, p, sizeof v.p);
        } else {
            for (int c = 0; c < 3; ++c)
                v.p[c] = p[0] * w.m[0][c] + p[1] * w.m[1][c] + p[2] * w.m[2][c] + w.m[3][c];
        }
        if (l.normal >= 0) {
            float n[3];
            std::memcpy(n, src + l.normal, sizeof n);
            for (int c = 0; c < 3; ++c)
                v.n[c] = n[0] * w.m[0][c] + n[1] * w.m[1][c] + n[2] * w.m[2][c];
            const float len = std::sqrt(v.n[0] * v.n[0] + v.n[1] * v.n[1] + v.n[2] * v.n[2]);
            for (float& c : v.n)
                c = len > 0.0f ? c / len : 0.0f;
        }
        DWORD argb = 0xFFFFFFFFu;
        if (key.lit && !colorVertex) {
            const port::D3DCOLORVALUE& m = d.material->Diffuse;
            auto byte = [](float f) { return DWORD(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
            argb = byte(m.a) << 24 | byte(m.r) << 16 | byte(m.g) << 8 | byte(m.b);
        } else if (l.diffuse >= 0) {
            std::memcpy(&argb, src + l.diffuse, sizeof argb);
        }
        v.c[0] = std::uint8_t(argb >> 16);
        v.c[1] = std::uint8_t(argb >> 8);
        v.c[2] = std::uint8_t(argb);
        v.c[3] = std::uint8_t(argb >> 24);
        if (l.texCount > 0)
            std::memcpy(v.t0, src + l.texOffset[0], sizeof v.t0);
        const DWORD set1 = d.stage1TexCoordIndex;
        if (int(set1) < l.texCount)
            std::memcpy(v.t1, src + l.texOffset[set1], sizeof v.t1);
        return v;
    };
    auto index = [&](std::uint32_t k) -> std::uint32_t {
        if (!d.indices)
            return d.first + k;
        return port::d3d8::ReadIndex(d.indices, d.indexSize, k);
    };
    const std::uint32_t n = d.indices ? d.indexCount : d.count;
    if (n < 3)
        return;
    if (!r.batches.count(key) && !r.skinnedBatches.count(key))
        r.order.push_back(key);
    // Every vertex the draw uses a skinned mesh's: its number in the
    // streamed buffer.
    std::unordered_map<std::uint32_t, std::uint32_t> streamed;
    if (!l.rhw && r.resolve && IsIdentity(w)) {
        std::vector<std::pair<const SkinSource*, std::uint32_t>> found;
        std::vector<std::uint32_t> order;
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t v = index(k);
            if (streamed.count(v))
                continue;
            const SkinSource* source = nullptr;
            std::uint32_t sourceVertex = 0;
            if (!r.resolve(d, v, &source, &sourceVertex, r.resolveUser)) {
                streamed.clear();
                break;
            }
            streamed[v] = std::uint32_t(r.skinVertices.size() + found.size());
            found.emplace_back(source, sourceVertex);
            order.push_back(v);
        }
        for (std::size_t i = 0; i < found.size() && !streamed.empty(); ++i) {
            const std::uint32_t at = std::uint32_t(r.skinVertices.size());
            if (r.skinRuns.empty() || r.skinRuns.back().source != found[i].first ||
                r.skinRuns.back().streamed + r.skinRuns.back().count != at)
                r.skinRuns.push_back({found[i].first, at, 0});
            ++r.skinRuns.back().count;
            r.skinVertices.push_back(found[i].second);
            r.skinAttributes.push_back(vertex(order[i]));
        }
        if (!streamed.empty())
            ++r.skinnedDraws;
    }
    for (std::uint32_t k = 0; k + 2 < n;) {
        std::uint32_t a, b, c;
        if (d.type == port::D3DPT_TRIANGLELIST) {
            a = k, b = k + 1, c = k + 2;
            k += 3;
        } else if (d.type == port::D3DPT_TRIANGLESTRIP) {
            a = k, b = (k & 1) ? k + 2 : k + 1, c = (k & 1) ? k + 1 : k + 2;
            k += 1;
        } else {
            a = 0, b = k + 1, c = k + 2;
            k += 1;
        }
        for (const std::uint32_t corner : {a, b, c}) {
            if (!streamed.empty())
                r.skinnedBatches[key].push_back(streamed.at(index(corner)));
            else
                r.batches[key].push_back(vertex(index(corner)));
        }
        ++r.triangles;
    }
}

inline GLenum BlendFactor(port::DWORD f)
{
    switch (f) {
    case port::D3DBLEND_ZERO: return GL_ZERO;
    case port::D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case port::D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case port::D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case port::D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case port::D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case port::D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case port::D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case port::D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// The second texture stage's colour op as GL's texture environment on the
// active unit: a detail texture added signed (the terrain's), or modulated
// (once, twice).
inline void SecondStage(port::DWORD op)
{
    if (op != port::D3DTOP_ADDSIGNED && op != port::D3DTOP_MODULATE2X) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, op == port::D3DTOP_ADDSIGNED ? GL_ADD_SIGNED : GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, op == port::D3DTOP_MODULATE2X ? 2.0f : 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
}

// A recorded frame drawn by plain GL in the context current when it is made
// (and when it is drawn and destroyed). The Recorded must outlive it.
class FrameReplay {
public:
    FrameReplay(const Recorded& r, int width, int height) : m_R(r)
    {
        for (const auto& [name, levels] : r.textures) {
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            // The port's own mipmap levels; a chain generated from the top
            // level when it had only that one.
            if (levels.size() == 1)
                glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
            else
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size() - 1));
            for (std::size_t level = 0; level < levels.size(); ++level)
                glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, levels[level].width, levels[level].height, 0,
                             GL_BGRA, GL_UNSIGNED_BYTE, levels[level].pixels.data());
            // Filtered and wrapped as the port drew it.
            const std::array<GLint, 4>& sampler = r.samplers.at(name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampler[0]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampler[1]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampler[2]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampler[3]);
            m_Names[name] = t;
        }
        // Every static batch in one static buffer, every skinned batch's
        // indices in one index buffer: 3-D opaque batches first, then the
        // blended ones, then the 2-D ones, each in the order the frame first
        // drew them, a batch's static part before its skinned part.
        std::vector<Vertex> all;
        std::vector<std::uint32_t> indices;
        for (int pass = 0; pass < 3; ++pass)
            for (const BatchKey& key : r.order) {
                if (pass != (key.rhw ? 2 : key.blend ? 1 : 0))
                    continue;
                if (auto b = r.batches.find(key); b != r.batches.end()) {
                    m_Ranges.push_back({&b->first, GLint(all.size()), GLsizei(b->second.size()), false});
                    all.insert(all.end(), b->second.begin(), b->second.end());
                }
                if (auto b = r.skinnedBatches.find(key); b != r.skinnedBatches.end()) {
                    m_Ranges.push_back({&b->first, GLint(indices.size()), GLsizei(b->second.size()), true});
                    indices.insert(indices.end(), b->second.begin(), b->second.end());
                }
            }
        m_Triangles = (all.size() + indices.size()) / 3;
        glGenBuffers(1, &m_Static);
        glBindBuffer(GL_ARRAY_BUFFER, m_Static);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(Vertex)), all.data(), GL_STATIC_DRAW);
        // The skinned vertices' normals, colours and texture coordinates do
        // not move: they stay in a static buffer of their own.
        glGenBuffers(1, &m_SkinStatic);
        glBindBuffer(GL_ARRAY_BUFFER, m_SkinStatic);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.skinAttributes.size() * sizeof(Vertex)), r.skinAttributes.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m_Stream);
        glBindBuffer(GL_ARRAY_BUFFER, m_Stream);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.skinVertices.size() * 3 * sizeof(float)), nullptr,
                     GL_STREAM_DRAW);
        glGenBuffers(1, &m_Indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        for (int unit = 0; unit < 2; ++unit) {
            glClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        }
        glClientActiveTexture(GL_TEXTURE0);
        glActiveTexture(GL_TEXTURE0);

        // Direct3D's row-vector matrices read by GL as its column ones; the
        // projection's depth [0, w] taken to GL's [-w, w].
        port::D3DMATRIX fix{};
        fix._11 = 1.0f;
        fix._22 = 1.0f;
        fix._33 = 2.0f;
        fix._43 = -1.0f;
        fix._44 = 1.0f;
        for (const auto& camera : r.cameras) {
            std::array<float, 16> p{};
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    for (int k = 0; k < 4; ++k)
                        p[std::size_t(i * 4 + j)] += camera.second.m[i][k] * fix.m[k][j];
            m_Projections.push_back(p);
        }
        m_RhwProjection = {2.0f / float(width), 0, 0, 0, 0, -2.0f / float(height), 0, 0, 0, 0, 2.0f, 0, -1.0f, 1.0f,
                           -1.0f, 1.0f};
        glViewport(0, 0, width, height);
        // The lights are given in the first camera's view.
        glMatrixMode(GL_MODELVIEW);
        if (!r.cameras.empty())
            glLoadMatrixf(&r.cameras[0].first.m[0][0]);
        for (std::size_t i = 0; i < r.lights.size() && i < 8; ++i) {
            const port::D3DLIGHT8& light = r.lights[i];
            const GLenum id = GLenum(GL_LIGHT0 + i);
            const bool directional = light.Type == port::D3DLIGHT_DIRECTIONAL;
            const float pos[4] = {directional ? -light.Direction.x : light.Position.x,
                                  directional ? -light.Direction.y : light.Position.y,
                                  directional ? -light.Direction.z : light.Position.z, directional ? 0.0f : 1.0f};
            glLightfv(id, GL_POSITION, pos);
            glLightfv(id, GL_DIFFUSE, &light.Diffuse.r);
            glLightfv(id, GL_AMBIENT, &light.Ambient.r);
            glEnable(id);
        }
        const float ambient[4] = {float((r.ambient >> 16) & 0xFF) / 255.0f, float((r.ambient >> 8) & 0xFF) / 255.0f,
                                  float(r.ambient & 0xFF) / 255.0f, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        const float fogColor[4] = {float((r.fogColor >> 16) & 0xFF) / 255.0f, float((r.fogColor >> 8) & 0xFF) / 255.0f,
                                   float(r.fogColor & 0xFF) / 255.0f, 1.0f};
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogfv(GL_FOG_COLOR, fogColor);
        glFogf(GL_FOG_START, r.fogStart);
        glFogf(GL_FOG_END, r.fogEnd);
        glHint(GL_FOG_HINT, GL_FASTEST);
        glClearColor(float((r.clearColor >> 16) & 0xFF) / 255.0f, float((r.clearColor >> 8) & 0xFF) / 255.0f,
                     float(r.clearColor & 0xFF) / 255.0f, 1.0f);
    }
    ~FrameReplay()
    {
        const GLuint buffers[] = {m_Static, m_SkinStatic, m_Stream, m_Indices};
        glDeleteBuffers(4, buffers);
        for (const auto& [name, t] : m_Names)
            glDeleteTextures(1, &t);
    }
    FrameReplay(const FrameReplay&) = delete;
    FrameReplay& operator=(const FrameReplay&) = delete;

    // Calls a frame makes (one a batch) and the triangles it draws.
    std::size_t GetDrawCount() const { return m_Ranges.size(); }
    std::size_t GetTriangleCount() const { return m_Triangles; }

    // Clears, skins the skinned meshes into the streamed buffer and draws.
    void Draw()
    {
        Skin();
        glDepthMask(GL_TRUE); // a clear writes only where the mask lets it
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        std::size_t camera = ~std::size_t(0);
        int source = -1; // the arrays' buffers: 0 static, 1 skinned
        auto toggle = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
        for (const Range& range : m_Ranges) {
            const BatchKey& k = *range.key;
            const std::size_t c = k.rhw ? m_R.cameras.size() : k.camera;
            if (c != camera) {
                // The 2-D overlay's depths (near 1) were written for the
                // program's own order of clears and passes: it goes over the
                // whole scene here, as it lies over it in the program's frame.
                if (k.rhw) {
                    glDepthMask(GL_TRUE);
                    glClear(GL_DEPTH_BUFFER_BIT);
                }
                glMatrixMode(GL_PROJECTION);
                glLoadMatrixf(k.rhw ? m_RhwProjection.data() : m_Projections[c].data());
                glMatrixMode(GL_MODELVIEW);
                if (k.rhw)
                    glLoadIdentity();
                else
                    glLoadMatrixf(&m_R.cameras[c].first.m[0][0]);
                camera = c;
            }
            if (int(range.skinned) != source) {
                BindArrays(range.skinned);
                source = int(range.skinned);
            }
            toggle(GL_LIGHTING, k.lit);
            toggle(GL_FOG, k.fog);
            toggle(GL_BLEND, k.blend);
            if (k.blend)
                glBlendFunc(BlendFactor(k.src), BlendFactor(k.dst));
            toggle(GL_ALPHA_TEST, k.alphaTest);
            if (k.alphaTest)
                glAlphaFunc(GL_GEQUAL, float(k.alphaRef & 0xFF) / 255.0f);
            toggle(GL_DEPTH_TEST, k.zTest);
            if (k.zTest)
                glDepthFunc(GLenum(GL_NEVER + (k.zFunc > 0 ? k.zFunc - 1 : 3)));
            glDepthMask(k.zWrite ? GL_TRUE : GL_FALSE);
            toggle(GL_CULL_FACE, k.cull != port::D3DCULL_NONE);
            // Direct3D names the winding it culls as GL sees it in a window
            // with y up, the baseline's (the port, drawing rows top first,
            // turns its own front face round): D3DCULL_CCW culls what GL
            // calls counter-clockwise.
            glFrontFace(k.cull == port::D3DCULL_CW ? GL_CCW : GL_CW);
            for (int unit = 0; unit < 2; ++unit) {
                const port::UINT t = unit ? k.tex1 : k.tex0;
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                toggle(GL_TEXTURE_2D, t != 0);
                if (t)
                    glBindTexture(GL_TEXTURE_2D, m_Names[t]);
                if (unit == 1 && t)
                    SecondStage(k.op1);
            }
            glActiveTexture(GL_TEXTURE0);
            if (range.skinned)
                glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(std::size_t(range.first) * sizeof(std::uint32_t)));
            else
                glDrawArrays(GL_TRIANGLES, range.first, range.count);
        }
    }

private:
    struct Range {
        const BatchKey* key;
        GLint first; // the first vertex, or for a skinned range the first index
        GLsizei count;
        bool skinned;
    };

    // The textbook skinning loop: every streamed vertex, its skinned mesh's
    // bind-pose position through each palette matrix it names, weighted,
    // written straight into the streamed buffer. Positions only: the normals
    // stay as the mesh has them, as the engine's own skinning leaves them.
    void Skin()
    {
        if (m_R.skinVertices.empty())
            return;
        const GLsizeiptr bytes = GLsizeiptr(m_R.skinVertices.size() * 3 * sizeof(float));
        glBindBuffer(GL_ARRAY_BUFFER, m_Stream);
        auto* out = static_cast<float*>(
            glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        if (!out)
            return;
        for (const SkinRun& run : m_R.skinRuns) {
            const SkinSource& s = *run.source;
            const std::uint32_t influences = s.influences;
            const std::uint32_t* vertices = m_R.skinVertices.data() + run.streamed;
            float* dst = out + std::size_t(run.streamed) * 3;
            for (std::uint32_t i = 0; i < run.count; ++i, dst += 3) {
                const std::uint32_t v = vertices[i];
                const float* p = &s.positions[std::size_t(v) * 3];
                const std::uint32_t packed = s.indices[v];
                const float* w = influences > 1 ? &s.weights[std::size_t(v) * (influences - 1)] : nullptr;
                float sum[3] = {0.0f, 0.0f, 0.0f};
                float rest = 1.0f;
                for (std::uint32_t j = 0; j < influences; ++j) {
                    const float weight = j + 1 < influences ? w[j] : rest;
                    rest -= weight;
                    const port::D3DMATRIX& m = s.palette[(packed >> (8 * j)) & 0xFFu];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += weight * (p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c]);
                }
                std::memcpy(dst, sum, sizeof sum);
            }
        }
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }

    // Points the arrays at the static batches' buffer, or at the skinned
    // ones' (positions streamed, the rest static).
    void BindArrays(bool skinned)
    {
        const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
        glBindBuffer(GL_ARRAY_BUFFER, skinned ? m_Stream : m_Static);
        glVertexPointer(3, GL_FLOAT, skinned ? GLsizei(3 * sizeof(float)) : GLsizei(sizeof(Vertex)),
                        at(skinned ? 0 : offsetof(Vertex, p)));
        glBindBuffer(GL_ARRAY_BUFFER, skinned ? m_SkinStatic : m_Static);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), at(offsetof(Vertex, n)));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), at(offsetof(Vertex, c)));
        for (int unit = 0; unit < 2; ++unit) {
            glClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), at(unit ? offsetof(Vertex, t1) : offsetof(Vertex, t0)));
        }
        glClientActiveTexture(GL_TEXTURE0);
    }

    const Recorded& m_R;
    std::map<port::UINT, GLuint> m_Names;
    std::vector<Range> m_Ranges;
    std::vector<std::array<float, 16>> m_Projections;
    std::array<float, 16> m_RhwProjection{};
    GLuint m_Static = 0, m_SkinStatic = 0, m_Stream = 0, m_Indices = 0;
    std::size_t m_Triangles = 0;
};

// Times the recorded frame drawn by FrameReplay in a hidden window and
// context of its own; the context current before is current again after.
// A frame is draw, swap and a wait for the GL to finish, after ten frames of
// warm-up. capture, when given, is called once after the warm-up with a
// frame drawn in the back buffer, to read it back. Counters: fps, cpu_ms
// (the CPU time of all the process's threads per frame), draws (the
// baseline's calls), triangles, and for a frame with skinned meshes the
// draws skinned again and their vertices.
inline void TimeReplay(benchmark::State& state, const Recorded& r, int width, int height,
                       const std::function<void()>& capture)
{
    if (r.cameras.empty()) {
        state.SkipWithError("no frame of the port was recorded");
        return;
    }
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!OpenBaselineContext(state, width, height, window, context))
        return;
    {
        FrameReplay replay(r, width, height);
        auto frame = [&] {
            replay.Draw();
            SDL_GL_SwapWindow(window);
            glFinish();
        };
        for (int i = 0; i < 10; ++i)
            frame();
        if (capture) {
            glReadBuffer(GL_BACK);
            replay.Draw();
            glFinish();
            capture();
        }
        auto cpuMs = [] {
            timespec t{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
            return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
        };
        const double cpuStart = cpuMs();
        for (auto _ : state)
            frame();
        const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["cpu_ms"] = (cpuMs() - cpuStart) / frames;
        state.counters["draws"] = double(replay.GetDrawCount());
        state.counters["triangles"] = double(replay.GetTriangleCount());
        if (r.skinnedDraws > 0) {
            state.counters["skinned draws"] = double(r.skinnedDraws);
            state.counters["skinned vertices"] = double(r.skinVertices.size());
        }
    }
    SDL_GL_MakeCurrent(previousWindow, previous);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

} // namespace tavobench
