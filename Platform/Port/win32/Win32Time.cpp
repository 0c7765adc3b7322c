/*
 * Answers the timing calls from one monotonic clock read in nanoseconds, so setting the system
 * time never moves them.
 */
#include "Port/win32/Win32Time.h"

#include <time.h>

namespace port {

namespace {
LONGLONG MonotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened to 64 bits before multiplying; 5 s is already past 32 bits.
    return static_cast<LONGLONG>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
const LONGLONG g_StartNs = MonotonicNanoseconds();
} // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = MonotonicNanoseconds();
    return TRUE;
}

// The cast keeps the low 32 bits, so it restarts after about 49.7 days.
DWORD timeGetTime() { return static_cast<DWORD>((MonotonicNanoseconds() - g_StartNs) / 1000000LL); }

UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

} // namespace port
