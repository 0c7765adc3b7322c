// Debugger output, debugger presence and break-in.
// Output goes to standard error; tests install a capture sink instead.
#pragma once
#include "Port/win32/Win32Types.h"

namespace port {

void OutputDebugStringA(LPCSTR text);
BOOL IsDebuggerPresent();
void DebugBreak();

namespace win32 {
// A sink receives every piece of debugger output; null restores standard error.
using DebugSink = void (*)(const char* text, void* user);
void SetDebugOutputSink(DebugSink sink, void* user);
} // namespace win32

} // namespace port
