// The performance counter and winmm's millisecond timer.
#pragma once
#include "Port/win32/Win32Types.h"

namespace port {

// Nanoseconds of the monotonic clock: the frequency is 1,000,000,000.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

// Milliseconds since the process started (wraps like the 32-bit original).
DWORD timeGetTime();
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
constexpr UINT TIMERR_NOERROR = 0;

} // namespace port
