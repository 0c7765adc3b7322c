#include "LandscapeShapes.h"

#include <cmath>

#include "MeshVector.h"
#include "TgaPixels.h"

namespace modelgen {
namespace {

// Palette columns.
enum Column { kBark, kFrond, kRock, kFern, kLeaves, kBlossom, kNut, kLichen, kColumns };
const std::uint32_t kColours[kColumns] = {0xFF86643Eu, 0xFF3F9A2Cu, 0xFF7A6E62u, 0xFF9CD456u,
                                          0xFF2E7A2Cu, 0xFFF07890u, 0xFF5E3C1Cu, 0xFF6E8048u};

// Sine and cosine by their series after reducing the angle to [-pi, pi]:
// only additions and multiplications, so the bytes do not hang on the
// maths library.
constexpr float kPi = 3.14159265f;
float Sine(float a)
{
    while (a > kPi)
        a -= 2.0f * kPi;
    while (a < -kPi)
        a += 2.0f * kPi;
    const float a2 = a * a;
    float term = a, sum = a;
    for (int k = 1; k <= 7; ++k) {
        term = -term * a2 / float((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}
float Cosine(float a) { return Sine(a + 0.5f * kPi); }
P Heading(float a) { return {Cosine(a), Sine(a), 0.0f}; }

// A fixed generator: the same seed gives the same lumps.
struct Random {
    std::uint32_t state;
    float Next() // [0, 1)
    {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / 16777216.0f;
    }
};

class ObjectMesher {
public:
    // Positions are given in world units and written times the unit; the
    // colours map the landscape palette unless a map is given.
    explicit ObjectMesher(kgImportMesh& mesh, float unit = 1.0f, const PaletteUV* map = nullptr)
        : m_Mesh(mesh), m_Unit(unit), m_pMap(map)
    {
    }

    // A vertex of a palette column, shaded by its normal and darkened by
    // tone (1 full colour).
    std::uint32_t Vertex(P p, P n, int column, float tone)
    {
        const std::uint32_t index = std::uint32_t(m_Mesh.m_Positions.size());
        m_Mesh.m_Positions.emplace_back(p.x * m_Unit, p.y * m_Unit, p.z * m_Unit);
        m_Mesh.m_Normals.emplace_back(n.x, n.y, n.z);
        kgImportUV uv;
        if (m_pMap)
            uv = (*m_pMap)(kColours[column]);
        else {
            uv.u = (float(column) + 0.5f) / float(kColumns);
            uv.v = 0.5f;
        }
        m_Mesh.m_TexCoords.push_back(uv);
        m_Columns.push_back(column);
        const float lit = Dot(n, kSun);
        float shade = (0.62f + 0.38f * (lit > 0.0f ? lit : 0.0f)) * tone;
        shade = shade > 1.0f ? 1.0f : shade;
        const std::uint32_t grey = std::uint32_t(shade * 255.0f + 0.5f);
        m_Mesh.m_Colors.push_back(0xFF000000u | grey << 16 | grey << 8 | grey);
        return index;
    }

    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        for (std::uint32_t i : {a, b, c})
            m_Mesh.m_Indices.push_back(i);
        m_Mesh.m_FaceMaterials.push_back(0);
        if (m_pMap)
            ShadeMapped(a, b, c);
    }

    // A flat triangle, counter-clockwise seen from its front; tones per corner.
    void Face(P a, P b, P c, int column, float ta, float tb, float tc)
    {
        const P n = Norm(Cross(b - a, c - a));
        Tri(Vertex(a, n, column, ta), Vertex(b, n, column, tb), Vertex(c, n, column, tc));
    }
    // A leaf: both of its sides drawn.
    void Leaf(P a, P b, P c, int column, float ta, float tb, float tc)
    {
        Face(a, b, c, column, ta, tb, tc);
        Face(a, c, b, column, ta, tc, tb);
    }

    // An ellipsoid of rings x sides, each ring vertex pushed in or out by
    // the roughness; smooth normals, or flat facets (a rock).
    void Lump(P centre, P radius, int rings, int sides, std::uint32_t seed, float roughness, int column, bool facets,
              float lowTone)
    {
        Random random{seed};
        std::vector<P> points;
        points.push_back(centre + P{0.0f, 0.0f, radius.z});
        for (int r = 1; r < rings; ++r) {
            const float phi = kPi * float(r) / float(rings);
            for (int i = 0; i < sides; ++i) {
                const float a = 2.0f * kPi * (float(i) + 0.5f * float(r % 2)) / float(sides);
                const float k = 1.0f + roughness * (random.Next() - 0.5f);
                points.push_back(centre + P{k * radius.x * Sine(phi) * Cosine(a), k * radius.y * Sine(phi) * Sine(a),
                                            k * radius.z * Cosine(phi)});
            }
        }
        points.push_back(centre - P{0.0f, 0.0f, radius.z});
        const int top = 0, bottom = int(points.size()) - 1;
        auto at = [&](int r, int i) { return 1 + (r - 1) * sides + ((i % sides) + sides) % sides; };
        // The tone falls from the top to the ground.
        auto tone = [&](int index) {
            const float h = (points[std::size_t(index)].z - (centre.z - radius.z)) / (2.0f * radius.z);
            return lowTone + (1.0f - lowTone) * (h < 0.0f ? 0.0f : (h > 1.0f ? 1.0f : h));
        };
        auto emit = [&](int a, int b, int c) {
            const P& pa = points[std::size_t(a)];
            const P& pb = points[std::size_t(b)];
            const P& pc = points[std::size_t(c)];
            if (facets) {
                // Some facets of a rock are lichen-grown.
                const int col = random.Next() < 0.2f ? kLichen : column;
                Face(pa, pb, pc, col, tone(a), tone(b), tone(c));
                return;
            }
            auto normal = [&](const P& p) {
                const P d = p - centre;
                return Norm({d.x / (radius.x * radius.x), d.y / (radius.y * radius.y), d.z / (radius.z * radius.z)});
            };
            Tri(Vertex(pa, normal(pa), column, tone(a)), Vertex(pb, normal(pb), column, tone(b)),
                Vertex(pc, normal(pc), column, tone(c)));
        };
        for (int i = 0; i < sides; ++i)
            emit(top, at(1, i), at(1, i + 1));
        for (int r = 1; r + 1 < rings; ++r)
            for (int i = 0; i < sides; ++i) {
                // The lower ring is turned by half a side: its vertex i sits
                // between the upper ring's i and i + 1 when r is even.
                const int shift = r % 2;
                emit(at(r, i), at(r + 1, i - 1 + shift), at(r + 1, i + shift));
                emit(at(r, i), at(r + 1, i + shift), at(r, i + 1));
            }
        for (int i = 0; i < sides; ++i)
            emit(bottom, at(rings - 1, i + 1), at(rings - 1, i));
    }

    // A frond from its base along a heading: it rises to its widest point
    // and droops to its tip; its edges fold down from the rib. With no
    // middle, one segment from base to tip.
    void Frond(P base, P heading, float length, float rise, float droop, float width, int column, bool middle)
    {
        const P side{-heading.y, heading.x, 0.0f};
        const P mid = base + heading * (0.45f * length) + P{0.0f, 0.0f, rise};
        const P tip = base + heading * length + P{0.0f, 0.0f, droop};
        const P fold{0.0f, 0.0f, -0.25f * width};
        const P left = mid + side * width + fold, right = mid - side * width + fold;
        if (middle) {
            Leaf(base, mid, left, column, 0.8f, 1.0f, 0.95f);
            Leaf(mid, tip, left, column, 1.0f, 1.1f, 0.95f);
            Leaf(base, right, mid, column, 0.8f, 0.95f, 1.0f);
            Leaf(mid, right, tip, column, 1.0f, 0.95f, 1.1f);
        } else {
            Leaf(base, tip, left, column, 0.8f, 1.1f, 0.95f);
            Leaf(base, right, tip, column, 0.8f, 0.95f, 1.1f);
        }
    }

    // A ring-banded trunk of sides x segments, bending towards +x by lean
    // at its top; returns the top's centre.
    P Trunk(float height, float r0, float r1, float lean, int sides, int segments)
    {
        std::vector<std::uint32_t> rings;
        for (int k = 0; k <= segments; ++k) {
            const float t = float(k) / float(segments);
            const P c{lean * t * t, 0.0f, height * t};
            const float r = r0 + (r1 - r0) * t;
            const float tone = k % 2 ? 0.78f : 1.0f; // the scars of old fronds
            for (int i = 0; i < sides; ++i) {
                const P n = Heading(2.0f * kPi * float(i) / float(sides));
                rings.push_back(Vertex(c + n * r, n, kBark, tone));
            }
        }
        for (int k = 0; k < segments; ++k)
            for (int i = 0; i < sides; ++i) {
                const int j = (i + 1) % sides;
                const std::uint32_t a = rings[std::size_t(k * sides + i)], b = rings[std::size_t(k * sides + j)];
                const std::uint32_t c = rings[std::size_t((k + 1) * sides + j)],
                                    d = rings[std::size_t((k + 1) * sides + i)];
                Tri(a, b, c);
                Tri(a, c, d);
            }
        return {lean, 0.0f, height};
    }

private:
    // A model that maps another picture is drawn by the park without its
    // vertex colours, so its shading is in the colour it maps: the colour
    // of the triangle's column darkened by the mean of its corners' shades,
    // in four steps (each step a colour of the picture). The triangle's
    // corners are its own (no other triangle shares them).
    void ShadeMapped(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        float shade = 0.0f;
        for (std::uint32_t i : {a, b, c})
            shade += float(m_Mesh.m_Colors[i] & 0xFFu) / (3.0f * 255.0f);
        const int step = int((shade - 0.4f) / 0.2f + 0.5f);
        const float level = 0.4f + 0.2f * float(step < 0 ? 0 : (step > 3 ? 3 : step));
        const std::uint32_t colour = kColours[m_Columns[a]];
        auto channel = [&](int shift) { return std::uint32_t(float((colour >> shift) & 0xFFu) * level) << shift; };
        const kgImportUV uv = (*m_pMap)(0xFF000000u | channel(16) | channel(8) | channel(0));
        for (std::uint32_t i : {a, b, c})
            m_Mesh.m_TexCoords[i] = uv;
    }

    kgImportMesh& m_Mesh;
    float m_Unit;
    const PaletteUV* m_pMap;
    std::vector<int> m_Columns; // each vertex's palette column
};

void Palm(ObjectMesher& m, bool far)
{
    const P top = m.Trunk(4.9f, 0.2f, 0.13f, 0.25f, far ? 4 : 6, far ? 1 : 3);
    const P crown = top + P{0.0f, 0.0f, 0.05f};
    // The crown's heart, where the fronds spring from.
    m.Lump(crown + P{0.0f, 0.0f, 0.1f}, {0.42f, 0.42f, 0.4f}, far ? 2 : 3, 5, 5u, 0.2f, kFrond, false, 0.75f);
    if (!far)
        for (int i = 0; i < 3; ++i) { // coconuts under the crown
            const P h = Heading(2.0f * kPi * float(i) / 3.0f + 0.4f);
            m.Lump(crown + h * 0.2f + P{0.0f, 0.0f, -0.22f}, {0.13f, 0.13f, 0.14f}, 2, 4, 7u + std::uint32_t(i), 0.0f,
                   kNut, false, 0.8f);
        }
    const int fronds = far ? 6 : 8;
    for (int i = 0; i < fronds; ++i) {
        const float a = 2.0f * kPi * float(i) / float(fronds) + 0.2f;
        const float length = i % 2 ? 2.0f : 2.5f;
        m.Frond(crown, Heading(a), length, 0.3f, -1.1f, 0.45f, kFrond, !far);
    }
}

void Bush(ObjectMesher& m, bool far)
{
    if (far) {
        m.Lump({0.0f, 0.0f, 0.5f}, {1.0f, 0.9f, 0.7f}, 3, 6, 21u, 0.2f, kLeaves, false, 0.65f);
        return;
    }
    m.Lump({0.0f, 0.0f, 0.55f}, {0.95f, 0.85f, 0.62f}, 3, 7, 21u, 0.25f, kLeaves, false, 0.6f);
    m.Lump({0.55f, 0.35f, 0.42f}, {0.6f, 0.55f, 0.45f}, 3, 7, 22u, 0.25f, kLeaves, false, 0.6f);
    m.Lump({-0.5f, 0.3f, 0.38f}, {0.55f, 0.5f, 0.42f}, 3, 7, 23u, 0.25f, kLeaves, false, 0.6f);
    // Blossoms over the top.
    const P blossoms[5] = {
        {0.1f, -0.2f, 1.15f}, {-0.45f, 0.1f, 0.98f}, {0.5f, 0.3f, 0.9f}, {0.35f, -0.45f, 0.98f}, {-0.3f, -0.5f, 0.9f}};
    for (int i = 0; i < 5; ++i)
        m.Lump(blossoms[i], {0.11f, 0.11f, 0.08f}, 2, 3, 30u + std::uint32_t(i), 0.0f, kBlossom, false, 1.0f);
}

void Boulder(ObjectMesher& m, bool far)
{
    // Set into the ground by a third of its height.
    m.Lump({0.0f, 0.0f, 0.42f}, {1.0f, 0.8f, 0.68f}, far ? 3 : 4, far ? 6 : 8, 41u, 0.35f, kRock, true, 0.6f);
    if (!far)
        m.Lump({0.95f, -0.6f, 0.1f}, {0.36f, 0.3f, 0.25f}, 3, 5, 42u, 0.4f, kRock, true, 0.6f);
}

void Fern(ObjectMesher& m, bool far)
{
    const int fronds = far ? 6 : 9;
    for (int i = 0; i < fronds; ++i) {
        const float a = 2.0f * kPi * float(i) / float(fronds);
        const float length = i % 3 == 0 ? 1.2f : (i % 3 == 1 ? 0.95f : 1.05f);
        m.Frond({0.0f, 0.0f, 0.05f}, Heading(a), length, 0.55f, 0.12f, 0.2f, kFern, !far);
    }
}

// A bed of boulders with ferns and flowering cushions between them, over
// a footprint of width x depth around the origin: the largest boulder at
// the back, two smaller ones before it, all set into the ground.
void RockGarden(ObjectMesher& m, float width, float depth, bool far)
{
    const float hx = width * 0.5f, hy = depth * 0.5f;
    m.Lump({-0.2f * hx, 0.3f * hy, 0.3f}, {0.5f * hx, 0.42f * hy, 0.55f}, far ? 3 : 4, far ? 6 : 8, 51u, 0.35f, kRock,
           true, 0.6f);
    m.Lump({0.5f * hx, -0.15f * hy, 0.2f}, {0.33f * hx, 0.3f * hy, 0.38f}, far ? 3 : 4, far ? 5 : 7, 52u, 0.4f, kRock,
           true, 0.6f);
    m.Lump({-0.45f * hx, -0.5f * hy, 0.1f}, {0.22f * hx, 0.2f * hy, 0.24f}, 3, far ? 5 : 6, 53u, 0.4f, kRock, true,
           0.6f);
    // Flowering cushions: a dark green mound under pink heads.
    const P cushions[3] = {{0.55f * hx, 0.6f * hy, 0.0f}, {0.05f * hx, -0.65f * hy, 0.0f}, {-0.8f * hx, 0.0f, 0.0f}};
    for (int i = 0; i < 3; ++i) {
        const P c = cushions[i];
        m.Lump(c + P{0.0f, 0.0f, 0.12f}, {0.3f, 0.28f, 0.22f}, 3, far ? 4 : 6, 60u + std::uint32_t(i), 0.25f, kLeaves,
               false, 0.6f);
        if (far)
            continue;
        for (int k = 0; k < 4; ++k) {
            const P h = Heading(2.0f * kPi * float(k) / 4.0f + 0.3f * float(i));
            m.Lump(c + h * 0.14f + P{0.0f, 0.0f, 0.3f}, {0.07f, 0.07f, 0.05f}, 2, 3, 70u + std::uint32_t(4 * i + k),
                   0.0f, kBlossom, false, 1.0f);
        }
    }
    if (far)
        return;
    // Young ferns at the boulders' feet.
    const P ferns[2] = {{0.85f * hx, -0.7f * hy, 0.02f}, {-0.8f * hx, 0.75f * hy, 0.02f}};
    for (const P& f : ferns)
        for (int i = 0; i < 6; ++i)
            m.Frond(f, Heading(2.0f * kPi * float(i) / 6.0f), 0.5f, 0.3f, 0.05f, 0.1f, kFern, false);
}

} // namespace

void BuildRockGarden(float width, float depth, float unit, bool far, const PaletteUV& map, kgImportMesh& mesh)
{
    ObjectMesher m(mesh, unit, &map);
    RockGarden(m, width, depth, far);
}

const std::vector<std::string>& LandscapeObjectNames()
{
    static const std::vector<std::string> names = {"palm", "bush", "boulder", "fern"};
    return names;
}

void BuildLandscapeObject(const std::string& name, bool far, kgImportMesh& mesh)
{
    mesh.Clear();
    mesh.m_Name.Assign(name.c_str());
    mesh.m_bHasTexCoords = mesh.m_bHasNormals = mesh.m_bHasColors = true;
    kgImportMaterial material;
    material.m_Ambient = 0xFFFFFFFFu;
    material.m_Diffuse = 0xFFFFFFFFu;
    material.m_MaterialName.Assign(name.c_str());
    material.m_TextureName.Assign("palette.tga");
    mesh.m_Materials.push_back(material);
    ObjectMesher m(mesh);
    if (name == "palm")
        Palm(m, far);
    else if (name == "bush")
        Bush(m, far);
    else if (name == "boulder")
        Boulder(m, far);
    else
        Fern(m, far);
}

std::vector<std::uint8_t> LandscapePalette()
{
    return TgaFromPixels(kColumns, 1, [](int x, int) { return kColours[x]; });
}

} // namespace modelgen
