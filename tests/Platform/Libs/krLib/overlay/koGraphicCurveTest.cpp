// Scrolling chart data: the timer, scrolling, data range and auto scale,
// sizing, and refused indices.
#include "overlay/koGraphicCurve.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"

namespace {

// Copies the curve's samples so that they can be compared as a value after the chart changes. A
// refused index and a curve without samples both give an empty vector.
std::vector<int> Samples(const koGraphicCurve& chart, int curve)
{
    const koCurve* c = chart.GetCurve(curve);
    return c ? std::vector<int>(c->m_pSamples, c->m_pSamples + c->m_Count) : std::vector<int>();
}

// A chart of two curves of four samples, the timer stopped.
class koGraphicCurveTest : public ::testing::Test {
protected:
    // Chart time moves through Update alone, so a test that does not call it scrolls by hand with
    // ScrollSamples.
    void SetUp() override
    {
        m_Chart.AddCurves(2);
        m_Chart.SetSamplesPerCurve(4);
    }
    // A scroll moves the samples one place to the left and leaves the last slot as it was, so the
    // newest value is there twice. Pushing 3, -8, 6 into four zeros gives 0 0 3 3, then 0 3 -8 -8,
    // then 3 -8 6 6.
    void Push(int curve, const std::vector<int>& values)
    {
        for (int v : values) {
            m_Chart.SetLastSample(curve, v);
            m_Chart.ScrollSamples();
        }
    }

    koGraphicCurve m_Chart;
    krTestReportCapture m_Reports{krERR_FAILED};
};

TEST(koGraphicCurve, DefaultsAndColour)
{
    koGraphicCurve chart;
    EXPECT_TRUE(chart.IsRunning());
    EXPECT_FALSE(chart.IsAutoScale());
    EXPECT_EQ(chart.GetDisplayMin(), 0);
    EXPECT_EQ(chart.GetDisplayMax(), 0);
    // Until the first scroll has computed a data range, both ends read -1.
    EXPECT_EQ(chart.GetDataMin(), -1);
    EXPECT_EQ(chart.GetDataMax(), -1);
    EXPECT_EQ(chart.GetSamplesPerCurve(), 0);
    EXPECT_EQ(chart.GetElapsed(), 1000.0f);
    EXPECT_EQ(chart.GetUpdateTime(), 1000.0f);
    EXPECT_EQ(chart.GetCurveCount(), 0);

    chart.AddCurves(1);
    const koCurve* c = chart.GetCurve(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_pSamples, nullptr);
    // The empty range is inside out, minimum above maximum, so that whatever sample comes first
    // replaces both ends.
    EXPECT_EQ(c->m_Min, INT32_MAX);
    EXPECT_EQ(c->m_Max, INT32_MIN);
    EXPECT_EQ(c->m_bVisible, 0);
    chart.SetCurveColour(0, 0x12, 0x34, 0x56, 0xFF);
    chart.SetCurveVisible(0, true);
    // The arguments come as red, green, blue, alpha, but alpha is packed into the top byte: 0x12,
    // 0x34, 0x56, 0xFF becomes 0xFF123456.
    EXPECT_EQ(chart.GetCurveColour(0), 0xFF123456u);
    EXPECT_EQ(chart.GetCurve(0)->m_bVisible, 1);
}

TEST_F(koGraphicCurveTest, TimerScrollsAtMostOncePerCallAndOnlyWhileRunning)
{
    m_Chart.SetLastSample(0, 7);
    // Elapsed starts at the period: the first update scrolls at once.
    m_Chart.Update(0.0f);
    EXPECT_EQ(Samples(m_Chart, 0), (std::vector<int>{0, 0, 7, 7}));
    EXPECT_EQ(m_Chart.GetElapsed(), 0.0f);

    // 999 is one short of the 1000 period, so nothing moves, but the time is kept: the next 2001
    // makes 3000, and one scroll takes 1000 off.
    m_Chart.Update(999.0f);
    EXPECT_EQ(Samples(m_Chart, 0), (std::vector<int>{0, 0, 7, 7}));
    // Three periods at once: one scroll, two periods left over.
    m_Chart.Update(2001.0f);
    EXPECT_EQ(Samples(m_Chart, 0), (std::vector<int>{0, 7, 7, 7}));
    EXPECT_EQ(m_Chart.GetElapsed(), 2000.0f);

    // A stopped chart neither scrolls nor gathers time in Update, so elapsed stays at 2000.
    // Writing the last sample and scrolling by hand still work.
    m_Chart.SetRunning(false);
    m_Chart.SetLastSample(0, 9);
    m_Chart.Update(5000.0f);
    EXPECT_EQ(Samples(m_Chart, 0), (std::vector<int>{0, 7, 7, 9}));
    EXPECT_EQ(m_Chart.GetElapsed(), 2000.0f);
    m_Chart.ScrollSamples();
    EXPECT_EQ(Samples(m_Chart, 0), (std::vector<int>{7, 7, 9, 9}));
}

TEST_F(koGraphicCurveTest, ScrollComputesDataRangeAndAutoScaleFollowsIt)
{
    struct Case {
        const char* name;
        bool autoScale;
        std::vector<int> first, second;
        int dataMin, dataMax;
    };
    // The data range spans both curves. When all samples are equal the maximum is raised by one,
    // so 4 gives 4 to 5 and the range is not empty. At INT32_MAX that step would overflow, so the
    // minimum is lowered instead.
    const Case cases[] = {
        {"spread", true, {5, -3}, {12}, -3, 12},
        {"all zero", true, {0}, {0}, 0, 1},
        {"all equal", false, {4, 4, 4, 4, 4}, {4, 4, 4, 4, 4}, 4, 5},
        {"top of range",
         true,
         {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
         {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
         INT32_MAX - 1,
         INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the same size again still zeroes the samples. Otherwise the 5 and -3 of the
        // first case would remain in the curves and spoil the range of the second.
        m_Chart.SetSamplesPerCurve(4);
        // These limits match none of the expected ranges, so they show whether auto scale has
        // overwritten them or left them alone.
        m_Chart.SetDisplayMin(-100);
        m_Chart.SetDisplayMax(100);
        m_Chart.SetAutoScale(c.autoScale);
        Push(0, c.first);
        Push(1, c.second);
        EXPECT_EQ(m_Chart.GetDataMin(), c.dataMin);
        EXPECT_EQ(m_Chart.GetDataMax(), c.dataMax);
        EXPECT_EQ(m_Chart.GetDisplayMin(), c.autoScale ? c.dataMin : -100);
        EXPECT_EQ(m_Chart.GetDisplayMax(), c.autoScale ? c.dataMax : 100);
    }
}

TEST_F(koGraphicCurveTest, CurveMinimumAndMaximumCoverAllItsSamples)
{
    Push(0, {3, -8, 6});
    // This overwrites the second copy of 6 that the last push left behind. The other copy remains,
    // so the maximum is still 6.
    m_Chart.SetLastSample(0, 1);
    EXPECT_EQ(Samples(m_Chart, 0), (std::vector<int>{3, -8, 6, 1}));
    EXPECT_EQ(m_Chart.GetCurve(0)->m_Min, -8);
    EXPECT_EQ(m_Chart.GetCurve(0)->m_Max, 6);
    // The other curve was never written: zeros, minimum and maximum 0.
    EXPECT_EQ(m_Chart.GetCurve(1)->m_Min, 0);
    EXPECT_EQ(m_Chart.GetCurve(1)->m_Max, 0);
}

TEST_F(koGraphicCurveTest, SizingAndAddingCurvesDiscardSamples)
{
    Push(0, {1, 2, 3});
    // Adding a curve also clears the curves that were there, and the new one takes the chart's
    // current size of four.
    m_Chart.AddCurves(1);
    ASSERT_EQ(m_Chart.GetCurveCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Samples(m_Chart, i), (std::vector<int>{0, 0, 0, 0})) << i;

    // One curve of one sample: scrolling moves nothing.
    m_Chart.SetSampleCount(2, 1);
    m_Chart.SetLastSample(2, 42);
    m_Chart.ScrollSamples();
    EXPECT_EQ(Samples(m_Chart, 2), (std::vector<int>{42}));
    // SetSampleCount resizes one curve and leaves the chart-wide size alone, so curves may differ
    // in length.
    EXPECT_EQ(m_Chart.GetSamplesPerCurve(), 4);

    // A curve without samples ignores values and keeps the empty range.
    m_Chart.FreeSamples(1);
    m_Chart.SetLastSample(1, 5);
    EXPECT_EQ(m_Chart.GetCurve(1)->m_Count, 0);
    EXPECT_EQ(m_Chart.GetCurve(1)->m_Min, INT32_MAX);
    EXPECT_EQ(m_Chart.GetCurve(1)->m_Max, INT32_MIN);

    // A copy owns its own samples.
    koGraphicCurve copy(m_Chart);
    // If the copy shared the buffer, this write would show up in it as 1.
    m_Chart.SetLastSample(2, 1);
    EXPECT_EQ(Samples(copy, 2), (std::vector<int>{42}));

    // Zero is an accepted size that drops the buffers; a negative size is refused, as the next
    // test shows.
    m_Chart.SetSamplesPerCurve(0);
    EXPECT_EQ(m_Chart.GetCurve(0)->m_pSamples, nullptr);
    m_Chart.Clear();
    EXPECT_EQ(m_Chart.GetCurveCount(), 0);
    m_Chart.ScrollSamples(); // nothing left to scroll
    // Empty curves, a size of zero and an empty chart are ordinary states, so none of the steps
    // above may report a failure.
    EXPECT_TRUE(m_Reports.Reports().empty());
}

TEST_F(koGraphicCurveTest, BadIndicesAndSizesAreRefused)
{
    Push(0, {5});
    const std::vector<int> before = Samples(m_Chart, 0);
    EXPECT_EQ(m_Chart.GetCurve(2), nullptr);
    EXPECT_EQ(m_Chart.GetCurve(-1), nullptr);
    EXPECT_EQ(m_Chart.GetSample(0, 4), nullptr);
    EXPECT_EQ(m_Chart.GetSample(0, -1), nullptr);
    EXPECT_EQ(m_Chart.GetSample(5, 0), nullptr);
    EXPECT_EQ(m_Chart.GetCurveColour(2), 0u);
    m_Chart.SetLastSample(2, 1);
    m_Chart.SetLastSample(-1, 1);
    m_Chart.SetCurveVisible(7, true);
    m_Chart.SetCurveColour(-3, 1, 2, 3, 4);
    m_Chart.SetSampleCount(9, 3);
    m_Chart.FreeSamples(2);
    m_Chart.SetSampleCount(0, -1);
    m_Chart.SetSamplesPerCurve(-5);
    m_Chart.AddCurves(-1);
    // Fifteen calls were refused since the push, getters included, and each reports exactly once.
    // A new bad call added above needs this count raised.
    EXPECT_EQ(m_Reports.Count(krERR_FAILED), 15u);

    EXPECT_EQ(m_Chart.GetCurveCount(), 2);
    EXPECT_EQ(m_Chart.GetSamplesPerCurve(), 4);
    EXPECT_EQ(Samples(m_Chart, 0), before);
    ASSERT_NE(m_Chart.GetSample(0, 3), nullptr);
    EXPECT_EQ(*m_Chart.GetSample(0, 3), 5);
    // GetSample points into the curve's own buffer, so the pointer must not be kept across a call
    // that discards the samples.
    EXPECT_EQ(m_Chart.GetSample(0, 3), &m_Chart.GetCurve(0)->m_pSamples[3]);
}

} // namespace
