// The port's window record behind an HWND. Only the port's own sources include
// this header: the engine sees HWND as an opaque handle.
#pragma once
#include "Port/win32/Win32Types.h"

struct SDL_Window;

namespace port {

struct PortWindow {
    // The SDL window of a top-level window (created with SDL_WINDOW_OPENGL so
    // the Direct3D device can make its GL context on it); null for child
    // windows, which share their parent's surface.
    SDL_Window* m_pSdlWindow = nullptr;
    PortWindow* m_pParent = nullptr;
};

} // namespace port
