/*
 * Draws shared meshes for scene elements and tests them against the cursor's pick ray. Both
 * element classes find their mesh, if there is one, and pass it to the same two functions. The
 * draw function swaps the context's overrides into the mesh's own lists, draws, and puts the saved
 * entries back. The pick function carries the ray into the mesh's space instead of moving the
 * mesh, and reports the element's owner. Both take their placement from the top of the context's
 * matrix stack, so parents must have pushed their matrices first.
 */
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"

#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgMesh.h"

namespace {

// The mesh's per-batch lists, reached for the overrides.
struct MeshLists : kgMesh {
    // The member pointer is named through the derived struct, which may reach the protected list,
    // but its type belongs to kgMesh, so it applies to a plain mesh without a cast.
    static kgImportVector<kgTextureID>& Textures0(kgMesh& mesh) { return mesh.*(&MeshLists::m_Textures0); }
    static kgImportVector<kgRenderStateID>& States(kgMesh& mesh) { return mesh.*(&MeshLists::m_RenderStates); }
};

} // namespace

void gscDrawMeshWithOverrides(gscGraphicContext& context, kgMesh& mesh, const kmMatrix* ownWorld,
                              const kgImportVector<kgMaterialID>* materials)
{
    kmMatrix world = context.m_pMatrixStack ? context.m_pMatrixStack->GetTop() : kmMatrix();
    if (ownWorld) {
        // A copy is taken because the product is written into world, which is also one of its
        // factors. The element's own matrix acts first, then the stack top.
        kmMatrix top = world;
        world.SetProduct(top, *ownWorld);
    }
    kgImportVector<kgTextureID>& textures = MeshLists::Textures0(mesh);
    kgImportVector<kgRenderStateID>& states = MeshLists::States(mesh);
    // The entries are saved in the context, then overwritten in place. The list keeps its length,
    // so each batch still finds a texture at its index.
    if (context.m_bTextureOverride) {
        context.m_SavedTextures.assign(textures.begin(), textures.end());
        for (kgTextureID& t : textures)
            t = context.m_OverrideTexture;
    }
    if (context.m_bRenderStateOverride) {
        context.m_SavedStates.assign(states.begin(), states.end());
        for (kgRenderStateID& s : states)
            s = context.m_OverrideState;
    }
    mesh.Draw(world, materials);
    // The mesh is shared: its own lists are back before the next element.
    if (context.m_bTextureOverride)
        for (std::size_t i = 0; i < textures.size() && i < context.m_SavedTextures.size(); ++i)
            textures[i] = context.m_SavedTextures[i];
    if (context.m_bRenderStateOverride)
        for (std::size_t i = 0; i < states.size() && i < context.m_SavedStates.size(); ++i)
            states[i] = context.m_SavedStates[i];
}

// Returns true and appends one hit when the ray meets the mesh; otherwise hits is left as it was.
bool gscPickMesh(gscGraphicContext& context, kgMesh& mesh, gscElement* owner, gscPickHits& hits)
{
    // The ray is taken into the space of the stack top the element's parents
    // left (they push their own matrices in the pick pass as in the draw);
    // a world matrix of the mesh element's own is not applied here.
    const kmMatrix top = context.m_pMatrixStack ? context.m_pMatrixStack->GetTop() : kmMatrix();
    kmMatrix inverse;
    // A matrix without an inverse, such as one with a zero scale, cannot carry the ray over, so
    // the mesh counts as missed.
    if (!inverse.SetInverse(top))
        return false;
    const gscPickRay r = context.GetPickRay(context.m_CursorX, context.m_CursorY);
    const float* o = r.m_Origin;
    const float* d = r.m_Direction;
    // The origin takes the translation and the direction does not. With a top that scales by 2 and
    // moves x by 10, an origin x of 14 becomes 2 and a direction x of 1 becomes 0.5. The direction
    // is not brought back to unit length.
    const float ray[6] = {
        o[0] * inverse._11 + o[1] * inverse._21 + o[2] * inverse._31 + inverse._41,
        o[0] * inverse._12 + o[1] * inverse._22 + o[2] * inverse._32 + inverse._42,
        o[0] * inverse._13 + o[1] * inverse._23 + o[2] * inverse._33 + inverse._43,
        d[0] * inverse._11 + d[1] * inverse._21 + d[2] * inverse._31,
        d[0] * inverse._12 + d[1] * inverse._22 + d[2] * inverse._32,
        d[0] * inverse._13 + d[1] * inverse._23 + d[2] * inverse._33,
    };
    kmVector3 point, normal;
    if (!mesh.Intersect(point, normal, ray))
        return false;
    gscPickHit hit;
    hit.m_pOwner = owner;
    // The hit carries the translation of the stack top, not the point where the ray met the
    // surface.
    hit.m_Position[0] = top._41;
    hit.m_Position[1] = top._42;
    hit.m_Position[2] = top._43;
    hits.push_back(hit);
    return true;
}

// ---------------------------------------------------------------- mesh element

void gscMeshElement::AddMesh(const char* fileName, const char* textureFolder)
{
    if (!g_pMeshBank)
        return;
    AddMeshPointer(g_pMeshBank->GetMesh(fileName, textureFolder));
}

// The first mesh added becomes the current one, as -1 stands for no choice yet. An index set
// beforehand is kept, even if its mesh is added only later.
void gscMeshElement::AddMeshPointer(kgMesh* mesh)
{
    m_Meshes.push_back(mesh);
    if (m_Index == -1)
        m_Index = 0;
}

// The meshes are appended in list order, so indices run on from those already held: with two
// present, the first new mesh has index 2.
void gscMeshElement::AddMeshList(const char* fileName, const char* textureFolder, const kgSkeletonResource* skeleton,
                                 gscBoneList** bones)
{
    if (!g_pMeshBank)
        return;
    if (gscMeshList* list = g_pMeshBank->GetMeshList(fileName, textureFolder, skeleton, bones)) {
        for (kgMesh* mesh : *list)
            m_Meshes.push_back(mesh);
        if (m_Index == -1 && !list->empty())
            m_Index = 0;
    }
}

// SetIndex checks nothing, so the range is tested here. The negative test comes first because the
// cast would turn -1 into a huge number.
kgMesh* gscMeshElement::Current() const
{
    if (m_Index < 0 || std::size_t(m_Index) >= m_Meshes.size())
        return nullptr;
    return m_Meshes[std::size_t(m_Index)];
}

void gscMeshElement::Draw(gscGraphicContext& context)
{
    // The own matrix is passed only when the element is flagged as having one; otherwise the stack
    // top alone places the mesh.
    if (kgMesh* mesh = Current())
        gscDrawMeshWithOverrides(context, *mesh, m_bHasWorldMatrix ? m_pWorldMatrix : nullptr);
}

// Only the mesh shown now can be hit, and the hit names this element's owner, not the element
// itself.
void gscMeshElement::Pick(gscGraphicContext& context, gscPickHits& hits)
{
    if (kgMesh* mesh = Current())
        gscPickMesh(context, *mesh, GetOwner(), hits);
}

// ---------------------------------------------------------------- component mesh

gscComponentMesh::gscComponentMesh(const char* fileName, const char* textureFolder)
    : m_pMesh(g_pMeshBank ? g_pMeshBank->GetMesh(fileName, textureFolder) : nullptr)
{
}

void gscComponentMesh::Draw(gscGraphicContext& context) { DrawWithMaterials(context, nullptr); }

// The materials go to this one draw call and are not stored, so the next plain Draw uses the
// mesh's own again.
void gscComponentMesh::DrawWithMaterials(gscGraphicContext& context, const kgImportVector<kgMaterialID>* materials)
{
    if (m_pMesh)
        gscDrawMeshWithOverrides(context, *m_pMesh, m_bHasWorldMatrix ? m_pWorldMatrix : nullptr, materials);
}

void gscComponentMesh::Pick(gscGraphicContext& context, gscPickHits& hits)
{
    if (m_pMesh)
        gscPickMesh(context, *m_pMesh, GetOwner(), hits);
}
