// The bind pose of an animated model: a tree of bones, each with its bind
// matrix relative to its parent. Read from the Frame hierarchy of an .x text
// model or from the nodes of a flex scene; cached as ".skel".
//
// Invariants (kept by every reader and checked on cache reads): the five
// tables have one entry per bone, bone 0 is the root and the only bone
// without a parent, every bone's parent precedes it, and every child index
// names a bone.
#pragma once
#include <cstdint>

#include "graph/kgImportMesh.h"
#include "graph/kgModelResource.h"

constexpr std::uint32_t kgMODEL_KIND_SKELETON = 0x56789ABCu;

// A (bone or track name, weight) record of the body-part morphing.
struct kgMorphEntry {
    krString m_Name;
    float m_Weight = 0.0f;
};
using kgMorphEntryList = kgImportVector<kgMorphEntry>;

class kgSkeletonResource : public kgModelResource {
public:
    using IndexList = kgImportVector<std::uint32_t>;

    kgSkeletonResource();

    void Clear() override;
    bool WriteBinary(krStream& stream) override;
    bool ReadBinary(krBinaryReader& reader, const krString& directory) override;
    // "flx" (any case) reads a flex scene; anything else an .x text.
    bool LoadText(const char* sourcePath) override;

    bool LoadFrameHierarchy(const char* sourcePath);
    bool LoadFlex(const char* sourcePath);
    // The Frame hierarchy of a whole .x text.
    void ReadFrameHierarchy(const krString& text);

    std::uint32_t GetBoneCount() const { return std::uint32_t(m_Names.size()); }
    // The first bone of that name, compared without regard to case.
    bool FindBone(const krString& name, std::uint32_t& index) const;
    bool FindBone(const char* name, std::uint32_t& index) const;
    // Disables the first bone of each name; unknown names change nothing.
    void ClearBoneFlags(const kgImportVector<krString>& names);

    // The world matrices (root at identity) of every bone, blended bone by
    // bone between the skeletons A = pair[0] and B = pair[1] of the same
    // structure. Bones B lacks take A's.
    static void BlendSkeletons(kgImportVector<kmMatrix>& result, const kgSkeletonResource* const pair[2], float weight);
    // Blends the listed bones of this skeleton between A and B (one weight
    // for all: the first entry's); with copyFirst this skeleton first becomes
    // a copy of A.
    void MergeSkeletons(const kgSkeletonResource* const pair[2], const kgMorphEntryList& entries, bool copyFirst);

    // The world matrices with the root at identity.
    void ComputeWorldMatrices(kgImportVector<kmMatrix>& world) const;
    // Whether the tables satisfy the invariants above.
    bool IsConsistent() const;

    kgImportVector<kmMatrix> m_BindMatrices;
    kgImportVector<IndexList> m_Children;
    kgImportVector<std::int32_t> m_Parents;
    kgImportVector<krString> m_Names;
    kgImportVector<std::uint32_t> m_Flags;
    kgImportVector<std::int32_t> m_NodeIds; // flex node ids; never cached

private:
    void AddBone(const krString& name, const kmMatrix& bind, std::int32_t parent);
    void CopyFrom(const kgSkeletonResource& other);
};
