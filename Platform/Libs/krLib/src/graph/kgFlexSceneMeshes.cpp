// Reader of the MESHES section of flex scene files: one record per mesh
// object (static meshes, the skinned mesh, the bone objects of a skeleton),
// with its older per-vertex layout and its geometry block.
#include <cstring>

#include "core/krErrorRegistry.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgFlexScene.h"

// Reads the mesh records one after another and keeps those the conversion can use. A missing
// section or a total of zero leaves m_Meshes as it is.
void kgFlexScene::ReadMeshes()
{
    if (!FindSection("MESHES"))
        return;
    // Added in 64 bits, since two 32-bit counts can overflow. The sum is then clamped to what
    // CheckCount can take: 0x7FFFFFFF + 1 is passed as 0x7FFFFFFF, and a sum below the negative
    // limit as -1.
    const std::int64_t total = std::int64_t(m_MeshCount1) + std::int64_t(m_MeshCount2);
    if (total == 0)
        return;
    const std::int32_t count = CheckCount(total > 0x7FFFFFFF    ? 0x7FFFFFFF
                                          : total < -0x7FFFFFFF ? -1
                                                                : std::int32_t(total),
                                          32, "mesh");
    for (std::int32_t i = 0; i < count && !AtEnd(); ++i) {
        kgFlexMesh mesh;
        ReadMesh(mesh);
        // Target and non-convertible objects are dropped only after being read in full, because
        // the cursor has to pass their data to reach the next record.
        if (!mesh.m_bTarget && mesh.m_bConvertible)
            m_Meshes.push_back(std::move(mesh));
    }
}

// The calls follow the order of the data in the text, so they cannot be rearranged. ImportMeshInfo
// comes early because its flags decide which fields and blocks follow.
void kgFlexScene::ReadMesh(kgFlexMesh& mesh)
{
    ReadNode(mesh.m_Node);
    ImportMeshInfo(mesh);
    if (mesh.m_bSkin)
        mesh.m_ExtraValue = ReadLabeledInt(mesh.m_ExtraValue);
    if (mesh.m_bSkeleton) {
        mesh.m_ExtraValue = ReadLabeledInt(mesh.m_ExtraValue);
        mesh.m_BoneID = ReadLabeledInt(mesh.m_BoneID);
    }
    if (!mesh.m_bInstance) {
        // Fills m_Flags and the element counts, which the readers below test to know whether their
        // block is present and in what form.
        ReadMeshCounts(mesh);
        if (mesh.m_bSkin)
            ReadSkinWeights(mesh);
        else
            ReadMeshPositions(mesh);
        ReadMeshUVs(mesh);
        ReadMeshColors(mesh);
        ReadMeshFaces(mesh);
        ReadMeshGeometry(mesh);
    } else {
        krREPORT(kgERR_MAX_PARSING, "Instance mesh not yet supported");
    }
    // Read for instances as well, although they have no geometry blocks before it.
    ReadMeshTrailer(mesh);
}

// Parses the parenthesised tags after the node, one per line, until a line starts with something
// else. Flags are reset first, so a tag that is absent means false, except for convertible.
void kgFlexScene::ImportMeshInfo(kgFlexMesh& mesh)
{
    // Parallel to the targets array below: entry k here sets the flag at entry k there, so both
    // must change together, as must the 7 in the loop and the test for index 4.
    static const char* const kFlags[] = {"(Collapsed object)", "(Skeleton object)",        "(Instance object)",
                                         "(Target object)",    "(Non convertible object)", "(Skin)",
                                         "(Can cast shadows)"};
    bool* const targets[] = {&mesh.m_bCollapsed,   &mesh.m_bSkeleton, &mesh.m_bInstance,   &mesh.m_bTarget,
                             &mesh.m_bConvertible, &mesh.m_bSkin,     &mesh.m_bCastShadows};
    mesh.m_bCollapsed = mesh.m_bSkeleton = mesh.m_bInstance = mesh.m_bTarget = false;
    mesh.m_bSkin = mesh.m_bCastShadows = false;
    // True by default, because the tag in the text states the opposite.
    mesh.m_bConvertible = true;
    SkipBlanks();
    while (Peek() == '(') {
        for (int k = 0; k < 7; ++k)
            if (StartsWith(kFlags[k])) {
                *targets[k] = k != 4; // the fifth clears convertible
                break;
            }
        // Drops the rest of the line whether or not the tag was known, so an unknown tag cannot
        // stall the loop.
        while (!AtEnd() && Peek() != '\r' && Peek() != '\n')
            ++m_Cursor;
        SkipBlanks();
    }
}

// Reads faces, vertices, texture coordinates, colours, flags and parity in that order. After the
// face count, each value is reached by skipping a line.
void kgFlexScene::ReadMeshCounts(kgFlexMesh& mesh)
{
    mesh.m_FaceCount = ReadLabeledInt(mesh.m_FaceCount);
    std::int32_t* const counts[] = {&mesh.m_VertexCount, &mesh.m_TexCoordCount, &mesh.m_ColorCount};
    for (std::int32_t* count : counts) {
        SkipLine();
        *count = ReadInt(*count);
    }
    SkipLine();
    mesh.m_Flags = std::uint32_t(ReadInt(std::int32_t(mesh.m_Flags)));
    SkipLine();
    if (StartsWith("Parity is true.")) {
        mesh.m_bParity = true;
    } else if (StartsWith("Parity is false.")) {
        mesh.m_bParity = false;
    } else {
        // Text that is neither of the two sentences is reported and counts as true.
        krREPORT(kgERR_MAX_PARSING, "Error in GetBool()");
        mesh.m_bParity = true;
    }
}

void kgFlexScene::ReadQuantised(kgFlexVector<kmVector3>& out, std::int32_t count, int components)
{
    // Scales first, then per element one 16-bit value per component, each
    // after its label; the values are unsigned (0..65535).
    float scale[3] = {0.0f, 0.0f, 0.0f};
    // There are as many scales as components, so a two-component list has no third scale to read.
    for (int k = 0; k < components; ++k)
        scale[k] = GetFloat();
    out.resize(std::size_t(count));
    for (kmVector3& v : out) {
        float* c[3] = {&v.x, &v.y, &v.z};
        for (int k = 0; k < 3; ++k) {
            // A component that is not stored becomes 0 without reading from the text; reading one
            // would put later values out of step.
            if (k >= components) {
                *c[k] = 0.0f;
                continue;
            }
            // The cast keeps the low 16 bits, so a value written as -1 counts as 65535. A stored
            // 32768 with scale 0.0001 gives 3.2768.
            const std::uint16_t q = std::uint16_t(ReadLabeledInt(0));
            *c[k] = float(q) * scale[k];
        }
    }
}

// Fills m_OldPositions, the older per-vertex layout. The conversion works from m_Positions, which
// ReadMeshGeometry fills. With a vertex count of zero nothing is read, not even the label.
void kgFlexScene::ReadMeshPositions(kgFlexMesh& mesh)
{
    if (mesh.m_VertexCount == 0)
        return;
    SkipTo(':');
    const std::int32_t n = CheckCount(mesh.m_VertexCount, 6, "vertex");
    if (mesh.m_Flags & kgFLEX_QUANTISED) {
        ReadQuantised(mesh.m_OldPositions, n, 3);
        return;
    }
    mesh.m_OldPositions.resize(std::size_t(n));
    for (kmVector3& p : mesh.m_OldPositions)
        GetVector(p);
}

// Reads the influences as parallel lists, each after its own label, followed by the bone list.
// ComputeSkinPositions and BuildSkinBones walk these lists by common index, so they must stay
// equally long.
void kgFlexScene::ReadSkinWeights(kgFlexMesh& mesh)
{
    const std::int32_t n = CheckCount(mesh.m_VertexCount, 2, "skin vertex");
    // Rigid form: one offset and one bone id per vertex, offsets first, with no counts or weights.
    if (mesh.m_Flags & kgFLEX_RIGID_SKIN) {
        SkipTo(':');
        mesh.m_Offsets.resize(std::size_t(n));
        for (kmVector3& o : mesh.m_Offsets)
            GetVector(o);
        SkipTo(':');
        mesh.m_BoneIDs.resize(std::size_t(n));
        for (std::int32_t& id : mesh.m_BoneIDs)
            id = ReadInt(0);
    } else {
        SkipTo(':');
        mesh.m_InfluenceCounts.resize(std::size_t(n));
        // Summed in 64 bits, as many large counts could overflow 32.
        std::int64_t sum = 0;
        for (std::int32_t& c : mesh.m_InfluenceCounts) {
            c = ReadInt(0);
            // A negative count becomes 0; otherwise the run starts added up from these counts
            // during conversion could move backwards.
            if (c < 0) {
                krREPORT(kgERR_MAX_PARSING, "%s: negative influence count", m_FileName.GetText());
                c = 0;
            }
            sum += c;
        }
        std::int32_t m = CheckCount(sum > 0x7FFFFFFF ? 0x7FFFFFFF : std::int32_t(sum), 2, "influence");
        if (m != sum) {
            // The per-vertex counts must agree with the lists: cut the last
            // vertices' counts down to what was kept.
            std::int32_t left = m;
            // Counts of 3, 2 and 4 with only 6 influences kept become 3, 2 and 1; once left
            // reaches 0, the remaining vertices get none.
            for (std::int32_t& c : mesh.m_InfluenceCounts) {
                c = c < left ? c : left;
                left -= c;
            }
        }
        SkipTo(':');
        mesh.m_BoneIDs.resize(std::size_t(m));
        for (std::int32_t& id : mesh.m_BoneIDs)
            id = ReadInt(0);
        SkipTo(':');
        mesh.m_Weights.resize(std::size_t(m));
        for (float& w : mesh.m_Weights)
            w = GetFloat();
        SkipTo(':');
        mesh.m_Offsets.resize(std::size_t(m));
        for (kmVector3& o : mesh.m_Offsets)
            GetVector(o);
    }
    mesh.m_BoneCount = ReadLabeledInt(mesh.m_BoneCount);
    SkipTo(':');
    SkipLine();
    SkipLine();
    const std::int32_t bones = CheckCount(mesh.m_BoneCount, 4, "skin bone");
    // Two values are stored per bone, hence the doubled size.
    mesh.m_BoneList.resize(std::size_t(bones) * 2);
    for (std::int32_t& v : mesh.m_BoneList)
        v = ReadToken();
}

// Needs both a nonzero count and the texture coordinate flag. The 2D flag matters only for the
// quantised form, where z is then set to 0.
void kgFlexScene::ReadMeshUVs(kgFlexMesh& mesh)
{
    if (mesh.m_TexCoordCount == 0 || !(mesh.m_Flags & kgFLEX_TEXCOORDS))
        return;
    SkipTo(':');
    const std::int32_t n = CheckCount(mesh.m_TexCoordCount, 4, "texture coordinate");
    if (mesh.m_Flags & kgFLEX_QUANTISED) {
        ReadQuantised(mesh.m_OldTexCoords, n, (mesh.m_Flags & kgFLEX_TEXCOORDS_2D) ? 2 : 3);
        return;
    }
    mesh.m_OldTexCoords.resize(std::size_t(n));
    for (kmVector3& t : mesh.m_OldTexCoords)
        GetVector(t);
}

// Same pattern as the texture coordinates: count and flag must both be set, and quantised colours
// have three components.
void kgFlexScene::ReadMeshColors(kgFlexMesh& mesh)
{
    if (mesh.m_ColorCount == 0 || !(mesh.m_Flags & kgFLEX_COLORS))
        return;
    SkipTo(':');
    const std::int32_t n = CheckCount(mesh.m_ColorCount, 6, "colour");
    if (mesh.m_Flags & kgFLEX_QUANTISED) {
        ReadQuantised(mesh.m_OldColors, n, 3);
        return;
    }
    mesh.m_OldColors.resize(std::size_t(n));
    for (kmVector3& c : mesh.m_OldColors)
        GetVector(c);
}

// Fills several index lists with three corners per face, plus one value record per face.
// Everything is sized and zeroed first, so the lists have matching lengths even when there are no
// faces.
void kgFlexScene::ReadMeshFaces(kgFlexMesh& mesh)
{
    const std::int32_t faces = CheckCount(mesh.m_FaceCount, 24, "face");
    for (auto& list : mesh.m_FaceLists)
        list.assign(std::size_t(faces) * 3, 0);
    mesh.m_FaceValues.assign(std::size_t(faces), kgFlexFaceValue());
    // The label and the two lines after it are skipped only when there are faces to read.
    if (faces != 0) {
        SkipTo(':');
        SkipLine();
        SkipLine();
        // The text is interleaved: for one face come its three corners from every list, then its
        // three values. Corner 1 of face 4 is stored at 4 * 3 + 1 = 13.
        for (std::int32_t f = 0; f < faces; ++f) {
            for (auto& list : mesh.m_FaceLists)
                for (int k = 0; k < 3; ++k)
                    list[std::size_t(f) * 3 + std::size_t(k)] = ReadInt(0);
            kgFlexFaceValue& value = mesh.m_FaceValues[std::size_t(f)];
            value.a = ReadToken();
            value.b = ReadToken();
            value.c = std::uint8_t(ReadToken());
        }
    }
    if (mesh.m_Flags & kgFLEX_DELTA_FACES)
        krREPORT(kgERR_MAX_PARSING, "Error in Undo delta compression");
}

// Reads the indexed geometry that the conversion uses. The flags tell which optional parts are
// present, and the text gives no other sign, so the order of the parts and the label skips in the
// else branches must match the layout exactly.
void kgFlexScene::ReadMeshGeometry(kgFlexMesh& mesh)
{
    if (!(mesh.m_Flags & kgFLEX_GEOMETRY))
        return;
    SkipLine();
    SkipLine();
    SkipLine();
    mesh.m_GeoFaceCount = std::uint16_t(ReadLabeledInt(0));
    mesh.m_GroupCount = std::uint16_t(ReadLabeledInt(0));
    const std::int32_t groups = CheckCount(mesh.m_GroupCount, 10, "face group");
    mesh.m_Groups.resize(std::size_t(groups));
    for (kgFlexFaceGroup& group : mesh.m_Groups) {
        group.m_MaterialID = ReadLabeledInt(group.m_MaterialID);
        for (std::int32_t& v : group.m_Values)
            v = ReadLabeledInt(v);
    }
    mesh.m_GroupFaceCounts.resize(std::size_t(groups));
    mesh.m_FaceIndices.clear();
    // The triangles of the groups are appended to one list, and the count kept per group is what
    // later lets AssignFaceMaterials tell the groups apart.
    for (std::uint16_t& groupFaces : mesh.m_GroupFaceCounts) {
        const std::int32_t faces = CheckCount(std::uint16_t(ReadCount()), 6, "group face");
        // The checked count is stored, so it agrees with the number of indices actually appended.
        groupFaces = std::uint16_t(faces);
        for (std::int32_t f = 0; f < faces * 3; ++f)
            mesh.m_FaceIndices.push_back(std::uint16_t(ReadInt(0)));
    }
    // Face normals have a label before every component, unlike the vertex normals below.
    if (mesh.m_Flags & kgFLEX_FACE_NORMALS) {
        const std::int32_t n = CheckCount(mesh.m_GeoFaceCount, 6, "face normal");
        mesh.m_FaceNormals.resize(std::size_t(n));
        for (kmVector3& normal : mesh.m_FaceNormals) {
            normal.x = GetLabeledFloat();
            normal.y = GetLabeledFloat();
            normal.z = GetLabeledFloat();
        }
    } else {
        SkipTo(':');
    }
    mesh.m_PositionCount = std::uint16_t(ReadLabeledInt(0));
    mesh.m_GeoVertexCount = std::uint16_t(ReadLabeledInt(0));
    mesh.m_ThirdCount = std::uint16_t(ReadLabeledInt(0));
    SkipTo(':');
    const std::int32_t vertices = CheckCount(mesh.m_GeoVertexCount, 2, "vertex");
    // Stored back after the check so that it equals the length of m_PositionIndices. The same
    // number sizes the texture coordinate indices, which gives both lists one entry per vertex.
    mesh.m_GeoVertexCount = std::uint16_t(vertices);
    mesh.m_PositionIndices.resize(std::size_t(vertices));
    for (std::int32_t& index : mesh.m_PositionIndices)
        index = ReadInt(0);
    {
        // Positions have a count of their own, as several vertices may refer to the same one. The
        // indices are not checked against it here; ConvertPositions does that.
        const std::int32_t n = CheckCount(ReadCount(), 6, "position");
        mesh.m_Positions.resize(std::size_t(n));
        for (kmVector3& p : mesh.m_Positions)
            GetVector(p);
    }
    if (mesh.m_Flags & kgFLEX_TEXCOORDS) {
        SkipTo(':');
        mesh.m_TexCoordIndices.resize(std::size_t(vertices));
        for (std::int32_t& index : mesh.m_TexCoordIndices)
            index = ReadInt(0);
        const int components = mesh.TexCoordComponents();
        const std::int32_t n = CheckCount(ReadCount(), 2 * components, "texture coordinate");
        // Kept as a flat list of floats: 5 entries with 2 components make 10 values.
        mesh.m_TexCoords.resize(std::size_t(n) * std::size_t(components));
        for (float& t : mesh.m_TexCoords)
            t = GetFloat();
    }
    // Normals have no index list, so the conversion pairs them with vertices by order and expects
    // equal counts. The colours below work the same way.
    if (mesh.m_Flags & kgFLEX_VERTEX_NORMALS) {
        const std::int32_t n = CheckCount(ReadCount(), 6, "normal");
        mesh.m_Normals.resize(std::size_t(n));
        for (kmVector3& normal : mesh.m_Normals)
            GetVector(normal);
    } else {
        SkipTo(':');
    }
    if (mesh.m_Flags & kgFLEX_COLORS) {
        const std::int32_t n = CheckCount(ReadCount(), 6, "colour");
        mesh.m_Colors.resize(std::size_t(n));
        for (kmVector3& c : mesh.m_Colors)
            GetVector(c);
    }
    if (mesh.m_Flags & kgFLEX_ID_LIST) {
        const std::int32_t n = CheckCount(ReadCount(), 2, "id");
        mesh.m_IDs.resize(std::size_t(n));
        for (std::int32_t& id : mesh.m_IDs)
            id = ReadToken();
    }
    // Each slot names a material by its index in m_Materials, whereas the face groups name one by
    // id. ConvertMaterials joins the two.
    const std::int32_t slots = CheckCount(ReadLabeledInt(0), 8, "material slot");
    mesh.m_Slots.resize(std::size_t(slots));
    for (kgFlexMaterialSlot& slot : mesh.m_Slots) {
        SkipTo(':');
        slot.m_MaterialIndex = ReadLabeledInt(slot.m_MaterialIndex);
        slot.m_Values[0] = GetLabeledInt();
        slot.m_Values[1] = ReadLabeledInt(slot.m_Values[1]);
        slot.m_Values[2] = GetLabeledInt();
    }
}

// Ends the mesh record; reading it leaves the cursor past this record before ReadMeshes starts the
// next.
void kgFlexScene::ReadMeshTrailer(kgFlexMesh& mesh) { mesh.m_TrailerCount = GetLabeledInt(); }
