/*
 * Adds lunch boxes to the common attraction graphics. The fence creates a lunch box element for
 * each matching simulated feature and keeps an empty slot for anything else, so list indices stay
 * in step with the simulation. A lunch box combines the detail levels of a mesh feature with a
 * food pile, which it updates, transforms and draws itself.
 */
#include "DISPLAY/Src/GraphAttraction/gatFence.h"

#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "math/kmMatrixStack.h"

// ---------------------------------------------------------------------------
// gatLunchBoxFeature

gatLunchBoxFeature::gatLunchBoxFeature(const gatFeatureDesign& design, stLunchBox* lunchBox, stShow* show,
                                       const gpkTerrainPlacer* placer, gscBlobShadows* shadows,
                                       gpkEffectManager* effects, gscMeshBank* bank)
    : gatAttractionMeshFeature(design, lunchBox, show, placer, effects, shadows, bank),
      m_Food(lunchBox ? &lunchBox->m_Food : nullptr), m_pLunchBox(lunchBox)
{
    m_Food.SetOwner(this);
    // Half extents of 2.5 make a square of 5 by 5 units whatever the footprint, so it needs no
    // turning.
    m_Shadow.m_HalfX = 2.5f;
    m_Shadow.m_HalfY = 2.5f;
    m_Shadow.m_bRotate = false;
    if (m_pWorldMatrix)
        m_pWorldMatrix->PreRotateZ(3.14159265f);
}

gatLunchBoxFeature::~gatLunchBoxFeature() = default;

void gatLunchBoxFeature::SetOwner(gscElement* owner)
{
    gscGroupElement::SetOwner(owner);
    m_Food.SetOwner(owner);
}

void gatLunchBoxFeature::Update(float dt) { m_Food.Update(dt); }

void gatLunchBoxFeature::Transform(gscGraphicContext& context)
{
    // The level must be chosen before it is used below. Draw reads m_CurrentLevel without choosing
    // again, so Transform has to run first.
    ChooseLevel(context);
    if (m_CurrentLevel >= 0 && std::size_t(m_CurrentLevel) < m_Children.size()) {
        gscElement* level = m_Children[std::size_t(m_CurrentLevel)];
        if (level && level->m_bEnabled && level->m_bVisible)
            level->Transform(context);
    }
    m_Food.Transform(context);
}

void gatLunchBoxFeature::Draw(gscGraphicContext& context)
{
    // Leaves before the push, which keeps the matrix stack balanced. Without a valid level the
    // food, marker and shadow are not drawn either.
    if (m_CurrentLevel < 0 || std::size_t(m_CurrentLevel) >= m_Children.size())
        return;
    kmMatrixStack& stack = *context.m_pMatrixStack;
    stack.Push();
    // Marker, mesh and food are drawn under this matrix, so the food pile shares the half turn
    // made in the constructor.
    if (m_pWorldMatrix)
        stack.MultMatrix(*m_pWorldMatrix);
    if (m_bMark)
        gatDrawMarker(g_pMeshFeatureMarker, this, m_Design, 150.0f, context);
    if (gscElement* level = m_Children[std::size_t(m_CurrentLevel)])
        level->Draw(context);
    if (m_Food.m_bVisible)
        m_Food.Draw(context);
    kmVector3 p;
    GetPosition(p);
    m_Shadow.m_Position[0] = p.x;
    m_Shadow.m_Position[1] = p.y;
    m_Shadow.m_Position[2] = p.z;
    if (context.m_bShadows && m_pShadows)
        m_pShadows->Add(&m_Shadow);
    stack.Pop();
}

// ---------------------------------------------------------------------------
// gatFence

gatFence::gatFence(const gatWallDesign& design, stFence* fence, stShow* lunchBoxShow, const gpkTerrainPlacer* placer,
                   gscMeshBank* bank, gpkEffectManager* effects)
    : gatAttraction(design, fence, placer, bank, effects), m_pLunchBoxShow(lunchBoxShow), m_pFence(fence)
{
}

gatFence::~gatFence() = default;

gscElement* gatFence::AddFeature(const gatFeatureDesign& design, stElement* feature, gscBlobShadows* shadows)
{
    gscElement* element = nullptr;
    if (design.IsType("LunchBox")) {
        // The design's type name alone is not enough: a null feature or one of another class fails
        // the cast, is reported and gets no element.
        if (auto* lunchBox = dynamic_cast<stLunchBox*>(feature))
            element = krNEW(krMEM_SLOT_GRAPH, gatLunchBoxFeature, design, lunchBox, m_pLunchBoxShow, m_pPlacer, shadows,
                            m_pEffects, m_pMeshBank);
        else
            krREPORT(krERR_WARNING, "lunch box design on a feature that is no lunch box: not drawn");
    } else {
        krREPORT(krERR_WARNING, "Unknown attraction feature type %s", design.m_TypeName.GetText());
    }
    // The feature is its own owner, not the fence; SetOwner passes the same owner on to the food
    // pile.
    if (element)
        element->SetOwner(element);
    // A null element is stored as well, because leaving it out would shift the index of every
    // later feature.
    m_Features.push_back(element);
    return element;
}

void gatFence::RemoveFeature(std::int32_t index)
{
    // The walls are read afresh from the perimeter, so the simulated side must already reflect the
    // removal when this is called.
    RebuildWalls();
    EraseFeature(index);
}
