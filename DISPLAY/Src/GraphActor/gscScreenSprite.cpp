#include "DISPLAY/Src/GraphActor/gscScreenSprite.h"

#include <cmath>

#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgAnim.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"

void gscScreenAnchor::SetBone(const kgSkeletonPose* pose, std::int32_t bone, const kmVector3& offset)
{
    m_pPose = pose;
    m_Bone = bone;
    m_Offset = offset;
}

void gscScreenAnchor::SetElement(const gscElement* element, const kmVector3& offset)
{
    m_pElement = element;
    m_Offset = offset;
}

void gscScreenAnchor::Update()
{
    if (m_pPose) {
        if (m_Bone < 0 || std::uint32_t(m_Bone) >= m_pPose->GetBoneCount())
            return;
        m_Matrix = m_pPose->GetBone(std::uint32_t(m_Bone)).m_World;
    } else if (m_pElement && m_pElement->m_pWorldMatrix) {
        m_Matrix = *m_pElement->m_pWorldMatrix;
    } else {
        return;
    }
    m_Matrix._41 += m_Offset.x;
    m_Matrix._42 += m_Offset.y;
    m_Matrix._43 += m_Offset.z;
}

namespace {
// The sprites' slice spans this share of the view's depth range (from one
// to two of it from the front: the world's projected depth lies beyond it
// everywhere but within a hundredth of a unit of the near plane), and a
// bar's back lies this share of the slice behind its fill.
constexpr float kSliceDepth = 0.004f;
constexpr float kBackDepth = 0.001f;
} // namespace

bool gscScreenSprite::Project(const gscGraphicContext& context, float out[3]) const
{
    const float hw = float(context.m_Viewport.GetWidth() / 2);
    const float hh = float(context.m_Viewport.GetHeight() / 2);
    kmMatrix m;
    m.SetProduct(context.m_Camera.GetProjectionMatrix(), context.m_Camera.GetViewMatrix());
    const kmVector3 p = m_Anchor.GetPosition();
    float cx = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    float cy = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    float cz = p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43;
    const float cw = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    if (cw != 0.0f) {
        cx /= cw;
        cy /= cw;
        cz /= cw;
    }
    out[0] = hw + cx * hw;
    out[1] = hh - cy * hh;
    out[2] = cz;
    // The clip w is the point's distance in front of the camera. Behind the
    // camera both z and w are negative, so the divided depth is positive
    // again and the point lands mirrored through the view's middle (an icon
    // of a building behind the camera showed in the sky ahead): only w
    // tells it.
    return cw > 0.0f;
}

bool gscScreenSprite::GetScreenPosition(const gscGraphicContext& context, gscScreenPoint& out) const
{
    float p[3];
    if (!Project(context, p) || !(p[2] > 0.0f))
        return false;
    out.m_X = p[0] + m_OffsetX;
    out.m_Y = p[1] + m_OffsetY;
    // Sprites lie in a thin slice at the front of the view's own depth range:
    // over the world, behind every panel drawn over the view (the 2-D sets
    // test depth, and a panel's depth lies nearer than the view's range).
    // Within the slice they keep the order of their distance from the camera,
    // so of two overlapping icons the nearer covers the farther whatever
    // order they are drawn in; a bar's back lies just behind its own fill.
    float nearest = 0.0f, farthest = 1.0f;
    if (const kgViewPort* viewport = context.m_Viewport.GetViewPort()) {
        nearest = viewport->m_MinZ;
        farthest = viewport->m_MaxZ;
    }
    const kmVector3 a = m_Anchor.GetPosition();
    const kmVector3 c = context.m_Camera.GetPosition();
    const float d = std::sqrt((a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y) + (a.z - c.z) * (a.z - c.z));
    const float step = (farthest - nearest) * kSliceDepth;
    const float scale = m_FadeEnd > 0.0f ? m_FadeEnd : 1.0f;
    out.m_Depth = nearest + step * (1.0f + d / (d + scale));
    out.m_BackDepth = out.m_Depth + step * kBackDepth;
    const float range = m_FadeEnd - m_FadeStart;
    float t = d - m_FadeStart;
    t = t < 0.0f ? 0.0f : (t > range ? range : t);
    out.m_Fade = range > 0.0f ? 1.0f - t / range : 1.0f;
    return true;
}

float gscScreenBar::FillWidth()
{
    if (m_Value < m_Minimum)
        m_Value = m_Minimum;
    if (m_Value > m_Maximum)
        m_Value = m_Maximum;
    // An empty range has nothing to fill.
    if (!(m_Maximum > m_Minimum))
        return 0.0f;
    return 64.0f * (m_Value - m_Minimum) / (m_Maximum - m_Minimum);
}

void gscScreenBar::Draw(gscGraphicContext& context)
{
    gscScreenPoint p;
    if (!GetScreenPosition(context, p))
        return;
    const float width = FillWidth();
    const std::uint32_t alpha = std::uint32_t(p.m_Fade * 255.0f) << 24;
    const float f0[2] = {p.m_X - 32.0f, p.m_Y - 3.0f};
    const float f1[2] = {p.m_X - 32.0f + width, p.m_Y + 3.0f};
    const float b0[2] = {p.m_X - 33.0f, p.m_Y - 4.0f};
    const float b1[2] = {p.m_X + 33.0f, p.m_Y + 4.0f};
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    if (!batcher)
        return;
    // The back frame first, the fill over it and a little nearer: whether the
    // flat shapes are depth-tested or drawn in the order given, the fill shows
    // on its back (the fill drawn first would be covered and the bar show black).
    batcher->DrawRect2D(b0, b1, p.m_BackDepth, kgColor((m_BackColour & 0x00FFFFFFu) | alpha), true);
    batcher->DrawRect2D(f0, f1, p.m_Depth, kgColor((m_FillColour & 0x00FFFFFFu) | alpha), true);
}

gscScreenIcon::gscScreenIcon()
{
    m_OffsetX = 0.0f;
    m_OffsetY = -24.0f;
    SetTexture("data\\graphics\\textures\\actors\\billboard\\indics_besoins_repos.tga");
}

void gscScreenIcon::SetTexture(const char* fileName)
{
    m_TextureName.Assign(fileName ? fileName : "");
    if (g_pTextureBank && fileName)
        m_Texture = g_pTextureBank->GetTexture(fileName);
}

void gscScreenIcon::Draw(gscGraphicContext& context)
{
    gscScreenPoint p;
    if (!m_bVisible || !GetScreenPosition(context, p))
        return;
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    if (!batcher)
        return;
    const float x = std::ceil(p.m_X), y = std::ceil(p.m_Y);
    const float p0[2] = {x - 16.0f, y - 16.0f};
    const float p1[2] = {x + 16.0f, y + 16.0f};
    const kgColor white((std::uint32_t(p.m_Fade * 255.0f) << 24) | 0x00FFFFFFu);
    const kgColor colours[4] = {white, white, white, white};
    batcher->DrawImage2D(p0, p1, p.m_Depth, m_Texture, 0, colours);
}
