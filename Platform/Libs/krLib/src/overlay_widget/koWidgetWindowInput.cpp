/*
 * Turns window messages into calls on the widget manager. Keys and characters go straight through,
 * while a mouse message first has its point converted to the render window. Button messages only
 * note a button number and a direction in the switch and share one delivery step after it. Without
 * a manager a recognised message still returns true.
 */
#include "overlay_widget/koWidgetWindowInput.h"

#include "overlay/koWin32.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

// The point relative to the render window; false when it lies outside.
bool ToRenderWindow(port::HWND window, port::HWND renderWindow, port::LPARAM lParam, bool screen, port::POINT& out)
{
    int x = port::GET_X_LPARAM(lParam);
    int y = port::GET_Y_LPARAM(lParam);
    // IsPointInWindow is given screen coordinates, so a client point is converted first; the
    // wheel's point is passed as it came.
    if (!screen) {
        port::POINT p{};
        if (!koWin32::ClientToScreen(window, x, y, &p))
            return false;
        x = p.x;
        y = p.y;
    }
    return koWin32::IsPointInWindow(x, y, renderWindow, &out);
}

} // namespace

bool koWidgetWindowInput(koWidgetManager* manager, port::HWND window, port::HWND renderWindow, port::UINT message,
                         port::WPARAM wParam, port::LPARAM lParam)
{
    int button = -1;
    bool down = false;
    switch (message) {
    case port::WM_KEYDOWN:
        if (manager)
            manager->OnKeyDown(static_cast<std::uint32_t>(wParam));
        return true;
    case port::WM_CHAR:
        if (manager)
            manager->OnChar(static_cast<std::uint32_t>(wParam));
        return true;
    case port::WM_MOUSEWHEEL: {
        port::POINT p{};
        if (manager && ToRenderWindow(window, renderWindow, lParam, true, p))
            manager->OnMouseWheel(port::HIWORD(wParam));
        return true;
    }
    case port::WM_MOUSEMOVE: {
        port::POINT p{};
        if (manager && ToRenderWindow(window, renderWindow, lParam, false, p))
            manager->OnMouseMove(p.x, p.y);
        return true;
    }
    // Windows sends this in place of the second WM_LBUTTONDOWN, so the manager gets
    // OnDoubleClick(0) there and not another OnButtonDown(0).
    case port::WM_LBUTTONDBLCLK: {
        port::POINT p{};
        if (manager && ToRenderWindow(window, renderWindow, lParam, false, p))
            manager->OnDoubleClick(0);
        return true;
    }
    case port::WM_LBUTTONDOWN:
        button = 0;
        down = true;
        break;
    case port::WM_LBUTTONUP: button = 0; break;
    case port::WM_MBUTTONDOWN:
        button = 1;
        down = true;
        break;
    case port::WM_MBUTTONUP: button = 1; break;
    case port::WM_RBUTTONDOWN:
        button = 2;
        down = true;
        break;
    case port::WM_RBUTTONUP: button = 2; break;
    default: return false;
    }
    // Shared by the six button messages: WM_RBUTTONDOWN, for example, arrives here as button 2
    // with down set.
    port::POINT p{};
    if (manager && ToRenderWindow(window, renderWindow, lParam, false, p)) {
        if (down)
            manager->OnButtonDown(button);
        else
            manager->OnButtonUp(button);
    }
    return true;
}
