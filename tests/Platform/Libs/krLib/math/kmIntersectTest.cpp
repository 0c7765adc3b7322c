// Ray tests against triangles, axis planes and boxes.
#include "math/kmIntersect.h"

#include <gtest/gtest.h>

namespace {

// The tolerance is absolute and applies to each component. A failure is reported at these lines,
// so the table-driven callers add a SCOPED_TRACE to name the case.
void ExpectVectorNear(const kmVector3& a, const kmVector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

} // namespace

// The triangle lies in the plane z = 0 with its right angle at the origin, so a point is inside
// when x >= 0, y >= 0 and x + y <= 1. The borders count as hits: (0.5, 0.5) has the sum 1 and
// gives 1.
TEST(kmIntersect, RayTriangle)
{
    const kmVector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case {
        const char* name;
        // Origin first, then direction. The direction needn't have unit length: from z = -2 with a
        // step of 2 the plane is met at t = 1.
        float ray[6];
        // 1 is a hit, 0 a miss and 2 a ray lying in the triangle's plane.
        int result;
        // The point can be written even for a miss: (2, 2, 0) is on the plane but outside the
        // edges. Callers must test the result before they use the point.
        bool written;
        kmVector3 point;
    };
    const Case cases[] = {
        {"hit inside", {0.25f, 0.25f, 1, 0, 0, -1}, 1, true, {0.25f, 0.25f, 0}},
        {"hit from below", {0.25f, 0.25f, -2, 0, 0, 2}, 1, true, {0.25f, 0.25f, 0}},
        {"hit on an edge", {0.5f, 0, 1, 0, 0, -1}, 1, true, {0.5f, 0, 0}},
        {"hit on the long edge", {0.5f, 0.5f, 1, 0, 0, -1}, 1, true, {0.5f, 0.5f, 0}},
        {"hit on a corner", {1, 0, 3, 0, 0, -1}, 1, true, {1, 0, 0}},
        {"plane hit outside the edges", {2, 2, 1, 0, 0, -1}, 0, true, {2, 2, 0}},
        {"behind the plane, pointing away", {0.25f, 0.25f, -1, 0, 0, -1}, 0, false, {}},
        {"lies in the plane", {0.2f, 0.2f, 0, 1, 0, 0}, 2, false, {}},
        {"parallel above the plane", {0, 0, 1, 1, 0, 0}, 0, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // No case expects this value, so finding it afterwards shows that the output was left
        // alone.
        kmVector3 out(-9, -9, -9);
        EXPECT_EQ(kmIntersectRayTriangle(&out, a, b, c, k.ray), k.result);
        ExpectVectorNear(out, k.written ? k.point : kmVector3(-9, -9, -9));
    }
}

// Collinear or repeated corners span no plane: no ray meets such a triangle,
// in particular it is never "lying in its plane".
TEST(kmIntersect, DegenerateTriangleIsNeverHit)
{
    // Three collinear corners, two equal corners and three equal corners. In each the cross
    // product of the edges is zero, so a bare "direction dot normal is 0" test would take any ray
    // for parallel and could answer 2.
    const kmVector3 triangles[][3] = {
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
        {{1, 2, 3}, {1, 2, 3}, {4, 0, 1}},
        {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}},
    };
    const float rays[][6] = {
        {1, 1, 1, 1, 0, 0},  // starts on the segment
        {1, 1, 5, 0, 0, -1}, // crosses the segment
        {-3, 7, 2, 0.3f, -1, 0.5f},
        {9, 9, 9, 1, 1, 1},
    };
    for (const auto& t : triangles)
        for (const auto& ray : rays) {
            kmVector3 out(-9, -9, -9);
            EXPECT_EQ(kmIntersectRayTriangle(&out, t[0], t[1], t[2], ray), 0);
        }
}

TEST(kmIntersect, Slab)
{
    const float ray[6] = {0, 0, 0, 1, 1, 0};
    kmVector3 out;
    // The arguments after the output are the axis and the plane's position on it. For x = 2 the
    // parameter is t = 2 / 1, which gives (2, 2, 0).
    EXPECT_EQ(kmIntersectSlab(&out, 0, 2, ray), 1);
    ExpectVectorNear(out, {2, 2, 0});
    // The whole line counts, behind the origin too.
    EXPECT_EQ(kmIntersectSlab(&out, 1, -3, ray), 1);
    ExpectVectorNear(out, {-3, -3, 0});
    // A fresh marker value: none of the next three calls, with results 2, 0 and 0, may change it.
    out = kmVector3(7, 7, 7);
    EXPECT_EQ(kmIntersectSlab(&out, 2, 0, ray), 2); // parallel, in the plane
    EXPECT_EQ(kmIntersectSlab(&out, 2, 1, ray), 0); // parallel, off the plane
    EXPECT_EQ(kmIntersectSlab(&out, 3, 1, ray), 0); // no such axis
    ExpectVectorNear(out, {7, 7, 7});
}

TEST(kmIntersect, RayBox)
{
    const float box[6] = {0, 0, 0, 2, 2, 2};
    struct Case {
        const char* name;
        float ray[6];
        bool hit;
        // Ordered along the ray's direction, not by coordinate: a ray along -x meets x = 2 first.
        // With the box behind the origin the order still holds, t = -5 for x = 0 before t = -3 for
        // x = 2.
        kmVector3 first, second;
    };
    const Case cases[] = {
        {"through the centre along +x", {-1, 1, 1, 1, 0, 0}, true, {0, 1, 1}, {2, 1, 1}},
        {"through the centre along -x", {3, 1, 1, -1, 0, 0}, true, {2, 1, 1}, {0, 1, 1}},
        {"along -y, ordered by y", {1, 5, 1, 0, -1, 0}, true, {1, 2, 1}, {1, 0, 1}},
        {"corner to corner", {-1, -1, -1, 1, 1, 1}, true, {0, 0, 0}, {2, 2, 2}},
        {"the line behind the origin", {5, 1, 1, 1, 0, 0}, true, {0, 1, 1}, {2, 1, 1}},
        {"grazing an edge", {-1, 1, 1, 1, -1, 0}, true, {0, 0, 1}, {0, 0, 1}},
        {"parallel outside", {-1, 3, 1, 1, 0, 0}, false, {}, {}},
        {"missing", {-1, -1, 1, 1, -0.5f, 0}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmVector3 first, second;
        ASSERT_EQ(kmIntersectRayBox(&first, &second, box, c.ray), c.hit);
        // For a miss the two points are not checked, so callers can't rely on them.
        if (c.hit) {
            ExpectVectorNear(first, c.first);
            ExpectVectorNear(second, c.second);
        }
    }
}
