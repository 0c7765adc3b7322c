#include "Port/win32/Win32Display.h"

#include <cstdlib>

#include <SDL2/SDL.h>

namespace port::win32 {

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether SDL's driver of that name starts: the display server answers. The
// driver is named, so SDL cannot fall back to its offscreen one (a window
// nobody sees, a game that never ends).
bool DriverStarts(const char* driver)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* current = SDL_GetCurrentVideoDriver();
        return current && SDL_strcmp(current, driver) == 0;
    }
    const bool started = SDL_VideoInit(driver) == 0;
    if (started)
        SDL_VideoQuit();
    return started;
}

} // namespace

const char* MissingDisplayMessage()
{
    if (IsSet("SDL_VIDEODRIVER"))
        return nullptr;
    const bool x11 = IsSet("DISPLAY");
    const bool wayland = IsSet("WAYLAND_DISPLAY");
    if (!x11 && !wayland)
        return "no display (DISPLAY and WAYLAND_DISPLAY are unset); to run without one, set "
               "SDL_VIDEODRIVER=offscreen";
    if ((wayland && DriverStarts("wayland")) || (x11 && DriverStarts("x11")))
        return nullptr;
    return "no display answers (DISPLAY or WAYLAND_DISPLAY names a display that cannot be opened); to run "
           "without one, set SDL_VIDEODRIVER=offscreen";
}

} // namespace port::win32
