#include "HelperMeshWriter.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../ToolFile.h"
#include "EngineScope.h"
#include "ModelShapes.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgImportMesh.h"
#include "graph/kgModelResource.h"
#include "graph/kgVMeshXMdl.h"

namespace modelgen {
namespace {

struct P3 {
    float x, y, z;
};

// A mesh of one white material from points and triangles (counter-clockwise
// seen from outside).
void BuildShape(const char* name, const std::vector<P3>& points, const std::vector<std::uint32_t>& triangles,
                kgImportMesh& mesh)
{
    mesh.Clear();
    mesh.m_Name.Assign(name);
    kgImportMaterial material;
    material.m_Ambient = 0xFFFFFFFFu;
    material.m_Diffuse = 0xFFFFFFFFu;
    material.m_MaterialName.Assign("Helper");
    mesh.m_Materials.push_back(material);
    for (const P3& p : points)
        mesh.m_Positions.emplace_back(p.x, p.y, p.z);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        for (std::size_t j = 0; j < 3; ++j)
            mesh.m_Indices.push_back(triangles[i + j]);
        mesh.m_FaceMaterials.push_back(0);
    }
}

// An axis-aligned box between two corners.
void Box(const P3& lo, const P3& hi, std::vector<P3>& points, std::vector<std::uint32_t>& triangles)
{
    const std::uint32_t b = static_cast<std::uint32_t>(points.size());
    for (int i = 0; i < 8; ++i)
        points.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    for (const auto& f : kBoxTriangles)
        for (std::uint32_t i : f)
            triangles.push_back(b + i);
}

bool WriteMesh(kgImportMesh& mesh, const std::filesystem::path& path)
{
    kgImportMeshList list;
    list.push_back(mesh);
    kgVMeshXMdl model(kgMODEL_KIND_MESH);
    model.SetList(&list);
    return WriteEngineCache(model, path);
}

} // namespace

bool WriteHelperMeshes(const std::filesystem::path& dataRoot)
{
    const EngineScope engine;
    const std::filesystem::path focus = dataRoot / "graphics" / "focus";
    bool ok = true;
    kgImportMesh mesh;
    // Marker: a dome a unit across and half a unit high, with smooth
    // normals, so that the lit, pulsing marker reads as a bead on the
    // ground, and an area of them as a row of beads.
    {
        constexpr int kAround = 12, kRings = 4;
        std::vector<P3> points;
        std::vector<P3> normals;
        std::vector<std::uint32_t> triangles;
        for (int r = 0; r < kRings; ++r) {
            const double lift = 0.5 * 3.14159265358979 * r / kRings;
            for (int a = 0; a < kAround; ++a) {
                const double turn = 2.0 * 3.14159265358979 * a / kAround;
                const P3 n{static_cast<float>(std::cos(lift) * std::cos(turn)),
                           static_cast<float>(std::cos(lift) * std::sin(turn)), static_cast<float>(std::sin(lift))};
                normals.push_back(n);
                points.push_back({0.5f * n.x, 0.5f * n.y, 0.5f * n.z});
            }
        }
        const std::uint32_t top = static_cast<std::uint32_t>(points.size());
        points.push_back({0, 0, 0.5f});
        normals.push_back({0, 0, 1});
        for (int r = 0; r < kRings; ++r)
            for (int a = 0; a < kAround; ++a) {
                const std::uint32_t i = static_cast<std::uint32_t>(r * kAround + a);
                const std::uint32_t j = static_cast<std::uint32_t>(r * kAround + (a + 1) % kAround);
                if (r + 1 < kRings) {
                    const std::uint32_t k = i + kAround, l = j + kAround;
                    for (std::uint32_t v : {i, j, l, i, l, k})
                        triangles.push_back(v);
                } else {
                    for (std::uint32_t v : {i, j, top})
                        triangles.push_back(v);
                }
            }
        BuildShape("HelperSphere", points, triangles, mesh);
        mesh.m_bHasNormals = true;
        for (const P3& n : normals)
            mesh.m_Normals.emplace_back(n.x, n.y, n.z);
        ok = WriteMesh(mesh, focus / "helper_sphere.mesh") && ok;
    }
    // Road tile: a flat slab a unit across, just above the ground.
    {
        std::vector<P3> points;
        std::vector<std::uint32_t> triangles;
        Box({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.05f}, points, triangles);
        BuildShape("HelperRoad", points, triangles, mesh);
        ok = WriteMesh(mesh, focus / "helper_road.mesh") && ok;
    }
    // Building footprint: ten across (the helper draws it at a tenth of the
    // footprint), one high, wearing the valid look's texture: seen from
    // above its top shows the whole picture (a frame round a fill); the
    // helper swaps the texture for the invalid look.
    {
        std::vector<P3> points;
        std::vector<std::uint32_t> triangles;
        Box({-5.0f, -5.0f, 0.0f}, {5.0f, 5.0f, 1.0f}, points, triangles);
        BuildShape("HelperBuilding", points, triangles, mesh);
        mesh.m_Materials[0].m_TextureName.Assign("pose_valid.tga");
        mesh.m_bHasTexCoords = true;
        for (const P3& p : points)
            mesh.m_TexCoords.push_back({p.x / 10.0f + 0.5f, 0.5f - p.y / 10.0f});
        ok = WriteMesh(mesh, focus / "helper_building.mesh") && ok;
    }
    // Sell arrow: a shaft above a head pointing down at the ground.
    {
        std::vector<P3> points;
        std::vector<std::uint32_t> triangles;
        Box({-0.1f, -0.1f, 0.5f}, {0.1f, 0.1f, 1.2f}, points, triangles);
        const std::uint32_t b = static_cast<std::uint32_t>(points.size());
        for (const P3& p :
             std::vector<P3>{{0.3f, 0, 0.5f}, {0, 0.3f, 0.5f}, {-0.3f, 0, 0.5f}, {0, -0.3f, 0.5f}, {0, 0, 0}})
            points.push_back(p);
        for (std::uint32_t i : {0u, 4u, 1u, 1u, 4u, 2u, 2u, 4u, 3u, 3u, 4u, 0u, 0u, 1u, 2u, 0u, 2u, 3u})
            triangles.push_back(b + i);
        BuildShape("HelperSellArrow", points, triangles, mesh);
        ok = WriteMesh(mesh, focus / "helper_sell_arrow.mesh") && ok;
    }
    return ok;
}

} // namespace modelgen
