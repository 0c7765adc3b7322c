// Win32 event objects: created here, signalled and waited for with the calls
// below, closed with CloseHandle (Win32File.h). Events may be signalled from
// any thread (the sound port's service thread signals streaming events).
#pragma once
#include "Port/win32/Win32Types.h"

namespace port {

struct SECURITY_ATTRIBUTES;

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// A manual-reset or auto-reset event, initially signalled or not. Names are
// not shared between processes here: a named event is a new event. Null on
// failure.
HANDLE CreateEventA(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState, LPCSTR name);
// FALSE for a handle that is not an event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when the event is (or becomes, within the time-out in
// milliseconds) signalled, WAIT_TIMEOUT otherwise; an auto-reset event is
// reset by the successful wait. WAIT_FAILED for a handle that is not an event.
DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds);
// Events only. Waiting for any: WAIT_OBJECT_0 + the lowest index signalled
// (only that one is reset when it auto-resets). Waiting for all: WAIT_OBJECT_0
// once every event is signalled at the same moment (each auto-reset one is
// then reset). WAIT_TIMEOUT, or WAIT_FAILED for a count of 0, more than 64
// handles or a handle that is not an event.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* events, BOOL waitAll, DWORD milliseconds);

} // namespace port
