// Critical sections (recursive locks) and interlocked exchange.
#pragma once
#include "Port/win32/Win32Types.h"

namespace port {

// The lock itself is allocated by InitializeCriticalSection so the record can
// live in plain structures that are copied around before initialisation.
struct CRITICAL_SECTION {
    void* m_pLock = nullptr;
};

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedIncrement(volatile LONG* target);
LONG InterlockedDecrement(volatile LONG* target);

void Sleep(DWORD milliseconds);

} // namespace port
