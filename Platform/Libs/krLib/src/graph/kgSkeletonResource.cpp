/*
 * Builds, caches, searches and blends a bone tree held in parallel tables indexed by bone number.
 * The text and flex loaders append bones through AddBone, parents first; the binary pair streams
 * the tables in one fixed order, and IsConsistent decides whether what was read is accepted. The
 * parent-first order lets ComputeWorldMatrices resolve the tree in a single forward pass.
 * BlendSkeletons runs that pass on two skeletons, and MergeSkeletons turns the blended world
 * matrices back into parent-relative ones.
 */
#include "graph/kgSkeletonResource.h"

#include <cstring>

#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krStream.h"
#include "graph/kgCacheIO.h"
#include "graph/kgFlexScene.h"
#include "graph/kgXFileImport.h"

using namespace kgCacheIO;

kgSkeletonResource::kgSkeletonResource() : kgModelResource(kgMODEL_KIND_SKELETON, "skel") {}

void kgSkeletonResource::Clear()
{
    m_BindMatrices.clear();
    m_Children.clear();
    m_Parents.clear();
    m_Names.clear();
    m_Flags.clear();
    m_NodeIds.clear();
}

// Each table goes out as its count followed by its entries, and each child list has a count of its
// own. ReadBinary takes the tables in this same order, so a change here needs the same change
// there. The flex node ids are left out.
bool kgSkeletonResource::WriteBinary(krStream& s)
{
    if (!PutU32(s, std::uint32_t(m_BindMatrices.size())))
        return false;
    for (const kmMatrix& m : m_BindMatrices)
        if (!PutMatrix(s, m))
            return false;
    if (!PutU32(s, std::uint32_t(m_Children.size())))
        return false;
    for (const IndexList& list : m_Children) {
        if (!PutU32(s, std::uint32_t(list.size())))
            return false;
        for (std::uint32_t c : list)
            if (!PutU32(s, c))
                return false;
    }
    if (!PutU32(s, std::uint32_t(m_Parents.size())))
        return false;
    // The root's parent -1 is written as 0xFFFFFFFF and comes back as -1 through ReadInt32.
    for (std::int32_t p : m_Parents)
        if (!PutU32(s, std::uint32_t(p)))
            return false;
    if (!PutU32(s, std::uint32_t(m_Names.size())))
        return false;
    for (const krString& name : m_Names)
        if (!PutString(s, name))
            return false;
    if (!PutU32(s, std::uint32_t(m_Flags.size())))
        return false;
    for (std::uint32_t f : m_Flags)
        if (!PutU32(s, f))
            return false;
    return true;
}

bool kgSkeletonResource::ReadBinary(krBinaryReader& r, const krString&)
{
    Clear();
    // GetCount also sizes the table: the loop after it only fills elements that already exist. The
    // other tables below follow the same pattern.
    if (!GetCount(r, m_BindMatrices, 64))
        return false;
    for (kmMatrix& m : m_BindMatrices)
        if (!GetMatrix(r, m))
            return false;
    if (!GetCount(r, m_Children, 4))
        return false;
    for (IndexList& list : m_Children) {
        if (!GetCount(r, list, 4))
            return false;
        for (std::uint32_t& c : list)
            if (!r.ReadUInt32(c))
                return false;
    }
    if (!GetCount(r, m_Parents, 4))
        return false;
    for (std::int32_t& p : m_Parents)
        if (!r.ReadInt32(p))
            return false;
    if (!GetCount(r, m_Names, 4))
        return false;
    for (krString& name : m_Names)
        if (!r.ReadString(name))
            return false;
    if (!GetCount(r, m_Flags, 4))
        return false;
    for (std::uint32_t& f : m_Flags)
        if (!r.ReadUInt32(f))
            return false;
    // The pose relies on the tree's order; a cache that breaks it is
    // damaged.
    if (!IsConsistent()) {
        r.Fail("skeleton tables");
        Clear();
        return false;
    }
    return true;
}

// Compares the table sizes first, because the loop then indexes every table with the same k. Empty
// tables pass.
bool kgSkeletonResource::IsConsistent() const
{
    const std::size_t n = m_Names.size();
    if (m_BindMatrices.size() != n || m_Children.size() != n || m_Parents.size() != n || m_Flags.size() != n)
        return false;
    for (std::size_t k = 0; k < n; ++k) {
        // Bone 0 must have parent -1. For a later bone the parent must be a lower index: bone 3
        // may name 0, 1 or 2, but not 3 or 4. This also rules out cycles.
        if (k == 0 ? m_Parents[k] != -1 : (m_Parents[k] < 0 || std::size_t(m_Parents[k]) >= k))
            return false;
        // A listed child must exist, must not be the root, and must name this bone as its parent.
        // The range test comes first, as it guards the lookup in m_Parents.
        for (std::uint32_t c : m_Children[k])
            if (c >= n || c == 0 || std::size_t(m_Parents[c]) != k)
                return false;
    }
    return true;
}

bool kgSkeletonResource::LoadText(const char* sourcePath)
{
    const krString path(sourcePath ? sourcePath : "");
    if (IsFlexSource(path))
        return LoadFlex(path.GetText());
    return LoadFrameHierarchy(path.GetText());
}

// The parent must be -1 or the index of a bone already added, since the new bone is entered in
// that parent's child list at once. Bones start enabled, with flag 1. m_NodeIds is not touched
// here; LoadFlex appends to it after each call to keep it in step.
void kgSkeletonResource::AddBone(const krString& name, const kmMatrix& bind, std::int32_t parent)
{
    m_BindMatrices.push_back(bind);
    m_Children.emplace_back();
    m_Parents.push_back(parent);
    m_Names.push_back(name);
    m_Flags.push_back(1);
    if (parent >= 0)
        m_Children[std::size_t(parent)].push_back(std::uint32_t(m_Names.size() - 1));
}

bool kgSkeletonResource::LoadFrameHierarchy(const char* sourcePath)
{
    using namespace kgXFileImport;
    krString text;
    if (!LoadTxtFile(text, sourcePath)) {
        krREPORT(krERR_WARNING, "fichier %s non lu", sourcePath);
        return false;
    }
    ReadFrameHierarchy(text);
    return true;
}

// Walks the braces of the text and keeps a stack with one entry per open block: 1 for a Frame, 0
// for anything else. Closing a Frame steps back to its parent bone, while closing another block
// leaves the current bone alone. For "Frame A { Frame B { } }", A becomes bone 0 with parent -1
// and B bone 1 with parent 0; B's closing brace makes bone 0 current again, and A's makes it -1.
void kgSkeletonResource::ReadFrameHierarchy(const krString& text)
{
    using namespace kgXFileImport;
    Clear();
    std::int32_t current = -1;
    kgImportVector<std::uint8_t> flags;
    int unnamed = 0;
    krString type, name;
    int position = 0;
    while (FindBracket(text, position)) {
        const char c = text.GetText()[position];
        if (c == '}') {
            ++position;
            // A closing brace with no open block is skipped, so surplus braces do not disturb the
            // stack.
            if (!flags.empty()) {
                if (flags.back() == 1 && current >= 0)
                    current = m_Parents[std::size_t(current)];
                flags.pop_back();
            }
            continue;
        }
        if (c != '{') {
            ++position;
            continue;
        }
        // The header is read while position still stands on the opening brace; only then does the
        // scan step past it.
        ReadBlockHeader(text, position, type, name);
        ++position;
        if (type.IsEqualNoCase("Frame")) {
            flags.push_back(1);
            if (name.IsEmpty()) {
                // Nameless frames get a running number, the first being "ajoutNameBone0", so that
                // each can be told from the other nameless ones.
                name.Sprintf("ajoutNameBone%d", unnamed);
                ++unnamed;
            }
            // A second top-level frame hangs under the root, so that the
            // skeleton keeps a single root.
            std::int32_t parent = current;
            if (parent < 0 && !m_Names.empty())
                parent = 0;
            AddBone(name, kmMatrix(), parent);
            current = std::int32_t(m_Names.size() - 1);
        } else {
            flags.push_back(0);
        }
        // A FrameTransformMatrix outside every frame has no bone to place.
        if (type.IsEqualNoCase("FrameTransformMatrix") && current >= 0) {
            kmMatrix m;
            ReadMatrix(m, text, position);
            // Only the root takes the factor 0.01. The other bones inherit it through the matrix
            // product, so a root offset of 250 becomes 2.5 and the whole model shrinks with it.
            if (current == 0) {
                kmMatrix scale;
                scale.SetScaling(kmVector3(0.01f, 0.01f, 0.01f));
                m_BindMatrices[0].SetProduct(scale, m);
            } else {
                m_BindMatrices[std::size_t(current)] = m;
            }
        }
    }
}

bool kgSkeletonResource::LoadFlex(const char* sourcePath)
{
    kgFlexScene scene;
    if (!scene.Load(sourcePath))
        return false;
    Clear();
    scene.ComputeWorldMatrices(false);
    kmMatrix rootScale;
    rootScale.SetScaling(kmVector3(0.01f, 0.01f, 0.01f));
    // An artificial root carries the 0.01 scale and stands for node id 0, so that nodes whose
    // parent id is 0 find it in the search below.
    AddBone(krString("Scene_Root"), rootScale, -1);
    m_NodeIds.push_back(0);
    const std::size_t meshCount = scene.m_Meshes.size();
    for (std::int32_t object : scene.m_ObjectOrder) {
        if (object < 0)
            continue;
        // Object numbers count the meshes first and the plain nodes after them: with 3 meshes,
        // object 1 is mesh 1 and object 5 is node 2. Skinned meshes give no bone.
        const bool isMesh = std::size_t(object) < meshCount;
        if (isMesh && scene.m_Meshes[std::size_t(object)].m_bSkin)
            continue;
        const std::size_t nodeIndex = std::size_t(object) - (isMesh ? 0 : meshCount);
        if (!isMesh && nodeIndex >= scene.m_Nodes.size())
            continue;
        const kgFlexNode& node = isMesh ? scene.m_Meshes[std::size_t(object)].m_Node : scene.m_Nodes[nodeIndex];
        std::int32_t parent = -1;
        // Only bones added so far are searched, which keeps every parent ahead of its children. A
        // node whose parent was skipped or comes later is reported and hung under the root.
        for (std::size_t j = 0; j < m_NodeIds.size(); ++j)
            if (m_NodeIds[j] == node.m_ParentID) {
                parent = std::int32_t(j);
                break;
            }
        if (parent < 0) {
            krREPORT(krERR_WARNING, "Error in LoadFlex(), parent not found");
            parent = 0;
        }
        AddBone(node.m_Name, node.m_LocalMatrix, parent);
        m_NodeIds.push_back(node.m_ID);
    }
    return true;
}

// A linear search; index is written only when the name is found.
bool kgSkeletonResource::FindBone(const krString& name, std::uint32_t& index) const
{
    for (std::size_t i = 0; i < m_Names.size(); ++i)
        if (krString::EqualNoCase(m_Names[i], name)) {
            index = std::uint32_t(i);
            return true;
        }
    return false;
}

bool kgSkeletonResource::FindBone(const char* name, std::uint32_t& index) const
{
    return FindBone(krString(name ? name : ""), index);
}

void kgSkeletonResource::ClearBoneFlags(const kgImportVector<krString>& names)
{
    std::uint32_t index = 0;
    for (const krString& name : names)
        if (FindBone(name, index))
            m_Flags[index] = 0;
}

// Goes forward once, relying on each parent having a lower index: world[2] with parent 1 is
// world[1] times bind matrix 2, and world[1] is already final by then. A bone without an earlier
// parent takes its bind matrix as it is, instead of reading an entry not yet computed.
void kgSkeletonResource::ComputeWorldMatrices(kgImportVector<kmMatrix>& world) const
{
    world.resize(m_BindMatrices.size());
    for (std::size_t k = 0; k < m_BindMatrices.size(); ++k) {
        const std::int32_t parent = k < m_Parents.size() ? m_Parents[k] : -1;
        if (k == 0 || parent < 0 || std::size_t(parent) >= k)
            world[k] = m_BindMatrices[k];
        else
            world[k].SetProduct(world[std::size_t(parent)], m_BindMatrices[k]);
    }
}

// Both pointers must be valid. The result has as many matrices as the first skeleton has bones,
// and bones are paired by index, not by name.
void kgSkeletonResource::BlendSkeletons(kgImportVector<kmMatrix>& result, const kgSkeletonResource* const pair[2],
                                        float weight)
{
    kgImportVector<kmMatrix> a, b;
    pair[0]->ComputeWorldMatrices(a);
    pair[1]->ComputeWorldMatrices(b);
    result.resize(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (k < b.size())
            kgXFileImport::BlendMatrix(result[k], a[k], b[k], weight);
        else
            result[k] = a[k];
    }
}

void kgSkeletonResource::CopyFrom(const kgSkeletonResource& other)
{
    if (&other == this)
        return;
    m_BindMatrices = other.m_BindMatrices;
    m_Children = other.m_Children;
    m_Parents = other.m_Parents;
    m_Names = other.m_Names;
    m_Flags = other.m_Flags;
    m_NodeIds = other.m_NodeIds;
}

// The blend is computed in full before any bind matrix is written, so this skeleton may itself be
// pair[0]. With copyFirst it must not be pair[1], because the copy would replace B before it is
// read. Bones are looked up by name in A, and the index found is used for this skeleton too, so
// both need the same bone order.
void kgSkeletonResource::MergeSkeletons(const kgSkeletonResource* const pair[2], const kgMorphEntryList& entries,
                                        bool copyFirst)
{
    const kgSkeletonResource& a = *pair[0];
    if (copyFirst)
        CopyFrom(a);
    if (entries.empty())
        return;
    kgImportVector<kmMatrix> world;
    BlendSkeletons(world, pair, entries[0].m_Weight);
    for (const kgMorphEntry& entry : entries) {
        std::uint32_t i = 0;
        if (!a.FindBone(entry.m_Name, i)) {
            krREPORT(kgXFileImport::ParseErrorKind(), "MergeSkeletons(): bone %s not found", entry.m_Name.GetText());
            continue;
        }
        // This skeleton must have the bone too (it is A's copy when asked).
        if (i >= m_BindMatrices.size())
            continue;
        if (i == 0) {
            m_BindMatrices[0] = world[0];
            continue;
        }
        // World is parent world times bind, so the new bind matrix is the inverse of the parent's
        // blended world times the bone's own. With pure shifts, a parent at x = 10 and a bone at x
        // = 14 give a bind offset of 4. If the inverse cannot be formed, the bone keeps its
        // matrix.
        kmMatrix inverse;
        if (!inverse.SetInverse(world[std::size_t(a.m_Parents[i])]))
            continue;
        m_BindMatrices[i].SetProduct(inverse, world[i]);
    }
}
