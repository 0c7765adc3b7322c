/*
 * Finds where a ray meets a triangle, an axis-aligned plane or a box. The triangle test computes
 * the point on the plane and then checks its weights along two edges. The box test runs
 * kmIntersectSlab on the faces and keeps the points InsideFace accepts. Only the triangle test
 * rejects points behind the origin.
 */
#include "math/kmIntersect.h"

#include <cmath>
#include <utility>

int kmIntersectRayTriangle(kmVector3* out, const kmVector3& a, const kmVector3& b, const kmVector3& c, const float* ray)
{
    const kmVector3 o(ray[0], ray[1], ray[2]);
    const kmVector3 d(ray[3], ray[4], ray[5]);
    const kmVector3 e1 = b - a;
    const kmVector3 e2 = c - a;
    kmVector3 n;
    kmVec3Cross(&n, e1, e2);

    const float uu = e1.Dot(e1);
    const float vv = e2.Dot(e2);
    // |e1 x e2|^2 = |e1|^2 |e2|^2 sin^2: when the edges are (nearly) parallel
    // or one is empty there is no plane to meet or lie in.
    const float nn = n.Dot(n);
    // The bound scales with the edge lengths, so a small triangle is not mistaken for a degenerate
    // one.
    if (nn <= 1e-12f * uu * vv)
        return 0;

    const float den = n.Dot(d);
    const float num = n.Dot(o - a);
    if (std::fabs(den) <= 1e-8f)
        return num == 0.0f ? 2 : 0;
    const float t = -(num / den);
    if (t < 0.0f)
        return 0;

    const kmVector3 p = o + d * t;
    *out = p;
    const kmVector3 w = p - a;
    const float uv = e1.Dot(e2);
    const float wu = w.Dot(e1);
    const float wv = w.Dot(e2);
    // s and r are the weights of e1 and e2 in w. With e1 = (1, 0, 0), e2 = (0, 1, 0) and w =
    // (0.25, 0.5, 0), den2 is -1, s is 0.25 and r is 0.5; the sum 0.75 does not exceed 1, so the
    // point is a hit.
    const float den2 = uv * uv - uu * vv;
    const float s = (uv * wv - vv * wu) / den2;
    if (s < 0.0f || s > 1.0f)
        return 0;
    const float r = (uv * wu - uu * wv) / den2;
    if (r < 0.0f || s + r > 1.0f)
        return 0;
    return 1;
}

int kmIntersectSlab(kmVector3* out, int axis, float c, const float* ray)
{
    if (axis < 0 || axis > 2)
        return 0;
    const float o = ray[axis];
    const float d = ray[3 + axis];
    if (d == 0.0f)
        return o == c ? 2 : 0;
    const float t = (c - o) / d;
    *out = kmVector3(ray[0] + t * ray[3], ray[1] + t * ray[4], ray[2] + t * ray[5]);
    return 1;
}

namespace {

float Component(const kmVector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

bool InsideFace(const kmVector3& p, int axis, const float* box)
{
    for (int i = 0; i < 3; ++i) {
        // The point was computed to lie on this axis's plane; testing it there could reject it
        // through rounding alone.
        if (i == axis)
            continue;
        float v = Component(p, i);
        if (v < box[i] || v > box[3 + i])
            return false;
    }
    return true;
}

} // namespace

bool kmIntersectRayBox(kmVector3* first, kmVector3* second, const float* box, const float* ray)
{
    int accepted = 0;
    for (int axis = 0; axis < 3; ++axis) {
        for (int face = 0; face < 2; ++face) {
            // A rejected candidate is overwritten by the next one, so first and second can hold
            // leftovers when the result is false.
            kmVector3* target = accepted == 0 ? first : second;
            if (kmIntersectSlab(target, axis, box[face * 3 + axis], ray) != 1)
                continue;
            if (!InsideFace(*target, axis, box))
                continue;
            if (++accepted < 2)
                continue;
            // Order the two along the direction of the ray.
            for (int i = 0; i < 3; ++i) {
                const float d = ray[3 + i];
                if (d == 0.0f)
                    continue;
                // With z faces at 0 and 1 and a ray from z = 5 along -z, the parameters are 5 and
                // 4, so the points are swapped.
                if ((Component(*first, i) - ray[i]) / d > (Component(*second, i) - ray[i]) / d)
                    std::swap(*first, *second);
                break;
            }
            return true;
        }
    }
    return false;
}
