// The quit signals' handlers: a signal the starting shell ignored (nohup's
// SIGHUP, a background job's SIGINT) stays ignored, and one that was not
// ignored is kept for the normal exit.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>

#include "Port/win32/Win32Signals.h"

namespace {

TEST(Win32SignalsTest, ASignalIgnoredAtStartStaysIgnoredAndOthersAreKeptForTheExit)
{
    const int signals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};
    struct sigaction saved[4]{};
    for (int i = 0; i < 4; ++i)
        sigaction(signals[i], nullptr, &saved[i]);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction dfl = ignore;
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGHUP, &ignore, nullptr);
    sigaction(SIGINT, &ignore, nullptr);
    sigaction(SIGTERM, &dfl, nullptr);
    port::win32::InstallQuitSignals();
    port::win32::EnableQuitSignals(true);
    port::win32::TakeQuitSignal();

    for (int sig : {SIGHUP, SIGINT}) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << strsignal(sig);
        raise(sig);
        EXPECT_EQ(port::win32::TakeQuitSignal(), 0) << strsignal(sig);
    }
    raise(SIGTERM);
    EXPECT_EQ(port::win32::TakeQuitSignal(), SIGTERM);

    port::win32::EnableQuitSignals(false);
    for (int i = 0; i < 4; ++i)
        sigaction(signals[i], &saved[i], nullptr);
}

} // namespace
