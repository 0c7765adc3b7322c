// Win32 event objects. The engine only creates one (the event looper's) and
// closes it with CloseHandle (Win32File.h).
#pragma once
#include "Port/win32/Win32Types.h"

namespace port {

struct SECURITY_ATTRIBUTES;

// A manual-reset or auto-reset event, initially signalled or not. Names are
// not shared between processes here: a named event is a new event. Null on
// failure.
HANDLE CreateEventA(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState, LPCSTR name);

} // namespace port
