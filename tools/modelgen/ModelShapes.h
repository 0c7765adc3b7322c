// Low-poly procedural shapes of the model generator: a mesh under
// construction holds stored positions, and faces whose corners carry their
// own texture coordinates and normals (flat or smooth as the shape asks).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace modelgen {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Corner {
    int position = 0; // index into the stored positions
    float u = 0, v = 0;
    Vec3 normal;
};

struct Face {
    Corner c[3];
    int slot = 0; // material slot of the mesh
};

struct ShapeMesh {
    std::vector<Vec3> positions;
    std::vector<Face> faces;

    int AddPosition(Vec3 p);
    // A flat triangle (normal from its winding) or quad split in two.
    void AddTriangle(int a, int b, int c, int slot, const float uv[6]);
    void AddQuad(int a, int b, int c, int d, int slot, float u0, float v0, float u1, float v1);
};

// The twelve outward triangles of a box whose eight corners are numbered by
// bits: 1 the high x, 2 the high y, 4 the high z.
extern const std::uint32_t kBoxTriangles[12][3];

// Axis-aligned box from (x0, y0, z0) to (x1, y1, z1), z up.
void AddBox(ShapeMesh& mesh, Vec3 lo, Vec3 hi, int slot);
// Closed cylinder (or cone when r1 is 0) around the z axis from z0 to z1.
void AddCylinder(ShapeMesh& mesh, Vec3 base, float r0, float r1, float height, int sides, int slot, int capSlot);
// A closed profile (x, y pairs in the xy plane, counter-clockwise) pushed up
// along z by the height: walls and both caps (fan caps, so convex profiles).
void AddExtrusion(ShapeMesh& mesh, const std::vector<float>& profile, float z0, float height, int wallSlot,
                  int capSlot);
// A profile of (radius, z) pairs turned around the z axis.
void AddLathe(ShapeMesh& mesh, Vec3 base, const std::vector<float>& profile, int sides, int slot);
// A sphere of rings x sides, its positions pushed in or out by a seeded
// pseudo-random amount (same seed, same rock).
void AddLumpySphere(ShapeMesh& mesh, Vec3 centre, Vec3 radius, int rings, int sides, std::uint32_t seed,
                    float roughness, int slot);

} // namespace modelgen
