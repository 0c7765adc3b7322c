/*
 * Builds the camera, viewport and matrix stack of one view from its description and owns the stack
 * until destruction. BeginFrame resets the stack and makes the camera current. GetPickRay undoes
 * the projection and then the view transform, so its result depends on the viewport and on the
 * camera's matrices at the time of the call.
 */
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"

#include "core/krMem.h"

gscGraphicContext::gscGraphicContext(const gscViewDesc& desc) : m_pEngine(desc.m_pEngine)
{
    m_Viewport.CreateAndSet(desc.m_X, desc.m_Y, desc.m_Width, desc.m_Height, desc.m_MinZ, desc.m_MaxZ);
    m_Camera.Create();
    m_Camera.SetProjection(desc.m_Fov, desc.m_Aspect, desc.m_Near, desc.m_Far);
    m_pMatrixStack = krNEW(krMEM_SLOT_GRAPH, kmMatrixStack);
    m_SavedTextures.reserve(5);
    m_SavedStates.reserve(5);
}

gscGraphicContext::~gscGraphicContext()
{
    if (m_pMatrixStack)
        krDELETE(m_pMatrixStack);
    m_pMatrixStack = nullptr;
}

void gscGraphicContext::BeginFrame()
{
    if (m_pMatrixStack)
        m_pMatrixStack->LoadIdentity();
    m_Camera.Use();
}

gscPickRay gscGraphicContext::GetPickRay(std::int32_t x, std::int32_t y) const
{
    gscPickRay ray;
    const kmMatrix p = m_Camera.GetProjectionMatrix();
    const kmMatrix v = m_Camera.GetViewMatrix();
    kmMatrix inv;
    inv.SetInverse(v);
    const std::uint32_t w = static_cast<std::uint32_t>(m_Viewport.GetWidth());
    const std::uint32_t h = static_cast<std::uint32_t>(m_Viewport.GetHeight());
    // An empty viewport or a zero projection scale would divide by zero below, so the caller gets
    // the default ray with its all-zero direction.
    if (w == 0 || h == 0 || p._11 == 0.0f || p._22 == 0.0f)
        return ray;
    const std::uint32_t ux = static_cast<std::uint32_t>(x);
    const std::uint32_t uy = static_cast<std::uint32_t>(y);
    const float sx = (2.0f * static_cast<float>(ux) / static_cast<float>(w) - 1.0f) / p._11;
    const float sy = (2.0f * static_cast<float>(h - uy) / static_cast<float>(h) - 1.0f) / p._22;
    // The view-space direction is (sx, sy, -1), turned by the rotation rows of the inverse view.
    // For pixel (400, 300) of 800 x 600 sx and sy are 0, leaving minus the third row.
    ray.m_Direction[0] = sx * inv._11 + sy * inv._21 - inv._31;
    ray.m_Direction[1] = sx * inv._12 + sy * inv._22 - inv._32;
    ray.m_Direction[2] = sx * inv._13 + sy * inv._23 - inv._33;
    ray.m_Origin[0] = inv._41;
    ray.m_Origin[1] = inv._42;
    ray.m_Origin[2] = inv._43;
    return ray;
}
