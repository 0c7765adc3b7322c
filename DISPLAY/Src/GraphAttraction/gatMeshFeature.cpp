/*
 * Builds a mesh feature from its design and turns simulation flags into mesh switches, effects and
 * icons. The constructor makes the detail levels, places the matrix, and derives the extra mesh,
 * emitter and icons from that placement, so its order matters. Update then reads the show's flags
 * and the feature's flags, while Refresh rebuilds the lasting state from the standing values
 * without waiting for an event. Both store the running start effect in m_StartIndex, which Update
 * and the destructor use to stop it. ApplyVariant picks the mesh and decides whether Draw shows
 * anything.
 */
#include "DISPLAY/Src/GraphAttraction/gatMeshFeature.h"

#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphActor/gscScreenSprite.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "DISPLAY/Src/GraphAttraction/gatBillboards.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "core/krMem.h"
#include "graph/kgMesh.h"

// These four readers answer false for a null show, so callers need no test of their own.
bool gatRunReset(const stShow* show) { return show && show->m_Started; }
bool gatStartAnnounced(const stShow* show) { return show && show->m_Imminent; }
bool gatEvacuation(const stShow* show) { return show && show->m_Ended; }
bool gatStartRequested(const stShow* show) { return show && show->m_Enabled; }

gatFeatureFlags gatFlagsOf(const stElement* feature)
{
    gatFeatureFlags f;
    // Without a feature the defaults stand: no flag is set and the variant is 0, which makes
    // Refresh select the normal mesh.
    if (!feature)
        return f;
    f.m_Changed = feature->m_Changed != 0;
    f.m_Active = feature->m_ActionEvent != 0;
    f.m_VariantChanged = feature->m_StateChangedEvent != 0;
    f.m_Event = feature->m_HitEvent != 0;
    f.m_Variant = feature->m_State;
    return f;
}

// ---------------------------------------------------------------------------
// gatFeatureEmitter

gatFeatureEmitter::gatFeatureEmitter(const krString& name, const kmVector3& start, const kmVector3& velocity,
                                     gpkEffectManager* effects)
    : m_Name(name), m_Start(start), m_Velocity(velocity), m_pEffects(effects)
{
}

// A second call moves on to the new instance; an earlier one is no longer moved by this emitter.
void gatFeatureEmitter::Start()
{
    m_Index = m_pEffects ? m_pEffects->Spawn(m_Name.GetText(), m_Start, false) : -1;
    const gpkEffectInstance* instance = m_pEffects ? m_pEffects->GetInstance(m_Name.GetText(), m_Index) : nullptr;
    // The index alone cannot tell this run from a later reuse of the same instance, so the start
    // count is kept beside it for Update to compare.
    m_Starts = instance ? instance->m_Starts : 0;
    m_Elapsed = 0.0f;
}

kmVector3 gatFeatureEmitter::GetPosition() const
{
    // Computed from the start point and the total time, so no rounding error builds up in the
    // position. With a velocity of 8 along z and 1.5 elapsed, the point is 12 above the start.
    return kmVector3(m_Start.x + m_Velocity.x * m_Elapsed, m_Start.y + m_Velocity.y * m_Elapsed,
                     m_Start.z + m_Velocity.z * m_Elapsed);
}

void gatFeatureEmitter::Update(float dt)
{
    if (m_Index < 0 || !m_pEffects)
        return;
    gpkEffectInstance* instance = m_pEffects->GetInstance(m_Name.GetText(), m_Index);
    // An instance started again since serves another start: it is not
    // followed.
    if (!instance || instance->m_Starts != m_Starts) {
        m_Index = -1;
        return;
    }
    m_Elapsed += dt;
    const kmVector3 p = GetPosition();
    instance->m_Position = p;
    gpkEffectContainer::SetEmitterPosition(*instance, p);
    // Tested after the move, so an effect that has ended still gets this last position before it
    // is let go.
    if (!instance->m_bActive)
        m_Index = -1;
}

// ---------------------------------------------------------------------------
// gatAttractionMeshFeature

gatAttractionMeshFeature::gatAttractionMeshFeature(const gatFeatureDesign& design, stElement* feature, stShow* show,
                                                   const gpkTerrainPlacer* placer, gpkEffectManager* effects,
                                                   gscBlobShadows* shadows, gscMeshBank* bank)
    : gscLODElement(3), m_pEffects(effects), m_pShadows(shadows), m_pFeature(feature), m_Design(design), m_pShow(show)
{
    const char* folder = design.m_TexturePath.GetText();
    std::int32_t spanX = 0, spanY = 0, orientation = 0;
    float cx = 0.0f, cy = 0.0f;
    if (feature) {
        spanX = feature->m_X2 - feature->m_X1;
        spanY = feature->m_Y2 - feature->m_Y1;
        orientation = feature->m_Rotation;
        cx = gatCentreOf(feature->m_X1, feature->m_X2);
        cy = gatCentreOf(feature->m_Y1, feature->m_Y2);
    }
    // The middle level's threshold grows with the longer side of the footprint: spans of 3 and 5
    // give 5 * 60 = 300. Without a feature both spans are 0, and so is the threshold.
    const float middle = float(spanX > spanY ? spanX : spanY) * 60.0f;
    const float thresholds[3] = {design.m_Distances[0], middle, design.m_Distances[1]};
    for (std::int32_t l = 0; l < design.m_LevelCount && l < 3; ++l) {
        gscMeshElement* level = krNEW(krMEM_SLOT_GRAPH, gscMeshElement);
        if (!level)
            break;
        if (!design.m_Meshes[l].IsEmpty())
            level->AddMesh(design.m_Meshes[l].GetText(), folder);
        if (!design.m_AltMeshes[l].IsEmpty())
            level->AddMesh(design.m_AltMeshes[l].GetText(), folder);
        // m_Made is the owning list that the destructor deletes from; AddLevel gives the same
        // pointer to the base class for drawing.
        m_Made.push_back(level);
        AddLevel(level, thresholds[l]);
    }
    // This has to come before the placement, because both branches below write through
    // m_pWorldMatrix.
    SetWorldMatrix(nullptr);
    if (placer)
        placer->PlaceOnTerrain(*m_pWorldMatrix, design.m_PlacementMode, cx, cy, design.m_HeightOffset, orientation);
    else {
        // Without a placer just x and y are set; no terrain height, height offset or rotation is
        // applied.
        m_pWorldMatrix->_41 = cx;
        m_pWorldMatrix->_42 = cy;
    }
    for (gscMeshElement* level : m_Made)
        level->SetIndex(0);
    if (shadows)
        gatFillShadow(m_Shadow, design, orientation);
    if (!design.m_ExtraMesh.IsEmpty() && bank) {
        m_pExtraMesh = bank->GetMesh(design.m_ExtraMesh.GetText(), design.m_ExtraTexturePath.GetText());
        // Copied once, after the placement, so the offset starts from the placed matrix. Code that
        // moves the feature later must update this copy too, or the extra mesh stays behind.
        m_ExtraMatrix = *m_pWorldMatrix;
        m_ExtraMatrix.PreTranslate(
            kmVector3(design.m_ExtraOffset[0], design.m_ExtraOffset[1], design.m_ExtraOffset[2]));
    }
    // Read after the placement, since the emitter keeps this point as the start of its rise. The
    // emitter is idle until Update sees the start announcement.
    kmVector3 position;
    GetPosition(position);
    if (!design.m_RisingEffect.IsEmpty())
        m_pEmitter = krNEW(krMEM_SLOT_GRAPH, gatFeatureEmitter, design.m_RisingEffect, position,
                           kmVector3(0.0f, 0.0f, 8.0f), effects);
    m_bJudge = design.IsType("Judge");
    m_pIcons = krNEW(krMEM_SLOT_GRAPH, gatBillboards, design, this);
    // The lock icon is made for judges alone, so a non-null m_pLockIcon also tells Draw that this
    // is a judge.
    if (m_bJudge) {
        m_pLockIcon = krNEW(krMEM_SLOT_GRAPH, gscScreenIcon);
        if (m_pLockIcon) {
            m_pLockIcon->SetTexture("DATA\\graphics\\TEXTURES\\billboards\\lock.tga");
            m_pLockIcon->m_FadeStart = 70.0f;
            m_pLockIcon->m_FadeEnd = 150.0f;
            m_pLockIcon->m_Anchor.SetElement(this, kmVector3(0.0f, 0.0f, 12.0f));
            m_pLockIcon->m_bVisible = true;
        }
    }
}

gatAttractionMeshFeature::~gatAttractionMeshFeature()
{
    // The marker is told to forget this feature while the pointer is still valid.
    if (g_pMeshFeatureMarker)
        g_pMeshFeatureMarker->Forget(this);
    if (m_StartIndex >= 0 && m_pEffects)
        m_pEffects->Stop(m_Design.m_StartEffect.GetText(), m_StartIndex);
    krDELETE(m_pEmitter);
    for (gscMeshElement* level : m_Made)
        krDELETE(level);
    m_Made.clear();
    // The base class list holds the levels just deleted, so it is emptied before the base
    // destructor runs.
    m_Children.clear();
    krDELETE(m_pLockIcon);
    krDELETE(m_pIcons);
}

std::int32_t gatAttractionMeshFeature::GetLevelIndex(std::size_t level) const
{
    return level < m_Made.size() ? m_Made[level]->GetIndex() : -1;
}

void gatAttractionMeshFeature::ApplyVariant(std::int32_t variant)
{
    // Mesh 0 is a level's normal mesh, mesh 1 its alternative: a level
    // without an alternative shows nothing for variant 1.
    if (!m_Design.m_AltMeshes[0].IsEmpty())
        for (gscMeshElement* level : m_Made)
            level->SetIndex(variant);
    // The unsigned cast makes one test cover both ends: 0 and 1 show the feature, 2 hides it, and
    // -1 becomes 4294967295 and hides it as well. This applies even when the design has no
    // alternative mesh.
    m_bHidden = std::uint32_t(variant) > 1u;
}

// Hiding affects drawing alone: a hidden feature still runs its icons, emitter and effects here.
void gatAttractionMeshFeature::Update(float dt)
{
    if (m_pIcons)
        m_pIcons->Update(dt);
    if (m_pLockIcon)
        m_pLockIcon->Update(dt);
    if (m_pEmitter)
        m_pEmitter->Update(dt);
    kmVector3 position;
    GetPosition(position);
    if (m_pShow && m_pEffects) {
        // The reset is handled before the evacuation, so if both flags are set in one call the
        // effect is spawned and then stopped.
        if (gatRunReset(m_pShow) && !m_Design.m_StartEffect.IsEmpty())
            m_StartIndex = m_pEffects->Spawn(m_Design.m_StartEffect.GetText(), position, false);
        if (gatStartAnnounced(m_pShow) && m_pEmitter)
            m_pEmitter->Start();
        if (gatEvacuation(m_pShow) && !m_Design.m_StartEffect.IsEmpty() && m_StartIndex != -1) {
            m_pEffects->Stop(m_Design.m_StartEffect.GetText(), m_StartIndex);
            // Stopped once: the instance may serve another owner next.
            m_StartIndex = -1;
        }
    }
    const gatFeatureFlags flags = gatFlagsOf(m_pFeature);
    // Stands before the m_Changed test, so the active effect plays even when the feature is not
    // marked as changed. The variant switch and the two effects below do need that mark.
    if (flags.m_Active && !m_Design.m_ActiveEffect.IsEmpty() && m_pEffects)
        m_pEffects->Spawn(m_Design.m_ActiveEffect.GetText(), position, false);
    if (!flags.m_Changed)
        return;
    if (flags.m_VariantChanged) {
        ApplyVariant(flags.m_Variant);
        // Needs the action together with the state change; a state change alone switches the mesh
        // silently. When both are set, the active effect above and this one can play in the same
        // call.
        if (flags.m_Active && !m_Design.m_StateEffect.IsEmpty() && m_pEffects)
            m_pEffects->Spawn(m_Design.m_StateEffect.GetText(), position, false);
    }
    if (flags.m_Event && !m_Design.m_EventEffect.IsEmpty() && m_pEffects)
        m_pEffects->Spawn(m_Design.m_EventEffect.GetText(), position, false);
}

void gatAttractionMeshFeature::Refresh()
{
    kmVector3 position;
    GetPosition(position);
    // Reads the standing start request, not the run reset that Update waits for, so the start
    // effect of a show already under way comes back.
    if (gatStartRequested(m_pShow) && !m_Design.m_StartEffect.IsEmpty() && m_pEffects)
        m_StartIndex = m_pEffects->Spawn(m_Design.m_StartEffect.GetText(), position, false);
    ApplyVariant(gatFlagsOf(m_pFeature).m_Variant);
}

void gatAttractionMeshFeature::DrawExtra()
{
    if (m_pExtraMesh)
        m_pExtraMesh->Draw(m_ExtraMatrix);
}

// The hidden test comes first and so suppresses the marker, icons, lock, shadow and extra mesh
// along with the levels.
void gatAttractionMeshFeature::Draw(gscGraphicContext& context)
{
    if (m_bHidden)
        return;
    if (m_bMark && g_pMeshFeatureMarker) {
        gatDrawMarker(g_pMeshFeatureMarker, this, m_Design, 100.0f, context);
        if (m_pIcons)
            m_pIcons->Draw(context);
    }
    // A judge without a show also keeps its lock, because gatStartRequested answers false for
    // null.
    if (m_pLockIcon && !gatStartRequested(m_pShow))
        m_pLockIcon->Draw(context);
    if (m_pShadows) {
        kmVector3 p;
        GetPosition(p);
        // The position is copied on each visible draw, so the shadow follows the matrix. Add
        // receives a pointer to the member, not a copy.
        m_Shadow.m_Position[0] = p.x;
        m_Shadow.m_Position[1] = p.y;
        m_Shadow.m_Position[2] = p.z;
        if (context.m_bShadows)
            m_pShadows->Add(&m_Shadow);
    }
    gscLODElement::Draw(context);
    DrawExtra();
}
