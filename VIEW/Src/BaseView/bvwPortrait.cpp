#include "VIEW/Src/BaseView/bvwPortrait.h"

#include <algorithm>
#include <cmath>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgAnim.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgTextureCtrl.h"

namespace {

struct bvwPortraitAxes {
    float f[3]; // from the eye towards the target
    float r[3]; // right on the picture
    float u[3]; // up on the picture
};

bool bvwPortraitBasis(const kmVector3& direction, bvwPortraitAxes& a)
{
    const float n = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(n > 0.0f))
        return false;
    a.f[0] = -direction.x / n;
    a.f[1] = -direction.y / n;
    a.f[2] = -direction.z / n;
    // right = forward x up (z), up on the picture = right x forward
    float rx = a.f[1], ry = -a.f[0];
    const float rn = std::sqrt(rx * rx + ry * ry);
    if (!(rn > 1e-4f))
        return false; // looking straight down or up
    rx /= rn;
    ry /= rn;
    a.r[0] = rx;
    a.r[1] = ry;
    a.r[2] = 0.0f;
    a.u[0] = ry * a.f[2];
    a.u[1] = -rx * a.f[2];
    a.u[2] = rx * a.f[1] - ry * a.f[0];
    return true;
}

float bvwPortraitDot(const float a[3], float x, float y, float z) { return a[0] * x + a[1] * y + a[2] * z; }

} // namespace

bool bvwFramePoints(const kmVector3* points, std::size_t count, const kmVector3& direction, float fov, float aspect,
                    float fill, bvwPortraitCamera& camera)
{
    bvwPortraitAxes a;
    if (!points || count == 0 || !bvwPortraitBasis(direction, a) || !(aspect > 0.0f) || !(fill > 0.0f))
        return false;
    const float tanV = std::tan(0.5f * fov) * fill;
    const float tanH = tanV * aspect;
    // The middle of the points' box: the first target.
    kmVector3 low = points[0], high = points[0];
    for (std::size_t i = 1; i < count; ++i) {
        low.x = std::min(low.x, points[i].x), high.x = std::max(high.x, points[i].x);
        low.y = std::min(low.y, points[i].y), high.y = std::max(high.y, points[i].y);
        low.z = std::min(low.z, points[i].z), high.z = std::max(high.z, points[i].z);
    }
    float c[3] = {0.5f * (low.x + high.x), 0.5f * (low.y + high.y), 0.5f * (low.z + high.z)};
    float distance = 0.0f, nearest = 0.0f, farthest = 0.0f;
    // A few rounds: the distance that fits the points around the target,
    // then the target moved to the middle of what the picture shows at that
    // distance (nearer parts look larger), and so on.
    for (int round = 0; round < 4; ++round) {
        distance = 0.0f;
        nearest = 1e30f;
        farthest = -1e30f;
        for (std::size_t i = 0; i < count; ++i) {
            const float dx = points[i].x - c[0], dy = points[i].y - c[1], dz = points[i].z - c[2];
            const float x = bvwPortraitDot(a.r, dx, dy, dz), y = bvwPortraitDot(a.u, dx, dy, dz);
            const float z = bvwPortraitDot(a.f, dx, dy, dz);
            distance = std::max(distance, std::max(std::fabs(x) / tanH, std::fabs(y) / tanV) - z);
            nearest = std::min(nearest, z);
            farthest = std::max(farthest, z);
        }
        // Never inside the points: the nearest stays in front of the eye.
        distance = std::max(distance, 0.01f - nearest);
        float xLow = 1e30f, xHigh = -1e30f, yLow = 1e30f, yHigh = -1e30f;
        for (std::size_t i = 0; i < count; ++i) {
            const float dx = points[i].x - c[0], dy = points[i].y - c[1], dz = points[i].z - c[2];
            const float depth = distance + bvwPortraitDot(a.f, dx, dy, dz);
            const float x = bvwPortraitDot(a.r, dx, dy, dz) / depth, y = bvwPortraitDot(a.u, dx, dy, dz) / depth;
            xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
            yLow = std::min(yLow, y), yHigh = std::max(yHigh, y);
        }
        const float sx = 0.5f * (xLow + xHigh) * distance, sy = 0.5f * (yLow + yHigh) * distance;
        for (int k = 0; k < 3; ++k)
            c[k] += a.r[k] * sx + a.u[k] * sy;
    }
    // The last move is small; the distance is measured once more for it.
    distance = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float dx = points[i].x - c[0], dy = points[i].y - c[1], dz = points[i].z - c[2];
        const float x = bvwPortraitDot(a.r, dx, dy, dz), y = bvwPortraitDot(a.u, dx, dy, dz);
        const float z = bvwPortraitDot(a.f, dx, dy, dz);
        distance = std::max(distance, std::max(std::fabs(x) / tanH, std::fabs(y) / tanV) - z);
    }
    distance = std::max(distance, 0.01f - nearest);
    camera.m_Target = kmVector3(c[0], c[1], c[2]);
    camera.m_Eye = kmVector3(c[0] - a.f[0] * distance, c[1] - a.f[1] * distance, c[2] - a.f[2] * distance);
    camera.m_Near = std::max(0.01f, 0.5f * (distance + nearest));
    camera.m_Far = distance + farthest + 1.0f;
    return true;
}

void bvwRenderPortrait(aacDinosaurAnimator& animator, kgRenderTextureID& texture, std::int32_t width,
                       std::int32_t height)
{
    aacDinosaurLOD* level = animator.GetLevel(0);
    const kgSkeletonPose* pose = animator.GetPose();
    if (!g_pEngineDx8 || !level || !pose || width <= 0 || height <= 0 || texture.IsEmpty())
        return;
    // The portrait's stance is posed on the dinosaur's own skeleton; its
    // root motion and tilt in the park stay as they are.
    animator.SetPortraitPose();
    aacSkinMesh& mesh = level->GetMesh();
    mesh.SkinVertices(*pose);
    const auto& skin = mesh.GetSkinnedPositions();
    if (skin.empty())
        return;
    // The body's long axis (x or y as it stands), its head's end found by
    // the head bone; the camera looks at its side, a little from the front
    // and from above.
    kmVector3 low = skin[0], high = skin[0];
    for (const kmVector3& p : skin) {
        low.x = std::min(low.x, p.x), high.x = std::max(high.x, p.x);
        low.y = std::min(low.y, p.y), high.y = std::max(high.y, p.y);
    }
    const bool alongX = high.x - low.x >= high.y - low.y;
    float towardsHead = 1.0f;
    const std::int32_t head = level->GetHeadBone();
    if (head >= 0 && std::uint32_t(head) < pose->GetBoneCount()) {
        const kmVector3 h = pose->GetBone(std::uint32_t(head)).m_World.GetPosition();
        towardsHead =
            alongX ? (h.x >= 0.5f * (low.x + high.x) ? 1.0f : -1.0f) : (h.y >= 0.5f * (low.y + high.y) ? 1.0f : -1.0f);
    }
    const kmVector3 direction =
        alongX ? kmVector3(0.45f * towardsHead, -1.0f, 0.45f) : kmVector3(1.0f, 0.45f * towardsHead, 0.45f);
    const float aspect = float(width) / float(height);
    bvwPortraitCamera camera;
    if (!bvwFramePoints(skin.data(), skin.size(), direction, bvwPORTRAIT_FOV, aspect, bvwPORTRAIT_FILL, camera))
        return;
    // The picture fills the texture as it was made; the widget showing it
    // stretches it to its own shape, for which the view's aspect is chosen.
    std::uint32_t w = 0, h = 0;
    texture.GetTextureSize(w, h);
    if (!w || !h)
        return;
    gscViewDesc desc;
    desc.m_Fov = bvwPORTRAIT_FOV;
    desc.m_Aspect = aspect;
    desc.m_Near = camera.m_Near;
    desc.m_Far = camera.m_Far;
    desc.m_X = 0.0f;
    desc.m_Y = 0.0f;
    desc.m_Width = float(w);
    desc.m_Height = float(h);
    desc.m_pEngine = g_pEngineDx8;
    gscGraphicContext context(desc);
    context.m_bShadows = false;
    context.m_Camera.SetPosition(camera.m_Eye);
    context.m_Camera.SetTarget(camera.m_Target);
    context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
    // The need bubble of a selected dinosaur is the park's, not the portrait's.
    gscDinosaurElement* element = animator.GetElement();
    const bool marked = element && element->m_bMark;
    if (element)
        element->m_bMark = false;
    level->DrawIntoTexture(texture, context, std::int32_t(w), std::int32_t(h));
    if (element)
        element->m_bMark = marked;
}
