/*
 * Turns imported meshes into one vertex and index buffer split into a batch per material, then
 * draws and picks them. Build clears the mesh, fills the buffer, sorts the triangles by material
 * and unlocks; RenderBatches later walks the batch arrays, which share one numbering. A skin also
 * binds its bones to a skeleton by name and keeps copies of the vertices. Its Draw either gives
 * the matrices to the device or poses the vertices on the processor and writes them into the
 * buffer. Picking a skin uses those posed positions, so SkinVertices must have run for the wanted
 * pose.
 */
#include "graph/kgMesh.h"

#include <cmath>
#include <cstring>

#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "graph/kgAnim.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgObjectTable.h"
#include "graph/kgSkeletonResource.h"
#include "graph/kgVMeshXMdl.h"
#include "math/kmIntersect.h"

namespace {

// The engine the vertex-buffer table was given when it was made (the meshes' buffers
// live there); null without one.
kgEngineDx8* MeshEngine() { return kgTableEngine<kgVertexCtrl, &kgVertexTable>(); }

} // namespace

namespace {

// Vertex-format bits of the engine (see graph/kgVertexCtrl.h).
constexpr std::uint32_t kFormatPosition = 0x1;
constexpr std::uint32_t kFormatNormal = 0x10;
constexpr std::uint32_t kFormatDiffuse = 0x20;
// WriteSkinnedVertices reads the four bits from bit 8 up as the texture set count: 0x10100 >> 8 is
// 0x101, and its low four bits give 1.
constexpr std::uint32_t kFormatTexture0 = 0x10100; // one set of two floats
constexpr std::uint32_t kUsageDynamicWriteOnly = 0x208;

// Vertices a 16-bit index reaches.
constexpr std::size_t kMaxVertices = 65536;
// Palette indices are bytes.
constexpr std::size_t kMaxSkinBones = 256;

const char kMatrixCountMessage[] = "nombre (%d) de matrice de skin non supporté";

// The default state set of a material: two-sided, alpha, vertex colours.
kgRenderStateID NamedState(bool twoSided, bool alpha, bool colors)
{
    // The index order is colours, alpha, two-sided: a one-sided material with alpha and no vertex
    // colours picks kSets[0][1][0], which is kgSTATE_SET_TEXTURE_ALPHA.
    static const kgNamedState kSets[2][2][2] = {
        // [colors][alpha][twoSided]
        {{kgSTATE_SET_TEXTURE, kgSTATE_SET_TEXTURE_TWO_SIDED},
         {kgSTATE_SET_TEXTURE_ALPHA, kgSTATE_SET_TEXTURE_ALPHA_TWO_SIDED}},
        {{kgSTATE_SET_TEXTURE_LIGHTED, kgSTATE_SET_TEXTURE_LIGHTED_TWO_SIDED},
         {kgSTATE_SET_TEXTURE_ALPHA_LIGHTED, kgSTATE_SET_TEXTURE_ALPHA_LIGHTED_TWO_SIDED}},
    };
    const kgEngineStateCtrl* table = kgStateTable();
    if (!table)
        return kgRenderStateID();
    return table->GetNamed(kSets[colors ? 1 : 0][alpha ? 1 : 0][twoSided ? 1 : 0]);
}

// P x M for a row-vector matrix, accumulated with a weight.
inline void AddTransformed(float* out, const kmVector3& p, const kmMatrix& m, float w)
{
    // The result is added to out, so the caller must start from zeros. The weight scales the
    // translation row too; only weights that sum to 1 keep the full translation, as 0.75 and 0.25
    // do.
    out[0] += w * (p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41);
    out[1] += w * (p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42);
    out[2] += w * (p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43);
}

// The cross product of b - a and c - a, not normalised: its length is twice the triangle's area.
// For (0,0,0), (1,0,0), (0,1,0) it gives (0,0,1), and swapping b and c flips the sign.
kmVector3 Cross(const kmVector3& a, const kmVector3& b, const kmVector3& c)
{
    const kmVector3 e1(b.x - a.x, b.y - a.y, b.z - a.z), e2(c.x - a.x, c.y - a.y, c.z - a.z);
    return kmVector3(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
}

} // namespace

// ---------------------------------------------------------------- kgMesh

kgMesh::~kgMesh() { kgMesh::Clear(); }

void kgMesh::Clear()
{
    // A buffer still locked, for instance when the mesh is cleared in the middle of a build, is
    // unlocked before the handle lets go of it.
    if (kgVB* vb = m_Buffer.GetVB(); vb && vb->IsLocked())
        vb->Unlock();
    m_Buffer.Release();
    // These arrays are emptied together because they are indexed by the same batch number, and
    // RenderBatches takes its batch count from m_FirstIndex alone.
    m_RenderStates.clear();
    m_Materials.clear();
    m_Textures0.clear();
    m_Textures1.clear();
    m_FirstIndex.clear();
    m_IndexCount.clear();
    m_LowestVertex.clear();
    m_VertexSpan.clear();
}

bool kgMesh::Build(const kgImportMesh& mesh, const char* textureDirectory)
{
    // The old contents go first, so a failed build leaves the earlier mesh gone as well.
    Clear();
    if (!CreateBuffer(mesh, 0, false))
        return false;
    BuildBatches(mesh, textureDirectory);
    // The unlock waits until BuildBatches has written the indices and read their ranges back.
    if (kgVB* vb = m_Buffer.GetVB())
        vb->Unlock();
    return true;
}

bool kgMesh::CreateBuffer(const kgImportMesh& mesh, std::uint32_t blendMatrices, bool dynamic)
{
    // The copy loop below indexes normals, colours and texture coordinates by position number
    // without bounds checks, so the record has to pass this test first.
    if (!mesh.IsConsistent("kgMesh", true))
        return false;
    if (mesh.m_Positions.empty() || mesh.m_Indices.empty()) {
        krREPORT(krERR_WARNING, "kgMesh: mesh %s has no triangles", mesh.m_Name.GetText());
        return false;
    }
    if (mesh.m_Positions.size() > kMaxVertices) {
        krREPORT(krERR_WARNING, "kgMesh: mesh %s has %u vertices, more than 16-bit indices reach",
                 mesh.m_Name.GetText(), unsigned(mesh.m_Positions.size()));
        return false;
    }
    std::uint32_t format = kFormatPosition;
    if (mesh.m_bHasNormals)
        format |= kFormatNormal;
    if (mesh.m_bHasTexCoords)
        format |= kFormatTexture0;
    if (mesh.m_bHasColors)
        format |= kFormatDiffuse;
    // One to four matrices give 4, 6, 8 and 10, which stays in bits 1 to 3, below the normal bit
    // 0x10. Any other count adds no blend bits, and the weight loop further down is skipped under
    // the same condition.
    if (blendMatrices >= 1 && blendMatrices <= 4)
        format |= (blendMatrices + 1) << 1;
    const std::uint32_t vertexCount = std::uint32_t(mesh.m_Positions.size());
    const std::uint32_t indexCount = std::uint32_t(mesh.m_Indices.size());
    if (!m_Buffer.Create(vertexCount, indexCount, dynamic ? kUsageDynamicWriteOnly : 0, format, kgINDEX16,
                         kgPT_TRIANGLELIST))
        return false;
    kgVB* vb = m_Buffer.GetVB();
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const kmVector3& p = mesh.m_Positions[i];
        vb->SetPosition(i, p.x, p.y, p.z);
        if (mesh.m_bHasColors)
            vb->SetDiffuse(i, mesh.m_Colors[i]);
        if (mesh.m_bHasTexCoords)
            vb->SetTexCoord(i, mesh.m_TexCoords[i].u, mesh.m_TexCoords[i].v, 0);
        if (mesh.m_bHasNormals) {
            const kmVector3& n = mesh.m_Normals[i];
            vb->SetNormal(i, n.x, n.y, n.z);
        }
    }
    // Starting values put a vertex wholly on palette entry 0. Only blendMatrices - 1 weights are
    // stored, since the last is what remains to 1: four matrices store 1, 0, 0 and leave 0, while
    // one matrix stores none. kgSkinMesh::Build reads these values back before it binds the bones.
    if (blendMatrices >= 1 && blendMatrices <= 4) {
        for (std::uint32_t i = 0; i < vertexCount; ++i) {
            if (blendMatrices > 1)
                vb->SetBlendWeight(i, 0, 1.0f);
            for (std::uint32_t j = 1; j + 1 < blendMatrices; ++j)
                vb->SetBlendWeight(i, j, 0.0f);
            vb->SetBlendIndices(i, 0);
        }
    }
    return true;
}

// Groups the triangles by material so that each batch is one run of indices. Face materials 0, 1,
// 0 give batch 0 first index 0 and count 6, and batch 1 first index 6 and count 3. A material
// without faces keeps its batch with count 0, so batch numbers stay equal to material numbers.
void kgMesh::BuildBatches(const kgImportMesh& mesh, const char* textureDirectory)
{
    const std::size_t materials = mesh.m_Materials.size();
    m_FirstIndex.assign(materials, 0);
    m_IndexCount.assign(materials, 0);
    m_LowestVertex.assign(materials, 0);
    m_VertexSpan.assign(materials, 0);
    m_RenderStates.assign(materials, kgRenderStateID());
    m_Materials.assign(materials, kgMaterialID());
    m_Textures0.assign(materials, kgTextureID());
    m_Textures1.assign(materials, kgTextureID());

    const std::uint32_t triangles = mesh.GetTriangleCount();
    std::uint32_t written = 0;
    for (std::size_t m = 0; m < materials; ++m) {
        m_FirstIndex[m] = std::int32_t(written);
        // The whole face list is scanned once per material, which keeps the faces of a batch in
        // their import order.
        for (std::uint32_t f = 0; f < triangles; ++f) {
            if (mesh.m_FaceMaterials[f] != m)
                continue;
            // The import winding is reversed: corners 0, 2, 1.
            m_Buffer.SetIndex(written++, mesh.m_Indices[3 * f]);
            m_Buffer.SetIndex(written++, mesh.m_Indices[3 * f + 2]);
            m_Buffer.SetIndex(written++, mesh.m_Indices[3 * f + 1]);
        }
        m_IndexCount[m] = std::int32_t(written) - m_FirstIndex[m];
    }
    for (std::size_t m = 0; m < materials; ++m) {
        // The ranges are read from the buffer, so the indices must already be written. An empty
        // batch keeps 0 and 0 and the buffer is not asked about it.
        std::uint32_t lowest = 0, span = 0;
        if (m_IndexCount[m] > 0)
            m_Buffer.GetIndexRange(&lowest, &span, std::uint32_t(m_FirstIndex[m]), std::uint32_t(m_IndexCount[m]));
        m_LowestVertex[m] = std::int32_t(lowest);
        m_VertexSpan[m] = std::int32_t(span);
    }
    for (std::size_t m = 0; m < materials; ++m)
        SetupMaterial(std::uint32_t(m), mesh.m_Materials[m], mesh.m_bHasColors, textureDirectory);
}

void kgMesh::SetupMaterial(std::uint32_t batch, const kgImportMaterial& material, bool hasColors,
                           const char* textureDirectory)
{
    m_Materials[batch].Create(kgColor(material.m_Ambient), kgColor(material.m_Diffuse), kgColor(material.m_Specular),
                              material.m_Power, kgColor(material.m_Emissive));
    // A diffuse alpha byte below 0xFF asks for an alpha state set; a texture with alpha can also
    // turn this on below.
    bool alpha = (material.m_Diffuse >> 24) != 0xFFu;
    if (!material.m_TextureName.IsEmpty()) {
        krString name(material.m_TextureName);
        // The name is tried as written first. If no such file exists, its directories are dropped:
        // "maps\wood.tga" with the texture directory "data" becomes "data/wood.tga". The second
        // name is passed to SetImage without another test.
        if (!krFileFunc::Exists(name, true)) {
            // The file part of the name, in the texture directory.
            const char* text = material.m_TextureName.GetText();
            const char* file = text;
            // Both kinds of slash count as separators, and a name without one is kept whole
            // because file starts at text.
            for (const char* c = text; *c; ++c)
                if (*c == '/' || *c == '\\')
                    file = c + 1;
            name.Assign(textureDirectory ? textureDirectory : "");
            name.AppendText("/");
            name.AppendText(file);
        }
        m_Textures0[batch].SetImage(name.GetText(), 0, 0);
        if (m_Textures0[batch].HasAlpha())
            alpha = true;
    } else {
        m_Textures0[batch].Release();
        // An untextured batch takes a state set without alpha, whatever its diffuse alpha byte
        // holds.
        alpha = false;
    }
    m_RenderStates[batch] = NamedState(material.m_Flag == 1, alpha, hasColors);
}

// Records one draw call per batch that has indices. The optional lists replace the mesh's own
// materials and states by batch number; a list shorter than the batch count leaves the remaining
// batches with their own.
void kgMesh::RenderBatches(const kgImportVector<kgMaterialID>* materials, const kgImportVector<kgRenderStateID>* states)
{
    kgEngineDx8* engine = MeshEngine();
    const std::size_t batches = m_FirstIndex.size();
    for (std::size_t b = 0; engine && b < batches; ++b) {
        if (m_IndexCount[b] == 0)
            continue;
        const kgRenderStateID& state = states && b < states->size() ? (*states)[b] : m_RenderStates[b];
        const kgMaterialID& material = materials && b < materials->size() ? (*materials)[b] : m_Materials[b];
        engine->SetRenderState(state);
        material.Use();
        // Both stages are set for each batch drawn, an empty one to none, so a batch does not
        // depend on the textures of the one before it. BuildBatches leaves the handles of stage 1
        // empty.
        if (m_Textures0[b].IsEmpty())
            kgTextureID::UseNone(0);
        else
            m_Textures0[b].Use(0);
        if (m_Textures1[b].IsEmpty())
            kgTextureID::UseNone(1);
        else
            m_Textures1[b].Use(1);
        m_Buffer.UseIndexedRange(std::uint32_t(m_LowestVertex[b]), std::uint32_t(m_VertexSpan[b]),
                                 std::uint32_t(m_FirstIndex[b]), std::uint32_t(m_IndexCount[b]));
        // The state, material, textures and index range belong to the call that this ends, so they
        // must be set before it.
        engine->Draw();
    }
}

void kgMesh::Draw(const kmMatrix& world, const kgImportVector<kgMaterialID>* materials,
                  const kgImportVector<kgRenderStateID>* states)
{
    if (m_Buffer.IsEmpty())
        return;
    if (kgEngineDx8* engine = MeshEngine())
        engine->SetWorldMatrix(world);
    RenderBatches(materials, states);
}

void kgMesh::SetMaterialColor(kgColor color)
{
    // Only the ambient colour changes. The materials are shared objects, so another holder of one
    // of these handles sees the new colour too.
    for (kgMaterialID& material : m_Materials)
        material.SetAmbient(color);
}

// The first three floats of the ray are its start, from which the distance is measured. The ray is
// passed on untransformed, so it must be in the space of the mesh's vertices, not the world matrix
// given to Draw. point and normal are written only when the result is true; a hit at
// kMaxHitDistance or beyond counts as a miss.
bool kgMesh::Intersect(kmVector3& point, kmVector3& normal, const float* ray)
{
    float best = kMaxHitDistance;
    bool anyBatch = false;
    for (std::int32_t count : m_IndexCount)
        anyBatch = anyBatch || count != 0;
    if (!anyBatch || m_Buffer.IsEmpty())
        return false;
    kmVector3 hit, hitNormal;
    if (m_Buffer.IntersectRay(&hit, &hitNormal, ray)) {
        const float dx = hit.x - ray[0], dy = hit.y - ray[1], dz = hit.z - ray[2];
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < best) {
            point = hit;
            normal = hitNormal;
            best = distance;
        }
    }
    return best < kMaxHitDistance;
}

// ---------------------------------------------------------------- kgSkinMesh

kgSkinMesh::~kgSkinMesh() { kgSkinMesh::Clear(); }

void kgSkinMesh::Clear()
{
    // The base part releases the buffer and the batches; the rest drops the copies used for
    // skinning and picking, so that none outlives the buffer it was made for.
    kgMesh::Clear();
    m_Offsets.clear();
    m_BoneIndices.clear();
    m_MatricesPerVertex = 0;
    m_Weights.clear();
    m_WeightStride = 0;
    m_Palette.clear();
    m_SourcePositions.clear();
    m_TexCoords.clear();
    m_SourceNormals.clear();
    m_Colors.clear();
    m_SkinnedPositions.clear();
    m_IndexCopy.clear();
    m_PackedIndices.clear();
    m_bDeviceBlend = false;
}

// Decides whether the device can blend the skin itself. That needs an engine with software vertex
// processing, one to four matrices per vertex and limits that cover the skin; otherwise Build
// chooses a buffer that is rewritten for each draw.
bool kgSkinMesh::DeviceBlends(std::uint32_t matricesPerVertex, std::uint32_t paletteSize)
{
    if (!MeshEngine() || !MeshEngine()->IsSoftwareVertexProcessing())
        return false;
    if (matricesPerVertex < 1 || matricesPerVertex > 4)
        return false;
    const port::D3DCAPS8& caps = MeshEngine()->GetCaps();
    // The second limit is the highest index, not a count: a palette of 40 needs at least 39. The
    // addition is done in 64 bits so that a limit of 0xFFFFFFFF does not wrap to 0.
    return caps.MaxVertexBlendMatrices >= matricesPerVertex &&
           std::uint64_t(caps.MaxVertexBlendMatrixIndex) + 1 >= std::uint64_t(paletteSize);
}

bool kgSkinMesh::Build(const kgSkeletonResource& skeleton, const kgImportMesh& mesh, const char* textureDirectory)
{
    Clear();
    // Matrices per vertex as the record gives it; the weight bookkeeping
    // below works with at most four (a larger count is reported and skinned
    // by each vertex's first bone, as one matrix per vertex would be).
    const std::uint32_t given = mesh.m_MaxSkinWeightsPerVertex;
    // Counts of 0 to 4 are kept and a larger one becomes 1: given 3 makes d 3, given 6 makes d 1.
    // The original count still goes to DeviceBlends, which refuses 0 and anything above 4.
    const std::int32_t d = given <= 4 ? std::int32_t(given) : 1;
    const std::size_t bones = mesh.m_SkinBones.size();
    m_bDeviceBlend = DeviceBlends(given, std::uint32_t(bones));
    // With device blending the vertices carry weights and palette indices and are not rewritten.
    // Otherwise the format has no blend part and the buffer is dynamic, because Draw writes it
    // again for each pose.
    if (!CreateBuffer(mesh, m_bDeviceBlend ? given : 0, !m_bDeviceBlend))
        return false;
    BuildBatches(mesh, textureDirectory);

    m_MatricesPerVertex = given;
    // A skin bone that the skeleton lacks keeps these defaults: identity offset and bone number 0.
    m_Offsets.assign(bones, kmMatrix());
    for (kmMatrix& offset : m_Offsets)
        offset.SetIdentity();
    m_BoneIndices.assign(bones, 0);

    const std::size_t vertices = mesh.m_Positions.size();
    CopySourceVertices(mesh);
    m_SkinnedPositions.assign(vertices, kmVector3(0.0f, 0.0f, 0.0f));
    m_PackedIndices.assign(vertices, 0u);
    // The last weight is left out, being the remainder to 1. With three matrices the stride is 2,
    // so the weights of vertex 5 are at 10 and 11.
    m_WeightStride = d > 1 ? std::uint32_t(d - 1) : 0;
    m_Weights.assign(vertices * m_WeightStride, 0.0f);
    kgVB* vb = m_Buffer.GetVB();
    // The starting weights come back from the buffer because BindSkinBones changes only the
    // entries that bones reach. Without this, an unreached vertex would be written back below with
    // a first weight of 0 instead of 1.
    if (m_bDeviceBlend) {
        for (std::size_t v = 0; v < vertices; ++v) {
            m_PackedIndices[v] = vb->GetBlendIndices(std::uint32_t(v));
            for (std::int32_t j = 0; j + 1 < d; ++j)
                m_Weights[v * m_WeightStride + std::size_t(j)] = vb->GetBlendWeight(std::uint32_t(v), std::uint32_t(j));
        }
    }
    m_Palette.assign(bones, kmMatrix());
    for (kmMatrix& entry : m_Palette)
        entry.SetIdentity();

    BindSkinBones(skeleton, mesh, d);
    // The bound weights and indices go back into the buffer, which therefore has to stay locked
    // until the end of the build.
    if (m_bDeviceBlend) {
        for (std::size_t v = 0; v < vertices; ++v) {
            vb->SetBlendIndices(std::uint32_t(v), m_PackedIndices[v]);
            for (std::int32_t j = 0; j + 1 < d; ++j)
                vb->SetBlendWeight(std::uint32_t(v), std::uint32_t(j), m_Weights[v * m_WeightStride + std::size_t(j)]);
        }
    }
    // The message prints a signed number, so a count above 0x7FFFFFFF is capped to it.
    if (given > 4) {
        // Reported once, here: the engine skins such a skin with each
        // vertex following its first bone.
        krREPORT(krERR_WARNING, kMatrixCountMessage, int(given > 0x7FFFFFFFu ? 0x7FFFFFFF : given));
    }
    vb->Unlock();
    return true;
}

// The index and vertex data the engine skins from, copied from the buffer
// and the record.
void kgSkinMesh::CopySourceVertices(const kgImportMesh& mesh)
{
    const std::int32_t indexCount = m_Buffer.GetIndexCount();
    m_IndexCopy.resize(indexCount > 0 ? std::size_t(indexCount) : 0);
    // This copy is taken after BuildBatches, so it has the batch order and the reversed winding,
    // and picking sees the same triangles as drawing.
    for (std::size_t i = 0; i < m_IndexCopy.size(); ++i)
        m_IndexCopy[i] = m_Buffer.GetIndex(std::uint32_t(i));
    // The unposed positions are kept apart from the skinned ones, so each pose starts from the
    // original vertices and errors do not build up.
    m_SourcePositions.assign(mesh.m_Positions.begin(), mesh.m_Positions.end());
    if (mesh.m_bHasTexCoords)
        m_TexCoords.assign(mesh.m_TexCoords.begin(), mesh.m_TexCoords.end());
    if (mesh.m_bHasNormals)
        m_SourceNormals.assign(mesh.m_Normals.begin(), mesh.m_Normals.end());
    if (mesh.m_bHasColors)
        m_Colors.assign(mesh.m_Colors.begin(), mesh.m_Colors.end());
}

// Each skin bone bound to the skeleton's bone of its name, and its
// influences written into the vertices' weights and palette indices (d
// matrices per vertex, at most four).
void kgSkinMesh::BindSkinBones(const kgSkeletonResource& skeleton, const kgImportMesh& mesh, std::int32_t d)
{
    const std::size_t bones = mesh.m_SkinBones.size();
    const std::size_t vertices = mesh.m_Positions.size();
    // Influences received so far per vertex.
    kgImportVector<std::uint8_t> received(vertices, 0);
    for (std::size_t i = 0; i < bones; ++i) {
        const kgImportSkinBone& bone = mesh.m_SkinBones[i];
        std::uint32_t index = 0;
        // An unknown bone is reported and its influences are dropped; the vertices keep what other
        // bones give them.
        if (!skeleton.FindBone(bone.m_Name, index)) {
            krREPORT(krERR_WARNING, "Bones %s not found", bone.m_Name.GetText());
            continue;
        }
        m_BoneIndices[i] = std::int32_t(index);
        m_Offsets[i] = bone.m_Offset;
        if (i >= kMaxSkinBones) {
            // A palette index is one byte: this bone cannot be named.
            krREPORT(krERR_WARNING, "kgSkinMesh: skin bone %u (%s) past the 256 a vertex can name", unsigned(i),
                     bone.m_Name.GetText());
            continue;
        }
        const std::size_t influences = bone.m_VertexIndices.size();
        for (std::size_t k = 0; k < influences; ++k) {
            const std::uint32_t v = bone.m_VertexIndices[k];
            const float w = bone.m_Weights[k];
            // m is the number of influences the vertex already had, and so the slot for this one.
            // Slots are filled in skin bone order, not by weight. The counter stops at 255, as
            // wrapping to 0 would let a late influence overwrite the first.
            const std::int32_t m = received[v];
            if (received[v] < 255)
                ++received[v];
            std::uint32_t& packed = m_PackedIndices[v];
            // Replaces one byte and keeps the other three: byte 1 with value 7 turns 0x00000003
            // into 0x00000703. A byte number outside 0 to 3 changes nothing.
            auto setByte = [&packed](std::int32_t byte, std::size_t value) {
                if (byte >= 0 && byte <= 3)
                    packed = (packed & ~(0xFFu << (8 * byte))) | (std::uint32_t(value) << (8 * byte));
            };
            // The last slot has no stored weight, so it is also pointed at the newest bone until a
            // real last influence arrives. With d = 3, bones 5 and 9 weighing 0.6 and 0.4 give
            // bytes 5, 9, 9 and a remainder of 0; a third bone 12 then replaces only byte 2. If
            // the weights fall short of 1, the rest goes to a bone of this vertex, not to entry 0.
            if (m < d - 1) {
                m_Weights[v * m_WeightStride + std::size_t(m)] = w;
                setByte(m, i);
                setByte(d - 1, i);
            } else if (m <= 3) {
                setByte(m, i);
            }
        }
    }
}

// Builds the palette for the pose, then writes the posed positions into m_SkinnedPositions; the
// buffer is not touched. A bone number outside the pose leaves the offset matrix alone as the
// palette entry.
void kgSkinMesh::SkinVertices(const kgSkeletonPose& pose)
{
    const std::size_t bones = m_Palette.size();
    const std::uint32_t poseBones = pose.GetBoneCount();
    for (std::size_t i = 0; i < bones; ++i) {
        const std::uint32_t b = std::uint32_t(m_BoneIndices[i]);
        if (b < poseBones)
            m_Palette[i].SetProduct(pose.GetBone(b).m_World, m_Offsets[i]); // offset, then the bone
        else
            m_Palette[i] = m_Offsets[i];
    }
    // Unreached vertices read palette entry 0, which does not exist without bones, so the
    // positions stay as they are.
    if (bones == 0)
        return;
    const std::size_t vertices = m_SourcePositions.size();
    const kmMatrix* palette = m_Palette.data();
    const kmVector3* source = m_SourcePositions.data();
    const std::uint32_t* packed = m_PackedIndices.data();
    const float* weights = m_Weights.data();
    kmVector3* out = m_SkinnedPositions.data();
    // Index bytes only ever hold skin-bone numbers, so they stay inside the
    // palette (a vertex no bone reached keeps 0).
    switch (m_MatricesPerVertex) {
    // The weight stride is 1 here, so the vertex number indexes the weights directly: a stored
    // 0.75 leaves 0.25 for the second matrix.
    case 2:
        for (std::size_t v = 0; v < vertices; ++v) {
            const float w0 = weights[v];
            float sum[3] = {0.0f, 0.0f, 0.0f};
            AddTransformed(sum, source[v], palette[packed[v] & 0xFFu], w0);
            AddTransformed(sum, source[v], palette[(packed[v] >> 8) & 0xFFu], 1.0f - w0);
            out[v] = kmVector3(sum[0], sum[1], sum[2]);
        }
        break;
    case 3:
        for (std::size_t v = 0; v < vertices; ++v) {
            // Two weights are stored per vertex, matching the stride of d - 1 set in Build; 0.5
            // and 0.3 leave 0.2 for the third matrix.
            const float* w = weights + 2 * v;
            float sum[3] = {0.0f, 0.0f, 0.0f};
            AddTransformed(sum, source[v], palette[packed[v] & 0xFFu], w[0]);
            AddTransformed(sum, source[v], palette[(packed[v] >> 8) & 0xFFu], w[1]);
            AddTransformed(sum, source[v], palette[(packed[v] >> 16) & 0xFFu], 1.0f - w[0] - w[1]);
            out[v] = kmVector3(sum[0], sum[1], sum[2]);
        }
        break;
    case 4:
        for (std::size_t v = 0; v < vertices; ++v) {
            const float* w = weights + 3 * v;
            float sum[3] = {0.0f, 0.0f, 0.0f};
            AddTransformed(sum, source[v], palette[packed[v] & 0xFFu], w[0]);
            AddTransformed(sum, source[v], palette[(packed[v] >> 8) & 0xFFu], w[1]);
            AddTransformed(sum, source[v], palette[(packed[v] >> 16) & 0xFFu], w[2]);
            // The top byte needs no mask, because the unsigned shift brings in zeros.
            AddTransformed(sum, source[v], palette[packed[v] >> 24], 1.0f - w[0] - w[1] - w[2]);
            out[v] = kmVector3(sum[0], sum[1], sum[2]);
        }
        break;
    default:
        // One matrix per vertex; also how a skin without a weight count or
        // with more than four (reported at build) is posed: each vertex
        // follows its first bone.
        for (std::size_t v = 0; v < vertices; ++v) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            AddTransformed(sum, source[v], palette[packed[v] & 0xFFu], 1.0f);
            out[v] = kmVector3(sum[0], sum[1], sum[2]);
        }
        break;
    }
}

// Copies the posed vertices into the buffer for the processor path. If the buffer cannot be locked
// it is left as it was, and Draw still goes on to render it.
void kgSkinMesh::WriteSkinnedVertices()
{
    kgVB* vb = m_Buffer.GetVB();
    if (!vb || !m_Buffer.LockVertices(0, 0))
        return;
    std::uint8_t* data = static_cast<std::uint8_t*>(vb->GetData());
    // The smaller of the two counts bounds the loop, so it stays inside both the locked range and
    // the posed positions.
    const std::size_t vertices =
        m_SkinnedPositions.size() < vb->m_LockedCount ? m_SkinnedPositions.size() : std::size_t(vb->m_LockedCount);
    const std::size_t stride = vb->m_Stride;
    // A part is written only if the record supplied it and the buffer's format has room for it;
    // the offsets used below are read only then.
    const bool normals = !m_SourceNormals.empty() && (vb->m_Format & kFormatNormal);
    const bool colors = !m_Colors.empty() && (vb->m_Format & kFormatDiffuse);
    const bool uvs = !m_TexCoords.empty() && ((vb->m_Format >> 8) & 0xF) != 0;
    for (std::size_t v = 0; v < vertices; ++v) {
        std::uint8_t* vertex = data + v * stride;
        const kmVector3& p = m_SkinnedPositions[v];
        const float position[3] = {p.x, p.y, p.z};
        // The position sits at the start of the vertex, while the other parts use the offsets kept
        // by the buffer.
        std::memcpy(vertex, position, sizeof position);
        if (normals) {
            const kmVector3& n = m_SourceNormals[v];
            const float normal[3] = {n.x, n.y, n.z};
            std::memcpy(vertex + vb->m_OffsetNormal, normal, sizeof normal);
        }
        if (colors)
            std::memcpy(vertex + vb->m_OffsetDiffuse, &m_Colors[v], 4);
        if (uvs) {
            const float uv[2] = {m_TexCoords[v].u, m_TexCoords[v].v};
            std::memcpy(vertex + vb->m_OffsetTexture[0], uv, sizeof uv);
        }
    }
    m_Buffer.UnlockVertices();
}

void kgSkinMesh::Draw(const kgSkeletonPose& pose)
{
    if (m_Buffer.IsEmpty())
        return;
    kgEngineDx8* engine = MeshEngine();
    if (m_bDeviceBlend) {
        const std::uint32_t poseBones = pose.GetBoneCount();
        // The matrix number is the skin bone number, the same one stored in the vertices' palette
        // indices. The entries follow the rule of SkinVertices, but m_SkinnedPositions is not
        // updated on this path.
        for (std::size_t i = 0; i < m_Offsets.size(); ++i) {
            const std::uint32_t b = std::uint32_t(m_BoneIndices[i]);
            kmMatrix entry = m_Offsets[i];
            if (b < poseBones)
                entry.SetProduct(pose.GetBone(b).m_World, m_Offsets[i]);
            if (engine)
                engine->SetBlendMatrix(std::uint32_t(i), entry);
        }
    } else {
        // The posed vertices already include the bones' world matrices, so the world matrix is set
        // to identity; another one would move them twice. The vertices must be posed before they
        // are written, and written before the batches are drawn.
        SkinVertices(pose);
        kmMatrix identity;
        identity.SetIdentity();
        if (engine)
            engine->SetWorldMatrix(identity);
        WriteSkinnedVertices();
    }
    RenderBatches(nullptr, nullptr);
}

bool kgSkinMesh::AxisIntersectMesh(kmVector3& point, kmVector3& normal, const float* ray)
{
    float best = kMaxHitDistance;
    bool anyBatch = false;
    for (std::int32_t count : m_IndexCount)
        anyBatch = anyBatch || count != 0;
    if (!anyBatch)
        return false;
    kmVector3 hit, hitNormal;
    // The search works on local results, so the caller's point and normal change only when the hit
    // is nearer than kMaxHitDistance.
    if (AxisIntersectMeshPrivate(hit, hitNormal, ray)) {
        const float dx = hit.x - ray[0], dy = hit.y - ray[1], dz = hit.z - ray[2];
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < best) {
            point = hit;
            normal = hitNormal;
            best = distance;
        }
    }
    return best < kMaxHitDistance;
}

bool kgSkinMesh::AxisIntersectMeshPrivate(kmVector3& point, kmVector3& normal, const float* ray) const
{
    // The kept point starts at 15000 on each axis, so the first hit with all three coordinates
    // below that replaces it.
    point = kmVector3(15000.0f, 15000.0f, 15000.0f);
    normal = kmVector3(0.0f, 0.0f, 0.0f);
    const std::int32_t type = m_Buffer.IsEmpty() ? kgPT_TRIANGLELIST : m_Buffer.GetPrimitiveType();
    // Points and lines have no surface to hit, so they miss without a report; an unknown type is
    // reported. The range tests rely on the numeric order of the primitive types.
    if (type >= kgPT_POINTLIST && type <= kgPT_LINESTRIP)
        return false;
    if (type < kgPT_TRIANGLELIST || type > kgPT_TRIANGLEFAN) {
        krREPORT(krERR_WARNING, "AxisIntersectMeshPrivate() : Unknown primitive type");
        return false;
    }
    const std::size_t n = m_IndexCopy.size();
    const std::size_t vertices = m_SkinnedPositions.size();
    bool hit = false;
    auto test = [&](std::size_t ia, std::size_t ib, std::size_t ic) {
        const std::size_t a = std::size_t(m_IndexCopy[ia]), b = std::size_t(m_IndexCopy[ib]),
                          c = std::size_t(m_IndexCopy[ic]);
        // A triangle that names a vertex beyond the posed positions is skipped, not read.
        if (a >= vertices || b >= vertices || c >= vertices)
            return;
        kmVector3 p;
        if (kmIntersectRayTriangle(&p, m_SkinnedPositions[a], m_SkinnedPositions[b], m_SkinnedPositions[c], ray) != 1)
            return;
        // Set before the comparison, so the result tells whether a triangle was met even when the
        // kept point stays.
        hit = true;
        // A later hit replaces the kept one only when it is lower on all
        // three axes at once; a pick only asks whether the mesh was met.
        if (!(p.x < point.x && p.y < point.y && p.z < point.z))
            return;
        point = p;
        normal = Cross(m_SkinnedPositions[a], m_SkinnedPositions[b], m_SkinnedPositions[c]);
    };
    switch (type) {
    case kgPT_TRIANGLELIST:
        // An incomplete triple at the end is ignored: seven indices give two triangles.
        for (std::size_t k = 0; 3 * k + 2 < n; ++k)
            test(3 * k, 3 * k + 1, 3 * k + 2);
        break;
    case kgPT_TRIANGLESTRIP:
        // Each index from the third on closes a triangle with the two before it, so five indices
        // give three. Counting up from 2 also handles fewer than three indices without an unsigned
        // n - 2 wrapping round.
        for (std::size_t i = 2; i < n; ++i)
            test(i - 2, i - 1, i);
        break;
    default: // fan
        // The triangles share index 0 as their common corner.
        for (std::size_t i = 2; i < n; ++i)
            test(0, i - 1, i);
        break;
    }
    return hit;
}

// ---------------------------------------------------------------- loading

namespace {

// The model is only a local loader: it is given the caller's list before Load, so the meshes
// outlive it. A null file name is passed on as an empty one.
bool LoadMeshes(kgImportMeshList& meshes, std::uint32_t kind, const char* fileName, std::int32_t mode)
{
    kgVMeshXMdl model(kind);
    model.SetList(&meshes);
    return model.Load(fileName ? fileName : "", mode);
}

} // namespace

bool LoadMeshFile(kgImportMeshList& meshes, const char* fileName, std::int32_t mode)
{
    return LoadMeshes(meshes, kgMODEL_KIND_MESH, fileName, mode);
}

// Differs from LoadMeshFile only in the model kind; the meshes it loads are the input for
// kgSkinMesh::Build.
bool LoadSkinFile(kgImportMeshList& meshes, const char* fileName, std::int32_t mode)
{
    return LoadMeshes(meshes, kgMODEL_KIND_SKIN, fileName, mode);
}
