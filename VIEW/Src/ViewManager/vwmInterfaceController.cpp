// The interface controller's state, its window procedure and the request
// flags. The menu interface's life cycle is in vwmInterfaceController_Menu,
// the park interface's in vwmInterfaceController_Park.
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"

#include "graph/kgEngineDx8.h"
#include "overlay/koWin32.h"
#include "overlay_widget/koWidgetManager.h"

koWidgetManager* vwmInterfaceController::s_pCurrentInterface = nullptr;
port::HWND vwmInterfaceController::s_hRenderWindow = nullptr;

port::HWND vwmInterfaceController::GetRenderWindow()
{
    if (s_hRenderWindow)
        return s_hRenderWindow;
    return g_pEngineDx8 ? g_pEngineDx8->GetWindow() : nullptr;
}

vwmInterfaceController::vwmInterfaceController(kgEngineDx8* engine) : m_pEngine(engine) {}

vwmInterfaceController::~vwmInterfaceController()
{
    DestroyMenuInterface();
    DestroyParkInterface();
}

bool vwmInterfaceController::IsQuitRequested() const
{
    if (m_Mode == vwmMODE_MENU)
        return m_MenuRequests.m_bQuit != 0;
    if (m_Mode == vwmMODE_PARK)
        return m_ParkRequests.m_bQuit != 0;
    return false;
}

namespace {

// The point, given in screen coordinates, relative to the engine's render
// window; false when it lies outside (edges count as inside).
bool InRenderWindow(int x, int y, port::POINT& relative)
{
    const port::HWND window = vwmInterfaceController::GetRenderWindow();
    return window && koWin32::IsPointInWindow(x, y, window, &relative);
}

// A client point of the window that received the message, relative to the
// render window; false when it lies outside it.
bool ClientInRenderWindow(port::HWND window, port::LPARAM lParam, port::POINT& relative)
{
    port::POINT screen{};
    if (!koWin32::ClientToScreen(window, port::GET_X_LPARAM(lParam), port::GET_Y_LPARAM(lParam), &screen))
        return false;
    return InRenderWindow(screen.x, screen.y, relative);
}

bool IsMouseMessage(port::UINT message)
{
    switch (message) {
    case port::WM_MOUSEMOVE:
    case port::WM_LBUTTONDOWN:
    case port::WM_LBUTTONUP:
    case port::WM_LBUTTONDBLCLK:
    case port::WM_RBUTTONDOWN:
    case port::WM_RBUTTONUP:
    case port::WM_MBUTTONDOWN:
    case port::WM_MBUTTONUP: return true;
    default: return false;
    }
}

} // namespace

port::LRESULT vwmInterfaceController::WindowProc(port::HWND window, port::UINT message, port::WPARAM wParam,
                                                 port::LPARAM lParam)
{
    if (message == port::WM_DESTROY) {
        port::PostQuitMessage(0);
        return 0;
    }
    koWidgetManager* current = s_pCurrentInterface;
    port::POINT point{};
    if (IsMouseMessage(message)) {
        if (!ClientInRenderWindow(window, lParam, point))
            return 0;
    } else if (message == port::WM_MOUSEWHEEL) {
        // The wheel already carries screen coordinates.
        if (!InRenderWindow(port::GET_X_LPARAM(lParam), port::GET_Y_LPARAM(lParam), point))
            return 0;
    }
    switch (message) {
    case port::WM_KEYDOWN:
        if (current)
            current->OnKeyDown(static_cast<std::uint32_t>(wParam));
        return 0;
    case port::WM_CHAR:
        if (current)
            current->OnChar(static_cast<std::uint32_t>(wParam));
        return 0;
    case port::WM_MOUSEMOVE:
        if (current)
            current->OnMouseMove(point.x, point.y);
        return 0;
    case port::WM_LBUTTONDOWN:
        if (current)
            current->OnButtonDown(0);
        return 0;
    case port::WM_LBUTTONUP:
        if (current)
            current->OnButtonUp(0);
        return 0;
    case port::WM_LBUTTONDBLCLK:
        if (current)
            current->OnDoubleClick(0);
        return 0;
    case port::WM_RBUTTONDOWN:
        if (current)
            current->OnButtonDown(2);
        return 0;
    case port::WM_RBUTTONUP:
        if (current)
            current->OnButtonUp(2);
        return 0;
    case port::WM_MBUTTONDOWN:
        if (current)
            current->OnButtonDown(1);
        return 0;
    case port::WM_MBUTTONUP:
        if (current)
            current->OnButtonUp(1);
        return 0;
    case port::WM_MOUSEWHEEL:
        // The high word as an unsigned 16-bit number; the wheel slot
        // sign-extends it.
        if (current)
            current->OnMouseWheel(static_cast<std::uint32_t>(port::HIWORD(wParam)));
        return 0;
    default: return port::DefWindowProcA(window, message, wParam, lParam);
    }
}
