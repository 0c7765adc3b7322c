// Runs the port's message queue dry, dispatching every message to its window
// procedure, without a manager's main loop; a WM_QUIT is taken and ignored.
#pragma once
#include "Port/win32/Win32Message.h"

inline void PumpMessages()
{
    port::MSG msg{};
    for (int guard = 0; guard < 10000 && port::PeekMessageA(&msg, nullptr, 0, 0, port::PM_REMOVE); ++guard) {
        if (msg.message == port::WM_QUIT)
            continue;
        port::TranslateMessage(&msg);
        port::DispatchMessageA(&msg);
    }
}
