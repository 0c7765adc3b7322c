// The one in-memory form of a mesh between its source (an .x text model or a
// flex scene) and its drawable form: positions, triangles, optional texture
// coordinates, normals and colours, materials with one material id per
// triangle, and the skin header and bones of a skinned mesh. The mesh and skin
// caches store lists of these records.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class krBinaryReader;
class krStream;
class kgSkeletonResource;
struct kgMorphEntry;

template <class T>
using kgImportVector = std::vector<T, krMemSTLAllocator<T, krMEM_SLOT_GRAPH_MESHES>>;

struct kgImportUV {
    float u = 0.0f;
    float v = 0.0f;
    bool operator==(const kgImportUV& o) const { return u == o.u && v == o.v; }
};

struct kgImportMaterial {
    std::uint32_t m_Ambient = 0; // colours 0xAARRGGBB
    std::uint32_t m_Diffuse = 0;
    float m_Power = 0.0f; // specular exponent
    std::uint32_t m_Specular = 0;
    std::uint32_t m_Emissive = 0;
    std::uint8_t m_Flag = 0; // 1 selects the material's special drawing state
    krString m_TextureName;  // file name; directory + "/" + file name after a cache read
    krString m_MaterialName;

    bool Write(krStream& stream) const;
    bool Read(krBinaryReader& reader);
};

struct kgImportSkinBone {
    krString m_Name; // the skeleton bone's name
    kgImportVector<std::uint32_t> m_VertexIndices;
    kgImportVector<float> m_Weights; // one per vertex index
    kmMatrix m_Offset;               // mesh space to bone space

    bool Write(krStream& stream) const;
    bool Read(krBinaryReader& reader);
};

class kgImportMesh {
public:
    kgImportMesh() = default;

    // Empties every member: name, vectors, flags and skin header values.
    void Clear();

    // One mesh record of the mesh and skin caches; true when every byte was
    // written.
    bool Write(krStream& stream) const;
    // Reads one record over this one. Counts are checked against the bytes
    // left, and the record against the invariants the drawable meshes rely
    // on (see IsConsistent); a record that breaks them is reported and
    // refused. With a directory, texture names are then prefixed by it.
    bool Read(krBinaryReader& reader, const krString* directory);

    // Every material with a texture name gets directory + "/" + that name.
    void SetTextureDirectory(const krString& directory);

    // Regroups the faces by material (material 0 first, file order within a
    // material) and renumbers the vertices in order of first use. Faces whose
    // material id is not below the material count are dropped: their places
    // at the end of the lists become zeros.
    void SortByMaterial();

    // Whether the lists agree: 3 indices per triangle, one material id per
    // triangle, every index below the position count, per-vertex lists (when
    // present) as long as the positions, every material id below the
    // material count, every skin bone vertex below the position count with
    // one weight each. The first fault is reported (with the name given)
    // when report is set.
    bool IsConsistent(const char* source, bool report) const;

    // Moves the vertices of the named skin bones from the base (pair[0])
    // toward the target (pair[1]) by each entry's weight, and gives those
    // bones the inverse of their blended bind matrix (one per skeleton bone)
    // as offset. With copyFirst this mesh first becomes a copy of the base.
    // Vertices past any of the three meshes' lists are left alone.
    void MorphBodyParts(const kgImportMesh* const pair[2], const kgImportVector<kgMorphEntry>& entries,
                        const kgImportVector<kmMatrix>& matrices, const kgSkeletonResource& skeleton, bool copyFirst);

    std::uint32_t GetTriangleCount() const { return std::uint32_t(m_Indices.size() / 3); }

    krString m_Name;
    kgImportVector<kmVector3> m_Positions;
    kgImportVector<std::uint32_t> m_Indices;
    bool m_bHasTexCoords = false;
    kgImportVector<kgImportUV> m_TexCoords;
    bool m_bHasNormals = false;
    bool m_bInstance = false; // never stored in the cache
    kgImportVector<kmVector3> m_Normals;
    bool m_bHasColors = false;
    kgImportVector<std::uint32_t> m_Colors; // 0xAARRGGBB
    kgImportVector<kgImportMaterial> m_Materials;
    kgImportVector<std::uint16_t> m_FaceMaterials; // one per triangle
    std::uint32_t m_MaxSkinWeightsPerVertex = 0;
    std::uint32_t m_MaxSkinWeightsPerFace = 0;
    std::uint32_t m_SkinBoneCount = 0;
    std::uint32_t m_ExtraVectorCount = 0;     // never stored in the cache
    kgImportVector<kmVector3> m_ExtraVectors; // never stored in the cache
    kgImportVector<kgImportSkinBone> m_SkinBones;
};

using kgImportMeshList = kgImportVector<kgImportMesh>;
