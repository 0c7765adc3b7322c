// One frame of the port recorded draw by draw and drawn again by plain
// fixed-function OpenGL: the baseline of the scene benchmarks.
//
// Recording (set Observe as the device's draw observer, a Recorded as its
// user data): every triangle draw's vertices are taken to world space with
// the draw's world matrix, its textures are read back (with the filters
// and wrap modes the port gave them), a lit draw's lights, ambient and
// material colours, and the fog are kept, and the triangles are grouped by
// the render states, texture-stage operations, lights, material and
// textures they share (BatchKey). The two stages' operations are read from
// the device given as Recorded::device (without one, stage 0 modulates its
// texture by the diffuse colour and stage 1 applies its colour op to its
// texture and stage 0's result). A draw whose vertices a SkinResolver names, every one, as skinned meshes' vertices (one mesh's
// draw, or a run of small ones the engine merged) is kept as those vertices
// and indices instead: the replay skins them again every frame.
//
// Replaying (FrameReplay, in a context of its own): the static batches in
// one static buffer, the skinned vertices' other attributes in a second one,
// their positions in a buffer streamed every frame from a textbook CPU
// skinning loop (matrix palette, up to four weights a vertex); one call per
// combination of textures and render states, opaque before blended, the 2-D
// overlay last. GL's fixed-function stage lights and fogs the vertices and
// combines the two texture stages (the operations GL's texture combiner
// has: select, modulate, add, add signed, subtract, blend by an alpha).
//
// Pictures are placed on Direct3D's pixel centres, as the port places them.
//
// Not replayed: draws into textures (their results are in the textures as
// read back), texture matrices (the draw record does not carry them), the
// order of blended triangles of different batches, stage operations GL's
// combiner lacks (taken as modulate), the lights' range (GL lights without
// one), and alpha functions other than greater-or-equal.
#pragma once
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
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
    bool rhw, lit, fog, blend, alphaTest, zTest, zWrite, specular;
    port::DWORD src, dst, alphaRef, cull, zFunc;
    port::UINT tex0, tex1;
    port::DWORD op1; // stage 1's colour op when it has a texture
    // Stages 0 and 1 (stage 1 when it has a texture): colour op, arg 1,
    // arg 2, alpha op, arg 1, arg 2; the texture factor when an argument
    // names it.
    std::array<port::DWORD, 6> stage0, stage1;
    port::DWORD factor;
    // A lit batch's light set and material (indices into Recorded's), and
    // the material colours its vertex colour stands for (GL's colour
    // material mode, 0 for none).
    std::size_t lights, material;
    GLenum colorMaterial;
    std::size_t camera; // index of the view and projection
    auto Tie() const
    {
        return std::tie(rhw, blend, lit, fog, alphaTest, zTest, zWrite, specular, src, dst, alphaRef, cull, zFunc, tex0,
                        tex1, op1, stage0, stage1, factor, lights, material, colorMaterial, camera);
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
    std::map<BatchKey, std::vector<std::uint32_t>> skinnedBatches;    // indices into the streamed buffer
    std::vector<BatchKey> order;                                      // the batches in the order first drawn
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
    // The lights the lit draws had (the enabled ones) with the ambient
    // render state, and their materials.
    struct LightSet {
        std::vector<port::D3DLIGHT8> lights;
        port::DWORD ambient;
    };
    std::vector<LightSet> lightSets;
    std::vector<port::D3DMATERIAL8> materials;
    // Where the stage-0 states are read, or null.
    port::IDirect3DDevice8* device = nullptr;
    port::DWORD clearColor = 0xFF000000u, fogColor = 0;
    float fogStart = 0.0f, fogEnd = 1.0f;
    std::size_t draws = 0, triangles = 0, skinnedDraws = 0;
    SkinResolver resolve = nullptr;
    void* resolveUser = nullptr;
};

// Whether a stage's operations read the texture factor.
inline bool ReadsFactor(const std::array<port::DWORD, 6>& stage)
{
    for (int i : {1, 2, 4, 5})
        if ((stage[std::size_t(i)] & port::D3DTA_SELECTMASK) == port::D3DTA_TFACTOR)
            return true;
    return false;
}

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
    // A draw into a texture is not replayed: its result is in the texture
    // as read back.
    if (!d.toBackBuffer || (d.type != port::D3DPT_TRIANGLELIST && d.type != port::D3DPT_TRIANGLESTRIP &&
                            d.type != port::D3DPT_TRIANGLEFAN))
        return;
    ++r.draws;
    BatchKey key{};
    key.rhw = l.rhw;
    // Lit without normals, a vertex gets the ambient and emissive light only.
    key.lit = !l.rhw && rs[port::D3DRS_LIGHTING];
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
        while (c < r.cameras.size() && (std::memcmp(&r.cameras[c].first, d.view, sizeof *d.view) != 0 ||
                                        std::memcmp(&r.cameras[c].second, d.projection, sizeof *d.projection) != 0))
            ++c;
        if (c == r.cameras.size())
            r.cameras.emplace_back(*d.view, *d.projection);
        key.camera = c;
    }
    key.stage0 = {port::D3DTOP_MODULATE,   port::D3DTA_TEXTURE, port::D3DTA_CURRENT,
                  port::D3DTOP_SELECTARG1, port::D3DTA_TEXTURE, port::D3DTA_CURRENT};
    key.stage1 = {key.op1,
                  port::D3DTA_TEXTURE,
                  port::D3DTA_CURRENT,
                  port::D3DTOP_DISABLE,
                  port::D3DTA_TEXTURE,
                  port::D3DTA_CURRENT};
    if (r.device) {
        const port::D3DTEXTURESTAGESTATETYPE states[6] = {port::D3DTSS_COLOROP,   port::D3DTSS_COLORARG1,
                                                          port::D3DTSS_COLORARG2, port::D3DTSS_ALPHAOP,
                                                          port::D3DTSS_ALPHAARG1, port::D3DTSS_ALPHAARG2};
        for (int i = 0; i < 6; ++i) {
            r.device->GetTextureStageState(0, states[i], &key.stage0[std::size_t(i)]);
            if (key.tex1)
                r.device->GetTextureStageState(1, states[i], &key.stage1[std::size_t(i)]);
        }
    }
    if (!key.tex1)
        key.stage1 = {};
    if (ReadsFactor(key.stage0) || ReadsFactor(key.stage1))
        key.factor = rs[port::D3DRS_TEXTUREFACTOR];
    key.lights = key.material = ~std::size_t(0);
    if (key.lit) {
        key.specular = rs[port::D3DRS_SPECULARENABLE] != 0;
        const port::DWORD ambient = rs[port::D3DRS_AMBIENT];
        std::size_t s = 0;
        while (s < r.lightSets.size() &&
               (r.lightSets[s].ambient != ambient || r.lightSets[s].lights.size() != d.lightCount ||
                std::memcmp(r.lightSets[s].lights.data(), d.lights, d.lightCount * sizeof *d.lights) != 0))
            ++s;
        if (s == r.lightSets.size())
            r.lightSets.push_back({std::vector<port::D3DLIGHT8>(d.lights, d.lights + d.lightCount), ambient});
        key.lights = s;
        std::size_t m = 0;
        while (m < r.materials.size() && std::memcmp(&r.materials[m], d.material, sizeof *d.material) != 0)
            ++m;
        if (m == r.materials.size())
            r.materials.push_back(*d.material);
        key.material = m;
        // The vertex colour stands for the material colours the render
        // states name (GL follows only one, or ambient and diffuse).
        if (rs[port::D3DRS_COLORVERTEX] && l.diffuse >= 0) {
            const bool dc = rs[port::D3DRS_DIFFUSEMATERIALSOURCE] == port::D3DMCS_COLOR1;
            const bool ac = rs[port::D3DRS_AMBIENTMATERIALSOURCE] == port::D3DMCS_COLOR1;
            const bool ec = rs[port::D3DRS_EMISSIVEMATERIALSOURCE] == port::D3DMCS_COLOR1;
            key.colorMaterial = dc && ac ? GL_AMBIENT_AND_DIFFUSE
                                : dc     ? GL_DIFFUSE
                                : ac     ? GL_AMBIENT
                                : ec     ? GL_EMISSION
                                         : 0;
        }
    }
    if (key.fog) {
        r.fogColor = rs[port::D3DRS_FOGCOLOR];
        r.fogStart = AsFloat(rs[port::D3DRS_FOGSTART]);
        r.fogEnd = AsFloat(rs[port::D3DRS_FOGEND]);
    }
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
        // A lit vertex's colour is used only where the colour material
        // takes it.
        DWORD argb = 0xFFFFFFFFu;
        if (l.diffuse >= 0)
            std::memcpy(&argb, src + l.diffuse, sizeof argb);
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

// A stage's argument as a source and operand of GL's combiner (the current
// colour is the vertex colour at the first stage, the first stage's result
// at the second).
inline void CombineArgument(port::DWORD arg, bool alpha, bool first, GLenum& source, GLenum& operand)
{
    switch (arg & port::D3DTA_SELECTMASK) {
    case port::D3DTA_TEXTURE: source = GL_TEXTURE; break;
    case port::D3DTA_TFACTOR: source = GL_CONSTANT; break;
    case port::D3DTA_CURRENT: source = first ? GL_PRIMARY_COLOR : GL_PREVIOUS; break;
    default: source = GL_PRIMARY_COLOR; break;
    }
    const bool complement = (arg & port::D3DTA_COMPLEMENT) != 0;
    if (alpha || (arg & port::D3DTA_ALPHAREPLICATE))
        operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
        operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// A texture stage's colour and alpha operations as GL's combiner on the
// active unit.
inline void CombineStage(const std::array<port::DWORD, 6>& stage, port::DWORD factor, bool first)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    const float f[4] = {float((factor >> 16) & 0xFF) / 255.0f, float((factor >> 8) & 0xFF) / 255.0f,
                        float(factor & 0xFF) / 255.0f, float(factor >> 24) / 255.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, f);
    for (int alpha = 0; alpha < 2; ++alpha) {
        const port::DWORD* s = &stage[std::size_t(alpha * 3)];
        GLenum mode = GL_MODULATE;
        float scale = 1.0f;
        port::DWORD a0 = s[1], a1 = s[2], a2 = 0;
        switch (s[0]) {
        case port::D3DTOP_DISABLE: mode = GL_REPLACE, a0 = port::D3DTA_CURRENT; break;
        case port::D3DTOP_BLENDDIFFUSEALPHA: mode = GL_INTERPOLATE, a2 = port::D3DTA_DIFFUSE; break;
        case port::D3DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE, a2 = port::D3DTA_TEXTURE; break;
        case port::D3DTOP_BLENDFACTORALPHA: mode = GL_INTERPOLATE, a2 = port::D3DTA_TFACTOR; break;
        case port::D3DTOP_BLENDCURRENTALPHA: mode = GL_INTERPOLATE, a2 = port::D3DTA_CURRENT; break;
        case port::D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
        case port::D3DTOP_SELECTARG2: mode = GL_REPLACE, a0 = s[2]; break;
        case port::D3DTOP_MODULATE2X: scale = 2.0f; break;
        case port::D3DTOP_MODULATE4X: scale = 4.0f; break;
        case port::D3DTOP_ADD: mode = GL_ADD; break;
        case port::D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
        case port::D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
        default: break;
        }
        GLenum source0, operand0, source1, operand1, source2, operand2;
        CombineArgument(a0, alpha != 0, first, source0, operand0);
        CombineArgument(a1, alpha != 0, first, source1, operand1);
        CombineArgument(a2, true, first, source2, operand2);
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint(mode));
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB, GLint(source0));
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, GLint(operand0));
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB, GLint(source1));
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB, GLint(operand1));
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_SOURCE2_ALPHA : GL_SOURCE2_RGB, GLint(source2));
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB, GLint(operand2));
        glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
    }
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
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.skinVertices.size() * 3 * sizeof(float)), nullptr, GL_STREAM_DRAW);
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
        // projection's depth [0, w] taken to GL's [-w, w], and the picture
        // moved half a pixel right and down: Direct3D's pixel centres lie on
        // whole coordinates, GL's half-way between them.
        port::D3DMATRIX fix{};
        fix._11 = 1.0f;
        fix._22 = 1.0f;
        fix._33 = 2.0f;
        fix._41 = 1.0f / float(width);
        fix._42 = -1.0f / float(height);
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
        m_RhwProjection = {2.0f / float(width),
                           0,
                           0,
                           0,
                           0,
                           -2.0f / float(height),
                           0,
                           0,
                           0,
                           0,
                           2.0f,
                           0,
                           -1.0f + 1.0f / float(width),
                           1.0f - 1.0f / float(height),
                           -1.0f,
                           1.0f};
        glViewport(0, 0, width, height);
        // Specular light added after the textures, as Direct3D adds it.
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
        // A white texel for a first stage that reads only its factor.
        glGenTextures(1, &m_White);
        glBindTexture(GL_TEXTURE_2D, m_White);
        const std::uint32_t white = 0xFFFFFFFFu;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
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
        glDeleteTextures(1, &m_White);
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
        std::size_t camera = ~std::size_t(0), lights = ~std::size_t(0), material = ~std::size_t(0);
        bool specular = false;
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
                lights = ~std::size_t(0); // given in the camera's view
            }
            if (k.lit && k.lights != lights) {
                Lights(m_R.lightSets[k.lights]);
                lights = k.lights;
            }
            if (k.lit && (k.material != material || k.specular != specular)) {
                Material(m_R.materials[k.material], k.specular);
                material = k.material;
                specular = k.specular;
            }
            if (k.lit && k.colorMaterial) {
                glColorMaterial(GL_FRONT_AND_BACK, k.colorMaterial);
                glEnable(GL_COLOR_MATERIAL);
            } else {
                glDisable(GL_COLOR_MATERIAL);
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
                const bool white = unit == 0 && !t && ReadsFactor(k.stage0);
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                toggle(GL_TEXTURE_2D, t != 0 || white);
                if (t || white)
                    glBindTexture(GL_TEXTURE_2D, t ? m_Names[t] : m_White);
                if (t || white)
                    CombineStage(unit ? k.stage1 : k.stage0, k.factor, unit == 0);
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

    // A light set as GL lights, the camera's view loaded: Direct3D's lights
    // are in world space.
    static void Lights(const Recorded::LightSet& set)
    {
        for (std::size_t i = 0; i < 8; ++i) {
            const GLenum id = GLenum(GL_LIGHT0 + i);
            if (i >= set.lights.size()) {
                glDisable(id);
                continue;
            }
            const port::D3DLIGHT8& l = set.lights[i];
            glEnable(id);
            glLightfv(id, GL_DIFFUSE, &l.Diffuse.r);
            glLightfv(id, GL_AMBIENT, &l.Ambient.r);
            glLightfv(id, GL_SPECULAR, &l.Specular.r);
            const bool directional = l.Type == port::D3DLIGHT_DIRECTIONAL;
            const float pos[4] = {directional ? -l.Direction.x : l.Position.x,
                                  directional ? -l.Direction.y : l.Position.y,
                                  directional ? -l.Direction.z : l.Position.z, directional ? 0.0f : 1.0f};
            glLightfv(id, GL_POSITION, pos);
            float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
            if (!directional && l.Attenuation0 >= 0.0f && l.Attenuation1 >= 0.0f && l.Attenuation2 >= 0.0f &&
                l.Attenuation0 + l.Attenuation1 + l.Attenuation2 > 0.0f)
                a0 = l.Attenuation0, a1 = l.Attenuation1, a2 = l.Attenuation2;
            glLightf(id, GL_CONSTANT_ATTENUATION, a0);
            glLightf(id, GL_LINEAR_ATTENUATION, a1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, a2);
            if (l.Type == port::D3DLIGHT_SPOT) {
                glLightfv(id, GL_SPOT_DIRECTION, &l.Direction.x);
                glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        const float ambient[4] = {float((set.ambient >> 16) & 0xFF) / 255.0f, float((set.ambient >> 8) & 0xFF) / 255.0f,
                                  float(set.ambient & 0xFF) / 255.0f, float(set.ambient >> 24) / 255.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    }

    // A material's colours; no specular light unless the draw adds it.
    static void Material(const port::D3DMATERIAL8& m, bool specular)
    {
        const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.Diffuse.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.Ambient.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.Emissive.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? &m.Specular.r : none);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
    }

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
    GLuint m_Static = 0, m_SkinStatic = 0, m_Stream = 0, m_Indices = 0, m_White = 0;
    std::size_t m_Triangles = 0;
};

// The device's back buffer as 0xRRGGBB words, top row first; empty when it
// cannot be read or is not width x height.
inline std::vector<std::uint32_t> ReadBackBuffer(port::IDirect3DDevice8* device, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    port::IDirect3DSurface8* back = nullptr;
    if (!device || device->GetBackBuffer(0, port::D3DBACKBUFFER_TYPE_MONO, &back) != port::D3D_OK || !back)
        return pixels;
    port::D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    port::D3DLOCKED_RECT locked{};
    if (int(desc.Width) == width && int(desc.Height) == height && desc.Format != port::D3DFMT_R5G6B5 &&
        desc.Format != port::D3DFMT_X1R5G5B5 && desc.Format != port::D3DFMT_A1R5G5B5 &&
        back->LockRect(&locked, nullptr, port::D3DLOCK_READONLY) == port::D3D_OK) {
        pixels.resize(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                     std::ptrdiff_t(y) * locked.Pitch);
            for (int x = 0; x < width; ++x)
                pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = row[x] & 0xFFFFFFu;
        }
        back->UnlockRect();
    }
    back->Release();
    return pixels;
}

// The share of the current GL read buffer's pixels (rows bottom first)
// whose every channel is within `levels` of the port's frame (0xRRGGBB,
// top row first); -1 when the port's frame is not width x height.
inline double SameShare(const std::vector<std::uint32_t>& port, int width, int height, int levels)
{
    if (port.size() != std::size_t(width) * std::size_t(height))
        return -1.0;
    std::vector<std::uint8_t> bgra(port.size() * 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    std::size_t close = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = port[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            const std::uint8_t* b = &bgra[4 * (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x))];
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int((a >> (8 * c)) & 0xFF) - int(b[c])));
            close += most <= levels;
        }
    return double(close) / double(port.size());
}

// Times the recorded frame drawn by FrameReplay in a hidden window and
// context of its own; the context current before is current again after.
// A frame is draw, swap and a wait for the GL to finish, after ten frames of
// warm-up. capture, when given, is called once after the warm-up with a
// frame drawn in the back buffer, to read it back. Counters: fps, cpu_ms
// (the CPU time of all the process's threads per frame), main_ms (the
// drawing thread's alone), draws (the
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
        auto cpuMs = [](clockid_t clock) {
            timespec t{};
            clock_gettime(clock, &t);
            return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
        };
        const double cpuStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double mainStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        for (auto _ : state)
            frame();
        const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["cpu_ms"] = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / frames;
        state.counters["main_ms"] = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - mainStart) / frames;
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
