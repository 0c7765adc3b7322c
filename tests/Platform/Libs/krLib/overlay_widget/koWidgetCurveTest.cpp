// Curve widgets: description keys, scrolling by frame time, the scale;
// render views: depth range from the description.
#include <gtest/gtest.h>

#include "core/krINI.h"
#include "koWidgetTestSupport.h"
#include "overlay_widget/koWidgetCurve.h"
#include "overlay_widget/koWidgetRender.h"

namespace {

using namespace kowtest;

class CurveTest : public DescribedWidgetTest {
protected:
    koWidgetCurve* Describe(const char* text)
    {
        EXPECT_TRUE(Manager().CreateWidget(DescribedWidgetTest::Describe(text), "G"));
        return static_cast<koWidgetCurve*>(Find("G"));
    }
    void Frames(int count, std::uint32_t milliseconds)
    {
        for (int i = 0; i < count; ++i) {
            s_Ticks += milliseconds;
            Manager().Update();
        }
    }
};

TEST_F(CurveTest, CurvesScrollAtTheirPeriodOfFrameTime)
{
    koWidgetCurve* w = Describe("[G]\nTYPE=CURVE\nPARENT=ROOT\nX=0\nY=0\nWIDTH=100\nHEIGHT=101\nVISIBLE=1\nENABLE=1\n"
                                "GC_NB_CURVES=2\nGC_SAMPLES_PER_CURVE=50\nGC_UPDATE_TIME=500\n"
                                "GC_CURVE0_COLOR=255 0 0 255\nGC_CURVE1_VISIBLE=1\nGC_CURVE1_COLOR=0 255 0 128\n"
                                "GC_MIN_SCALE=-10\nGC_MAX_SCALE=10\n");
    ASSERT_NE(w, nullptr);
    koGraphicCurve& g = w->GetCurves();
    ASSERT_EQ(g.GetCurveCount(), 2);
    EXPECT_EQ(g.GetCurve(1)->m_Count, 50);
    EXPECT_EQ(*g.GetSample(0, 49), 0);
    // A colour without its visible key is not read.
    EXPECT_EQ(g.GetCurveColour(0), 0u);
    EXPECT_FALSE(g.GetCurve(0)->m_bVisible);
    EXPECT_EQ(g.GetCurveColour(1), 0x8000FF00u);
    // Zero line of -10 .. 10 on 101 pixels: 50 below the top.
    float y0 = 0;
    ASSERT_TRUE(w->ZeroLine(y0));
    EXPECT_EQ(y0, 50.0f);

    // The store starts a full period late: it scrolls at once until it has
    // caught up.
    Frames(2, 0);
    EXPECT_EQ(g.GetElapsed(), 0.0f);
    g.SetLastSample(0, 7);
    Frames(2, 200);
    EXPECT_EQ(*g.GetSample(0, 48), 0);
    Frames(1, 200); // the first period ends: the newest moves one place
    EXPECT_EQ(*g.GetSample(0, 48), 7);
    EXPECT_EQ(*g.GetSample(0, 49), 7);
    // The 100 ms left over count towards the next period.
    Frames(1, 200);
    EXPECT_EQ(*g.GetSample(0, 47), 0);
    Frames(1, 200);
    EXPECT_EQ(*g.GetSample(0, 47), 7);
}

TEST_F(CurveTest, AutoScaleFollowsTheDataAndAFlatScaleDrawsNothing)
{
    koWidgetCurve* w = Describe("[G]\nTYPE=CURVE\nPARENT=ROOT\nX=0\nY=0\nWIDTH=100\nHEIGHT=100\nVISIBLE=1\nENABLE=1\n"
                                "GC_NB_CURVES=1\nGC_SAMPLES_PER_CURVE=3\nGC_AUTO_SCALE=1\nGC_UPDATE_TIME=100\n");
    koGraphicCurve& g = w->GetCurves();
    for (int i = 0; i < 3; ++i) {
        g.SetLastSample(0, 5);
        g.ScrollSamples();
    }
    EXPECT_EQ(g.GetDisplayMin(), 5);
    EXPECT_EQ(g.GetDisplayMax(), 6);
    g.SetAutoScale(false);
    g.SetDisplayMax(5);
    float y0 = 0;
    EXPECT_FALSE(w->ZeroLine(y0));
    Manager().Draw(); // no engine, no division: nothing happens
}

TEST_F(CurveTest, OversizedStoresAreRefused)
{
    koWidgetCurve* w = Describe("[G]\nTYPE=CURVE\nPARENT=ROOT\nGC_NB_CURVES=100000\nGC_SAMPLES_PER_CURVE=2000000000\n");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetCurves().GetCurveCount(), 0);
    EXPECT_EQ(w->GetCurves().GetSamplesPerCurve(), 0);
}

TEST_F(CurveTest, RenderViewReadsItsDepthRange)
{
    krINI& d = DescribedWidgetTest::Describe(
        "[R]\nTYPE=RENDER\nPARENT=ROOT\nRV_ZMIN=0.2\nRV_ZMAX=0.4\n[S]\nTYPE=RENDER\nPARENT=ROOT\n");
    ASSERT_TRUE(Manager().CreateWidget(d, "R"));
    ASSERT_TRUE(Manager().CreateWidget(d, "S"));
    auto* r = static_cast<koWidgetRender*>(Find("R"));
    EXPECT_FLOAT_EQ(r->GetMinDepth(), 0.2f);
    EXPECT_FLOAT_EQ(r->GetMaxDepth(), 0.4f);
    auto* s = static_cast<koWidgetRender*>(Find("S"));
    EXPECT_FLOAT_EQ(s->GetMinDepth(), 0.0f);
    EXPECT_FLOAT_EQ(s->GetMaxDepth(), 1.0f);
}

} // namespace
