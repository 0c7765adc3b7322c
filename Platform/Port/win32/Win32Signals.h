// The signals that ask the program to end: SIGHUP (the terminal went away),
// SIGINT (Ctrl+C), SIGPIPE (its output was closed) and SIGTERM.
//
// Once the program can end through its normal exit (its main loop runs),
// such a signal is kept and the message pump turns it into a close request
// of the main window, as the desktop's quit does: the settings are written
// and everything is released in order. Before that, the signal ends the
// process at once with its default action; nothing is written half, as
// every file is replaced whole through a temporary file.
#pragma once

namespace port::win32 {

// Installs the handlers (the first thing the program does), except for a
// signal ignored when the program started (nohup, a background job), which
// stays ignored. SDL leaves handlers it did not install in place.
void InstallQuitSignals();
// Whether a signal is kept for the normal exit (true) or ends the process.
void EnableQuitSignals(bool enabled);
// The signal kept and not yet taken, 0 for none; taking it clears it.
int TakeQuitSignal();
// Whether a signal is kept and not yet taken (it stays kept).
bool IsQuitSignalPending();

// A modal box waits in its own event loop, where the message pump never runs
// to take a kept signal: while it is up, a quit signal ends the process with
// its default action, as before the main loop (the box only tells something;
// nothing is half written). Returns whether signals were kept before, for
// EndModalWait.
bool BeginModalWait();
void EndModalWait(bool keptBefore);

} // namespace port::win32
