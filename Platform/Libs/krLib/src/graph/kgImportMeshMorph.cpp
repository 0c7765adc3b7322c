// Body-part morphing of import meshes (dinosaur variants): the vertices of
// the named skin bones are blended between two meshes of the same layout.
#include <cstdint>

#include "graph/kgImportMesh.h"
#include "graph/kgSkeletonResource.h"

namespace {

// Blends vertex v of one per-vertex list: r is the result, b the base and t the target. The vertex
// is skipped when any of the three lists is too short for it.
template <class T, class Blend>
void Morph(kgImportVector<T>& r, const kgImportVector<T>& b, const kgImportVector<T>& t, std::uint32_t v,
           bool copyFirst, Blend blend)
{
    if (v >= r.size() || v >= b.size() || v >= t.size())
        return;
    // Restarting from the base keeps repeated morphs from adding up. With copyFirst the list
    // already holds the starting values, so a vertex shared by several entries is blended further
    // by each.
    if (!copyFirst)
        r[v] = b[v];
    r[v] = blend(r[v], t[v]);
}

} // namespace

// Both meshes of the pair must exist, as they are dereferenced untested.
void kgImportMesh::MorphBodyParts(const kgImportMesh* const pair[2], const kgMorphEntryList& entries,
                                  const kgImportVector<kmMatrix>& matrices, const kgSkeletonResource& skeleton,
                                  bool copyFirst)
{
    const kgImportMesh& base = *pair[0];
    const kgImportMesh& target = *pair[1];
    // Skipped when this mesh is itself the base.
    if (copyFirst && &base != this)
        *this = base;
    for (const kgMorphEntry& entry : entries) {
        const float w = entry.m_Weight;
        std::size_t i = 0;
        while (i < base.m_SkinBones.size() && !krString::EqualNoCase(base.m_SkinBones[i].m_Name, entry.m_Name))
            ++i;
        // Entries naming no bone of the base are passed over.
        if (i >= base.m_SkinBones.size())
            continue;
        // Weight 0 keeps a and 1 gives b; 0.25 between 2 and 6 gives 3.
        const auto vec = [w](const kmVector3& a, const kmVector3& b) {
            return kmVector3((1.0f - w) * a.x + w * b.x, (1.0f - w) * a.y + w * b.y, (1.0f - w) * a.z + w * b.z);
        };
        const auto uv = [w](const kgImportUV& a, const kgImportUV& b) {
            return kgImportUV{(1.0f - w) * a.u + w * b.u, (1.0f - w) * a.v + w * b.v};
        };
        const auto colour = [w](std::uint32_t a, std::uint32_t b) {
            std::uint32_t out = 0;
            for (int k = 0; k < 32; k += 8) {
                // Each product is cut to a whole number before the sum: 100 and 201 at weight 0.5
                // give 50 + 100 = 150.
                const int c = int((1.0f - w) * float((a >> k) & 0xFF)) + int(w * float((b >> k) & 0xFF));
                out |= std::uint32_t(std::uint8_t(c)) << k;
            }
            return out;
        };
        for (std::uint32_t v : base.m_SkinBones[i].m_VertexIndices) {
            Morph(m_Positions, base.m_Positions, target.m_Positions, v, copyFirst, vec);
            if (m_bHasNormals)
                Morph(m_Normals, base.m_Normals, target.m_Normals, v, copyFirst, vec);
            if (m_bHasTexCoords)
                Morph(m_TexCoords, base.m_TexCoords, target.m_TexCoords, v, copyFirst, uv);
            if (m_bHasColors)
                Morph(m_Colors, base.m_Colors, target.m_Colors, v, copyFirst, colour);
        }
        // i was found in the base's list, and this mesh may have fewer bones.
        if (i >= m_SkinBones.size())
            continue;
        std::uint32_t j = 0;
        if (skeleton.FindBone(m_SkinBones[i].m_Name, j) && j < matrices.size()) {
            kmMatrix inverse;
            // A matrix without an inverse leaves the old offset in place.
            if (inverse.SetInverse(matrices[j]))
                m_SkinBones[i].m_Offset = inverse;
        }
    }
}
