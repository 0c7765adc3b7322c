#include "core/krClock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "Port/win32/Win32Sync.h"
#include "Port/win32/Win32Time.h"
#include "core/krErrorRegistry.h"

// ---------------------------------------------------------------------------
// Performance-counter clock

bool krClockQPC::s_bStarted = false;
std::int64_t krClockQPC::s_StartCount = 0;
float krClockQPC::s_MsPerCount = 0.0f;

float krClockQPC::GetMsPerCount()
{
    if (s_MsPerCount != 0.0f)
        return s_MsPerCount;
    port::LARGE_INTEGER frequency{};
    if (!port::QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) {
        krREPORT(krERR_CLOCK, "Query Performance frequency failed");
        return 0.0f;
    }
    // The full 64-bit count per second.
    s_MsPerCount = static_cast<float>(1000.0 / static_cast<double>(frequency.QuadPart));
    return s_MsPerCount;
}

std::int64_t krClockQPC::CountsToMs(std::int64_t counts, float msPerCount)
{
    return static_cast<std::int64_t>(static_cast<long double>(counts) * static_cast<long double>(msPerCount));
}

krClockQPC::krClockQPC()
{
    if (s_bStarted)
        return;
    const float msPerCount = GetMsPerCount();
    krREPORT(krERR_TRACE, "QueryPerformanceCounter : frequency in ms found %f",
             msPerCount != 0.0f ? 1.0 / msPerCount : 0.0);
    port::LARGE_INTEGER now{};
    port::QueryPerformanceCounter(&now);
    s_StartCount = now.QuadPart;
    m_LastCount = now.QuadPart;
    s_bStarted = true;
}

std::int64_t krClockQPC::GetTime()
{
    port::LARGE_INTEGER now{};
    port::QueryPerformanceCounter(&now);
    m_LastCount = now.QuadPart;
    return CountsToMs(now.QuadPart - s_StartCount, s_MsPerCount);
}

// ---------------------------------------------------------------------------
// Time-stamp clock

bool krClockRDTSC::s_bCalibrated = false;
std::uint64_t krClockRDTSC::s_StartCount = 0;
float krClockRDTSC::s_MsPerTick = 0.0f;

std::uint64_t krClockRDTSC::ReadCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    // The fence keeps earlier instructions from running after the read; it
    // costs a few cycles where a serialising CPUID traps in a virtual machine.
    _mm_lfence();
    return __rdtsc();
#else
    // No time-stamp counter: the performance counter stands in.
    port::LARGE_INTEGER now{};
    port::QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart);
#endif
}

namespace {

struct krCounterPair {
    std::int64_t m_Count = 0; // performance counter, the middle of the bracket
    std::uint64_t m_Ticks = 0;
};

std::int64_t PerformanceCount()
{
    port::LARGE_INTEGER now{};
    port::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Both counters read together: the time-stamp read sits between two
// performance-counter reads, and the tightest bracket of a few tries is kept
// so that an interruption in between does not skew the pair.
krCounterPair ReadCounterPair()
{
    krCounterPair best;
    std::int64_t bestWidth = -1;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::int64_t before = PerformanceCount();
        const std::uint64_t ticks = krClockRDTSC::ReadCounter();
        const std::int64_t after = PerformanceCount();
        const std::int64_t width = after - before;
        if (bestWidth < 0 || width < bestWidth) {
            bestWidth = width;
            best.m_Count = before + width / 2;
            best.m_Ticks = ticks;
        }
    }
    return best;
}

// The pair read while the process starts: the constructor's measurement
// begins there, so the time the program takes to start up serves as the
// window instead of a wait.
const krCounterPair g_ProcessStartPair = ReadCounterPair();

// Ticks per millisecond from the start pair to the end of a window of n
// milliseconds, busy until the window is over.
std::uint64_t MeasureFrom(const krCounterPair& start, std::uint32_t milliseconds)
{
    const float msPerCount = krClockQPC::GetMsPerCount();
    // Busy window: a sleep would return late by a scheduler slice and add
    // nothing to the precision, which comes from the pairs alone.
    if (msPerCount > 0.0f) {
        const auto window = static_cast<std::int64_t>(static_cast<double>(milliseconds) / msPerCount);
        while (PerformanceCount() - start.m_Count < window) {
        }
    } else {
        port::Sleep(milliseconds);
    }
    const krCounterPair end = ReadCounterPair();
    const double elapsedMs = static_cast<double>(end.m_Count - start.m_Count) * msPerCount;
    // Without a performance counter the elapsed time is unknown: the window's
    // own length stands in, so the measurement never divides by zero.
    const double ms = elapsedMs > 0.0 ? elapsedMs : static_cast<double>(milliseconds ? milliseconds : 1);
    return static_cast<std::uint64_t>(static_cast<double>(end.m_Ticks - start.m_Ticks) / ms + 0.5);
}

} // namespace

std::uint64_t krClockRDTSC::MeasureWithCounter(std::uint32_t milliseconds)
{
    const krCounterPair start = ReadCounterPair();
    s_StartCount = start.m_Ticks;
    return MeasureFrom(start, milliseconds);
}

std::uint64_t krClockRDTSC::MeasureSinceStart(std::uint32_t milliseconds)
{
    s_StartCount = g_ProcessStartPair.m_Ticks;
    return MeasureFrom(g_ProcessStartPair, milliseconds);
}

std::uint64_t krClockRDTSC::Calibrate(std::int64_t expectedHz, Measure measure)
{
    std::uint64_t ticksPerMs = measure(kShortWindowMs);
    krREPORT(krERR_TRACE, "RDTSC : frequency in ms found fast was %u", static_cast<unsigned>(ticksPerMs));
    const std::int64_t expected = static_cast<std::int64_t>(static_cast<double>(expectedHz) * 0.001);
    if (expected >= 20000) {
        const std::int64_t difference = static_cast<std::int64_t>(ticksPerMs) - expected;
        const std::int64_t tolerance = expected / 100;
        if (difference > tolerance || difference < -tolerance)
            ticksPerMs = measure(kLongWindowMs);
    }
    return ticksPerMs;
}

krClockRDTSC::krClockRDTSC(std::int64_t expectedHz)
{
    if (s_bCalibrated)
        return;
    std::uint64_t ticksPerMs = Calibrate(expectedHz, &MeasureSinceStart);
    if (ticksPerMs == 0)
        ticksPerMs = 1; // a counter that did not move: keep the factor finite
    s_MsPerTick = static_cast<float>(1.0 / static_cast<double>(ticksPerMs));
    krREPORT(krERR_TRACE, "RDTSC : frequency in ms found is %u", static_cast<unsigned>(ticksPerMs));
    s_bCalibrated = true;
}

std::int64_t krClockRDTSC::GetTime()
{
    const std::uint64_t now = ReadCounter();
    m_LastCount = static_cast<std::int64_t>(now);
    return static_cast<std::int64_t>(static_cast<long double>(static_cast<std::int64_t>(now - s_StartCount)) *
                                     static_cast<long double>(s_MsPerTick));
}
