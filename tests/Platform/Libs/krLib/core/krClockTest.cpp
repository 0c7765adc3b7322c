#include "core/krClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(krClockQPC, ClocksShareTheFirstConstructionsStart)
{
    krClockQPC first;
    const std::int64_t before = first.GetTime();
    krClockQPC second; // a later clock does not restart the count
    const std::int64_t a = first.GetTime();
    const std::int64_t b = second.GetTime();
    const std::int64_t c = first.GetTime();
    EXPECT_GE(a, before);
    EXPECT_LE(a, b);
    EXPECT_LE(b, c);
    EXPECT_LE(c - a, 5); // read together, they agree
    EXPECT_GT(krClockQPC::GetMsPerCount(), 0.0f);
}

TEST(krClockQPC, CountsBecomeMillisecondsTruncatedTowardZero)
{
    const float nanosecond = static_cast<float>(1000.0 / 1e9);
    EXPECT_EQ(krClockQPC::CountsToMs(1999999, nanosecond), 1);
    EXPECT_EQ(krClockQPC::CountsToMs(2000001, nanosecond), 2);
    EXPECT_EQ(krClockQPC::CountsToMs(-1500000, nanosecond), -1);
    // A long run: ten days of nanoseconds stay exact to the millisecond
    // within the single-precision factor's error.
    const std::int64_t tenDays = 10LL * 86400 * 1000;
    EXPECT_NEAR(static_cast<double>(krClockQPC::CountsToMs(tenDays * 1000000, nanosecond)),
                static_cast<double>(tenDays), 0.0001 * static_cast<double>(tenDays));
}

std::vector<std::uint32_t> g_Measured;
std::uint64_t g_Answer = 0;

std::uint64_t FakeMeasure(std::uint32_t milliseconds)
{
    g_Measured.push_back(milliseconds);
    return g_Answer;
}

TEST(krClockRDTSC, CalibrationIsShortUnlessFarFromTheExpectation)
{
    constexpr std::uint32_t kShort = krClockRDTSC::kShortWindowMs;
    constexpr std::uint32_t kLong = krClockRDTSC::kLongWindowMs;
    const struct {
        std::int64_t expectedHz;
        std::uint64_t measured;
        std::vector<std::uint32_t> lengths;
    } cases[] = {
        {0, 2000000, {kShort}},                 // no expectation
        {19999999, 19999, {kShort}},            // below 20 MHz: not checked
        {2000000000, 2000000, {kShort}},        // as expected
        {2000000000, 2020000, {kShort}},        // within 1 %
        {2000000000, 2020001, {kShort, kLong}}, // far off: measured again
        {2000000000, 1900000, {kShort, kLong}},
    };
    for (const auto& c : cases) {
        g_Measured.clear();
        g_Answer = c.measured;
        EXPECT_EQ(krClockRDTSC::Calibrate(c.expectedHz, &FakeMeasure), c.measured);
        EXPECT_EQ(g_Measured, c.lengths) << c.expectedHz << " " << c.measured;
    }
}

// The short window must find the same rate as a window ten times longer,
// within 0.1 %: start-up relies on it instead of a second of waiting.
TEST(krClockRDTSC, ShortWindowAgreesWithALongOne)
{
    krClockQPC performance; // the performance counter's factor is known
    const auto shortRate = static_cast<double>(krClockRDTSC::MeasureWithCounter(krClockRDTSC::kShortWindowMs));
    const auto longRate = static_cast<double>(krClockRDTSC::MeasureWithCounter(krClockRDTSC::kLongWindowMs));
    ASSERT_GT(longRate, 0.0);
    EXPECT_NEAR(shortRate / longRate, 1.0, 0.001);
    // The constructor's window, begun while the process started, finds the
    // same rate, and the clock then counts from that start.
    const auto sinceStart = static_cast<double>(krClockRDTSC::MeasureSinceStart(krClockRDTSC::kShortWindowMs));
    EXPECT_NEAR(sinceStart / longRate, 1.0, 0.001);
    krClockRDTSC stamp;
    EXPECT_GE(stamp.GetTime(), performance.GetTime()); // the process began before any clock
}

} // namespace
