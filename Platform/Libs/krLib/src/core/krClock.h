// Millisecond clocks. Every clock of a kind measures from the same start:
// the first construction of that kind in the process.
//  - krClockQPC: the performance counter (engine, frame timing, game clock);
//  - krClockRDTSC: the processor's time-stamp counter, calibrated once
//    against the performance counter (profiling bars).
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
    // Expected frequency in Hz (0 = not given) chooses the calibration length.
    explicit krClockRDTSC(std::int64_t expectedHz = 0);
    std::int64_t GetTime() override;

    static float GetMsPerTick() { return s_MsPerTick; }
    static std::uint64_t ReadCounter();

    // One measurement over n milliseconds: ticks per millisecond.
    using Measure = std::uint64_t (*)(std::uint32_t milliseconds);
    // The calibration rule: returns ticks per millisecond, measuring with the
    // given function (100 ms for an expectation of 20 MHz or more, again over
    // 1000 ms when that is far off; 1000 ms otherwise).
    static std::uint64_t Calibrate(std::int64_t expectedHz, Measure measure);

private:
    static std::uint64_t MeasureWithCounter(std::uint32_t milliseconds);

    static bool s_bCalibrated;
    static std::uint64_t s_StartCount;
    static float s_MsPerTick;
};
