// The island's ground: a view-dependent triangle mesh rebuilt from the
// park's height map when the camera moves (patches of 16 x 16 cells, each
// two binary triangle trees split by height error over squared camera
// distance, splits forced across neighbours so the mesh has no cracks), the
// ground pick by marching along a ray, the height sampling shared by the
// display, and the helper that stands objects on the ground.
#pragma once
#include <cstdint>

#include "graph/kgCameraCtrl.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class kgHeightmap;
struct gscPickRay;

// World units of the island and of the park's height map.
constexpr float gpkWORLD_SIZE = 1024.0f;

// The height in world units at world (x, y): bilinear between the samples
// of the map (scale = samples per unit), 0 outside it and on its last row
// and column.
float gpkTerrainHeight(const kgHeightmap* heightmap, float x, float y);

struct gpkTerrainDesc {
    kgHeightmap* m_pHeightmap = nullptr;
    float m_WorldWidth = gpkWORLD_SIZE;
    float m_WorldHeight = gpkWORLD_SIZE;
    float m_HeightScale = 1.0f / 256.0f;
    float m_SplitThreshold = 12.8f;
    std::int32_t m_TriangleBudget = 20000;
    float m_TextureScale1 = 1.0f / 1024.0f;
    float m_TextureScale2 = 1.0f / 16.0f;
    kgRenderStateID m_RenderState;
    kgTextureID* m_pStage0 = nullptr;
    kgTextureID* m_pStage1 = nullptr;
};

struct gpkTriNode {
    gpkTriNode* m_pLeftChild;
    gpkTriNode* m_pRightChild;
    gpkTriNode* m_pBaseNeighbor;
    gpkTriNode* m_pLeftNeighbor;
    gpkTriNode* m_pRightNeighbor;
};

struct gpkTerrainPatch {
    float m_X = 0.0f;
    float m_Y = 0.0f;
    const std::uint16_t* m_pHeights = nullptr;
    std::uint16_t m_Variance[2][129] = {};
    gpkTriNode m_BaseLeft{};
    gpkTriNode m_BaseRight{};
    bool m_bVisible = false;
};

class gpkTerrainMesh {
public:
    gpkTerrainMesh() = default;
    ~gpkTerrainMesh();
    gpkTerrainMesh(const gpkTerrainMesh&) = delete;
    gpkTerrainMesh& operator=(const gpkTerrainMesh&) = delete;

    // False when the height map is missing, not square or too small for one
    // patch; the terrain then draws and picks nothing.
    bool Build(const gpkTerrainDesc& desc);
    void SetCameraPosition(const kmVector3& eye) { m_Camera = eye; }
    // Culls the patches against the view volume and tessellates the visible
    // ones into the vertex buffer.
    void Tessellate(const kgCameraFrustum& frustum);
    void Draw();
    // 1 when the ray meets the ground (hit = the last point above it).
    int PickRay(const gscPickRay& ray, float hit[3]) const;
    gpkTerrainPatch* GetPatch(int column, int row);

    int GetPatchesPerRow() const { return m_PatchesPerRow; }
    int GetPatchesPerColumn() const { return m_PatchesPerColumn; }
    std::uint32_t GetVertexCount() const { return m_VertexCount; }
    // The positions written by the last tessellation (x, y, z, u1, v1, u2,
    // v2 per vertex); null before.
    const float* GetVertices() const { return m_pVertices; }
    std::int32_t GetUsedNodes() const { return m_NextNode; }
    const kgVertex& GetBuffer() const { return m_Buffer; }

private:
    std::uint16_t Sample(const gpkTerrainPatch& p, int c, int r) const { return p.m_pHeights[c + r * m_MapWidth]; }
    std::uint32_t ComputeVariance(gpkTerrainPatch& p, int tree, int lx, int ly, int rx, int ry, int ax, int ay,
                                  int node);
    gpkTriNode* AllocateNode();
    bool AllocateChildren(gpkTriNode* t);
    void Split(gpkTriNode* t);
    void Recurse(gpkTerrainPatch& p, int tree, gpkTriNode* t, int lx, int ly, int rx, int ry, int ax, int ay, int node);
    void WriteLeaves(const gpkTerrainPatch& p, const gpkTriNode* t, int lx, int ly, int rx, int ry, int ax, int ay);
    void WriteVertex(const gpkTerrainPatch& p, int sx, int sy);

    gpkTriNode* m_pNodes = nullptr;
    std::int32_t m_NodeCount = 0;
    std::int32_t m_NextNode = 0;
    kgVertex m_Buffer;
    float* m_pVertices = nullptr; // processor copy of the buffer
    std::uint32_t m_VertexCapacity = 0;
    std::uint32_t m_VertexCount = 0;
    kgHeightmap* m_pHeightmap = nullptr;
    gpkTerrainPatch* m_pPatches = nullptr;
    int m_PatchesPerRow = 0;
    int m_PatchesPerColumn = 0;
    kgTextureID* m_pStage0 = nullptr;
    kgTextureID* m_pStage1 = nullptr;
    kgRenderStateID m_RenderState;
    float m_WorldWidth = 0.0f;
    float m_WorldHeight = 0.0f;
    int m_MapWidth = 0;
    int m_MapHeight = 0;
    float m_CellX = 0.0f;
    float m_CellY = 0.0f;
    float m_PatchX = 0.0f;
    float m_PatchY = 0.0f;
    float m_PatchRadius = 0.0f;
    float m_HeightScale = 0.0f;
    float m_SplitThreshold = 0.0f;
    float m_TextureScale1 = 0.0f;
    float m_TextureScale2 = 0.0f;
    kmVector3 m_Camera{0.0f, 0.0f, 0.0f};
};

class gpkTerrainPlacer {
public:
    explicit gpkTerrainPlacer(kgHeightmap* heightmap) : m_pHeightmap(heightmap) {}

    // Mode 0 upright, 1 on the slope, other values no rotation; heading 0
    // +x, 1 +y, 2 -x, 3 -y; the offset is along the object's own z axis.
    void PlaceOnTerrain(kmMatrix& matrix, int mode, float x, float y, float heightOffset, int heading) const;
    void PlaceOnTerrainFacing(kmMatrix& matrix, int mode, float x, float y, float heightOffset,
                              const kmVector3& heading) const;
    float GetHeight(float x, float y) const { return gpkTerrainHeight(m_pHeightmap, x, y); }

    kgHeightmap* m_pHeightmap;
};
