#include "Port/win32/Win32Event.h"

#include <new>

#include "Port/win32/Win32File.h"

namespace port {

namespace {
// The event's state; closed through CloseHandle like every kernel object.
struct EventObject : win32::KernelObject {
    bool manualReset = false;
    bool signalled = false;
};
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

} // namespace port
