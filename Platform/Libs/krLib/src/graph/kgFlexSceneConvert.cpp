// Conversion of a flex scene into import meshes: object matrices, positions,
// texture coordinates, normals, colours, materials and skin bones, one import
// mesh per mesh record with the skinned mesh last.
#include <algorithm>
#include <cmath>

#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgFlexScene.h"

namespace {

// A colour component in 0..1 as a byte: x 255.99, truncated.
std::uint32_t ToByte(float c)
{
    // The 255.99 factor lets 1.0 reach 255 while truncation gives equal steps below it: 0.5
    // becomes 127.995 and so 127.
    const float v = c * 255.99f;
    // Written as a negated test so that NaN, which fails every comparison, also gives 0 and is
    // never cast to an integer.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255u : std::uint32_t(v);
}

// Packs as 0xAARRGGBB with alpha fixed at 255, so (1, 0.5, 0) becomes 0xFFFF7F00.
std::uint32_t ToColor(const kmVector3& c) { return 0xFF000000u | ToByte(c.x) << 16 | ToByte(c.y) << 8 | ToByte(c.z); }

// Both ends are exclusive; 0.5 lies in the band, 0.49 does not. ConvertMaterials uses it to
// recognise a mid-grey self-illumination.
bool InBand(float c) { return c > 0.498039f && c < 0.505882f; }

} // namespace

// ------------------------------------------------------------ object matrices

kgFlexNode& kgFlexScene::ObjectNode(std::int32_t object)
{
    // Object numbers run through m_Meshes first and then m_Nodes: with 3 meshes, object 4 is
    // m_Nodes[1]. The number is not checked here, so the caller must keep it within the two lists.
    const std::int32_t meshes = std::int32_t(m_Meshes.size());
    return object < meshes ? m_Meshes[std::size_t(object)].m_Node : m_Nodes[std::size_t(object - meshes)];
}

// Linear search by object id, meshes before nodes, so the first object in scene order wins when an
// id repeats. Id 0 stands for no object, which is how a root's parent id resolves to null. The
// pointer refers into the scene's own lists and does not outlive a change of their size.
const kgFlexNode* kgFlexScene::FindObject(std::int32_t id) const
{
    if (id == 0)
        return nullptr;
    for (const kgFlexMesh& mesh : m_Meshes)
        if (mesh.m_Node.m_ID == id)
            return &mesh.m_Node;
    for (const kgFlexNode& node : m_Nodes)
        if (node.m_ID == id)
            return &node;
    return nullptr;
}

// Matches on m_BoneID, the number that skin influences carry, and not on the object id used by
// FindObject. Meshes without the skeleton flag are passed over even if their bone number matches.
const kgFlexMesh* kgFlexScene::FindBone(std::int32_t boneId) const
{
    for (const kgFlexMesh& mesh : m_Meshes)
        if (mesh.m_bSkeleton && mesh.m_BoneID == boneId)
            return &mesh;
    return nullptr;
}

// Settles an object order, then fills the local and world matrices in that order. The
// m_bWorldMatrices flag makes later calls return at once, so the staticMesh value of the first
// call decides whether the roots are scaled.
void kgFlexScene::ComputeWorldMatrices(bool staticMesh)
{
    if (m_bWorldMatrices)
        return;
    // The order is rebuilt only when its length no longer matches the number of objects; otherwise
    // the stored one is reused.
    const std::int32_t total = std::int32_t(m_Meshes.size() + m_Nodes.size());
    if (std::int32_t(m_ObjectOrder.size()) != total) {
        // Ids 1, 2, 3 ... in turn, the first object carrying each. Objects
        // that this leaves out (ids below 1, repeated ids) follow in scene
        // order, so that every object gets its matrices.
        m_ObjectOrder.clear();
        kgFlexVector<std::int32_t> byId;
        for (std::int32_t i = 0; i < total; ++i)
            if (ObjectNode(i).m_ID >= 1)
                byId.push_back(i);
        // A stable sort keeps scene order among equal ids, so the one placed first is the same
        // object that FindObject returns for that id. Objects with ids 3, 1, 1, 0 sort to 1, 2, 0;
        // object 2 repeats an id and is held back, and the final order is 1, 0, 2, 3.
        std::stable_sort(byId.begin(), byId.end(),
                         [this](std::int32_t a, std::int32_t b) { return ObjectNode(a).m_ID < ObjectNode(b).m_ID; });
        kgFlexVector<bool> placed(std::size_t(total), false);
        for (std::size_t k = 0; k < byId.size(); ++k)
            if (k == 0 || ObjectNode(byId[k]).m_ID != ObjectNode(byId[k - 1]).m_ID) {
                m_ObjectOrder.push_back(byId[k]);
                placed[std::size_t(byId[k])] = true;
            }
        for (std::int32_t i = 0; i < total; ++i)
            if (!placed[std::size_t(i)])
                m_ObjectOrder.push_back(i);
    }
    // A child multiplies by its parent's world matrix as it stands at that moment, so a parent has
    // to come earlier in this order than its children.
    for (std::int32_t object : m_ObjectOrder)
        ComputeNodeMatrices(object, staticMesh);
    m_bWorldMatrices = true;
}

// Builds the local matrix from scale, rotation and position, then the world matrix by way of the
// parent. An object number outside the scene is ignored.
void kgFlexScene::ComputeNodeMatrices(std::int32_t object, bool staticMesh)
{
    if (object < 0 || object >= std::int32_t(m_Meshes.size() + m_Nodes.size()))
        return;
    kgFlexNode& node = ObjectNode(object);
    const kgFlexNode* parent = FindObject(node.m_ParentID);
    if (parent == &node)
        parent = nullptr; // an object named as its own parent has none
    // The quaternion's matrix is transposed before use; for a unit quaternion that is the inverse
    // rotation. Dropping the transpose would turn objects the opposite way.
    kmMatrix rotation, r, s, t;
    rotation.SetRotationQuaternion(node.m_Rotation.x, node.m_Rotation.y, node.m_Rotation.z, node.m_Rotation.w);
    r.SetTranspose(rotation);
    port::D3DXMatrixScaling(&s, node.m_Scale.x, node.m_Scale.y, node.m_Scale.z);
    port::D3DXMatrixTranslation(&t, node.m_Position.x, node.m_Position.y, node.m_Position.z);
    // With row vectors the leftmost factor acts first: scale in the object's own axes, then
    // rotate, then move. Another order would scale or rotate the position as well.
    node.m_LocalMatrix = s * r * t;
    if (!parent) {
        // The factor 0.01 goes on roots alone, since children inherit it through the parent's
        // world matrix and would otherwise be scaled twice. A root at x = 250 lands at 2.5; an
        // unrotated child 100 further along x lands at 100 * 0.01 + 2.5 = 3.5.
        if (staticMesh) {
            kmMatrix centi;
            port::D3DXMatrixScaling(&centi, 0.01f, 0.01f, 0.01f);
            node.m_LocalMatrix = node.m_LocalMatrix * centi;
        }
        node.m_WorldMatrix = node.m_LocalMatrix;
    } else {
        node.m_WorldMatrix = node.m_LocalMatrix * parent->m_WorldMatrix;
    }
}

// --------------------------------------------------------------- the meshes

void kgFlexScene::BuildMeshes(kgImportMeshList& list, bool staticMesh)
{
    // Must come first: positions, normals and skin bones all read the matrices computed here.
    ComputeWorldMatrices(staticMesh);
    // The first mesh with the skin flag is held back and appended after the loop, so static, skin,
    // static comes out as static, static, skin. Bone objects are mesh records too and are
    // converted along with the rest.
    kgFlexMesh* skinned = nullptr;
    for (kgFlexMesh& mesh : m_Meshes)
        if (mesh.m_bSkin) {
            skinned = &mesh;
            break;
        }
    for (kgFlexMesh& mesh : m_Meshes) {
        if (&mesh == skinned)
            continue;
        kgImportMesh out;
        out.m_Name = mesh.m_Node.m_Name;
        ConvertMesh(out, mesh, staticMesh);
        list.push_back(std::move(out));
    }
    if (skinned) {
        kgImportMesh out;
        out.m_Name = skinned->m_Node.m_Name;
        ConvertMesh(out, *skinned, staticMesh);
        list.push_back(std::move(out));
    }
}

// Runs the conversion steps in the order they depend on each other: face materials need the
// triangle list for the face count and the slot map from ConvertMaterials, and the sort needs the
// finished face materials. The mesh is not const because skinning rewrites its positions.
void kgFlexScene::ConvertMesh(kgImportMesh& out, kgFlexMesh& mesh, bool staticMesh)
{
    // An instance is reported but still converted; ReadMesh reads no geometry for it, so the
    // result carries a name and the instance flag but no vertices.
    out.m_bInstance = mesh.m_bInstance;
    if (mesh.m_bInstance)
        krREPORT(kgERR_MAX_PARSING, "Error : instances are not supported!");
    // An index out of range anywhere in positions, triangles or texture
    // coordinates is reported once, after all three.
    bool badIndex = ConvertPositions(out, mesh, staticMesh);
    // The |= operator evaluates its right side in any case, whereas || would skip the conversion
    // once a bad index had been found.
    badIndex |= ConvertTriangles(out, mesh);
    badIndex |= ConvertTexCoords(out, mesh);
    if (badIndex)
        krREPORT(kgERR_MAX_PARSING, "%s: mesh %s: index out of range, replaced by 0", m_FileName.GetText(),
                 mesh.m_Node.m_Name.GetText());
    ConvertNormals(out, mesh, staticMesh);
    ConvertColors(out, mesh);
    kgFlexVector<MaterialSlot> slots;
    ConvertMaterials(out, mesh, slots);
    AssignFaceMaterials(out, mesh, slots);
    out.SortByMaterial();
}

// Expands the shared positions to one per vertex. Returns true if an index was out of range; that
// vertex keeps the default vector.
bool kgFlexScene::ConvertPositions(kgImportMesh& out, kgFlexMesh& mesh, bool staticMesh)
{
    // Positions, one per vertex, through the vertex's position index.
    const std::size_t vertices = mesh.m_PositionIndices.size();
    bool badIndex = false;
    // Has to run before the copy below, because it replaces the stored positions with ones
    // computed from the bones.
    if (mesh.m_bSkin)
        ComputeSkinPositions(mesh);
    out.m_Positions.assign(vertices, kmVector3());
    for (std::size_t v = 0; v < vertices; ++v) {
        const std::int32_t i = mesh.m_PositionIndices[v];
        if (i < 0 || std::size_t(i) >= mesh.m_Positions.size()) {
            badIndex = true;
            continue;
        }
        const kmVector3& p = mesh.m_Positions[std::size_t(i)];
        // Skin positions already went through the bones' world matrices, so applying the node's
        // matrix would transform them twice. Without staticMesh, the other meshes stay in their
        // own object space.
        if (!mesh.m_bSkin && staticMesh)
            kmVector3::TransformCoord(&out.m_Positions[v], mesh.m_Node.m_WorldMatrix, p);
        else
            out.m_Positions[v] = p;
    }
    if (mesh.m_bSkin)
        BuildSkinBones(mesh, out);
    return badIndex;
}

// Returns true if an index pointed past the vertices. The index is set to 0 rather than dropped,
// so the list keeps three entries per face and the faces stay in step with the group counts.
bool kgFlexScene::ConvertTriangles(kgImportMesh& out, const kgFlexMesh& mesh)
{
    // Triangles in stored order.
    const std::size_t vertices = mesh.m_PositionIndices.size();
    bool badIndex = false;
    out.m_Indices.assign(mesh.m_FaceIndices.begin(), mesh.m_FaceIndices.end());
    for (std::uint32_t& index : out.m_Indices)
        if (index >= vertices) {
            badIndex = true;
            index = 0;
        }
    // Without vertices even the replacement index 0 would be out of range, so the triangles go
    // altogether.
    if (vertices == 0 && !out.m_Indices.empty())
        out.m_Indices.clear();
    return badIndex;
}

// Looks up one pair per vertex through the texture coordinate indices, which are separate from the
// position indices. Vertices without a valid index keep the default pair.
bool kgFlexScene::ConvertTexCoords(kgImportMesh& out, const kgFlexMesh& mesh)
{
    // Texture coordinates, v flipped.
    if (!(mesh.m_Flags & kgFLEX_TEXCOORDS))
        return false;
    const std::size_t vertices = mesh.m_PositionIndices.size();
    bool badIndex = false;
    out.m_bHasTexCoords = true;
    out.m_TexCoords.assign(vertices, kgImportUV());
    // The list is flat, so an index is scaled by the number of components: with 3 of them, index 4
    // reads floats 12 and 13 and the third is left out. The division rounds down, so a partial
    // last entry does not count as stored.
    const std::size_t components = std::size_t(mesh.TexCoordComponents());
    const std::size_t stored = mesh.m_TexCoords.size() / components;
    for (std::size_t v = 0; v < vertices && v < mesh.m_TexCoordIndices.size(); ++v) {
        const std::int32_t i = mesh.m_TexCoordIndices[v];
        if (i < 0 || std::size_t(i) >= stored) {
            badIndex = true;
            continue;
        }
        out.m_TexCoords[v].u = mesh.m_TexCoords[std::size_t(i) * components];
        out.m_TexCoords[v].v = -mesh.m_TexCoords[std::size_t(i) * components + 1];
    }
    return badIndex;
}

void kgFlexScene::ConvertNormals(kgImportMesh& out, const kgFlexMesh& mesh, bool staticMesh)
{
    // Normals, one per stored normal, turned into the mesh's frame.
    if (!(mesh.m_Flags & kgFLEX_VERTEX_NORMALS))
        return;
    const std::size_t vertices = mesh.m_PositionIndices.size();
    out.m_bHasNormals = true;
    // A mismatch is reported but not fatal: surplus normals are ignored and vertices beyond the
    // list keep the default vector.
    if (mesh.m_Normals.size() != vertices)
        krREPORT(kgERR_MAX_PARSING, "%s: mesh %s: %zu normals for %zu vertices", m_FileName.GetText(),
                 mesh.m_Node.m_Name.GetText(), mesh.m_Normals.size(), vertices);
    out.m_Normals.assign(vertices, kmVector3());
    // Static meshes use the world matrix, as their positions do; otherwise the local matrix turns
    // the normals.
    const kmMatrix& frame = staticMesh ? mesh.m_Node.m_WorldMatrix : mesh.m_Node.m_LocalMatrix;
    for (std::size_t v = 0; v < vertices && v < mesh.m_Normals.size(); ++v) {
        kmVector3 n;
        kmVec3TransformNormal(&n, frame, mesh.m_Normals[v]);
        // The frame may contain scaling, such as the 0.01 of static roots, so the length is
        // brought back to 1. A zero normal is left alone to avoid dividing by zero.
        const float length = n.Length();
        if (length != 0.0f)
            n *= 1.0f / length;
        out.m_Normals[v] = n;
    }
}

void kgFlexScene::ConvertColors(kgImportMesh& out, const kgFlexMesh& mesh)
{
    if (!(mesh.m_Flags & kgFLEX_COLORS))
        return;
    const std::size_t vertices = mesh.m_PositionIndices.size();
    out.m_bHasColors = true;
    if (mesh.m_Colors.size() != vertices)
        krREPORT(kgERR_MAX_PARSING, "%s: mesh %s: %zu colours for %zu vertices", m_FileName.GetText(),
                 mesh.m_Node.m_Name.GetText(), mesh.m_Colors.size(), vertices);
    // Vertices for which no colour is stored stay opaque white.
    out.m_Colors.assign(vertices, 0xFFFFFFFFu);
    for (std::size_t v = 0; v < vertices && v < mesh.m_Colors.size(); ++v)
        out.m_Colors[v] = ToColor(mesh.m_Colors[v]);
}

// Pushes exactly one material per slot, so that slot k is also index k in out.m_Materials, and
// records in slots which slot serves each material id.
void kgFlexScene::ConvertMaterials(kgImportMesh& out, const kgFlexMesh& mesh, kgFlexVector<MaterialSlot>& slots)
{
    // Materials, one per slot, and the map from material id to slot.
    const char* file = m_FileName.GetText();
    const char* name = mesh.m_Node.m_Name.GetText();
    // Bounded by both the list and the count from the file; a negative count becomes 0 before the
    // cast, which would otherwise turn it into a huge number.
    const std::size_t textures = std::min(m_Textures.size(), std::size_t(std::max(m_TextureCount, 0)));
    for (std::size_t k = 0; k < mesh.m_Slots.size(); ++k) {
        kgImportMaterial material;
        const std::int32_t index = mesh.m_Slots[k].m_MaterialIndex;
        // A missing material still gets an entry, opaque black and named Default; skipping it
        // would shift the indices of the slots after it.
        if (index < 0 || std::size_t(index) >= m_Materials.size()) {
            krREPORT(kgERR_MAX_PARSING, "%s: mesh %s: material %d does not exist", file, name, index);
            material.m_Ambient = material.m_Diffuse = material.m_Specular = material.m_Emissive = 0xFF000000u;
            material.m_MaterialName.Assign("Default");
            out.m_Materials.push_back(std::move(material));
            continue;
        }
        const kgFlexMaterial& a = m_Materials[std::size_t(index)];
        bool replaced = false;
        // Ids stay unique in the map, and a later slot replaces an earlier one: if slots 0 and 2
        // both hold id 7, faces with id 7 go to slot 2.
        for (MaterialSlot& entry : slots)
            if (entry.id == a.m_ID) {
                entry.slot = std::uint16_t(k);
                replaced = true;
            }
        if (!replaced)
            slots.push_back({a.m_ID, std::uint16_t(k)});
        material.m_Ambient = ToColor(a.m_Ambient);
        material.m_Diffuse = ToColor(a.m_Diffuse);
        material.m_Specular = ToColor(a.m_Specular);
        material.m_Power = a.m_Reals[0];
        const kmVector3& e = a.m_SelfIllumination;
        // Self-illumination with all three components in the band counts as none: (0.5, 0.5, 0.5)
        // gives 0xFF000000 and not 0xFF7F7F7F.
        material.m_Emissive = InBand(e.x) && InBand(e.y) && InBand(e.z) ? 0xFF000000u : ToColor(e);
        material.m_Flag = a.m_Flags[2] ? 1 : 0;
        // A map id of -1 means no texture. Otherwise the first texture with that id supplies the
        // name, and without a match the name is left as it was.
        if (a.m_MapTextureIDs[1] != -1)
            for (std::size_t t = 0; t < textures; ++t)
                if (m_Textures[t].m_ID == a.m_MapTextureIDs[1]) {
                    krFileFunc::GetFileName(material.m_TextureName, m_Textures[t].m_FileName);
                    break;
                }
        material.m_MaterialName = a.m_Name;
        out.m_Materials.push_back(std::move(material));
    }
}

// Translates each group's material id into a slot and gives that slot to the group's faces. It
// relies on m_FaceIndices being stored group after group, so counts of 2 and 3 cover faces 0 to 1
// and 2 to 4. Faces beyond the last group keep slot 0.
void kgFlexScene::AssignFaceMaterials(kgImportMesh& out, const kgFlexMesh& mesh, kgFlexVector<MaterialSlot>& slots)
{
    // One material id per face, group by group.
    const std::size_t faces = out.m_Indices.size() / 3;
    out.m_FaceMaterials.assign(faces, 0);
    std::size_t face = 0;
    for (std::size_t g = 0; g < mesh.m_Groups.size() && g < mesh.m_GroupFaceCounts.size(); ++g) {
        std::uint16_t id = 0;
        bool found = false;
        for (const MaterialSlot& entry : slots)
            if (entry.id == mesh.m_Groups[g].m_MaterialID) {
                id = entry.slot;
                found = true;
            }
        // An id that no slot carries falls back to slot 0 and is entered as such, so later groups
        // with the same id find it.
        if (!found)
            slots.push_back({mesh.m_Groups[g].m_MaterialID, 0});
        for (std::uint32_t f = 0; f < mesh.m_GroupFaceCounts[g] && face < faces; ++f)
            out.m_FaceMaterials[face++] = id;
    }
    // With no materials the map started empty, so the faces all carry slot 0, which is the entry
    // added here.
    if (faces > 0 && out.m_Materials.empty()) {
        // Faces need a material to be drawn with.
        krREPORT(kgERR_MAX_PARSING, "%s: mesh %s has faces but no material", m_FileName.GetText(),
                 mesh.m_Node.m_Name.GetText());
        kgImportMaterial material;
        material.m_Ambient = material.m_Diffuse = 0xFFFFFFFFu;
        material.m_Specular = material.m_Emissive = 0xFF000000u;
        material.m_MaterialName.Assign("Default");
        out.m_Materials.push_back(std::move(material));
    }
}

// ------------------------------------------------------------------- skinning

void kgFlexScene::ComputeSkinPositions(kgFlexMesh& mesh)
{
    // Rigid skins store one bone and one offset per position. Weighted skins store runs of
    // influences, one run after another. Either way the offsets are in bone space and the result
    // replaces m_Positions.
    const bool rigid = (mesh.m_Flags & kgFLEX_RIGID_SKIN) != 0;
    std::size_t influence = 0;
    bool missing = false;
    for (std::size_t i = 0; i < mesh.m_Positions.size(); ++i) {
        if (rigid) {
            if (i >= mesh.m_BoneIDs.size() || i >= mesh.m_Offsets.size())
                break;
            const kgFlexMesh* bone = FindBone(mesh.m_BoneIDs[i]);
            if (!bone) {
                missing = true;
                continue;
            }
            kmVector3::TransformCoord(&mesh.m_Positions[i], bone->m_Node.m_WorldMatrix, mesh.m_Offsets[i]);
            continue;
        }
        if (i >= mesh.m_InfluenceCounts.size())
            break;
        // Influence counts of 2, 1 and 3 put the third position's run at entries 3 to 5. The start
        // advances by the full count even if bones were missing, or later positions would read the
        // wrong run.
        const std::size_t count = std::size_t(mesh.m_InfluenceCounts[i]);
        kmVector3 sum;
        float weights = 0.0f;
        for (std::size_t k = influence; k < influence + count && k < mesh.m_BoneIDs.size() &&
                                        k < mesh.m_Weights.size() && k < mesh.m_Offsets.size();
             ++k) {
            const kgFlexMesh* bone = FindBone(mesh.m_BoneIDs[k]);
            // A missing bone adds neither position nor weight, and the division below rescales the
            // rest: if weights 0.5 and 0.25 remain, the sum is divided by 0.75.
            if (!bone) {
                missing = true;
                continue;
            }
            kmVector3 p;
            kmVector3::TransformCoord(&p, bone->m_Node.m_WorldMatrix, mesh.m_Offsets[k]);
            sum += p * mesh.m_Weights[k];
            weights += mesh.m_Weights[k];
        }
        influence += count;
        // Weights summing to 0 leave the stored position.
        if (weights != 0.0f)
            mesh.m_Positions[i] = sum * (1.0f / weights);
    }
    if (missing)
        krREPORT(kgERR_MAX_PARSING, "%s: mesh %s: skin bone not in the skeleton", m_FileName.GetText(),
                 mesh.m_Node.m_Name.GetText());
}

// Turns the per-position influences into per-bone lists of vertices and weights. Since several
// vertices can share a position, it first builds a table from position to vertices.
void kgFlexScene::BuildSkinBones(const kgFlexMesh& mesh, kgImportMesh& out)
{
    const bool rigid = (mesh.m_Flags & kgFLEX_RIGID_SKIN) != 0;
    const std::size_t positions = mesh.m_Positions.size();
    // The vertices of each stored position, in increasing order.
    kgFlexVector<std::uint32_t> first(positions + 1, 0);
    // Counts go one place to the right so that the running sum yields start offsets. For position
    // indices 0, 2, 0 and three positions, first becomes 0, 2, 2, 3 and verticesOf becomes 0, 2,
    // 1.
    for (std::int32_t p : mesh.m_PositionIndices)
        if (p >= 0 && std::size_t(p) < positions)
            ++first[std::size_t(p) + 1];
    for (std::size_t i = 0; i < positions; ++i)
        first[i + 1] += first[i];
    kgFlexVector<std::uint32_t> verticesOf(first[positions]);
    {
        // A separate copy serves as write cursors, because first is still needed to delimit the
        // ranges afterwards.
        kgFlexVector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (std::size_t v = 0; v < mesh.m_PositionIndices.size(); ++v) {
            const std::int32_t p = mesh.m_PositionIndices[v];
            if (p >= 0 && std::size_t(p) < positions)
                verticesOf[fill[std::size_t(p)]++] = std::uint32_t(v);
        }
    }
    // Influence start of each position (weighted skins).
    kgFlexVector<std::size_t> start(mesh.m_InfluenceCounts.size() + 1, 0);
    for (std::size_t i = 0; i < mesh.m_InfluenceCounts.size(); ++i)
        start[i + 1] = start[i] + std::size_t(mesh.m_InfluenceCounts[i]);

    out.m_MaxSkinWeightsPerVertex = 0;
    // One import bone per skeleton mesh in scene order, including bones that move no vertex.
    for (const kgFlexMesh& b : m_Meshes) {
        if (!b.m_bSkeleton)
            continue;
        kgImportSkinBone bone;
        bone.m_Name = b.m_Node.m_Name;
        // The inverse world matrix takes a point from the scene's space into the bone's own. A
        // singular matrix is reported and the bone is kept, so the bone order does not change.
        if (!bone.m_Offset.SetInverse(b.m_Node.m_WorldMatrix))
            krREPORT(kgERR_MAX_PARSING, "%s: bone %s has a singular matrix", m_FileName.GetText(),
                     b.m_Node.m_Name.GetText());
        // Gives the weight to every vertex that shares the position.
        auto add = [&](std::size_t position, float weight) {
            for (std::uint32_t k = first[position]; k < first[position + 1]; ++k) {
                bone.m_VertexIndices.push_back(verticesOf[k]);
                bone.m_Weights.push_back(weight);
            }
        };
        for (std::size_t i = 0; i < positions; ++i) {
            if (rigid) {
                out.m_MaxSkinWeightsPerVertex = std::max(out.m_MaxSkinWeightsPerVertex, 1u);
                if (i < mesh.m_BoneIDs.size() && mesh.m_BoneIDs[i] == b.m_BoneID)
                    add(i, 1.0f);
                continue;
            }
            if (i >= mesh.m_InfluenceCounts.size())
                break;
            // Takes at most the first four influences in stored order, with their weights
            // unchanged; a position with six passes on entries 0 to 3 of its run.
            const std::size_t c = std::min<std::size_t>(std::size_t(mesh.m_InfluenceCounts[i]), 4);
            out.m_MaxSkinWeightsPerVertex = std::max(out.m_MaxSkinWeightsPerVertex, std::uint32_t(c));
            for (std::size_t k = start[i]; k < start[i] + c && k < mesh.m_BoneIDs.size() && k < mesh.m_Weights.size();
                 ++k)
                if (mesh.m_BoneIDs[k] == b.m_BoneID)
                    add(i, mesh.m_Weights[k]);
        }
        out.m_SkinBones.push_back(std::move(bone));
    }
    out.m_MaxSkinWeightsPerFace = 0xFFFFFFFFu;
    // This is the count from the skin record, while m_SkinBones holds one entry per skeleton mesh,
    // so the two need not agree.
    out.m_SkinBoneCount = std::uint32_t(mesh.m_BoneCount);
}
