/*
 * Runs the per-frame passes over trees of scene elements. Transform walks down with the matrix
 * stack and stores world matrices; Draw and Pick then put those stored matrices on the stack
 * through gscWorldMatrixScope, so Transform has to come first. It also fixes the detail level that
 * Draw and Pick use, from the camera distance a distance group writes into the context. Groups
 * skip null children and, in most passes, those switched off. Trees do not own their children, but
 * an element owns its two matrices.
 */
#include "DISPLAY/Src/GraphScene/gscElement.h"

#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "core/krMem.h"

namespace {
constexpr int kElementSlot = krMEM_SLOT_GRAPH;
float s_LODFactor = 1.0f;
} // namespace

void gscSetLODFactor(float factor) { s_LODFactor = factor; }
float gscGetLODFactor() { return s_LODFactor; }

// On false the factor is left untouched. A larger factor stretches the thresholds, so detailed
// levels are kept to a greater distance.
bool gscLODFactorForQuality(std::int32_t quality, float& factor)
{
    switch (quality) {
    case 0: factor = 2.0f; return true;
    case 1: factor = 1.0f; return true;
    case 2: factor = 0.5f; return true;
    case 3: factor = 1.0f; return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// gscElement

gscElement::gscElement() : m_pOwner(this) {}

gscElement::~gscElement() { FreeMatrices(); }

// Leaves both pointers null so that it can be called again, as the setters and the destructor do.
// The has-matrix flags are not touched; the setters bring them up to date afterwards.
void gscElement::FreeMatrices()
{
    if (m_pLocalMatrix)
        krDELETE(m_pLocalMatrix);
    if (m_pWorldMatrix)
        krDELETE(m_pWorldMatrix);
    m_pLocalMatrix = nullptr;
    m_pWorldMatrix = nullptr;
}

void gscElement::SetOwner(gscElement* owner) { m_pOwner = owner; }
void gscElement::Update(float) {}
void gscElement::UpdateVisible(float) {}

void gscElement::Transform(gscGraphicContext& context)
{
    if (!m_bHasLocalMatrix || !m_pLocalMatrix)
        return;
    kmMatrixStack& stack = *context.m_pMatrixStack;
    stack.Push();
    stack.MultMatrix(*m_pLocalMatrix);
    // The stack top now combines the parents' matrices with the local one. It is copied before the
    // pop, which gives the caller its stack back unchanged.
    if (m_pWorldMatrix)
        *m_pWorldMatrix = stack.GetTop();
    stack.Pop();
}

void gscElement::Refresh() {}

void gscElement::GetPosition(kmVector3& out) const
{
    if (m_pWorldMatrix)
        out = m_pWorldMatrix->GetPosition();
    else
        out = kmVector3(0.0f, 0.0f, 0.0f);
}

void gscElement::SetMark(bool mark) { m_bMark = mark; }

void gscElement::ShowTeam(std::int32_t, std::int32_t) {}

void gscElement::SetLocalMatrix(const kmMatrix* matrix)
{
    // Both matrices are freed before the copy, so the argument must not point at one of this
    // element's own.
    FreeMatrices();
    m_pLocalMatrix = krNEW(kElementSlot, kmMatrix);
    if (m_pLocalMatrix && matrix)
        *m_pLocalMatrix = *matrix;
    // Only allocated here; its contents come from the next Transform. GetPosition does not give
    // the placed position until then.
    m_pWorldMatrix = krNEW(kElementSlot, kmMatrix);
    m_bHasLocalMatrix = m_pLocalMatrix != nullptr;
    m_bHasWorldMatrix = m_pWorldMatrix != nullptr;
}

void gscElement::SetWorldMatrix(const kmMatrix* matrix)
{
    FreeMatrices();
    m_pWorldMatrix = krNEW(kElementSlot, kmMatrix);
    if (m_pWorldMatrix && matrix)
        *m_pWorldMatrix = *matrix;
    // With no local matrix, Transform has nothing to recompute and leaves the given world matrix
    // as it is.
    m_bHasLocalMatrix = false;
    m_bHasWorldMatrix = m_pWorldMatrix != nullptr;
}

// ---------------------------------------------------------------------------
// gscGroupElement

gscGroupElement::gscGroupElement(std::size_t capacity) { m_Children.reserve(capacity); }
gscGroupElement::~gscGroupElement() = default;

// The child's owner is not changed, and a null or repeated child is accepted. The caller keeps the
// child alive while it is listed.
void gscGroupElement::AddChild(gscElement* child) { m_Children.push_back(child); }

void gscGroupElement::RemoveChild(gscElement* child)
{
    for (auto it = m_Children.begin(); it != m_Children.end(); ++it) {
        if (*it == child) {
            m_Children.erase(it);
            // Returning at once matters, because erase has invalidated the iterator the loop would
            // advance.
            return;
        }
    }
}

// Goes down through nested groups, so a hit deep in the tree can report the owner at its top.
// Children added later are not reached; call it after the tree is built.
void gscGroupElement::SetOwner(gscElement* owner)
{
    m_pOwner = owner;
    for (gscElement* child : m_Children)
        if (child)
            child->SetOwner(owner);
}

void gscGroupElement::Update(float dt)
{
    // Hidden children are still updated as long as they are enabled; UpdateVisible below asks for
    // both flags.
    for (gscElement* child : m_Children)
        if (child && child->m_bEnabled)
            child->Update(dt);
}

void gscGroupElement::UpdateVisible(float dt)
{
    for (gscElement* child : m_Children)
        if (child && child->m_bEnabled && child->m_bVisible)
            child->UpdateVisible(dt);
}

// Unlike the base version, keeps the local matrix on the stack while the children transform, so
// that they inherit it.
void gscGroupElement::Transform(gscGraphicContext& context)
{
    kmMatrixStack& stack = *context.m_pMatrixStack;
    const bool pushed = m_bHasLocalMatrix && m_pLocalMatrix;
    if (pushed) {
        stack.Push();
        stack.MultMatrix(*m_pLocalMatrix);
        if (m_pWorldMatrix)
            *m_pWorldMatrix = stack.GetTop();
    }
    for (gscElement* child : m_Children)
        if (child && child->m_bEnabled && child->m_bVisible)
            child->Transform(context);
    // The pop must mirror the push above, or the elements that follow would be transformed under
    // this group's matrix.
    if (pushed)
        stack.Pop();
}

void gscGroupElement::Draw(gscGraphicContext& context)
{
    const gscWorldMatrixScope world(*this, context);
    for (gscElement* child : m_Children)
        if (child && child->m_bEnabled && child->m_bVisible)
            child->Draw(context);
}

void gscGroupElement::Pick(gscGraphicContext& context, gscPickHits& hits)
{
    const gscWorldMatrixScope world(*this, context);
    for (gscElement* child : m_Children)
        if (child && child->m_bEnabled && child->m_bVisible)
            child->Pick(context, hits);
}

void gscGroupElement::SetMark(bool mark)
{
    m_bMark = mark;
    for (gscElement* child : m_Children)
        if (child)
            child->SetMark(mark);
}

// ---------------------------------------------------------------------------
// gscLODElement

gscLODElement::gscLODElement(std::size_t capacity) : gscGroupElement(capacity) { m_Thresholds.reserve(capacity); }
gscLODElement::~gscLODElement() = default;

// Children and thresholds are parallel lists: both must grow together, with thresholds in rising
// order, because ChooseLevel takes the first that fits. The level becomes owned, for picking, by
// this element.
void gscLODElement::AddLevel(gscElement* level, float threshold)
{
    if (m_CurrentLevel == -1)
        m_CurrentLevel = 0;
    m_Children.push_back(level);
    m_Thresholds.push_back(threshold);
    if (level)
        level->SetOwner(this);
}

// Picks the first level whose scaled threshold reaches the camera distance. With thresholds 50 and
// 100 and factor 2 the limits are 100 and 200: distance 100 gives level 0, 150 gives level 1, and
// 250 gives -1, which shows nothing. Indices stop at 127, the largest a std::int8_t holds.
void gscLODElement::ChooseLevel(const gscGraphicContext& context)
{
    const std::size_t n = m_Thresholds.size() % 256;
    m_CurrentLevel = -1;
    const float factor = gscGetLODFactor();
    for (std::size_t i = 0; i < n && i < 128; ++i) {
        if (factor * m_Thresholds[i] >= context.m_CameraDistance) {
            m_CurrentLevel = static_cast<std::int8_t>(i);
            return;
        }
    }
}

void gscLODElement::Update(float dt)
{
    // All levels are updated, not just the current one, so a level is up to date when the distance
    // brings it into use.
    for (gscElement* level : m_Children)
        if (level)
            level->Update(dt);
}

void gscLODElement::UpdateVisible(float) {}

void gscLODElement::Transform(gscGraphicContext& context)
{
    // The choice is made here once per transform pass and remembered. The context must hold the
    // right distance by now.
    ChooseLevel(context);
    if (m_CurrentLevel < 0)
        return;
    gscElement* level = m_Children[static_cast<std::size_t>(m_CurrentLevel)];
    kmMatrixStack& stack = *context.m_pMatrixStack;
    const bool pushed = m_bHasLocalMatrix && m_pLocalMatrix;
    if (pushed) {
        stack.Push();
        stack.MultMatrix(*m_pLocalMatrix);
        if (m_pWorldMatrix)
            *m_pWorldMatrix = stack.GetTop();
    }
    if (level && level->m_bEnabled && level->m_bVisible)
        level->Transform(context);
    if (pushed)
        stack.Pop();
}

void gscLODElement::Draw(gscGraphicContext& context)
{
    // Covers both no level in range and a level index without a child, before any matrix is
    // pushed.
    if (m_CurrentLevel < 0 || static_cast<std::size_t>(m_CurrentLevel) >= m_Children.size())
        return;
    gscElement* level = m_Children[static_cast<std::size_t>(m_CurrentLevel)];
    const gscWorldMatrixScope world(*this, context);
    if (level)
        level->Draw(context);
}

void gscLODElement::Pick(gscGraphicContext& context, gscPickHits& hits)
{
    const gscWorldMatrixScope world(*this, context);
    if (m_CurrentLevel >= 0 && static_cast<std::size_t>(m_CurrentLevel) < m_Children.size()) {
        gscElement* level = m_Children[static_cast<std::size_t>(m_CurrentLevel)];
        if (level)
            level->Pick(context, hits);
    }
}

// ---------------------------------------------------------------------------
// gscDistanceGroupElement

gscDistanceGroupElement::gscDistanceGroupElement(const kmVector3& centre) : gscGroupElement(10), m_Centre(centre) {}
gscDistanceGroupElement::~gscDistanceGroupElement() = default;

// Stores the straight-line distance from eye to centre: a centre at the origin and an eye at (3,
// 0, 4) give 5. Call it before Transform whenever the camera has moved, as Transform only passes
// on the stored value.
void gscDistanceGroupElement::UpdateCameraDistance(const gscGraphicContext& context)
{
    const kmVector3 eye = context.m_Camera.GetPosition();
    const kmVector3 d(m_Centre.x - eye.x, m_Centre.y - eye.y, m_Centre.z - eye.z);
    m_CameraDistance = d.Length();
}

void gscDistanceGroupElement::Transform(gscGraphicContext& context)
{
    // Written before the children are transformed, since detail levels below read it in
    // ChooseLevel. It is not restored afterwards, so it stays in the context until something
    // overwrites it.
    context.m_CameraDistance = m_CameraDistance;
    gscGroupElement::Transform(context);
}

// m_pStack doubles as the record that a matrix was pushed. It stays null for an element without a
// world matrix, and the destructor then pops nothing, which keeps the stack balanced on early
// returns too.
gscWorldMatrixScope::gscWorldMatrixScope(const gscElement& element, gscGraphicContext& context)
{
    if (element.m_bHasWorldMatrix && element.m_pWorldMatrix) {
        m_pStack = context.m_pMatrixStack;
        m_pStack->PushMultMatrix(*element.m_pWorldMatrix);
    }
}

gscWorldMatrixScope::~gscWorldMatrixScope()
{
    if (m_pStack)
        m_pStack->Pop();
}
