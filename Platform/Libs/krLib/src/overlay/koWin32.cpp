/*
 * Routes the messages of subclassed windows to window objects and wraps the system's window calls.
 * SubclassWndProc finds the object through the current manager, Dispatch turns the message into
 * one of the virtual operations, whose defaults call the matching callback entry, and the message
 * then goes on to the replaced procedure. Subclass needs the window handle to be set first, and
 * Detach undoes it. The manager pointer in koOverlayInternalCtrl is shared by these steps: without
 * a manager a message is answered with 0.
 */
#include "overlay/koWin32.h"

#include "core/krMem.h"
#include "overlay/koOverlayInternalCtrl.h"
#include "overlay/koWin32Manager.h"

koWin32::koWin32(int kind) : m_Kind(kind) {}

// The destructor runs this class's Detach; an override in a derived class is not reached from
// here, so such a class has to do its own part earlier.
koWin32::~koWin32() { koWin32::Detach(); }

void koWin32::Detach()
{
    // A handle whose window is already gone is left alone. Clearing the replaced procedure
    // afterwards means a second Detach, such as the one from the destructor, does not install it
    // again.
    if (m_hWnd && m_pReplacedProc && port::IsWindow(m_hWnd))
        port::SetWindowLongA(m_hWnd, port::GWL_WNDPROC, reinterpret_cast<port::LONG_PTR>(m_pReplacedProc));
    m_pReplacedProc = nullptr;
    krDELETE(m_pCallbacks);
    m_pCallbacks = nullptr;
    ClearChildren();
}

void koWin32::SetCallbacks(koWin32Callbacks* callbacks)
{
    // Setting the same record again must do nothing, or the record would be deleted and its
    // pointer kept.
    if (callbacks == m_pCallbacks)
        return;
    krDELETE(m_pCallbacks);
    m_pCallbacks = callbacks;
}

// Default operations: the callback entry when there is one.

void koWin32::OnCreate()
{
    if (m_pCallbacks && m_pCallbacks->m_pCreate)
        m_pCallbacks->m_pCreate(this);
}

void koWin32::OnDestroy()
{
    if (m_pCallbacks && m_pCallbacks->m_pDestroy)
        m_pCallbacks->m_pDestroy(this);
}

void koWin32::OnPaint(port::HDC dc)
{
    if (m_pCallbacks && m_pCallbacks->m_pPaint)
        m_pCallbacks->m_pPaint(this, dc);
}

void koWin32::OnTimer(port::WPARAM timerId)
{
    if (m_pCallbacks && m_pCallbacks->m_pTimer)
        m_pCallbacks->m_pTimer(this, timerId);
}

// The default answer without an entry is 0. Dispatch ignores the results of OnMove and OnSize.
int koWin32::OnMove(int x, int y)
{
    if (m_pCallbacks && m_pCallbacks->m_pMove)
        return m_pCallbacks->m_pMove(this, x, y);
    return 0;
}

int koWin32::OnSize(int sizeType, int width, int height)
{
    if (m_pCallbacks && m_pCallbacks->m_pSize)
        return m_pCallbacks->m_pSize(this, sizeType, width, height);
    return 0;
}

void koWin32::OnCommand(port::WPARAM wParam, int code, port::HWND control)
{
    if (m_pCallbacks && m_pCallbacks->m_pCommand)
        m_pCallbacks->m_pCommand(this, wParam, code, control);
    // The code is the high word of wParam when the call comes from Dispatch, so with code 0 the
    // whole wParam equals the id: 0x00000065 is a click with id 101, while 0x00010065 carries code
    // 1.
    if (code == 0) {
        OnClick(static_cast<int>(wParam), control);
    } else if (code == 1) {
        koWin32Manager* manager = koOverlayInternalCtrl::GetManager();
        koWin32* object = manager ? manager->FindWindow(control) : nullptr;
        // The control's own object gets the notification, not this one; the four -1 values stand
        // for arguments that are not used.
        if (object)
            object->OnEvent(koWIN32_EVENT_CONTROL, -1, -1, -1, -1);
    }
}

void koWin32::OnClick(int id, port::HWND control)
{
    if (m_pCallbacks && m_pCallbacks->m_pClick)
        m_pCallbacks->m_pClick(this, id, control);
}

void koWin32::OnButtonDown(int button, int x, int y)
{
    if (m_pCallbacks && m_pCallbacks->m_pButtonDown)
        m_pCallbacks->m_pButtonDown(this, button, x, y);
}

void koWin32::OnButtonUp(int button, int x, int y)
{
    if (m_pCallbacks && m_pCallbacks->m_pButtonUp)
        m_pCallbacks->m_pButtonUp(this, button, x, y);
}

void koWin32::OnFocus(bool gained)
{
    if (m_pCallbacks && m_pCallbacks->m_pFocus)
        m_pCallbacks->m_pFocus(this, gained);
}

void koWin32::OnEvent(int kind, port::LPARAM a, port::LPARAM b, port::LPARAM c, port::LPARAM d)
{
    if (m_pCallbacks && m_pCallbacks->m_pEvent)
        m_pCallbacks->m_pEvent(this, kind, a, b, c, d);
}

// Needs a valid m_hWnd. A second call returns the procedure it replaced, but m_pReplacedProc keeps
// the first one, so messages are still passed to that one and Detach restores it.
port::WNDPROC koWin32::Subclass(port::WNDPROC procedure)
{
    auto previous = reinterpret_cast<port::WNDPROC>(
        port::SetWindowLongA(m_hWnd, port::GWL_WNDPROC, reinterpret_cast<port::LONG_PTR>(procedure)));
    if (!m_pReplacedProc)
        m_pReplacedProc = previous;
    return previous;
}

// The given rectangle is grown by the frame that the window's current styles need. AdjustRect
// works on a local copy, and if it fails the window is not moved.
bool koWin32::SetClientRect(int left, int top, int width, int height)
{
    port::DWORD style = 0;
    port::DWORD exStyle = 0;
    // A window without extended style reads as a failure of GetWindowStyles,
    // yet both values are good.
    GetWindowStyles(m_hWnd, style, exStyle);
    koWin32Rect rect{left, top, width, height};
    if (!AdjustRect(rect, style, exStyle, false))
        return false;
    return MoveWindow(m_hWnd, rect.m_Left, rect.m_Top, rect.m_Width, rect.m_Height, true);
}

void koWin32::Nudge() { MoveWindow(m_hWnd, 0, 0, 0, 0, false); }

// Only calls the operation for a message; SubclassWndProc passes the message on afterwards.
// Messages without a case fall through to the default and cause no operation.
void koWin32::Dispatch(port::UINT message, port::WPARAM wParam, port::LPARAM lParam)
{
    // Both values are taken for every message but mean something just for the mouse messages and
    // WM_MOVE. They are signed, since positions can be negative: a low word of 0xFFF6 gives x =
    // -10.
    const int x = port::GET_X_LPARAM(lParam);
    const int y = port::GET_Y_LPARAM(lParam);
    switch (message) {
    case port::WM_CREATE:
    case port::WM_INITDIALOG: OnCreate(); break;
    case port::WM_DESTROY: OnDestroy(); break;
    case port::WM_MOVE: OnMove(x, y); break;
    case port::WM_SIZE:
        // Width and height are read as unsigned words, unlike the signed coordinates above.
        OnSize(static_cast<int>(wParam), port::LOWORD(static_cast<port::DWORD>(lParam)),
               port::HIWORD(static_cast<port::DWORD>(lParam)));
        break;
    case port::WM_SETFOCUS: OnFocus(true); break;
    case port::WM_KILLFOCUS: OnFocus(false); break;
    case port::WM_PAINT: {
        // GetDC leaves the update region as it is, so the replaced procedure, which gets WM_PAINT
        // next, still finds the area to paint. BeginPaint here would mark it as done first. The
        // device context is released right after OnPaint, so a handler must not keep it.
        port::HDC dc = port::GetDC(m_hWnd);
        OnPaint(dc);
        port::ReleaseDC(m_hWnd, dc);
        break;
    }
    // Keyboard events carry wParam, the key or character code, as the first value and the
    // unchanged lParam as the second.
    case port::WM_KEYDOWN: OnEvent(koWIN32_EVENT_KEYDOWN, static_cast<port::LPARAM>(wParam), lParam, -1, -1); break;
    case port::WM_KEYUP: OnEvent(koWIN32_EVENT_KEYUP, static_cast<port::LPARAM>(wParam), lParam, -1, -1); break;
    case port::WM_SYSKEYDOWN:
        OnEvent(koWIN32_EVENT_SYSKEYDOWN, static_cast<port::LPARAM>(wParam), lParam, -1, -1);
        break;
    case port::WM_SYSKEYUP: OnEvent(koWIN32_EVENT_SYSKEYUP, static_cast<port::LPARAM>(wParam), lParam, -1, -1); break;
    case port::WM_CHAR: OnEvent(koWIN32_EVENT_CHAR, static_cast<port::LPARAM>(wParam), lParam, -1, -1); break;
    case port::WM_SYSCHAR: OnEvent(koWIN32_EVENT_SYSCHAR, static_cast<port::LPARAM>(wParam), lParam, -1, -1); break;
    case port::WM_SYSDEADCHAR:
        OnEvent(koWIN32_EVENT_SYSDEADCHAR, static_cast<port::LPARAM>(wParam), lParam, -1, -1);
        break;
    case port::WM_COMMAND:
        OnCommand(wParam, port::HIWORD(static_cast<port::DWORD>(wParam)), reinterpret_cast<port::HWND>(lParam));
        break;
    case port::WM_TIMER: OnTimer(wParam); break;
    case port::WM_LBUTTONDOWN:
    // In a window class that receives double clicks, the second press arrives as this message
    // instead of a button-down. Treating it as a press keeps each OnButtonUp paired with an
    // OnButtonDown.
    case port::WM_LBUTTONDBLCLK: OnButtonDown(koWIN32_BUTTON_LEFT, x, y); break;
    case port::WM_LBUTTONUP: OnButtonUp(koWIN32_BUTTON_LEFT, x, y); break;
    case port::WM_MBUTTONDOWN:
    case port::WM_MBUTTONDBLCLK: OnButtonDown(koWIN32_BUTTON_MIDDLE, x, y); break;
    case port::WM_MBUTTONUP: OnButtonUp(koWIN32_BUTTON_MIDDLE, x, y); break;
    case port::WM_RBUTTONDOWN:
    case port::WM_RBUTTONDBLCLK: OnButtonDown(koWIN32_BUTTON_RIGHT, x, y); break;
    case port::WM_RBUTTONUP: OnButtonUp(koWIN32_BUTTON_RIGHT, x, y); break;
    default: break;
    }
}

port::LRESULT koWin32::SubclassWndProc(port::HWND window, port::UINT message, port::WPARAM wParam, port::LPARAM lParam)
{
    koWin32Manager* manager = koOverlayInternalCtrl::GetManager();
    koWin32* object = manager ? manager->FindWindow(window) : nullptr;
    if (!object)
        return 0;
    object->Dispatch(message, wParam, lParam);
    // An operation may have destroyed the window, and its object may be gone too, so the object is
    // not touched again in that case.
    if (!port::IsWindow(window))
        return 0;
    // Every message, handled above or not, reaches the replaced procedure.
    port::WNDPROC replaced = object->m_pReplacedProc;
    // CallWindowProcA is required because the value SetWindowLongA returned may be a handle to a
    // procedure instead of a callable address.
    const port::LRESULT result = replaced ? port::CallWindowProcA(replaced, window, message, wParam, lParam)
                                          : port::DefWindowProcA(window, message, wParam, lParam);
    // The handle dies with this message: the object lets go of it so that a
    // later window given the same handle is not taken for this one.
    if (message == port::WM_DESTROY && object->m_hWnd == window) {
        object->m_hWnd = nullptr;
        // With both fields cleared, a later Detach has no window to restore.
        object->m_pReplacedProc = nullptr;
    }
    return result;
}

// Thin wrappers.

bool koWin32::IsWindow(port::HWND window) { return port::IsWindow(window) != 0; }

bool koWin32::IsPointInWindow(int x, int y, port::HWND window, port::POINT* relative)
{
    port::RECT rect{};
    if (!port::GetWindowRect(window, &rect))
        return false;
    // The right and bottom edges count as inside: in a window spanning x 100 to 300, x = 300 is
    // accepted and gives a relative x of 200.
    if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom)
        return false;
    if (relative) {
        relative->x = x - rect.left;
        relative->y = y - rect.top;
    }
    return true;
}

port::HMENU koWin32::GetMenu(port::HWND window) { return port::GetMenu(window); }

// The outputs are written on success only. The width is the plain difference: edges at 100 and 300
// give 200.
bool koWin32::GetWindowRect(port::HWND window, int& left, int& top, int& width, int& height)
{
    port::RECT rect{};
    if (!port::GetWindowRect(window, &rect))
        return false;
    left = rect.left;
    top = rect.top;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    return true;
}

bool koWin32::GetWindowStyles(port::HWND window, port::DWORD& style, port::DWORD& exStyle)
{
    style = static_cast<port::DWORD>(port::GetWindowLongA(window, port::GWL_STYLE));
    exStyle = static_cast<port::DWORD>(port::GetWindowLongA(window, port::GWL_EXSTYLE));
    return style != 0 && exStyle != 0;
}

int koWin32::GetScreenWidth() { return port::GetSystemMetrics(port::SM_CXSCREEN); }

int koWin32::GetScreenHeight() { return port::GetSystemMetrics(port::SM_CYSCREEN); }

bool koWin32::ClientToScreen(port::HWND window, int x, int y, port::POINT* out)
{
    port::POINT point{x, y};
    const bool ok = port::ClientToScreen(window, &point) != 0;
    // A point of (-1, -1) can also be a real screen position, so callers should test the result,
    // not the point.
    if (!ok)
        point = port::POINT{-1, -1};
    if (out)
        *out = point;
    return ok;
}

bool koWin32::AdjustRect(koWin32Rect& rect, port::DWORD style, port::DWORD exStyle, bool menu)
{
    port::RECT r{};
    r.left = rect.m_Left;
    r.top = rect.m_Top;
    // The rectangle goes in with inclusive right and bottom edges, and the + 1 below reverses
    // this. Left 100 and width 200 give edges 100 and 299; a frame of one pixel per side makes
    // them 99 and 300, so the width becomes 202.
    r.right = rect.m_Left + rect.m_Width - 1;
    r.bottom = rect.m_Top + rect.m_Height - 1;
    if (!port::AdjustWindowRectEx(&r, style, menu ? port::TRUE : port::FALSE, exStyle)) {
        rect = koWin32Rect{-1, -1, -1, -1};
        return false;
    }
    rect.m_Left = r.left;
    rect.m_Top = r.top;
    rect.m_Width = r.right - r.left + 1;
    rect.m_Height = r.bottom - r.top + 1;
    return true;
}

bool koWin32::SetMenu(port::HWND window, port::HMENU menu) { return port::SetMenu(window, menu) != 0; }

bool koWin32::DestroyMenu(port::HMENU menu) { return port::DestroyMenu(menu) != 0; }

// The result tells whether the window was visible before the call, not whether the call succeeded.
bool koWin32::ShowWindow(port::HWND window, int command) { return port::ShowWindow(window, command) != 0; }

bool koWin32::UpdateWindow(port::HWND window) { return port::UpdateWindow(window) != 0; }

bool koWin32::MoveWindow(port::HWND window, int x, int y, int width, int height, bool repaint)
{
    return port::MoveWindow(window, x, y, width, height, repaint ? port::TRUE : port::FALSE) != 0;
}

// Returns the previous value, so 0 can mean either a failure or that the old value was 0.
port::LONG_PTR koWin32::SetWindowLong(port::HWND window, int index, port::LONG_PTR value)
{
    return port::SetWindowLongA(window, index, value);
}

port::ATOM koWin32::RegisterClass(const port::WNDCLASSEXA* windowClass) { return port::RegisterClassExA(windowClass); }
