/*
 * Implements Win32 events on the C++ standard library. An event is a heap object behind a HANDLE,
 * holding just its reset mode and signalled flag. One mutex guards the signalled flags, and one
 * condition variable wakes the waiters. SetEvent raises a flag and wakes them, then each waiter
 * retests its own events through Satisfied, which also consumes auto-reset signals.
 */
#include "Port/win32/Win32Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "Port/win32/Win32File.h"

namespace port {

namespace {

// One lock and one condition for all events: a wait on several events wakes
// whenever any of them is signalled.
std::mutex& EventLock()
{
    // Built on first use, so the lock exists however early the first event call comes.
    static std::mutex lock;
    return lock;
}
std::condition_variable& EventSignalled()
{
    static std::condition_variable condition;
    return condition;
}

// The event's state; closed through CloseHandle like every kernel object.
struct EventObject : win32::KernelObject {
    bool manualReset = false;
    bool signalled = false;
};

EventObject* AsEvent(HANDLE handle)
{
    if (!handle)
        return nullptr;
    // The handle has lost its type, so the dynamic cast checks it: an open file's handle gives
    // null.
    return dynamic_cast<EventObject*>(static_cast<win32::KernelObject*>(handle));
}

// Under the lock: the index satisfied by the current states, or -1.
int Satisfied(EventObject* const* events, DWORD count, bool waitAll)
{
    // Nothing is reset until all are signalled, so a failed test consumes no signal.
    if (waitAll) {
        for (DWORD i = 0; i < count; ++i)
            if (!events[i]->signalled)
                return -1;
        for (DWORD i = 0; i < count; ++i)
            if (!events[i]->manualReset)
                events[i]->signalled = false;
        return 0;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (events[i]->signalled) {
            if (!events[i]->manualReset)
                events[i]->signalled = false;
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCSTR)
{
    EventObject* event = new (std::nothrow) EventObject;
    if (!event)
        return nullptr;
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    return static_cast<win32::KernelObject*>(event);
}

BOOL SetEvent(HANDLE handle)
{
    EventObject* event = AsEvent(handle);
    if (!event)
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(EventLock());
        event->signalled = true;
    }
    // All waiters must wake: with one shared condition, a single wake-up could reach a thread
    // waiting for a different event.
    EventSignalled().notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    EventObject* event = AsEvent(handle);
    if (!event)
        return FALSE;
    std::lock_guard<std::mutex> guard(EventLock());
    event->signalled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    constexpr DWORD kMaxObjects = 64;
    if (count == 0 || count > kMaxObjects || !handles)
        return WAIT_FAILED;
    EventObject* events[kMaxObjects];
    for (DWORD i = 0; i < count; ++i) {
        events[i] = AsEvent(handles[i]);
        if (!events[i])
            return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> guard(EventLock());
    int index = Satisfied(events, count, waitAll != FALSE);
    if (index < 0 && milliseconds != 0) {
        // The test stores its result in index and may consume signals. It also absorbs wake-ups
        // meant for other events.
        auto ready = [&] { return (index = Satisfied(events, count, waitAll != FALSE)) >= 0; };
        if (milliseconds == INFINITE)
            EventSignalled().wait(guard, ready);
        else
            EventSignalled().wait_for(guard, std::chrono::milliseconds(milliseconds), ready);
    }
    // Index 2 gives WAIT_OBJECT_0 + 2; a completed wait for all has index 0.
    return index < 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0 + static_cast<DWORD>(index);
}

} // namespace port
