// Drawable meshes built from import mesh records.
//
// kgMesh holds one vertex-and-index buffer with every vertex of the record,
// and one batch per material of the record (in the record's material order):
// its first index and index count in the index buffer, the vertex range its
// indices use, its material, its stage 0 and 1 textures and the named
// render-state set chosen from the material (two-sided, alpha) and the
// record (vertex colours). Drawing records one draw call per non-empty batch.
//
// kgSkinMesh adds a skin bound to a skeleton: per skin bone its bind offset
// and the skeleton bone it follows, per vertex up to four palette indices and
// the explicit weights (the last weight is one minus the others). It draws in
// one of two ways:
//   - indexed vertex blending by the device, when the engine runs software
//     vertex processing and the device reports room for the vertex's matrices
//     and for the whole palette (the buffer then carries the blend data and
//     the draw calls carry the palette);
//   - otherwise the engine skins the vertices itself into a dynamic buffer
//     rewritten at every draw (the path of devices without vertex blending,
//     the port's among them).
// Everything the drawing needs is allocated when the mesh is built; drawing
// allocates nothing.
#pragma once
#include <cstdint>

#include "graph/kgEngineStateCtrl.h"
#include "graph/kgImportMesh.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class kgSkeletonResource;
class kgSkeletonPose;

class kgMesh {
public:
    // Hits at this distance from the ray's origin or farther do not count.
    static constexpr float kMaxHitDistance = 50000.0f;

    kgMesh() = default;
    virtual ~kgMesh();
    kgMesh(const kgMesh&) = delete;
    kgMesh& operator=(const kgMesh&) = delete;

    // Builds a static mesh from the record (which the mesh does not keep).
    // Texture names that name no file are looked for in the texture
    // directory. False (reported) when the record is inconsistent or the
    // device refuses the buffer; the mesh is then empty and draws nothing.
    bool Build(const kgImportMesh& mesh, const char* textureDirectory);

    // Records the world matrix and one draw call per non-empty batch. The
    // override lists, when given, hold one handle per batch used in place of
    // the batch's own material or render-state set.
    void Draw(const kmMatrix& world, const kgImportVector<kgMaterialID>* materials = nullptr,
              const kgImportVector<kgRenderStateID>* states = nullptr);

    // Sets the ambient colour of every material of the mesh.
    void SetMaterialColor(kgColor color);

    // Ray (origin x, y, z, direction x, y, z) against the mesh's triangles:
    // true when it meets them closer than kMaxHitDistance; point and normal
    // (not normalised) of the nearest hit. Unchanged on false.
    bool Intersect(kmVector3& point, kmVector3& normal, const float* ray);

    std::uint32_t GetBatchCount() const { return std::uint32_t(m_FirstIndex.size()); }
    const kgVertexIndexed& GetBuffer() const { return m_Buffer; }
    const kgRenderStateID& GetRenderState(std::uint32_t batch) const { return m_RenderStates[batch]; }
    const kgMaterialID& GetMaterial(std::uint32_t batch) const { return m_Materials[batch]; }
    const kgTextureID& GetTexture(std::uint32_t stage, std::uint32_t batch) const
    {
        return stage == 0 ? m_Textures0[batch] : m_Textures1[batch];
    }
    // Replaces a batch's texture of stage 0 or 1 (a marker showing a state
    // by its texture); nothing for a batch the mesh does not have.
    void SetTexture(std::uint32_t stage, std::uint32_t batch, const kgTextureID& texture)
    {
        kgImportVector<kgTextureID>& textures = stage == 0 ? m_Textures0 : m_Textures1;
        if (stage < 2 && batch < textures.size())
            textures[batch] = texture;
    }
    std::int32_t GetFirstIndex(std::uint32_t batch) const { return m_FirstIndex[batch]; }
    std::int32_t GetIndexCount(std::uint32_t batch) const { return m_IndexCount[batch]; }
    std::int32_t GetLowestVertex(std::uint32_t batch) const { return m_LowestVertex[batch]; }
    std::int32_t GetVertexSpan(std::uint32_t batch) const { return m_VertexSpan[batch]; }

protected:
    // Empties the mesh: handles released, tables emptied.
    virtual void Clear();
    // Creates the buffer (left locked) and writes every vertex of the record.
    // blendMatrices: matrices per vertex carried in the buffer (0: none);
    // dynamic: a buffer rewritten at every draw.
    bool CreateBuffer(const kgImportMesh& mesh, std::uint32_t blendMatrices, bool dynamic);
    // Fills the index buffer batch by batch and sets up each batch's
    // material, textures and state set. The buffer stays locked.
    void BuildBatches(const kgImportMesh& mesh, const char* textureDirectory);
    void SetupMaterial(std::uint32_t batch, const kgImportMaterial& material, bool hasColors,
                       const char* textureDirectory);
    // Records one draw call per non-empty batch.
    void RenderBatches(const kgImportVector<kgMaterialID>* materials, const kgImportVector<kgRenderStateID>* states);

    kgVertexIndexed m_Buffer;
    kgImportVector<kgRenderStateID> m_RenderStates;
    kgImportVector<kgMaterialID> m_Materials;
    kgImportVector<kgTextureID> m_Textures0;
    kgImportVector<kgTextureID> m_Textures1;
    kgImportVector<std::int32_t> m_FirstIndex;
    kgImportVector<std::int32_t> m_IndexCount;
    kgImportVector<std::int32_t> m_LowestVertex;
    kgImportVector<std::int32_t> m_VertexSpan;
};

class kgSkinMesh : public kgMesh {
public:
    kgSkinMesh() = default;
    ~kgSkinMesh() override;

    // Builds the skinned mesh and binds its skin bones to the skeleton's
    // bones by name. A skin bone the skeleton lacks is reported ("Bones %s
    // not found") and its influences are ignored.
    bool Build(const kgSkeletonResource& skeleton, const kgImportMesh& mesh, const char* textureDirectory);

    // Poses the vertices from the pose (its world matrices place the model)
    // and records the batches with their own materials and states.
    void Draw(const kgSkeletonPose& pose);

    // The engine's skinning alone: the palette (offset x bone world) and the
    // skinned positions.
    void SkinVertices(const kgSkeletonPose& pose);

    // The ray test against the skinned positions (after SkinVertices): of
    // the hits, the one kept is the first hit or a later one lower on all
    // three axes than it; true when that point lies closer than
    // kMaxHitDistance to the ray's origin.
    bool AxisIntersectMesh(kmVector3& point, kmVector3& normal, const float* ray);
    bool AxisIntersectMeshPrivate(kmVector3& point, kmVector3& normal, const float* ray) const;

    // Whether this mesh is drawn by the device's vertex blending (false: the
    // engine skins it).
    bool IsDeviceBlended() const { return m_bDeviceBlend; }
    std::uint32_t GetMatricesPerVertex() const { return m_MatricesPerVertex; }
    std::uint32_t GetSkinBoneCount() const { return std::uint32_t(m_Offsets.size()); }
    std::int32_t GetBoneIndex(std::uint32_t skinBone) const { return m_BoneIndices[skinBone]; }
    // Palette index k (0 to 3) of a vertex, and its explicit weight j.
    std::uint32_t GetPaletteIndex(std::uint32_t vertex, std::uint32_t k) const
    {
        return (m_PackedIndices[vertex] >> (8 * k)) & 0xFFu;
    }
    float GetWeight(std::uint32_t vertex, std::uint32_t j) const
    {
        return m_Weights[std::size_t(vertex) * m_WeightStride + j];
    }
    const kgImportVector<kmVector3>& GetSkinnedPositions() const { return m_SkinnedPositions; }
    const kgImportVector<kmMatrix>& GetPalette() const { return m_Palette; }

    // Whether the engine's device blends a skin of that many matrices per
    // vertex and that many palette entries itself.
    static bool DeviceBlends(std::uint32_t matricesPerVertex, std::uint32_t paletteSize);

protected:
    void Clear() override;
    // Rewrites every vertex of the dynamic buffer from the skinned positions.
    void WriteSkinnedVertices();
    // The steps of Build.
    void CopySourceVertices(const kgImportMesh& mesh);
    void BindSkinBones(const kgSkeletonResource& skeleton, const kgImportMesh& mesh, std::int32_t d);

    kgImportVector<kmMatrix> m_Offsets;
    kgImportVector<std::int32_t> m_BoneIndices;
    std::uint32_t m_MatricesPerVertex = 0;
    // Per vertex, its d - 1 explicit weights (d > 1), one after the other.
    kgImportVector<float> m_Weights;
    std::uint32_t m_WeightStride = 0;
    kgImportVector<kmMatrix> m_Palette;
    kgImportVector<kmVector3> m_SourcePositions;
    kgImportVector<kgImportUV> m_TexCoords;
    kgImportVector<kmVector3> m_SourceNormals;
    kgImportVector<std::uint32_t> m_Colors;
    kgImportVector<kmVector3> m_SkinnedPositions;
    kgImportVector<std::int32_t> m_IndexCopy;
    kgImportVector<std::uint32_t> m_PackedIndices;
    bool m_bDeviceBlend = false;
};

// Read the import records of a model file (or, in mode 1, of its binary cache
// only) as static meshes or as skinned meshes; false when nothing usable could
// be read (reported).
bool LoadMeshFile(kgImportMeshList& meshes, const char* fileName, std::int32_t mode);
bool LoadSkinFile(kgImportMeshList& meshes, const char* fileName, std::int32_t mode);
