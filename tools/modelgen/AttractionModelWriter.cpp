#include "AttractionModelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../ToolFile.h"
#include "TgaPixels.h"
#include "AttractionGround.h"
#include "EngineScope.h"
#include "ModelShapes.h"
#include "graph/kgImportMesh.h"
#include "graph/kgVMeshXMdl.h"

namespace modelgen {
namespace {

// Palette columns: wood, dark wood, metal, concrete, arena red, arena
// white, electric yellow, charred; then the props' colours: team blue,
// team green, black, orange, stone grey, dark stone, canvas.
constexpr int kColumns = 16;
const std::uint32_t kPalette[kColumns] = {0xFF9A6A3Au, 0xFF5A3A1Eu, 0xFF8C9096u, 0xFFC8C4BCu, 0xFFB8322Au, 0xFFEDE6D6u,
                                          0xFFFFE040u, 0xFF302824u, 0xFF2A5AC8u, 0xFF2E9A44u, 0xFF1C1C1Cu, 0xFFE8801Eu,
                                          0xFF8E8A80u, 0xFF5E5A52u, 0xFFD8CCA8u, 0xFF6A6E74u};
enum Colour {
    WOOD,
    DARK_WOOD,
    METAL,
    CONCRETE,
    ARENA,
    WHITE,
    WIRE,
    CHARRED,
    BLUE,
    GREEN,
    BLACK,
    ORANGE,
    STONE,
    DARK_STONE,
    CANVAS,
    DARK_METAL
};

// An uncompressed 32-bit TGA, top-left origin, from a pixel function (ARGB).
std::vector<std::uint8_t> Image(int w, int h, const std::function<std::uint32_t(int, int)>& pixel)
{
    return TgaFromPixels(w, h, pixel);
}

bool WriteImage(const std::filesystem::path& path, int w, int h, const std::function<std::uint32_t(int, int)>& pixel)
{
    const std::vector<std::uint8_t> bytes = Image(w, h, pixel);
    return ToolWriteFile(path, bytes.data(), bytes.size());
}

struct Model {
    kgImportMesh mesh;
    explicit Model(const char* name, const char* texture)
    {
        mesh.Clear();
        mesh.m_Name.Assign(name);
        mesh.m_bHasTexCoords = true;
        AddMaterial(name, texture, 0u);
    }
    void AddMaterial(const char* name, const char* texture, std::uint32_t specular)
    {
        kgImportMaterial material;
        material.m_Ambient = 0xFFFFFFFFu;
        material.m_Diffuse = 0xFFFFFFFFu;
        material.m_Specular = specular;
        material.m_MaterialName.Assign(name);
        material.m_TextureName.Assign(texture);
        mesh.m_Materials.push_back(material);
    }
    // A box between two corners, mapping a palette column, in a material.
    void Box(float x0, float y0, float z0, float x1, float y1, float z1, int column, std::uint32_t material = 0)
    {
        const std::uint32_t base = std::uint32_t(mesh.m_Positions.size());
        for (int i = 0; i < 8; ++i) {
            mesh.m_Positions.emplace_back((i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0);
            kgImportUV uv;
            uv.u = (float(column) + 0.5f) / float(kColumns);
            uv.v = 0.5f;
            mesh.m_TexCoords.push_back(uv);
        }
        for (const auto& f : kBoxTriangles) {
            for (std::uint32_t i : f)
                mesh.m_Indices.push_back(base + i);
            mesh.m_FaceMaterials.push_back(material);
        }
    }
    // A triangle with its own three corners and their face normal (flat
    // shading, so each face of a prop catches the light on its own).
    void Facet(const kmVector3& a, const kmVector3& b, const kmVector3& c, int column, std::uint32_t material = 0)
    {
        kmVector3 n((b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y),
                    (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z),
                    (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        const float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = l > 0.0f ? kmVector3(n.x / l, n.y / l, n.z / l) : kmVector3(0.0f, 0.0f, 1.0f);
        for (const kmVector3* p : {&a, &b, &c}) {
            mesh.m_Indices.push_back(std::uint32_t(mesh.m_Positions.size()));
            mesh.m_Positions.push_back(*p);
            mesh.m_Normals.push_back(n);
            kgImportUV uv;
            uv.u = (float(column) + 0.5f) / float(kColumns);
            uv.v = 0.5f;
            mesh.m_TexCoords.push_back(uv);
        }
        mesh.m_FaceMaterials.push_back(std::uint16_t(material));
    }
    void FacetQuad(const kmVector3& a, const kmVector3& b, const kmVector3& c, const kmVector3& d, int column)
    {
        Facet(a, b, c, column);
        Facet(a, c, d, column);
    }
    // A box of six lit faces between two corners.
    void Block(float x0, float y0, float z0, float x1, float y1, float z1, int column)
    {
        if (x0 > x1)
            std::swap(x0, x1);
        if (y0 > y1)
            std::swap(y0, y1);
        kmVector3 p[8];
        for (int i = 0; i < 8; ++i)
            p[i] = kmVector3((i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0);
        for (const auto& f : kBoxTriangles)
            Facet(p[f[0]], p[f[1]], p[f[2]], column);
    }
    // A prism of the given sides around a vertical axis, narrowing from r0
    // at z0 to r1 at z1 (a cone when r1 is 0), closed at both ends.
    void Prism(float cx, float cy, float z0, float z1, float r0, float r1, int sides, int column, float turn = 0.0f)
    {
        const float pi = 3.14159265358979f;
        for (int i = 0; i < sides; ++i) {
            const float a0 = turn + 2.0f * pi * float(i) / float(sides);
            const float a1 = turn + 2.0f * pi * float(i + 1) / float(sides);
            const kmVector3 b0(cx + r0 * std::cos(a0), cy + r0 * std::sin(a0), z0);
            const kmVector3 b1(cx + r0 * std::cos(a1), cy + r0 * std::sin(a1), z0);
            const kmVector3 t0(cx + r1 * std::cos(a0), cy + r1 * std::sin(a0), z1);
            const kmVector3 t1(cx + r1 * std::cos(a1), cy + r1 * std::sin(a1), z1);
            Facet(b0, b1, t1, column);
            if (r1 > 0.0f)
                Facet(b0, t1, t0, column);
            Facet(kmVector3(cx, cy, z0), b1, b0, column);
            if (r1 > 0.0f)
                Facet(kmVector3(cx, cy, z1), t0, t1, column);
        }
    }
    // A flag: a thin panel hanging from a pole top, along +y.
    void Flag(float x, float y, float z, float length, float height, int column)
    {
        Block(x - 0.03f, y, z - height, x + 0.03f, y + length, z, column);
    }
    bool Write(const std::filesystem::path& path)
    {
        if (!mesh.m_Normals.empty())
            mesh.m_bHasNormals = true;
        kgImportMeshList list;
        list.push_back(mesh);
        kgVMeshXMdl model(kgMODEL_KIND_MESH);
        model.SetList(&list);
        return WriteEngineCache(model, path);
    }
};

// The look of one wall design: post and panel colours, panel rows and
// height.
struct Wall {
    const char* name;
    int post, panel;
    float height, thickness;
    bool solid; // a full slab, else rails or wires
};
const Wall kWalls[] = {{"fence_wood", DARK_WOOD, WOOD, 2.2f, 0.15f, false},
                       {"fence_electric", METAL, WIRE, 2.8f, 0.08f, false},
                       {"fence_concrete", CONCRETE, CONCRETE, 3.0f, 0.4f, true},
                       {"arena", WHITE, ARENA, 2.5f, 0.5f, true}};

// A section from y = -2 to 2: a post at its start, then the panel.
void BuildWall(const Wall& w, int look, Model& m)
{
    const float t = w.thickness * 0.5f, h = w.height;
    m.Box(-0.2f, -2.0f, 0.0f, 0.2f, -1.6f, h + 0.2f, w.post);
    const bool electric = std::string(w.name) == "fence_electric";
    const std::uint32_t panelMaterial = electric ? 1u : 0u;
    if (look == 1) { // door: a low gate in a darker frame
        m.Box(-t, -1.6f, 0.0f, t, 2.0f, 0.25f, DARK_WOOD);
        m.Box(-t - 0.05f, -1.4f, 0.3f, t + 0.05f, 1.8f, h * 0.55f, METAL);
        return;
    }
    if (look == 2) { // damaged: a charred stump of the panel
        m.Box(-t, -1.6f, 0.0f, t, 0.4f, h * 0.3f, CHARRED);
        return;
    }
    if (w.solid) {
        m.Box(-t, -1.6f, 0.0f, t, 2.0f, h, w.panel);
    } else {
        const int rails = electric ? 4 : 3;
        for (int r = 0; r < rails; ++r) {
            const float z = h * float(r + 1) / float(rails + 1);
            m.Box(-t, -1.6f, z - 0.1f, t, 2.0f, z + 0.1f, w.panel, panelMaterial);
        }
    }
}

bool WriteWalls(const std::filesystem::path& folder)
{
    bool ok = true;
    for (const Wall& w : kWalls)
        for (int look = 0; look < 3; ++look) {
            Model m(w.name, "palette.tga");
            if (std::string(w.name) == "fence_electric")
                m.AddMaterial("wire", "palette.tga", 0xFFFF0000u); // glows
            BuildWall(w, look, m);
            const char* suffix = look == 0 ? "" : (look == 1 ? "_door" : "_damaged");
            ok = m.Write(folder / (std::string(w.name) + suffix + ".mesh")) && ok;
        }
    return ok;
}

// The look of a judge of each show type: its roof colour and its sign.
enum JudgeSign { SIGN_CHEQUERED, SIGN_HURDLE, SIGN_SWORDS, SIGN_BLAST, SIGN_PENNANTS, SIGN_NET };
struct JudgeLook {
    const char* name;
    int roof;
    JudgeSign sign;
};
const JudgeLook kJudges[] = {{"judge_race", WHITE, SIGN_CHEQUERED}, {"judge_obstacle", ORANGE, SIGN_HURDLE},
                             {"judge_fight", ARENA, SIGN_SWORDS},   {"judge_destruction", BLACK, SIGN_BLAST},
                             {"judge_team", BLUE, SIGN_PENNANTS},   {"judge_capture", GREEN, SIGN_NET}};

// The tower at a detail level: 1 whole; 2 without its cross braces and the
// ladder's rungs; 3 the bare tower, a box of legs under the booth and roof
// with the sign, seen only from afar. Its platform rests on legs 7.2 units
// long here; JudgeTower lengthens them.
void JudgeTowerShape(Model& m, const JudgeLook& look, int detail)
{
    if (detail >= 3) {
        m.Block(-0.9f, -0.9f, 0.0f, 0.9f, 0.9f, 7.2f, DARK_METAL);
        m.Block(-1.3f, -1.3f, 7.2f, 1.3f, 1.3f, 7.5f, DARK_WOOD);
        m.Block(-0.9f, -0.9f, 7.5f, 0.9f, 0.9f, 9.4f, CANVAS);
        m.Prism(0.0f, 0.0f, 9.4f, 10.4f, 1.55f, 0.0f, 4, look.roof, 0.7853982f);
        return;
    }
    // Four legs under the platform, with cross braces.
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 0.7f : -0.9f, y = (i & 2) ? 0.7f : -0.9f;
        m.Block(x, y, 0.0f, x + 0.2f, y + 0.2f, 7.2f, DARK_METAL);
    }
    for (int b = 0; b < 3 && detail == 1; ++b) {
        const float z = 1.6f + 2.2f * float(b);
        m.Block(-0.8f, -0.82f, z, 0.8f, -0.74f, z + 0.12f, METAL);
        m.Block(-0.8f, 0.74f, z, 0.8f, 0.82f, z + 0.12f, METAL);
        m.Block(-0.82f, -0.8f, z, -0.74f, 0.8f, z + 0.12f, METAL);
        m.Block(0.74f, -0.8f, z, 0.82f, 0.8f, z + 0.12f, METAL);
    }
    // A ladder up one side.
    m.Block(0.95f, -0.3f, 0.0f, 1.05f, -0.22f, 7.2f, WOOD);
    m.Block(0.95f, 0.22f, 0.0f, 1.05f, 0.3f, 7.2f, WOOD);
    for (int r = 0; r < 12 && detail == 1; ++r)
        m.Block(0.96f, -0.22f, 0.4f + 0.6f * float(r), 1.04f, 0.22f, 0.48f + 0.6f * float(r), WOOD);
    // The platform, its railing and the booth.
    m.Block(-1.3f, -1.3f, 7.2f, 1.3f, 1.3f, 7.5f, DARK_WOOD);
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        m.Block(sx * 1.3f - 0.08f, sy * 1.3f - 0.08f, 7.5f, sx * 1.3f + 0.08f, sy * 1.3f + 0.08f, 8.4f, WOOD);
    }
    m.Block(-1.3f, -1.3f, 8.3f, 1.3f, -1.2f, 8.42f, WOOD);
    m.Block(-1.3f, 1.2f, 8.3f, 1.3f, 1.3f, 8.42f, WOOD);
    m.Block(-1.3f, -1.3f, 8.3f, -1.2f, 1.3f, 8.42f, WOOD);
    m.Block(-0.9f, -0.9f, 7.5f, 0.9f, 0.9f, 8.0f, CANVAS);
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        m.Block(sx * 0.85f - 0.06f, sy * 0.85f - 0.06f, 8.0f, sx * 0.85f + 0.06f, sy * 0.85f + 0.06f, 9.4f, WOOD);
    }
    // A pyramid roof in the show type's colour.
    m.Prism(0.0f, 0.0f, 9.4f, 10.4f, 1.55f, 0.0f, 4, look.roof, 0.7853982f);
    m.Block(-0.05f, -0.05f, 10.2f, 0.05f, 0.05f, 11.4f, DARK_METAL);
    switch (look.sign) {
    case SIGN_CHEQUERED: // a chequered flag
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                m.Block(-0.03f, 0.05f + 0.3f * float(c), 10.8f + 0.3f * float(r), 0.03f, 0.35f + 0.3f * float(c),
                        11.1f + 0.3f * float(r), (r + c) % 2 ? BLACK : WHITE);
        break;
    case SIGN_HURDLE: // a striped hurdle bar across the roof's top
        m.Block(-0.05f, -0.9f, 10.6f, 0.05f, -0.8f, 11.2f, WHITE);
        m.Block(-0.05f, 0.8f, 10.6f, 0.05f, 0.9f, 11.2f, WHITE);
        for (int k = 0; k < 6; ++k)
            m.Block(-0.07f, -0.9f + 0.3f * float(k), 11.0f, 0.07f, -0.6f + 0.3f * float(k), 11.2f,
                    k % 2 ? WHITE : ORANGE);
        break;
    case SIGN_SWORDS: // two crossed blades, an X of steel
        for (int k = 0; k < 6; ++k) {
            const float z = 10.6f + 0.2f * float(k);
            m.Block(-0.05f, -0.7f + 0.22f * float(k), z, 0.05f, -0.5f + 0.22f * float(k), z + 0.22f, METAL);
            m.Block(-0.05f, 0.5f - 0.22f * float(k), z, 0.05f, 0.7f - 0.22f * float(k), z + 0.22f, METAL);
        }
        break;
    case SIGN_BLAST: // a black bomb with an orange fuse
        m.Prism(0.0f, 0.0f, 10.6f, 10.95f, 0.3f, 0.45f, 8, BLACK);
        m.Prism(0.0f, 0.0f, 10.95f, 11.3f, 0.45f, 0.3f, 8, BLACK);
        m.Block(-0.05f, -0.05f, 11.3f, 0.05f, 0.05f, 11.6f, ORANGE);
        break;
    case SIGN_PENNANTS: // the four team colours, one pennant a corner
        for (int i = 0; i < 4; ++i) {
            const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
            const int team[4] = {ARENA, BLUE, GREEN, WIRE};
            m.Block(sx * 0.85f - 0.04f, sy * 0.85f - 0.04f, 9.4f, sx * 0.85f + 0.04f, sy * 0.85f + 0.04f, 11.0f,
                    DARK_METAL);
            m.Flag(sx * 0.85f, sy * 0.85f, 11.0f, 0.5f * sy, 0.35f, team[i]);
        }
        break;
    case SIGN_NET: // a hoop with its net
        m.Prism(0.0f, 0.0f, 10.6f, 11.4f, 0.45f, 0.35f, 6, GREEN);
        m.Prism(0.0f, 0.0f, 11.4f, 11.5f, 0.5f, 0.5f, 6, DARK_METAL);
        break;
    }
}

// A judge's tower is as tall as the height at which the padlock of its
// show hangs while the show is not asked to start (12 units above the
// feature's foot): the top of its sign, the tallest part of its whole look,
// stands at that height, so that the padlock is drawn just above it. The
// legs and the ladder's rails take up the difference: everything from the
// platform's underside up is raised, at every detail level by the same
// amount.
constexpr float kJudgeTop = 12.0f, kJudgePlatform = 7.2f;

void JudgeTower(Model& m, const JudgeLook& look, int detail)
{
    Model whole(look.name, "palette.tga");
    JudgeTowerShape(whole, look, 1);
    float top = 0.0f;
    for (const kmVector3& p : whole.mesh.m_Positions)
        top = std::max(top, p.z);
    const float lift = kJudgeTop - top;
    const std::size_t first = m.mesh.m_Positions.size();
    JudgeTowerShape(m, look, detail);
    for (std::size_t i = first; i < m.mesh.m_Positions.size(); ++i)
        if (m.mesh.m_Positions[i].z >= kJudgePlatform - 0.001f)
            m.mesh.m_Positions[i].z += lift;
}

// A rounded stone of flat facets: rings of points around a vertical axis
// pushed in or out by the generator's own seeded sequence.
void Boulder(Model& m, float cx, float cy, float rx, float ry, float height, std::uint32_t seed, int column)
{
    constexpr int kRings = 4, kSides = 7;
    const float pi = 3.14159265358979f;
    kmVector3 p[kRings][kSides];
    std::uint32_t state = seed;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int r = 0; r < kRings; ++r) {
        const float z = height * float(r) / float(kRings);
        const float shrink = r == 0 ? 0.85f : std::cos(0.5f * pi * float(r) / float(kRings)) * 0.95f + 0.05f;
        for (int i = 0; i < kSides; ++i) {
            const float a = 2.0f * pi * (float(i) + 0.3f * next()) / float(kSides);
            const float k = shrink * (0.8f + 0.35f * next());
            p[r][i] = kmVector3(cx + rx * k * std::cos(a), cy + ry * k * std::sin(a), z);
        }
    }
    const kmVector3 top(cx + 0.1f * rx, cy - 0.1f * ry, height);
    for (int i = 0; i < kSides; ++i) {
        const int j = (i + 1) % kSides;
        for (int r = 0; r + 1 < kRings; ++r)
            m.FacetQuad(p[r][i], p[r][j], p[r + 1][j], p[r + 1][i], column);
        m.Facet(p[kRings - 1][i], p[kRings - 1][j], top, column);
        m.Facet(kmVector3(cx, cy, 0.0f), p[0][j], p[0][i], column);
    }
}

bool WriteFeatures(const std::filesystem::path& folder)
{
    bool ok = true;
    {
        // An open feeding trough 2 x 2 (the food pile stands in it) with a
        // hay rack at its back (-x).
        Model m("lunchbox", "palette.tga");
        m.Box(-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.15f, DARK_WOOD);
        m.Box(-1.0f, -1.0f, 0.15f, 1.0f, -0.85f, 0.5f, WOOD);
        m.Box(-1.0f, 0.85f, 0.15f, 1.0f, 1.0f, 0.5f, WOOD);
        m.Box(0.85f, -0.85f, 0.15f, 1.0f, 0.85f, 0.5f, WOOD);
        m.Box(-1.0f, -1.0f, 0.15f, -0.8f, 1.0f, 1.8f, DARK_WOOD);
        ok = m.Write(folder / "lunchbox.mesh") && ok;
    }
    // The judges: a referee's tower 12 units high (the show's lock hangs
    // just above its sign while the show is not asked to start), four legs
    // braced under a platform with a railing and a booth, roofed in the
    // colour of its show type and topped by that type's sign, at three
    // detail levels (<judge>.mesh, <judge>_2.mesh, <judge>_3.mesh). The
    // broken alternative is the legs' stumps with the fallen booth. Under
    // every tower, whole or broken, its concrete footing: a slab with the
    // four anchor blocks the legs are bolted to.
    for (const JudgeLook& look : kJudges)
        for (int detail = 1; detail <= 3; ++detail) {
            Model m(look.name, "palette.tga");
            JudgeTower(m, look, detail);
            const std::string suffix = detail == 1 ? "" : "_" + std::to_string(detail);
            ok = m.Write(folder / (std::string(look.name) + suffix + ".mesh")) && ok;
        }
    {
        Model m("judge_footing", "palette.tga");
        m.Block(-1.5f, -1.5f, -0.3f, 1.5f, 1.5f, 0.12f, CONCRETE);
        for (int i = 0; i < 4; ++i) {
            const float x = (i & 1) ? 0.6f : -1.0f, y = (i & 2) ? 0.6f : -1.0f;
            m.Block(x, y, 0.12f, x + 0.4f, y + 0.4f, 0.35f, DARK_STONE);
        }
        ok = m.Write(folder / "judge_footing.mesh") && ok;
    }
    {
        Model m("judge_broken", "palette.tga");
        for (int i = 0; i < 4; ++i) {
            const float x = (i & 1) ? 0.6f : -0.8f, y = (i & 2) ? 0.6f : -0.8f;
            m.Block(x, y, 0.0f, x + 0.2f, y + 0.2f, 1.0f + 0.6f * float(i), DARK_METAL);
        }
        // The booth on its side beside the legs, charred.
        m.Block(0.9f, -0.9f, 0.0f, 2.3f, 0.7f, 1.2f, CHARRED);
        m.Block(0.9f, -1.0f, 1.2f, 2.4f, 0.8f, 1.4f, DARK_WOOD);
        ok = m.Write(folder / "judge_broken.mesh") && ok;
    }
    {
        // A boulder of flat facets with a smaller stone leaning on it.
        Model m("rock_big", "palette.tga");
        Boulder(m, 0.0f, 0.0f, 1.0f, 0.9f, 1.3f, 7u, STONE);
        Boulder(m, 0.75f, 0.55f, 0.45f, 0.4f, 0.55f, 11u, DARK_STONE);
        ok = m.Write(folder / "rock_big.mesh") && ok;
    }
    {
        // The log barrier across a course, 6 cells along x and one deep: two
        // barked logs on the ground, a third laid in the groove between them,
        // their cut ends pale.
        Model m("log_barrier", "palette.tga");
        const float pi = 3.14159265358979f;
        const auto log = [&](float y, float z, float r) {
            constexpr int kSides = 6;
            for (int i = 0; i < kSides; ++i) {
                const float a0 = 2.0f * pi * float(i) / float(kSides), a1 = 2.0f * pi * float(i + 1) / float(kSides);
                const float y0 = y + r * std::cos(a0), z0 = z + r * std::sin(a0);
                const float y1 = y + r * std::cos(a1), z1 = z + r * std::sin(a1);
                m.FacetQuad(kmVector3(-2.9f, y0, z0), kmVector3(-2.9f, y1, z1), kmVector3(2.9f, y1, z1),
                            kmVector3(2.9f, y0, z0), i % 2 ? DARK_WOOD : WOOD);
                m.Facet(kmVector3(-2.9f, y, z), kmVector3(-2.9f, y1, z1), kmVector3(-2.9f, y0, z0), CANVAS);
                m.Facet(kmVector3(2.9f, y, z), kmVector3(2.9f, y0, z0), kmVector3(2.9f, y1, z1), CANVAS);
            }
        };
        log(-0.22f, 0.2f, 0.22f);
        log(0.22f, 0.2f, 0.22f);
        log(0.0f, 0.56f, 0.22f);
        ok = m.Write(folder / "log_barrier.mesh") && ok;
    }
    // Food piles: three levels from full to a last mouthful.
    for (int kind = 0; kind < 2; ++kind)
        for (int level = 0; level < 3; ++level) {
            const char* name = kind == 0 ? "food_plant" : "food_meat";
            Model m(name, "palette.tga");
            const float h = 0.9f - 0.25f * float(level), r = 0.7f - 0.15f * float(level);
            m.Box(-r, -r, 0.15f, r, r, h, kind == 0 ? WIRE : ARENA);
            ok = m.Write(folder / (std::string(name) + "_" + std::to_string(level) + ".mesh")) && ok;
        }
    {
        // The keeper's food crate, carried to the lunch box: a slatted
        // wooden box with the meat heaped in it.
        Model m("food_crate", "palette.tga");
        m.Box(-0.35f, -0.25f, 0.0f, 0.35f, 0.25f, 0.05f, DARK_WOOD);
        m.Box(-0.35f, -0.25f, 0.05f, 0.35f, -0.2f, 0.3f, WOOD);
        m.Box(-0.35f, 0.2f, 0.05f, 0.35f, 0.25f, 0.3f, WOOD);
        m.Box(-0.35f, -0.2f, 0.05f, -0.3f, 0.2f, 0.3f, WOOD);
        m.Box(0.3f, -0.2f, 0.05f, 0.35f, 0.2f, 0.3f, WOOD);
        m.Box(-0.3f, -0.2f, 0.05f, 0.3f, 0.2f, 0.5f, ARENA);
        ok = m.Write(folder / "food_crate.mesh") && ok;
    }
    ok = WriteImage(folder / "palette.tga", kColumns, 1, [](int x, int) { return kPalette[x]; }) && ok;
    ok = WriteAttractionGround(folder) && ok;
    // Cage bars, tiles, teleport pad, bait tile, bonus pads, waypoint disc.
    ok = WriteImage(folder / "cage.tga", 8, 8,
                    [](int x, int y) { return (x % 4 == 0 || y == 0 || y == 7) ? 0xFF404448u : 0xFFA0A4A8u; }) &&
         ok;
    ok = WriteImage(folder / "tile.tga", 8, 8,
                    [](int x, int y) { return (x == 0 || y == 0) ? 0xFF707070u : 0xFFB4B4B4u; }) &&
         ok;
    ok = WriteImage(folder / "teleport.tga", 8, 8,
                    [](int x, int y) {
                        const int dx = 2 * x - 7, dy = 2 * y - 7;
                        return dx * dx + dy * dy < 40 ? 0xFF40C0FFu : 0xFF205070u;
                    }) &&
         ok;
    ok =
        WriteImage(folder / "bait.tga", 8, 8, [](int x, int y) { return ((x + y) % 2) ? 0xFF8A5A2Au : 0xFFB07A3Au; }) &&
        ok;
    // The bonuses' pads: the springboard's orange board with a coil seen
    // from above, the thicket's leafy greens, the shield totem's silver
    // disc with a blue boss.
    ok = WriteImage(folder / "bonus_spring.tga", 8, 8,
                    [](int x, int y) {
                        const int dx = 2 * x - 7, dy = 2 * y - 7, r = dx * dx + dy * dy;
                        return (r >= 10 && r < 26) || r >= 50 ? 0xFFE8801Eu : 0xFF8C9096u;
                    }) &&
         ok;
    ok = WriteImage(folder / "bonus_bush.tga", 8, 8,
                    [](int x, int y) { return (x * 3 + y * 5) % 7 < 3 ? 0xFF6E8C2Eu : 0xFF2E6A30u; }) &&
         ok;
    ok = WriteImage(folder / "bonus_shield.tga", 8, 8,
                    [](int x, int y) {
                        const int dx = 2 * x - 7, dy = 2 * y - 7, r = dx * dx + dy * dy;
                        return r < 10 ? 0xFF2A5AC8u : (r < 50 ? 0xFFC8CCD4u : 0xFF5E5A52u);
                    }) &&
         ok;
    // The waypoint discs of the four teams, in the teams' colours of the
    // cages' markers: red, blue, green, yellow.
    const struct {
        const char* name;
        std::uint32_t colour;
    } waypoints[] = {{"waypoint.tga", 0xFFE03020u},
                     {"waypoint2.tga", 0xFF2050E0u},
                     {"waypoint3.tga", 0xFF20C040u},
                     {"waypoint4.tga", 0xFFF0D020u}};
    for (const auto& w : waypoints)
        ok = WriteImage(folder / w.name, 8, 8,
                        [&](int x, int y) {
                            const int dx = 2 * x - 7, dy = 2 * y - 7;
                            return dx * dx + dy * dy < 50 ? w.colour : 0x00000000u;
                        }) &&
             ok;
    return ok;
}

bool WriteAnimals(const std::filesystem::path& folder)
{
    bool ok = true;
    const std::uint32_t palette[4] = {0xFFE8E0D0u, 0xFF6A5A4Au, 0xFFF0A0A0u, 0xFF302820u};
    ok = WriteImage(folder / "palette.tga", 4, 1, [&](int x, int) { return palette[x]; }) && ok;
    for (int kind = 0; kind < 2; ++kind) {
        Model m(kind == 0 ? "goat" : "pig", "palette.tga");
        const int body = kind == 0 ? 0 : 2;
        // Facing +x: body, head in front, four legs. Column 4c of sixteen
        // falls in column c of the animals' four-colour palette.
        auto box = [&](float x0, float y0, float z0, float x1, float y1, float z1, int c) {
            m.Box(x0, y0, z0, x1, y1, z1, c * 4);
        };
        box(-0.5f, -0.25f, 0.4f, 0.5f, 0.25f, 0.9f, body);
        box(0.5f, -0.15f, 0.7f, 0.8f, 0.15f, 1.0f, kind == 0 ? 1 : body);
        for (int i = 0; i < 4; ++i) {
            const float x = (i & 1) ? 0.3f : -0.4f, y = (i & 2) ? 0.1f : -0.2f;
            box(x, y, 0.0f, x + 0.1f, y + 0.1f, 0.4f, 3);
        }
        ok = m.Write(folder / (std::string(kind == 0 ? "goat" : "pig") + ".mesh")) && ok;
    }
    return ok;
}

bool WriteIcons(const std::filesystem::path& textures)
{
    bool ok = true;
    const struct {
        const char* name;
        std::uint32_t colour;
    } teams[4] = {{"red", 0xFFE03020u}, {"blue", 0xFF2050E0u}, {"green", 0xFF20C040u}, {"yellow", 0xFFF0D020u}};
    for (const auto& team : teams)
        ok = WriteImage(textures / "actors" / "billboard" / (std::string("indics_team_") + team.name + ".tga"), 8, 8,
                        [&](int, int) { return team.colour; }) &&
             ok;
    // A padlock: shackle over a body, 16 x 16.
    ok = WriteImage(textures / "billboards" / "lock.tga", 16, 16,
                    [](int x, int y) {
                        const int dx = 2 * x - 15, dy = 2 * y - 11;
                        const bool shackle = y < 8 && dx * dx + dy * dy <= 64 && dx * dx + dy * dy >= 25;
                        const bool body = y >= 7 && y < 15 && x >= 3 && x < 13;
                        return body ? 0xFFD0A020u : (shackle ? 0xFF808080u : 0x00000000u);
                    }) &&
         ok;
    // The waypoint arrow: chevrons along u, 16 x 8.
    ok = WriteImage(textures / "buildings" / "arrow.tga", 16, 8,
                    [](int x, int y) {
                        const int d = y < 4 ? 3 - y : y - 4;
                        return ((x + d) % 8) < 3 ? 0xFFFFFFFFu : 0x40FFFFFFu;
                    }) &&
         ok;
    return ok;
}

} // namespace

bool WriteAttractionModels(const std::filesystem::path& dataRoot)
{
    const EngineScope engine;
    const std::filesystem::path graphics = dataRoot / "graphics";
    bool ok = WriteWalls(graphics / "attractions");
    ok = WriteFeatures(graphics / "attractions") && ok;
    ok = WriteAnimals(graphics / "actors" / "animals") && ok;
    ok = WriteIcons(graphics / "textures") && ok;
    return ok;
}

} // namespace modelgen
