#include "Port/win32/Win32Debug.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace port {

namespace {
std::mutex g_SinkLock;
win32::DebugSink g_Sink = nullptr;
void* g_SinkUser = nullptr;
} // namespace

void win32::SetDebugOutputSink(DebugSink sink, void* user)
{
    std::lock_guard<std::mutex> lock(g_SinkLock);
    g_Sink = sink;
    g_SinkUser = user;
}

bool win32::DebugOutputShown()
{
    // Decided once: the environment does not change under a running program.
    static const bool shown = [] {
        const char* verbose = std::getenv("TAVO_VERBOSE");
        if (verbose && *verbose)
            return std::strcmp(verbose, "0") != 0;
#ifdef NDEBUG
        return IsDebuggerPresent() != FALSE;
#else
        return true;
#endif
    }();
    return shown;
}

namespace {
// To the sink when one is set, else to standard error when shown.
void Output(const char* text, bool shown)
{
    if (!text)
        return;
    std::lock_guard<std::mutex> lock(g_SinkLock);
    if (g_Sink) {
        g_Sink(text, g_SinkUser);
        return;
    }
    if (!shown)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
} // namespace

void OutputDebugStringA(LPCSTR text) { Output(text, win32::DebugOutputShown()); }

void win32::OutputFailure(const char* text) { Output(text, true); }

BOOL IsDebuggerPresent()
{
    // A tracer (gdb, strace) shows in /proc/self/status as a nonzero TracerPid.
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return FALSE;
    char line[256];
    BOOL present = FALSE;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            int pid = 0;
            std::sscanf(line + 10, "%d", &pid);
            present = pid != 0;
            break;
        }
    }
    std::fclose(f);
    return present;
}

void DebugBreak() { std::raise(SIGTRAP); }

} // namespace port
