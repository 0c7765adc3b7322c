// Screen sprites drawn over a started device: two bars over one point of the
// screen at different distances from the camera.
#include <gtest/gtest.h>

#include "DISPLAY/GraphScene/gscDeviceTestSupport.h"
#include "DISPLAY/Src/GraphActor/gscScreenSprite.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgEngineDx8.h"
#include "support/EngineTest.h"

namespace {

class gscScreenSpriteTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(m_Device.Start(*m_pRegistry));
    }
    void TearDown() override
    {
        m_Device.Stop();
        EngineTest::TearDown();
    }
    // A full bar of the colour at the point, not faded out before 100 units.
    static void Place(gscScreenBar& bar, float y, std::uint32_t colour)
    {
        bar.m_Anchor.m_Matrix._42 = y;
        bar.m_Maximum = bar.m_Value = 1.0f;
        bar.m_FillColour = colour;
        bar.m_FadeStart = 100.0f;
        bar.m_FadeEnd = 200.0f;
    }
    gsctest::Device m_Device;
};

} // namespace

// Of two overlapping sprites the nearer covers the farther, whichever is
// drawn last, and both lie in front of the world and behind the panels: in a
// thin slice at the front of the view's depth range.
TEST_F(gscScreenSpriteTest, OverlappingSpritesCoverInTheOrderOfTheirDistance)
{
    gscViewDesc desc;
    desc.m_MinZ = 0.25f;
    desc.m_MaxZ = 1.0f;
    desc.m_pEngine = &m_Device.Engine();
    gscGraphicContext context(desc);
    context.m_Camera.SetPosition(kmVector3(0.0f, -100.0f, 0.0f));
    context.m_Camera.SetTarget(kmVector3(0.0f, 0.0f, 0.0f));
    context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
    context.m_Camera.Use();
    gscScreenBar nearBar, farBar;
    Place(nearBar, -70.0f, 0xFFFF0000u); // 30 units from the camera
    Place(farBar, -40.0f, 0xFF00FF00u);  // 60 units

    gscScreenPoint n, f;
    ASSERT_TRUE(nearBar.GetScreenPosition(context, n));
    ASSERT_TRUE(farBar.GetScreenPosition(context, f));
    EXPECT_NEAR(n.m_X, 400.0f, 0.5f);
    EXPECT_NEAR(f.m_Y, 300.0f, 0.5f);
    EXPECT_GT(n.m_Depth, desc.m_MinZ);
    EXPECT_LT(n.m_Depth, n.m_BackDepth);
    EXPECT_LT(n.m_BackDepth, f.m_Depth);
    EXPECT_LT(f.m_BackDepth, desc.m_MinZ + 0.01f * (desc.m_MaxZ - desc.m_MinZ));

    for (bool nearFirst : {true, false}) {
        kgEngineDx8& engine = m_Device.Engine();
        engine.BeginScene();
        engine.Clear();
        engine.ClearZ(1.0f);
        (nearFirst ? nearBar : farBar).Draw(context);
        (nearFirst ? farBar : nearBar).Draw(context);
        engine.FlushStateSets();
        engine.EndScene();
        EXPECT_EQ(m_Device.Pixel(400, 300) & 0xFFFFFFu, 0xFF0000u) << "near drawn first: " << nearFirst;
    }
}

// An icon whose anchor lies behind the camera is not drawn: behind it the
// divided depth is positive again, and the icon of a building behind the
// player's back showed mirrored in the sky ahead. Ahead of the camera and
// beside it within the view the icon is placed where its point shows.
TEST_F(gscScreenSpriteTest, AnIconBehindTheCameraIsNotDrawnAndOneAheadIsPlacedAtItsPoint)
{
    gscViewDesc desc;
    desc.m_pEngine = &m_Device.Engine();
    gscGraphicContext context(desc);
    // The park camera's way: above the ground, looking down ahead at +y.
    context.m_Camera.SetPosition(kmVector3(0.0f, -100.0f, 40.0f));
    context.m_Camera.SetTarget(kmVector3(0.0f, 0.0f, 0.0f));
    context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
    context.m_Camera.Use();
    struct Case {
        kmVector3 at;
        bool shown;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, true},        // the point looked at: the view's middle
        {{-30.0f, -40.0f, 0.0f}, true},    // ahead, to the left
        {{0.0f, -160.0f, 10.0f}, false},   // behind, on the ground
        {{-60.0f, -140.0f, 10.0f}, false}, // behind, to the right of the back
        {{20.0f, -130.0f, 90.0f}, false},  // behind and above
    };
    for (const Case& c : cases) {
        gscScreenIcon icon;
        icon.m_Anchor.m_Matrix._41 = c.at.x;
        icon.m_Anchor.m_Matrix._42 = c.at.y;
        icon.m_Anchor.m_Matrix._43 = c.at.z;
        icon.m_FadeStart = 50.0f;
        icon.m_FadeEnd = 200.0f;
        gscScreenPoint p;
        EXPECT_EQ(icon.GetScreenPosition(context, p), c.shown) << c.at.x << "," << c.at.y << "," << c.at.z;
        if (c.shown && c.at.x == 0.0f) {
            EXPECT_NEAR(p.m_X, 400.0f, 0.5f);
            EXPECT_NEAR(p.m_Y, 300.0f - 24.0f, 0.5f); // the icon's own offset: above its point
        } else if (c.shown) {
            EXPECT_LT(p.m_X, 400.0f);
            EXPECT_GT(p.m_Y, 300.0f);
        }
    }
}
