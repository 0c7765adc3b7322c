#include "Port/win32/Win32Display.h"

#include <cstdlib>

namespace port::win32 {

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

const char* MissingDisplayMessage()
{
    if (IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
        return nullptr;
    return "no display (DISPLAY and WAYLAND_DISPLAY are unset); to run without one, set "
           "SDL_VIDEODRIVER=offscreen";
}

} // namespace port::win32
