// Window objects of the engine's window layer: the base class that ties a
// window handle to an object of the window manager's tree, the window
// procedure installed on every window the manager creates, and the thin
// wrappers over the system's window calls that other modules use.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Message.h"
#include "Port/win32/Win32Window.h"
#include "core/krTree.h"

class koWin32;

// Optional notification entries of one window object. A window object owns
// its record (allocated with krNEW) and deletes it with itself.
struct koWin32Callbacks {
    void (*m_pPaint)(koWin32* window, port::HDC dc) = nullptr;
    void (*m_pTimer)(koWin32* window, port::WPARAM timerId) = nullptr;
    int (*m_pMove)(koWin32* window, int x, int y) = nullptr;
    int (*m_pSize)(koWin32* window, int sizeType, int width, int height) = nullptr;
    void (*m_pCreate)(koWin32* window) = nullptr;
    void (*m_pDestroy)(koWin32* window) = nullptr;
    void (*m_pCommand)(koWin32* window, port::WPARAM wParam, int code, port::HWND control) = nullptr;
    void (*m_pClick)(koWin32* window, int id, port::HWND control) = nullptr;
    void (*m_pButtonDown)(koWin32* window, int button, int x, int y) = nullptr;
    void (*m_pButtonUp)(koWin32* window, int button, int x, int y) = nullptr;
    void (*m_pFocus)(koWin32* window, bool gained) = nullptr;
    void (*m_pEvent)(koWin32* window, int kind, port::LPARAM a, port::LPARAM b, port::LPARAM c,
                     port::LPARAM d) = nullptr;
};

// A rectangle as left, top, width and height (the right edge is
// left + width - 1).
struct koWin32Rect {
    int m_Left = 0;
    int m_Top = 0;
    int m_Width = 0;
    int m_Height = 0;
};

// Mouse buttons of the window objects.
constexpr int koWIN32_BUTTON_LEFT = 0;
constexpr int koWIN32_BUTTON_MIDDLE = 1;
constexpr int koWIN32_BUTTON_RIGHT = 2;

// Event kinds of koWin32::OnEvent: the keyboard messages in their order,
// and the notification of a control.
constexpr int koWIN32_EVENT_KEYDOWN = 0;
constexpr int koWIN32_EVENT_KEYUP = 1;
constexpr int koWIN32_EVENT_SYSKEYDOWN = 2;
constexpr int koWIN32_EVENT_SYSKEYUP = 3;
constexpr int koWIN32_EVENT_CHAR = 4;
constexpr int koWIN32_EVENT_SYSCHAR = 5;
constexpr int koWIN32_EVENT_SYSDEADCHAR = 6;
constexpr int koWIN32_EVENT_CONTROL = 10;

class koWin32 : public krTreeNode {
public:
    static constexpr int kKindWindow = 18;
    static constexpr int kKindStatic = 11;

    explicit koWin32(int kind);
    // Detaches from the window (see Detach).
    ~koWin32() override;

    // Puts the replaced procedure back when the window still exists, deletes
    // the callbacks record and empties the child list.
    virtual void Detach();
    virtual void OnCreate();
    virtual void OnDestroy();
    virtual void OnPaint(port::HDC dc);
    virtual void OnTimer(port::WPARAM timerId);
    virtual int OnMove(int x, int y);
    virtual int OnSize(int sizeType, int width, int height);
    // Calls the command entry; then notification code 0 gives OnClick and
    // code 1 gives the control's own object OnEvent(10, -1, -1, -1, -1).
    virtual void OnCommand(port::WPARAM wParam, int code, port::HWND control);
    virtual void OnClick(int id, port::HWND control);
    virtual void OnButtonDown(int button, int x, int y);
    virtual void OnButtonUp(int button, int x, int y);
    virtual void OnFocus(bool gained);
    virtual void OnEvent(int kind, port::LPARAM a, port::LPARAM b, port::LPARAM c, port::LPARAM d);

    // Installs a window procedure and returns the one it replaces; the
    // procedure replaced by the first call is kept as the one every message
    // is passed on to.
    port::WNDPROC Subclass(port::WNDPROC procedure);
    // Moves the window so that its client area is the given rectangle, with
    // repaint.
    bool SetClientRect(int left, int top, int width, int height);
    // Moves the window to 0, 0, 0, 0 without repaint: a self-docking bar lays
    // itself out again.
    void Nudge();

    // Takes ownership of a callbacks record (krNEW); the previous one goes.
    void SetCallbacks(koWin32Callbacks* callbacks);

    int GetKind() const { return m_Kind; }
    port::HWND GetHandle() const { return m_hWnd; }
    port::WNDPROC GetReplacedProc() const { return m_pReplacedProc; }
    port::LONG_PTR GetUserValue() const { return m_UserValue; }
    koWin32Callbacks* GetCallbacks() const { return m_pCallbacks; }

    // The procedure of every window the manager creates: finds the window's
    // object in the manager's tree, calls its operation for the message and
    // passes every message on to the replaced procedure. A window the tree
    // does not hold gets 0 and nothing else.
    static port::LRESULT SubclassWndProc(port::HWND window, port::UINT message, port::WPARAM wParam,
                                         port::LPARAM lParam);

    // Thin wrappers over the system's window calls.
    static bool IsWindow(port::HWND window);
    // False when the screen point lies outside the window rectangle (edges
    // count as inside) or the rectangle cannot be read; otherwise true and,
    // when asked, the point relative to the rectangle's top-left corner.
    static bool IsPointInWindow(int x, int y, port::HWND window, port::POINT* relative);
    static port::HMENU GetMenu(port::HWND window);
    static bool GetWindowRect(port::HWND window, int& left, int& top, int& width, int& height);
    // False when either style reads as 0 (both are still given).
    static bool GetWindowStyles(port::HWND window, port::DWORD& style, port::DWORD& exStyle);
    static int GetScreenWidth();
    static int GetScreenHeight();
    // A client point in screen coordinates; (-1, -1) and false on failure.
    static bool ClientToScreen(port::HWND window, int x, int y, port::POINT* out);
    // Turns a client rectangle into the window rectangle of the styles; all
    // four -1 and false on failure.
    static bool AdjustRect(koWin32Rect& rect, port::DWORD style, port::DWORD exStyle, bool menu);
    static bool SetMenu(port::HWND window, port::HMENU menu);
    static bool DestroyMenu(port::HMENU menu);
    static bool ShowWindow(port::HWND window, int command);
    static bool UpdateWindow(port::HWND window);
    static bool MoveWindow(port::HWND window, int x, int y, int width, int height, bool repaint);
    static port::LONG_PTR SetWindowLong(port::HWND window, int index, port::LONG_PTR value);
    static port::ATOM RegisterClass(const port::WNDCLASSEXA* windowClass);

protected:
    // Called by SubclassWndProc for the messages the objects handle.
    void Dispatch(port::UINT message, port::WPARAM wParam, port::LPARAM lParam);

    std::int32_t m_Kind;
    port::HWND m_hWnd = nullptr;
    port::WNDPROC m_pReplacedProc = nullptr;
    port::LONG_PTR m_UserValue = 0;
    koWin32Callbacks* m_pCallbacks = nullptr;
};
