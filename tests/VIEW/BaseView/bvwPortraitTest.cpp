// The portrait camera: whatever the size and shape of what it frames and of
// the picture, every point lies inside the picture's share given, the
// points' extent is centred, and it fills that share along one side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "VIEW/Src/BaseView/bvwPortrait.h"

TEST(bvwPortrait, TheCameraSeesThePointsWholeCentredAndFillingThePicture)
{
    struct Case {
        float length, width, height; // of the box of points
        float aspect;                // of the picture
    };
    const Case cases[] = {
        {2.0f, 0.5f, 1.0f, 1.0f},               // a small animal in a square
        {40.0f, 8.0f, 12.0f, 1.0f},             // a long one
        {120.0f, 20.0f, 30.0f, 110.0f / 96.0f}, // a huge one in a wide frame
        {10.0f, 4.0f, 25.0f, 0.5f},             // a tall one in a narrow frame
    };
    const kmVector3 direction(0.45f, -1.0f, 0.45f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " x " << c.height << " at aspect " << c.aspect);
        std::vector<kmVector3> points;
        for (int i = 0; i < 8; ++i)
            points.emplace_back(100.0f + ((i & 1) ? 0.5f : -0.5f) * c.length,
                                50.0f + ((i & 2) ? 0.5f : -0.5f) * c.width, 3.0f + ((i & 4) ? c.height : 0.0f));
        bvwPortraitCamera camera;
        ASSERT_TRUE(bvwFramePoints(points.data(), points.size(), direction, bvwPORTRAIT_FOV, c.aspect, bvwPORTRAIT_FILL,
                                   camera));
        // The view's axes: forward to the target, right, and up on the picture.
        float f[3] = {camera.m_Target.x - camera.m_Eye.x, camera.m_Target.y - camera.m_Eye.y,
                      camera.m_Target.z - camera.m_Eye.z};
        const float fn = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        ASSERT_GT(fn, 0.0f);
        for (float& v : f)
            v /= fn;
        float r[3] = {f[1], -f[0], 0.0f};
        const float rn = std::sqrt(r[0] * r[0] + r[1] * r[1]);
        r[0] /= rn;
        r[1] /= rn;
        const float u[3] = {r[1] * f[2], -r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
        const float tanV = std::tan(0.5f * bvwPORTRAIT_FOV), tanH = tanV * c.aspect;
        float xLow = 1e9f, xHigh = -1e9f, yLow = 1e9f, yHigh = -1e9f;
        for (const kmVector3& p : points) {
            const float d[3] = {p.x - camera.m_Eye.x, p.y - camera.m_Eye.y, p.z - camera.m_Eye.z};
            const float depth = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
            ASSERT_GT(depth, camera.m_Near) << "a point before the near plane";
            EXPECT_LT(depth, camera.m_Far) << "a point beyond the far plane";
            const float x = (d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) / depth / tanH;
            const float y = (d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / depth / tanV;
            xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
            yLow = std::min(yLow, y), yHigh = std::max(yHigh, y);
        }
        // Inside the share of the picture (from -1 to 1 on both axes).
        EXPECT_GE(xLow, -bvwPORTRAIT_FILL - 1e-3f);
        EXPECT_LE(xHigh, bvwPORTRAIT_FILL + 1e-3f);
        EXPECT_GE(yLow, -bvwPORTRAIT_FILL - 1e-3f);
        EXPECT_LE(yHigh, bvwPORTRAIT_FILL + 1e-3f);
        // Centred.
        EXPECT_NEAR(xLow + xHigh, 0.0f, 0.03f);
        EXPECT_NEAR(yLow + yHigh, 0.0f, 0.03f);
        // Filling it along one side.
        EXPECT_NEAR(std::max(xHigh - xLow, yHigh - yLow), 2.0f * bvwPORTRAIT_FILL, 0.05f);
    }
    bvwPortraitCamera camera;
    EXPECT_FALSE(bvwFramePoints(nullptr, 0, direction, bvwPORTRAIT_FOV, 1.0f, bvwPORTRAIT_FILL, camera));
}
