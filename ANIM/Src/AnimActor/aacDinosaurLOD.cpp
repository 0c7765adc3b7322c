/*
 * Builds and draws one detail level of a dinosaur. The constructor morphs a base mesh limb group
 * by limb group, turns the result into a skinned mesh, then creates a texture selector that writes
 * into that mesh and a billboard anchored to the head. Afterwards Update lets the selector react
 * to the dinosaur's change flags, Transform places the adornments, and Draw renders mesh,
 * billboard and adornments in that order. Transform has to run before Draw, because adornments
 * draw from the matrix that pass stored. Pose and scene element are borrowed; selector, billboard
 * and adornments are owned.
 */
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurBillboard.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgAnim.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgSkeletonResource.h"

// ---------------------------------------------------------------- skin mesh

void aacSkinMesh::SetStageTexture(std::uint32_t stage, const kgTextureID& texture)
{
    // Any stage other than 0 goes to the second list, so passing 2 would replace the stage-1
    // texture.
    kgImportVector<kgTextureID>& list = stage == 0 ? m_Textures0 : m_Textures1;
    list.resize(1);
    list[0] = texture;
}

// Overwrites the entries the list already has and adds none, so a mesh whose state list is empty
// is left unchanged.
void aacSkinMesh::SetAllRenderStates(const kgRenderStateID& state)
{
    for (kgRenderStateID& s : m_RenderStates)
        s = state;
}

// ---------------------------------------------------------------- texture selector

aacDinosaurTexSelector::aacDinosaurTexSelector(const gacDinosaurSkin* skin, aacSkinMesh* mesh, saDinosaur* dinosaur)
    : m_pMesh(mesh), m_pDinosaur(dinosaur)
{
    m_State = dinosaur ? dinosaur->m_HealthState : 0;
    if (skin && !skin->m_bNoPattern)
        m_Pattern = skin->m_Pattern;
    // A state the skin has no texture for gets the bank's kEmptyTexture rather than an empty id.
    // SetTexture ignores empty ids, so a change into such a state would otherwise leave the
    // previous state's overlay on stage 1.
    for (int j = 0; j < 3; ++j) {
        if (skin && !skin->m_bNoState[j])
            m_StateTextures[j] = skin->m_StateTextures[j];
        else if (g_pTextureBank)
            m_StateTextures[j] = g_pTextureBank->GetTexture(kEmptyTexture);
    }
    SetSpecial(false);
    SetTexture(0, m_Pattern);
    if (m_State >= 0 && m_State < 3)
        SetTexture(1, m_StateTextures[m_State]);
}

// An empty id leaves the stage as it was; it does not clear it.
void aacDinosaurTexSelector::SetTexture(std::uint32_t stage, const kgTextureID& texture)
{
    if (texture.IsEmpty() || !m_pMesh)
        return;
    m_pMesh->SetStageTexture(stage, texture);
}

void aacDinosaurTexSelector::SetSpecial(bool special)
{
    // The flag is stored before the early return, so ApplyTextureMatrix follows it even when there
    // is no mesh or bank to take the render state.
    m_bSpecial = special;
    if (!m_pMesh || !g_pRSIDBank)
        return;
    if (kgRenderStateID* state = g_pRSIDBank->Get(special ? 2 : 1))
        m_pMesh->SetAllRenderStates(*state);
}

void aacDinosaurTexSelector::ShowHealthState()
{
    // The state is read afresh from the dinosaur. A value outside 0 to 2 keeps the current stage-1
    // texture, but the special look is still switched off.
    m_State = m_pDinosaur ? m_pDinosaur->m_HealthState : 0;
    if (m_State >= 0 && m_State < 3)
        SetTexture(1, m_StateTextures[m_State]);
    SetSpecial(false);
}

// The individual flags count only while m_DisplayChanged is set, and a started effect takes
// precedence over an ended one or a health change seen in the same call.
void aacDinosaurTexSelector::Update()
{
    if (!m_pDinosaur || !m_pDinosaur->m_DisplayChanged)
        return;
    // The start of a timed effect asks for the dinosaur's special look: the
    // texture its label names on stage 1, drawn through render state 2 with
    // the stage-1 texture matrix. The effect's end or a change of health
    // asks for the health state's texture again.
    if (m_pDinosaur->m_EffectStarted) {
        const krString& name = m_pDinosaur->m_EffectLabel;
        if (name.IsEmpty())
            return;
        if (g_pTextureBank)
            SetTexture(1, g_pTextureBank->GetTexture(name.GetText()));
        SetSpecial(true);
    } else if (m_pDinosaur->m_EffectEnded || m_pDinosaur->m_HealthChanged) {
        ShowHealthState();
    }
}

void aacDinosaurTexSelector::Refresh() { ShowHealthState(); }

kmMatrix aacDinosaurTexSelector::SpecialTextureMatrix()
{
    kmMatrix m;
    // Row-vector layout with the offset in the third row, as Direct3D expects for two-component
    // coordinates: u' = u * _11 + _31. The corner (0, 0) lands on (0.5, 0.5) and (1, 1) stays put,
    // so coordinates from 0 to 1 sample only the quarter where both exceed 0.5.
    m._11 = 0.5f;
    m._22 = 0.5f;
    m._31 = 0.5f;
    m._32 = 0.5f;
    return m;
}

void aacDinosaurTexSelector::ApplyTextureMatrix() const
{
    if (m_bSpecial && g_pEngineDx8)
        g_pEngineDx8->SetTextureMatrix(1, SpecialTextureMatrix());
}

// ---------------------------------------------------------------- adornments

bool aacAdornement::IsTintable(const kgMesh& mesh)
{
    // Empty materials are skipped before their specular is read. The match is exact: 0xFFFE0000 is
    // no marker.
    for (std::uint32_t b = 0; b < mesh.GetBatchCount(); ++b)
        if (!mesh.GetMaterial(b).IsEmpty() && mesh.GetMaterial(b).GetSpecular().GetARGB() == 0xFFFF0000u)
            return true;
    return false;
}

aacAdornement::aacAdornement(kgMesh* mesh, const kmMatrix& local, std::uint32_t tint)
{
    m_pElement = krNEW(krMEM_SLOT_GRAPH_MESHES, gscComponentMesh, mesh);
    if (m_pElement)
        m_pElement->SetLocalMatrix(&local);
    // One marked batch tints the whole mesh: with four batches and a single marker, four
    // substitutes of the same tint are created. Without a marker the list stays empty and Draw
    // passes null instead.
    if (mesh && IsTintable(*mesh)) {
        m_Substitutes.resize(mesh->GetBatchCount());
        for (kgMaterialID& m : m_Substitutes)
            m.Create(kgColor(tint), kgColor(0xFF000000u), kgColor(0u), 0.0f, kgColor(0u));
    }
}

// Only the element is deleted here; the mesh given to the constructor is not.
aacAdornement::~aacAdornement() { krDELETE(m_pElement); }

void aacAdornement::Transform(gscGraphicContext& context)
{
    // Without a bone the adornment is neither placed nor drawn, so it stays hidden until SetBone
    // has been called.
    if (!m_pElement || !m_pBoneMatrix || !context.m_pMatrixStack)
        return;
    context.m_pMatrixStack->PushMultMatrix(*m_pBoneMatrix);
    m_pElement->Transform(context);
    context.m_pMatrixStack->Pop();
}

void aacAdornement::Draw(gscGraphicContext& context)
{
    if (!m_pElement || !m_pBoneMatrix)
        return;
    // The transform pass left local x bone in the element's world matrix,
    // which the element multiplies onto the stack top as it draws: the stack
    // stays as the dinosaur's level has it (the pose's bones are already in
    // the world), so the placement is applied once.
    m_pElement->DrawWithMaterials(context, m_Substitutes.empty() ? nullptr : &m_Substitutes);
}

// ---------------------------------------------------------------- level

aacDinosaurLOD::aacDinosaurLOD(const anmAnimatorSetup& setup, const kgSkeletonResource& skeleton, kgSkeletonPose* pose,
                               gscDinosaurElement* element, const aacMatrixList* blended, const gacDinosaurSkin* skin,
                               std::int32_t level)
    : m_pElement(element), m_pPose(pose), m_Level(level)
{
    saDinosaur* dinosaur = element ? element->GetDinosaur() : nullptr;
    // 1. The base mesh morphed group by group.
    kgImportMesh base;
    // The first mesh of group 0 is the base for the whole body. Without it base stays empty, no
    // group is morphed and no skinned mesh is built.
    const kgImportMesh* first = setup.m_Groups[0].m_pMeshes[level][0];
    if (first) {
        base = *first;
        for (int g = 0; g < anmGROUP_COUNT; ++g) {
            const anmLimbGroupSetup& group = setup.m_Groups[g];
            // A group needs both meshes and a bone list; otherwise its morph is skipped and base
            // passes on unchanged.
            if (!group.m_pMeshes[level][0] || !group.m_pMeshes[level][1] || !group.m_pBones)
                continue;
            const kgImportMesh* const pair[2] = {group.m_pMeshes[level][0], group.m_pMeshes[level][1]};
            kgMorphEntryList entries;
            for (const anmLimbBone& bone : *group.m_pBones) {
                kgMorphEntry e;
                e.m_Name.AssignString(bone.m_Name);
                e.m_Weight = bone.m_Weight;
                entries.push_back(e);
            }
            base.MorphBodyParts(pair, entries, blended[g], skeleton, false);
        }
    }
    // 2. Tint: level 0 takes the colour of the base mesh's vertex 272.
    m_Tint = 0xFFFFFFFFu;
    // Reading index 272 takes at least 273 colours. Smaller or uncoloured meshes, and the other
    // levels, keep opaque white. Adornments added later are given this value.
    if (level == 0 && base.m_bHasColors && base.m_Colors.size() > 272)
        m_Tint = base.m_Colors[272];
    // 3. The skinned mesh; its materials take the white of the park's
    // ambient light so the skin textures show as painted.
    const char* folder = setup.m_pTextureFolder ? setup.m_pTextureFolder->GetText() : "";
    // The mesh is built before the selector is created, because the selector's constructor already
    // writes textures and render states into it.
    if (!base.m_Positions.empty() && m_Mesh.Build(skeleton, base, folder))
        m_Mesh.SetMaterialColor(kgColor(0xFFFFFFFFu));
    m_TriangleCount = base.GetTriangleCount();
    // 4.
    std::uint32_t head = 0;
    if (skeleton.FindBone("Bip01_Head", head)) {
        m_HeadBone = std::int32_t(head);
    } else {
        krREPORT(krERR_WARNING, "Bones non trouve !");
    }
    // 5-6.
    m_pSelector = krNEW(krMEM_SLOT_GRAPH_MESHES, aacDinosaurTexSelector, skin, &m_Mesh, dinosaur);
    m_pBillboard = krNEW(krMEM_SLOT_GRAPH_MESHES, gacDinosaurBillboard, dinosaur);
    // When the head bone was not found, m_HeadBone is still -1 and the billboard exists without an
    // anchor.
    if (m_pBillboard && m_HeadBone >= 0)
        m_pBillboard->SetAnchor(pose, m_HeadBone, kmVector3(0.0f, 0.0f, 1.8f));
}

aacDinosaurLOD::~aacDinosaurLOD()
{
    // The selector points at m_Mesh, which is still alive here because members are destroyed after
    // this body.
    krDELETE(m_pSelector);
    krDELETE(m_pBillboard);
    for (aacAdornement*& a : m_Adornments) {
        krDELETE(a);
        a = nullptr;
    }
}

void aacDinosaurLOD::Update(float dt)
{
    if (m_pSelector)
        m_pSelector->Update();
    if (m_pBillboard)
        m_pBillboard->Update(dt);
}

void aacDinosaurLOD::UpdateVisible(float) {}

void aacDinosaurLOD::Transform(gscGraphicContext& context)
{
    for (aacAdornement* a : m_Adornments)
        if (a)
            a->Transform(context);
}

void aacDinosaurLOD::Refresh()
{
    if (m_pSelector)
        m_pSelector->Refresh();
}

void aacDinosaurLOD::Draw(gscGraphicContext& context)
{
    if (!m_pPose)
        return;
    // The texture matrix is device state, so it is set right before the mesh that uses it is
    // drawn.
    if (m_pSelector)
        m_pSelector->ApplyTextureMatrix();
    m_Mesh.Draw(*m_pPose);
    if (m_pBillboard && m_pElement && m_pElement->m_bMark)
        m_pBillboard->Draw(context);
    for (aacAdornement* a : m_Adornments)
        if (a)
            a->Draw(context);
}

void aacDinosaurLOD::Pick(gscGraphicContext& context, gscPickHits& hits)
{
    if (!m_pPose)
        return;
    const gscPickRay r = context.GetPickRay(context.m_CursorX, context.m_CursorY);
    const float ray[6] = {r.m_Origin[0],    r.m_Origin[1],    r.m_Origin[2],
                          r.m_Direction[0], r.m_Direction[1], r.m_Direction[2]};
    // The ray is tested against vertices skinned on the CPU. A device-blended mesh is skinned
    // again for each pick; otherwise existing positions are reused and only an empty list forces
    // the work.
    if (m_Mesh.IsDeviceBlended() || m_Mesh.GetSkinnedPositions().empty())
        m_Mesh.SkinVertices(*m_pPose);
    kmVector3 point, normal;
    if (!m_Mesh.AxisIntersectMesh(point, normal, ray))
        return;
    gscPickHit hit;
    hit.m_pOwner = GetOwner();
    // The reported position is the translation of the stack's top matrix; the intersection point
    // only serves to decide whether there is a hit.
    if (context.m_pMatrixStack) {
        const kmMatrix& top = context.m_pMatrixStack->GetTop();
        hit.m_Position[0] = top._41;
        hit.m_Position[1] = top._42;
        hit.m_Position[2] = top._43;
    }
    hits.push_back(hit);
}

void aacDinosaurLOD::AddAdornment(kgMesh* mesh, std::int32_t point, const kmMatrix& local)
{
    if (point < 0 || point >= aacATTACH_POINT_COUNT || !mesh)
        return;
    // The previous adornment at this point is replaced. The new one has no bone yet, so
    // SetAdornmentBone has to be called after this, not before.
    krDELETE(m_Adornments[point]);
    m_Adornments[point] = krNEW(krMEM_SLOT_GRAPH_MESHES, aacAdornement, mesh, local, m_Tint);
}

void aacDinosaurLOD::SetAdornmentBone(std::int32_t point, const kmMatrix* boneMatrix)
{
    // The adornment keeps the pointer, so the matrix must outlive it, and later changes to the
    // matrix show at the next Transform.
    if (point >= 0 && point < aacATTACH_POINT_COUNT && m_Adornments[point])
        m_Adornments[point]->SetBone(boneMatrix);
}

void aacDinosaurLOD::DrawIntoTexture(kgRenderTextureID& texture, gscGraphicContext& context, std::int32_t width,
                                     std::int32_t height)
{
    // The picture's viewport is used for its own drawing only: the one
    // current before (the screen's) is current again afterwards, as the
    // minimap and the ground texture do around their passes.
    const kgViewportID saved = g_pEngineDx8->GetCurrentViewport();
    kgViewportID viewport;
    viewport.CreateAndSet(0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f);
    texture.SetClearColor(kgColor(0u));
    texture.BeginRender(&viewport);
    context.BeginFrame();
    viewport.Use();
    // Created on the first call and reused by later ones.
    static kgLightAmbient white(kgColor(255, 255, 255, 255));
    white.Use();
    Transform(context);
    Draw(context);
    texture.EndRender();
    saved.Use();
}
