// The tests' one start of SDL's video subsystem, on the driver CTest selects
// (offscreen): made once per process, shared by every fixture that opens a
// window or a device. False when SDL refuses; the test then fails.
#pragma once
#include <SDL2/SDL.h>

inline bool TavoStartVideo()
{
    static const bool s_bVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return s_bVideo;
}
