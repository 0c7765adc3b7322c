// Debugger output, debugger presence and break-in.
// Output goes to standard error when it is shown (see DebugOutputShown);
// tests install a capture sink instead, which receives all of it.
#pragma once
#include "Port/win32/Win32Types.h"

namespace port {

void OutputDebugStringA(LPCSTR text);
BOOL IsDebuggerPresent();
void DebugBreak();

namespace win32 {
// Whether debugger output reaches standard error: as a debugger would show
// it, in a debug build, or in a release build run under a debugger. The
// environment variable TAVO_VERBOSE decides instead when set: "0" hides it,
// any other value shows it. A release run so prints only what the program
// says to its player (the engine's memory report and its warnings are for
// developers).
bool DebugOutputShown();
// Debugger output that is also shown in a release run: a failure of the
// machine's setup the player or a packager must read (no OpenGL context, an
// OpenGL too old).
void OutputFailure(const char* text);
// A sink receives every piece of debugger output; null restores standard error.
using DebugSink = void (*)(const char* text, void* user);
void SetDebugOutputSink(DebugSink sink, void* user);
} // namespace win32

} // namespace port
