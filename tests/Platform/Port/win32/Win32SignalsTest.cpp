// The quit signals' handlers: a signal the starting shell ignored (nohup's
// SIGHUP, a background job's SIGINT) stays ignored, and one that was not
// ignored is kept for the normal exit.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "Port/win32/Win32MessageBox.h"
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

// A box waits in its own loop, where no pump takes a kept signal: a quit
// signal while it is up ends the program (before, the program stayed up until
// someone answered the box, e.g. the exit's box about the settings). After the
// box, signals are kept for the normal exit again; one that came before the
// box was up shows no box (it would hold the exit) and stays for the pump.
TEST(Win32SignalsTest, AQuitSignalWhileABoxIsUpEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : {SIGINT, SIGTERM}) {
        static int s_Signal;
        s_Signal = sig;
        EXPECT_EXIT(
            {
                port::win32::InstallQuitSignals();
                port::win32::EnableQuitSignals(true);
                // The box is up: the player's Ctrl+C or the desktop's SIGTERM.
                port::win32::SetMessageBoxHook(
                    [](port::LPCSTR, port::LPCSTR, port::UINT, void*) {
                        raise(s_Signal);
                        return port::IDOK;
                    },
                    nullptr);
                port::MessageBoxA(nullptr, "The settings could not be written.", "Tavo Island", port::MB_OK);
                std::_Exit(port::win32::TakeQuitSignal() == s_Signal ? 3 : 4);
            },
            testing::KilledBySignal(sig), "")
            << strsignal(sig);
    }

    EXPECT_EXIT(
        {
            port::win32::InstallQuitSignals();
            port::win32::EnableQuitSignals(true);
            static int s_Boxes = 0;
            port::win32::SetMessageBoxHook(
                [](port::LPCSTR, port::LPCSTR, port::UINT, void*) {
                    ++s_Boxes;
                    return port::IDOK;
                },
                nullptr);
            port::MessageBoxA(nullptr, "first", "Tavo Island", port::MB_OK);
            raise(SIGTERM); // kept for the exit again
            port::MessageBoxA(nullptr, "second", "Tavo Island", port::MB_OK);
            std::_Exit(s_Boxes == 1 && port::win32::TakeQuitSignal() == SIGTERM ? 0 : 5);
        },
        testing::ExitedWithCode(0), "second");
}

} // namespace
