#include "core/krClock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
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
    // CPUID serialises the instruction stream before the read.
    unsigned a, b, c, d;
    __cpuid(0, a, b, c, d);
    return __rdtsc();
#else
    // No time-stamp counter: the performance counter stands in.
    port::LARGE_INTEGER now{};
    port::QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart);
#endif
}

std::uint64_t krClockRDTSC::MeasureWithCounter(std::uint32_t milliseconds)
{
    const float msPerCount = krClockQPC::GetMsPerCount();
    port::LARGE_INTEGER before{}, after{};
    port::QueryPerformanceCounter(&before);
    s_StartCount = ReadCounter();
    port::Sleep(milliseconds);
    const std::uint64_t end = ReadCounter();
    port::QueryPerformanceCounter(&after);
    const double elapsedMs = static_cast<double>(after.QuadPart - before.QuadPart) * msPerCount;
    // Without a performance counter the elapsed time is unknown: the sleep's
    // own length stands in, so the measurement never divides by zero.
    const double ms = elapsedMs > 0.0 ? elapsedMs : static_cast<double>(milliseconds ? milliseconds : 1);
    return static_cast<std::uint64_t>(static_cast<double>(end - s_StartCount) / ms);
}

std::uint64_t krClockRDTSC::Calibrate(std::int64_t expectedHz, Measure measure)
{
    const std::int64_t expected = static_cast<std::int64_t>(static_cast<double>(expectedHz) * 0.001);
    std::uint64_t ticksPerMs;
    if (expected >= 20000) {
        ticksPerMs = measure(100);
        krREPORT(krERR_TRACE, "RDTSC : frequency in ms found fast was %u", static_cast<unsigned>(ticksPerMs));
        const std::int64_t difference = static_cast<std::int64_t>(ticksPerMs) - expected;
        if (difference > 20000 || difference < -20000)
            ticksPerMs = measure(1000);
    } else {
        ticksPerMs = measure(1000);
    }
    return ticksPerMs;
}

krClockRDTSC::krClockRDTSC(std::int64_t expectedHz)
{
    if (s_bCalibrated)
        return;
    std::uint64_t ticksPerMs = Calibrate(expectedHz, &MeasureWithCounter);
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
