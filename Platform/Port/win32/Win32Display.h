// Whether the program can show its window at all: a desktop session (X11 or
// Wayland) or a video driver asked for by name (the offscreen one runs
// without a display).
#pragma once

namespace port::win32 {

// Null when a display or a named video driver is there; otherwise the one
// line that tells the player how to run without a display.
const char* MissingDisplayMessage();

} // namespace port::win32
