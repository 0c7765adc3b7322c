// Whether the program can show its window at all: a desktop session (X11 or
// Wayland) that answers, or a video driver asked for by name (the offscreen
// one runs without a display).
#pragma once

namespace port::win32 {

// Null when a display answers or a video driver is named; otherwise the one
// line that tells the player how to run without a display. A display named
// in the environment is opened once (and closed), in a child process given
// five seconds, to know that it answers.
const char* MissingDisplayMessage();

} // namespace port::win32
