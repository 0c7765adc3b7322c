/*
 * Turns import meshes into flat byte records and back, checks that their lists agree, and regroups
 * their faces by material. The write methods and the read methods walk the same fields in the same
 * order, with no tags or sizes between them, so a change to one side has to be made in the other.
 * Reading a mesh goes through its materials and skin bones and ends with the consistency check,
 * since that check needs the lists complete. Sorting works on the lists in memory and renumbers
 * triangles, per-vertex data and skin bone vertices together so that they keep pointing at the
 * same points.
 */
#include "graph/kgImportMesh.h"

#include <cstring>

#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krStream.h"
#include "graph/kgCacheIO.h"
#include "graph/kgEngineDx8.h"

using namespace kgCacheIO;

namespace {

// A non-zero byte of any value counts as true. When the read fails the flag keeps its old value.
bool GetFlag(krBinaryReader& r, bool& flag)
{
    std::uint8_t b;
    if (!r.ReadUInt8(b))
        return false;
    flag = b != 0;
    return true;
}
// Colours travel as their four bytes blue, green, red, alpha: the uint32
// 0xAARRGGBB in little-endian order.
bool GetColor(krBinaryReader& r, std::uint32_t& c) { return r.ReadUInt32(c); }

} // namespace

// ------------------------------------------------------------------ materials

bool kgImportMaterial::Write(krStream& s) const
{
    // The chain stops at the first failed write. Its order is the record's layout, and the
    // material's Read has to follow it field by field.
    return PutU32(s, m_Ambient) && PutU32(s, m_Diffuse) && PutFloat(s, m_Power) && PutU32(s, m_Specular) &&
           PutU32(s, m_Emissive) && PutU8(s, m_Flag) && PutString(s, m_TextureName) && PutString(s, m_MaterialName);
}

bool kgImportMaterial::Read(krBinaryReader& r)
{
    // A failure part way leaves the fields before it already overwritten, so a material whose read
    // failed must not be used.
    return GetColor(r, m_Ambient) && GetColor(r, m_Diffuse) && r.ReadFloat(m_Power) && GetColor(r, m_Specular) &&
           GetColor(r, m_Emissive) && r.ReadUInt8(m_Flag) && r.ReadString(m_TextureName) &&
           r.ReadString(m_MaterialName);
}

// ----------------------------------------------------------------- skin bones

bool kgImportSkinBone::Write(krStream& s) const
{
    // From here on ok carries the first failure: the loop conditions and the && chains test it, so
    // nothing more is written once a write has failed.
    bool ok = PutString(s, m_Name) && PutU32(s, std::uint32_t(m_VertexIndices.size()));
    for (std::size_t i = 0; ok && i < m_VertexIndices.size(); ++i)
        ok = PutU32(s, m_VertexIndices[i]);
    ok = ok && PutU32(s, std::uint32_t(m_Weights.size()));
    for (std::size_t i = 0; ok && i < m_Weights.size(); ++i)
        ok = PutFloat(s, m_Weights[i]);
    return ok && PutMatrix(s, m_Offset);
}

bool kgImportSkinBone::Read(krBinaryReader& r)
{
    // The last argument of GetCount is the smallest number of bytes one element takes in the file.
    // It lets an absurd count be refused against the bytes left before the list is filled.
    if (!r.ReadString(m_Name) || !GetCount(r, m_VertexIndices, 4))
        return false;
    for (std::uint32_t& index : m_VertexIndices)
        if (!r.ReadUInt32(index))
            return false;
    // The weights have a count of their own in the record. That it equals the vertex count is not
    // tested here but by IsConsistent once the whole mesh is read.
    if (!GetCount(r, m_Weights, 4))
        return false;
    for (float& weight : m_Weights)
        if (!r.ReadFloat(weight))
            return false;
    return GetMatrix(r, m_Offset);
}

// ---------------------------------------------------------------- mesh record

void kgImportMesh::Clear() { *this = kgImportMesh(); }

bool kgImportMesh::Write(krStream& s) const
{
    bool ok = PutString(s, m_Name) && PutU32(s, std::uint32_t(m_Positions.size()));
    for (std::size_t i = 0; ok && i < m_Positions.size(); ++i)
        ok = PutVector(s, m_Positions[i]);
    ok = ok && PutU32(s, std::uint32_t(m_Indices.size()));
    for (std::size_t i = 0; ok && i < m_Indices.size(); ++i)
        ok = PutU32(s, m_Indices[i]);
    // The flag and the list length are stored separately, so an empty list still writes its count
    // of 0. The normals and colours below follow the same pattern.
    ok = ok && PutU8(s, m_bHasTexCoords) && PutU32(s, std::uint32_t(m_TexCoords.size()));
    for (std::size_t i = 0; ok && i < m_TexCoords.size(); ++i)
        ok = PutFloat(s, m_TexCoords[i].u) && PutFloat(s, m_TexCoords[i].v);
    ok = ok && PutU8(s, m_bHasNormals) && PutU32(s, std::uint32_t(m_Normals.size()));
    for (std::size_t i = 0; ok && i < m_Normals.size(); ++i)
        ok = PutVector(s, m_Normals[i]);
    ok = ok && PutU8(s, m_bHasColors) && PutU32(s, std::uint32_t(m_Colors.size()));
    for (std::size_t i = 0; ok && i < m_Colors.size(); ++i)
        ok = PutU32(s, m_Colors[i]);
    ok = ok && PutU32(s, std::uint32_t(m_Materials.size()));
    for (std::size_t i = 0; ok && i < m_Materials.size(); ++i)
        ok = m_Materials[i].Write(s);
    ok = ok && PutU32(s, std::uint32_t(m_FaceMaterials.size()));
    for (std::size_t i = 0; ok && i < m_FaceMaterials.size(); ++i)
        ok = PutU16(s, m_FaceMaterials[i]);
    // m_SkinBoneCount is a header value of its own. The list length written after the three header
    // values is the one Read uses to size m_SkinBones.
    ok = ok && PutU32(s, m_MaxSkinWeightsPerVertex) && PutU32(s, m_MaxSkinWeightsPerFace) &&
         PutU32(s, m_SkinBoneCount) && PutU32(s, std::uint32_t(m_SkinBones.size()));
    for (std::size_t i = 0; ok && i < m_SkinBones.size(); ++i)
        ok = m_SkinBones[i].Write(s);
    return ok;
}

bool kgImportMesh::Read(krBinaryReader& r, const krString* directory)
{
    // Starting from an empty mesh gives the members that are not in the record, such as
    // m_bInstance and the extra vectors, their defaults instead of values left from earlier use.
    // After a failed read the mesh holds whatever was read up to that point.
    Clear();
    if (!r.ReadString(m_Name) || !GetCount(r, m_Positions, 12))
        return false;
    for (kmVector3& p : m_Positions)
        if (!GetVector(r, p))
            return false;
    if (!GetCount(r, m_Indices, 4))
        return false;
    for (std::uint32_t& index : m_Indices)
        if (!r.ReadUInt32(index))
            return false;
    if (!GetFlag(r, m_bHasTexCoords) || !GetCount(r, m_TexCoords, 8))
        return false;
    for (kgImportUV& uv : m_TexCoords)
        if (!r.ReadFloat(uv.u) || !r.ReadFloat(uv.v))
            return false;
    if (!GetFlag(r, m_bHasNormals) || !GetCount(r, m_Normals, 12))
        return false;
    for (kmVector3& n : m_Normals)
        if (!GetVector(r, n))
            return false;
    if (!GetFlag(r, m_bHasColors) || !GetCount(r, m_Colors, 4))
        return false;
    for (std::uint32_t& c : m_Colors)
        if (!GetColor(r, c))
            return false;
    // The 21 bytes are four colours of 4 bytes, the 4-byte power and the flag byte.
    if (!GetCount(r, m_Materials, 31)) // 21 bytes and two strings of at least 5
        return false;
    for (kgImportMaterial& material : m_Materials)
        if (!material.Read(r))
            return false;
    // The prefix is added to the names just read. A null directory keeps them as they stand in the
    // record.
    if (directory)
        SetTextureDirectory(*directory);
    if (!GetCount(r, m_FaceMaterials, 2))
        return false;
    for (std::uint16_t& id : m_FaceMaterials)
        if (!r.ReadUInt16(id))
            return false;
    // The smallest bone is a name of 5 bytes, two counts of 4 and a matrix of 16 floats, 77 bytes
    // in all.
    if (!r.ReadUInt32(m_MaxSkinWeightsPerVertex) || !r.ReadUInt32(m_MaxSkinWeightsPerFace) ||
        !r.ReadUInt32(m_SkinBoneCount) || !GetCount(r, m_SkinBones, 5 + 4 + 4 + 64))
        return false;
    for (kgImportSkinBone& bone : m_SkinBones)
        if (!bone.Read(r))
            return false;
    // This has to come last, because it compares lists from different places in the record, such
    // as the material ids with the materials.
    if (!IsConsistent(r.GetName(), true)) {
        r.Fail("inconsistent mesh record");
        return false;
    }
    return true;
}

// Must run once per set of names, as a second call adds the prefix again: "tex" and "a.tga" give
// "tex/a.tga", then "tex/tex/a.tga".
void kgImportMesh::SetTextureDirectory(const krString& directory)
{
    for (kgImportMaterial& material : m_Materials) {
        // An empty name means no texture and has to stay empty; with a prefix it would look like a
        // file name.
        if (material.m_TextureName.IsEmpty())
            continue;
        krString path(directory);
        path.AppendText("/");
        path.Append(material.m_TextureName);
        material.m_TextureName = path;
    }
}

bool kgImportMesh::IsConsistent(const char* source, bool report) const
{
    // Holds the first fault found. The later loops run only while it is null, so one call reports
    // at most one fault.
    const char* fault = nullptr;
    const std::size_t vertices = m_Positions.size();
    // The division drops a remainder: 7 indices give 2 triangles. The test that follows refuses
    // such a list before the triangle count is compared with anything.
    const std::size_t triangles = m_Indices.size() / 3;
    if (m_Indices.size() % 3 != 0)
        fault = "index count is not a multiple of 3";
    else if (m_FaceMaterials.size() != triangles)
        fault = "face material count differs from the triangle count";
    else if (m_bHasTexCoords && m_TexCoords.size() != vertices)
        fault = "texture coordinate count differs from the position count";
    else if (m_bHasNormals && m_Normals.size() != vertices)
        fault = "normal count differs from the position count";
    else if (m_bHasColors && m_Colors.size() != vertices)
        fault = "colour count differs from the position count";
    // With no positions, any index at all is a fault.
    for (std::size_t i = 0; !fault && i < m_Indices.size(); ++i)
        if (m_Indices[i] >= vertices)
            fault = "vertex index out of range";
    for (std::size_t i = 0; !fault && i < m_FaceMaterials.size(); ++i)
        if (m_FaceMaterials[i] >= m_Materials.size())
            fault = "material id out of range";
    for (std::size_t b = 0; !fault && b < m_SkinBones.size(); ++b) {
        const kgImportSkinBone& bone = m_SkinBones[b];
        // The two lists are paired by position, weight i belonging to vertex index i, so their
        // lengths must match.
        if (bone.m_Weights.size() != bone.m_VertexIndices.size())
            fault = "skin bone weight count differs from its vertex count";
        for (std::size_t i = 0; !fault && i < bone.m_VertexIndices.size(); ++i)
            if (bone.m_VertexIndices[i] >= vertices)
                fault = "skin bone vertex out of range";
    }
    if (fault && report)
        krREPORT(kgERR_MAX_PARSING, "%s: mesh %s: %s", source ? source : "<memory>", m_Name.GetText(), fault);
    return fault == nullptr;
}

// ------------------------------------------------------- regroup and renumber

void kgImportMesh::SortByMaterial()
{
    const std::size_t faces = m_Indices.size() / 3;
    const std::size_t materials = m_Materials.size();
    const std::size_t vertices = m_Positions.size();
    // Only grows the list, so the reads by face number below stay inside it. Extra ids beyond the
    // faces are ignored.
    if (m_FaceMaterials.size() < faces)
        m_FaceMaterials.resize(faces, 0); // a missing id counts as material 0

    // 1. New face order, material by material; faces of unknown materials are
    // not placed and their places stay zero.
    kgImportVector<std::uint32_t> indices(m_Indices.size(), 0);
    kgImportVector<std::uint16_t> ids(m_FaceMaterials.size(), 0);
    std::size_t placed = 0;
    // One pass over the faces per material keeps the file order within a material. Face ids 1, 0,
    // 1 place the old faces 1, 0, 2 and give the ids 0, 1, 1.
    for (std::size_t m = 0; m < materials; ++m)
        for (std::size_t f = 0; f < faces; ++f)
            if (m_FaceMaterials[f] == m) {
                for (int k = 0; k < 3; ++k)
                    indices[placed * 3 + k] = m_Indices[f * 3 + k];
                ids[placed] = std::uint16_t(m);
                ++placed;
            }

    // 2. Vertices numbered in order of first use; an index past the
    // positions (damaged data) is left as it is.
    constexpr std::uint32_t kUnused = 0xFFFFFFFFu;
    // The two tables are inverses: newNumber maps an old vertex to its new place, oldOfNew a new
    // place to its old vertex.
    kgImportVector<std::uint32_t> newNumber(vertices, kUnused);
    kgImportVector<std::uint32_t> oldOfNew(vertices, kUnused);
    std::uint32_t next = 0;
    // Indices 5, 2, 7, 2, 7, 3 number vertex 5 as 0, 2 as 1, 7 as 2 and 3 as 3. A vertex is
    // numbered once, so next cannot run past the end of oldOfNew.
    for (std::size_t i = 0; i < placed * 3; ++i) {
        const std::uint32_t v = indices[i];
        if (v < vertices && newNumber[v] == kUnused) {
            newNumber[v] = next;
            oldOfNew[next] = v;
            ++next;
        }
    }

    // 3. Per-vertex lists rebuilt with their length. Places after the last
    // used vertex keep the unused vertices in their old order, so nothing of
    // the data is lost.
    for (std::size_t v = 0; v < vertices; ++v)
        if (newNumber[v] == kUnused) {
            // After this loop both tables are full permutations, so rebuild finds a valid old
            // vertex for each new place.
            newNumber[v] = next;
            oldOfNew[next] = std::uint32_t(v);
            ++next;
        }
    // A list whose length differs from the positions is left untouched, because the tables do not
    // fit it.
    auto rebuild = [&](auto& list) {
        if (list.size() != vertices)
            return;
        // The copy is needed because writing in place would overwrite values that later places
        // still have to fetch.
        auto old = list;
        for (std::size_t n = 0; n < vertices; ++n)
            list[n] = old[oldOfNew[n]];
    };
    rebuild(m_Positions);
    if (m_bHasTexCoords)
        rebuild(m_TexCoords);
    if (m_bHasNormals)
        rebuild(m_Normals);
    if (m_bHasColors)
        rebuild(m_Colors);

    // 4. Skin bone vertices renumbered.
    for (kgImportSkinBone& bone : m_SkinBones)
        for (std::uint32_t& v : bone.m_VertexIndices)
            if (v < vertices)
                v = newNumber[v];

    // 5. Indices renumbered; the zero fill after the placed faces stays.
    for (std::size_t i = 0; i < placed * 3; ++i)
        if (indices[i] < vertices)
            indices[i] = newNumber[indices[i]];
    // The member lists are replaced only now, so the steps above could work from the old ones.
    // Their lengths stay the same even when faces were dropped.
    m_Indices.swap(indices);
    m_FaceMaterials.swap(ids);
}
