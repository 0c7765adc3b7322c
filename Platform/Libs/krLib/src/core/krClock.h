// Millisecond clocks. Every clock of a kind measures from the same start:
// the first construction of that kind in the process.
//  - krClockQPC: the performance counter (engine, frame timing, game clock);
//  - krClockRDTSC: the processor's time-stamp counter, calibrated once
//    against the performance counter over a window from the process's start
//    (profiling bars).
#pragma once
#include <cstdint>

class krClock {
public:
    virtual ~krClock() = default;
    // Milliseconds since the kind's start.
    virtual std::int64_t GetTime() = 0;

protected:
    std::int64_t m_LastCount = 0; // the last counter value read
};

class krClockQPC : public krClock {
public:
    krClockQPC();
    std::int64_t GetTime() override;

    // Milliseconds per performance count, cached once known; 0 when there is
    // no performance counter.
    static float GetMsPerCount();
    // (now - start) x factor, formed in extended precision and truncated
    // toward zero.
    static std::int64_t CountsToMs(std::int64_t counts, float msPerCount);

private:
    static bool s_bStarted;
    static std::int64_t s_StartCount;
    static float s_MsPerCount;
};

class krClockRDTSC : public krClock {
public:
    // Expected frequency in Hz (0 = not given): a measurement far from it is
    // taken again over a longer window.
    explicit krClockRDTSC(std::int64_t expectedHz = 0);
    std::int64_t GetTime() override;

    static float GetMsPerTick() { return s_MsPerTick; }
    static std::uint64_t ReadCounter();

    // Calibration windows in milliseconds. The counters are read in tight
    // pairs at both ends of a busy window, so 20 ms give the rate within a
    // few parts in a hundred thousand; start-up does not wait for more.
    static constexpr std::uint32_t kShortWindowMs = 20;
    static constexpr std::uint32_t kLongWindowMs = 200;

    // One measurement over n milliseconds: ticks per millisecond.
    using Measure = std::uint64_t (*)(std::uint32_t milliseconds);
    // The calibration rule: returns ticks per millisecond, measuring with the
    // given function over the short window, and again over the long one when
    // an expectation of 20 MHz or more was given and the first result is more
    // than 1 % away from it.
    static std::uint64_t Calibrate(std::int64_t expectedHz, Measure measure);
    // The time-stamp counter against the performance counter over a busy
    // window of n milliseconds from now.
    static std::uint64_t MeasureWithCounter(std::uint32_t milliseconds);
    // The measurement the constructor uses: the same, over a window that
    // began with a pair read while the process started, so it waits only
    // for what is left of the n milliseconds (usually nothing).
    static std::uint64_t MeasureSinceStart(std::uint32_t milliseconds);

private:
    static bool s_bCalibrated;
    static std::uint64_t s_StartCount;
    static float s_MsPerTick;
};
