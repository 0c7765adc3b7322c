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

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    std::lock_guard<std::mutex> lock(g_SinkLock);
    if (g_Sink) {
        g_Sink(text, g_SinkUser);
        return;
    }
    if (!win32::DebugOutputShown())
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void win32::OutputFailure(const char* text)
{
    if (!text)
        return;
    std::lock_guard<std::mutex> lock(g_SinkLock);
    if (g_Sink) {
        g_Sink(text, g_SinkUser);
        return;
    }
    std::fputs(text, stderr);
    std::fflush(stderr);
}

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

void DebugBreak()
{
    std::raise(SIGTRAP);
}

} // namespace port
