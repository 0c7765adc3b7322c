/*
 * Builds critical sections on a heap-allocated std::recursive_mutex, which lives from
 * InitializeCriticalSection to DeleteCriticalSection, and the interlocked calls on sequentially
 * consistent atomic builtins.
 */
#include "Port/win32/Win32Sync.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace port {

void InitializeCriticalSection(CRITICAL_SECTION* cs)
{
    // A repeated call keeps the existing mutex, so the pointer must start out null.
    if (cs && !cs->m_pLock)
        cs->m_pLock = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* cs)
{
    if (!cs)
        return;
    // No thread may still hold the lock here; the cleared pointer lets the record be initialised
    // again.
    delete static_cast<std::recursive_mutex*>(cs->m_pLock);
    cs->m_pLock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs)
{
    if (cs && cs->m_pLock)
        static_cast<std::recursive_mutex*>(cs->m_pLock)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* cs)
{
    if (cs && cs->m_pLock)
        static_cast<std::recursive_mutex*>(cs->m_pLock)->unlock();
}

LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

// Returns the new value (0 gives 1), whereas InterlockedExchange returns the old one.
LONG InterlockedIncrement(volatile LONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(volatile LONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

} // namespace port
