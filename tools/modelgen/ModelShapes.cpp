/*
 * Turns a few sizes or an outline into indexed positions and flat-shaded triangles, appended to
 * whatever the mesh already holds. A builder first stores its positions through AddPosition, then
 * names them by index in AddTriangle or AddQuad, which reads them back to work out the normal, so
 * positions must come before faces. Winding carries the facing: corners run counter-clockwise seen
 * from outside. Because several shapes can share one mesh, indices are counted from the mesh's
 * size at entry.
 */
#include "ModelShapes.h"

#include <cmath>

namespace modelgen {

// Two triangles a side, in the order bottom, top, low y, high y, low x, high x. The header's
// extern declaration gives this const array external linkage, so the include above has to stay.
const std::uint32_t kBoxTriangles[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};

namespace {

constexpr float kPi = 3.14159265358979f;

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Normalized(Vec3 v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero-length vector, as from a triangle without area, becomes straight up instead of
    // dividing by zero.
    return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : Vec3{0, 0, 1};
}

// The generator's own pseudo-random sequence (a 32-bit LCG), so that the
// output never depends on the C library.
struct Random {
    std::uint32_t state;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result stays below 1: at most 16777215 /
        // 16777216.
        return float(state >> 8) / float(1u << 24);
    }
};

} // namespace

// Equal points are not merged; each call gives a new index, which stays valid as the list grows.
int ShapeMesh::AddPosition(Vec3 p)
{
    positions.push_back(p);
    return int(positions.size()) - 1;
}

void ShapeMesh::AddTriangle(int a, int b, int c, int slot, const float uv[6])
{
    Face f;
    f.slot = slot;
    // (b - a) x (c - a) points at the viewer who sees a, b, c counter-clockwise; swapping two
    // corners turns the face over.
    const Vec3 n = Normalized(Cross(Sub(positions[std::size_t(b)], positions[std::size_t(a)]),
                                    Sub(positions[std::size_t(c)], positions[std::size_t(a)])));
    const int idx[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        f.c[k].position = idx[k];
        f.c[k].u = uv[2 * k];
        f.c[k].v = uv[2 * k + 1];
        f.c[k].normal = n;
    }
    faces.push_back(f);
}

// Corners go round the edge, with (u0, v0) at a and (u1, v1) at c. The split runs from a to c, and
// each half gets its own normal, so a bent quad shows a crease there.
void ShapeMesh::AddQuad(int a, int b, int c, int d, int slot, float u0, float v0, float u1, float v1)
{
    const float t1[6] = {u0, v0, u1, v0, u1, v1};
    const float t2[6] = {u0, v0, u1, v1, u0, v1};
    AddTriangle(a, b, c, slot, t1);
    AddTriangle(a, c, d, slot, t2);
}

// Corner i takes the high side for each set bit: 5 is high x, low y, high z. Exchanging lo and hi
// on one axis would turn the box inside out.
void AddBox(ShapeMesh& m, Vec3 lo, Vec3 hi, int slot)
{
    int p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = m.AddPosition({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    m.AddQuad(p[0], p[2], p[3], p[1], slot, 0, 0, 1, 1); // bottom
    m.AddQuad(p[4], p[5], p[7], p[6], slot, 0, 0, 1, 1); // top
    m.AddQuad(p[0], p[1], p[5], p[4], slot, 0, 0, 1, 1); // front (y low)
    m.AddQuad(p[1], p[3], p[7], p[5], slot, 0, 0, 1, 1); // right
    m.AddQuad(p[3], p[2], p[6], p[7], slot, 0, 0, 1, 1); // back
    m.AddQuad(p[2], p[0], p[4], p[6], slot, 0, 0, 1, 1); // left
}

void AddCylinder(ShapeMesh& m, Vec3 base, float r0, float r1, float height, int sides, int slot, int capSlot)
{
    const int bottomCentre = m.AddPosition(base);
    const int topCentre = m.AddPosition({base.x, base.y, base.z + height});
    // The rings are interleaved: side i has its bottom at first + 2i and its top right after it.
    const int first = int(m.positions.size());
    for (int i = 0; i < sides; ++i) {
        const float a = 2 * kPi * float(i) / float(sides);
        m.AddPosition({base.x + r0 * std::cos(a), base.y + r0 * std::sin(a), base.z});
        m.AddPosition({base.x + r1 * std::cos(a), base.y + r1 * std::sin(a), base.z + height});
    }
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const int b0 = first + 2 * i, t0 = b0 + 1, b1 = first + 2 * j, t1 = b1 + 1;
        // u1 comes from i + 1, not from the wrapped j: with 4 sides the last one runs from 0.75 to
        // 1 instead of back to 0.
        const float u0 = float(i) / float(sides), u1 = float(i + 1) / float(sides);
        if (r1 > 0) {
            m.AddQuad(b0, b1, t1, t0, slot, u0, 1, u1, 0);
        } else {
            // A cone's sides meet in the one centre point; its top ring, fallen together there, is
            // stored but not used by a face.
            const float uv[6] = {u0, 1, u1, 1, (u0 + u1) * 0.5f, 0};
            m.AddTriangle(b0, b1, topCentre, slot, uv);
        }
        const float cap[6] = {0.5f,
                              0.5f,
                              0.5f + 0.5f * std::cos(2 * kPi * u1),
                              0.5f + 0.5f * std::sin(2 * kPi * u1),
                              0.5f + 0.5f * std::cos(2 * kPi * u0),
                              0.5f + 0.5f * std::sin(2 * kPi * u0)};
        // The bottom runs b1 before b0 to face down; the top cap turns the order round, and its
        // texture pairs with it.
        m.AddTriangle(bottomCentre, b1, b0, capSlot, cap);
        if (r1 > 0) {
            const float capTop[6] = {0.5f, 0.5f, cap[4], cap[5], cap[2], cap[3]};
            m.AddTriangle(topCentre, t0, t1, capSlot, capTop);
        }
    }
}

void AddExtrusion(ShapeMesh& m, const std::vector<float>& profile, float z0, float height, int wallSlot, int capSlot)
{
    // A wall joins the last point back to the first, so the outline must not repeat its first
    // point.
    const int n = int(profile.size() / 2);
    const int first = int(m.positions.size());
    for (int i = 0; i < n; ++i) {
        m.AddPosition({profile[std::size_t(2 * i)], profile[std::size_t(2 * i + 1)], z0});
        m.AddPosition({profile[std::size_t(2 * i)], profile[std::size_t(2 * i + 1)], z0 + height});
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        m.AddQuad(first + 2 * i, first + 2 * j, first + 2 * j + 1, first + 2 * i + 1, wallSlot, 0, 1, 1, 0);
    }
    // A fan from point 0 gives n - 2 triangles a cap: 4 points make 2.
    for (int i = 1; i + 1 < n; ++i) {
        const float uv[6] = {0, 0, 1, 0, 1, 1};
        m.AddTriangle(first, first + 2 * (i + 1), first + 2 * i, capSlot, uv);             // bottom
        m.AddTriangle(first + 1, first + 2 * i + 1, first + 2 * (i + 1) + 1, capSlot, uv); // top
    }
}

// The profile must climb in z for the walls to face outwards. No caps are added: an end closes
// only where its radius is 0, and there one half of each quad has no area.
void AddLathe(ShapeMesh& m, Vec3 base, const std::vector<float>& profile, int sides, int slot)
{
    const int rows = int(profile.size() / 2);
    const int first = int(m.positions.size());
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < sides; ++i) {
            const float a = 2 * kPi * float(i) / float(sides);
            const float radius = profile[std::size_t(2 * r)];
            m.AddPosition({base.x + radius * std::cos(a), base.y + radius * std::sin(a),
                           base.z + profile[std::size_t(2 * r + 1)]});
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int i = 0; i < sides; ++i) {
            const int j = (i + 1) % sides;
            // Fewer than two rows never get here, so rows - 1 is not zero. With 3 rows, the upper
            // band runs from v 0.5 to 0 at the top.
            const float v0 = float(r) / float(rows - 1), v1 = float(r + 1) / float(rows - 1);
            m.AddQuad(first + r * sides + i, first + r * sides + j, first + (r + 1) * sides + j,
                      first + (r + 1) * sides + i, slot, float(i) / float(sides), 1 - v0, float(i + 1) / float(sides),
                      1 - v1);
        }
}

// Needs at least 2 rings, since both poles fan out to a ring between them. The draws go top,
// rings, bottom; another order would change the shape for the same seed.
void AddLumpySphere(ShapeMesh& m, Vec3 c, Vec3 radius, int rings, int sides, std::uint32_t seed, float roughness,
                    int slot)
{
    Random random{seed};
    const int top = m.AddPosition({c.x, c.y, c.z + radius.z * (1 + roughness * (random.Next() - 0.5f))});
    const int first = int(m.positions.size());
    for (int r = 1; r < rings; ++r) {
        const float phi = kPi * float(r) / float(rings);
        for (int i = 0; i < sides; ++i) {
            const float a = 2 * kPi * float(i) / float(sides);
            // One factor for all three axes moves the point along its line from the centre:
            // roughness 0.4 gives 0.8 to just under 1.2.
            const float k = 1 + roughness * (random.Next() - 0.5f);
            m.AddPosition({c.x + k * radius.x * std::sin(phi) * std::cos(a),
                           c.y + k * radius.y * std::sin(phi) * std::sin(a), c.z + k * radius.z * std::cos(phi)});
        }
    }
    const int bottom = m.AddPosition({c.x, c.y, c.z - radius.z * (1 + roughness * (random.Next() - 0.5f))});
    const float uv[6] = {0, 0, 1, 0, 0.5f, 1};
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        m.AddTriangle(top, first + i, first + j, slot, uv);
        // With 4 rings of 6 sides, the lowest ring starts at first + 12.
        const int last = first + (rings - 2) * sides;
        m.AddTriangle(bottom, last + j, last + i, slot, uv);
    }
    // Bands between neighbouring rings; 2 rings leave none, as both fans then share the single
    // ring.
    for (int r = 0; r + 2 < rings; ++r)
        for (int i = 0; i < sides; ++i) {
            const int j = (i + 1) % sides;
            m.AddQuad(first + r * sides + i, first + (r + 1) * sides + i, first + (r + 1) * sides + j,
                      first + r * sides + j, slot, 0, 0, 1, 1);
        }
}

} // namespace modelgen
