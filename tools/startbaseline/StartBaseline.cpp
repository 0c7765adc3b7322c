// The least a program needs to show the game's first frame: SDL2 and epoxy
// loaded, the video system started, an 800x600 OpenGL window with the
// game's buffers (24-bit depth, 8-bit stencil, double-buffered, a
// compatibility context), one frame cleared and presented, then everything
// closed again. taStartupBench times this whole command beside the game's
// start to its first menu frame.
//
// The two libraries are opened with dlopen rather than linked: a developer
// tool that includes nothing of the game's is built without libraries, and
// opening them at the start costs what the dynamic loader would spend on
// them before main.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdio>

#include "../ToolArgs.h"

namespace {

template <class F>
bool Symbol(void* library, const char* name, F** out)
{
    *out = reinterpret_cast<F*>(dlsym(library, name));
    if (!*out)
        std::fprintf(stderr, "startbaseline: %s is missing\n", name);
    return *out != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(argc, argv,
                                           "usage: startbaseline\n  opens SDL2 and epoxy, an 800x600 OpenGL window "
                                           "and context, clears and shows one frame, and ends\n",
                                           0);
        end >= 0)
        return end;
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    void* epoxy = dlopen("libepoxy.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!sdl || !epoxy) {
        std::fprintf(stderr, "startbaseline: %s\n", dlerror());
        return 1;
    }
    decltype(&SDL_Init) init;
    decltype(&SDL_Quit) quit;
    decltype(&SDL_GL_SetAttribute) setAttribute;
    decltype(&SDL_CreateWindow) createWindow;
    decltype(&SDL_DestroyWindow) destroyWindow;
    decltype(&SDL_GL_CreateContext) createContext;
    decltype(&SDL_GL_DeleteContext) deleteContext;
    decltype(&SDL_GL_SwapWindow) swapWindow;
    decltype(&SDL_PumpEvents) pumpEvents;
    decltype(&SDL_GetError) getError;
    // epoxy's entry points are pointers to its resolvers.
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    using Finish = void (*)();
    ClearColor* clearColor;
    Clear* clear;
    Finish* finish;
    if (!Symbol(sdl, "SDL_Init", &init) || !Symbol(sdl, "SDL_Quit", &quit) ||
        !Symbol(sdl, "SDL_GL_SetAttribute", &setAttribute) || !Symbol(sdl, "SDL_CreateWindow", &createWindow) ||
        !Symbol(sdl, "SDL_DestroyWindow", &destroyWindow) || !Symbol(sdl, "SDL_GL_CreateContext", &createContext) ||
        !Symbol(sdl, "SDL_GL_DeleteContext", &deleteContext) || !Symbol(sdl, "SDL_GL_SwapWindow", &swapWindow) ||
        !Symbol(sdl, "SDL_PumpEvents", &pumpEvents) || !Symbol(sdl, "SDL_GetError", &getError) ||
        !Symbol(epoxy, "epoxy_glClearColor", &clearColor) || !Symbol(epoxy, "epoxy_glClear", &clear) ||
        !Symbol(epoxy, "epoxy_glFinish", &finish))
        return 1;
    if (init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "startbaseline: %s\n", getError());
        return 1;
    }
    setAttribute(SDL_GL_DEPTH_SIZE, 24);
    setAttribute(SDL_GL_STENCIL_SIZE, 8);
    setAttribute(SDL_GL_DOUBLEBUFFER, 1);
    setAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = createWindow("Tavo Island", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? createContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "startbaseline: %s\n", getError());
        return 1;
    }
    pumpEvents();
    (*clearColor)(0.0f, 0.0f, 0.0f, 1.0f);
    (*clear)(0x00004000 | 0x00000100 | 0x00000400); // colour, depth and stencil
    swapWindow(window);
    (*finish)();
    deleteContext(context);
    destroyWindow(window);
    quit();
    return 0;
}
