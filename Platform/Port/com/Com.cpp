/*
 * Keeps a per-thread count of CoInitialize calls that CoUninitialize cannot take below zero, and
 * answers object creation with an error code, since no class is registered.
 */
#include "Port/com/Com.h"

namespace port {

namespace {
thread_local int t_InitializeCount = 0;
}

HRESULT CoInitialize(LPVOID) { return t_InitializeCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize()
{
    if (t_InitializeCount > 0)
        --t_InitializeCount;
}

HRESULT CoCreateInstance(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

namespace com {
int GetInitializeCount() { return t_InitializeCount; }
} // namespace com

} // namespace port
