#include "Port/win32/Win32Signals.h"

#include <signal.h>

namespace port::win32 {

namespace {

constexpr int kQuitSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};

volatile sig_atomic_t s_Enabled = 0;
volatile sig_atomic_t s_Pending = 0;

void QuitSignalHandler(int sig)
{
    if (s_Enabled) {
        s_Pending = sig;
        return;
    }
    // Not yet able to exit normally: the default action, once this handler
    // returns (the signal is blocked while it runs, so it stays pending).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

} // namespace

void InstallQuitSignals()
{
    struct sigaction action {};
    action.sa_handler = &QuitSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kQuitSignals) {
        // A signal ignored by whoever started the program stays ignored:
        // nohup ignores SIGHUP, and a shell starting a job in the
        // background ignores SIGINT, so that the terminal's going or its
        // Ctrl+C leaves the program running.
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(sig, &action, nullptr);
    }
}

void EnableQuitSignals(bool enabled) { s_Enabled = enabled ? 1 : 0; }

bool IsQuitSignalPending() { return s_Pending != 0; }

bool BeginModalWait()
{
    const bool kept = s_Enabled != 0;
    s_Enabled = 0;
    return kept;
}

void EndModalWait(bool keptBefore) { s_Enabled = keptBefore ? 1 : 0; }

int TakeQuitSignal()
{
    const int sig = s_Pending;
    if (sig)
        s_Pending = 0;
    return sig;
}

} // namespace port::win32
