// The port's window record behind an HWND, and the window manager state the
// port's window, message and input sources share. Only the port's own sources
// include this header: the engine sees HWND as an opaque handle.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Port/win32/Win32Types.h"
#include "Port/win32/Win32Window.h"

struct SDL_Window;
union SDL_Event;

namespace port {

// The program's module: one record, handed out by GetModuleHandleA(null).
struct PortModule {
    int m_Unused = 0;
};

// Icons, cursors, menus and brushes: only the system arrow and the system
// application icon exist, as static records.
struct PortResource {
    int m_Kind = 0;
};

namespace win32 {
struct WindowClass {
    std::string m_Name;
    UINT m_Style = 0;
    WNDPROC m_pProc = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HICON m_hIcon = nullptr;
    HCURSOR m_hCursor = nullptr;
    HBRUSH m_hBackground = nullptr;
    int m_WindowCount = 0;
};
} // namespace win32

struct PortWindow {
    // The SDL window of a top-level window (created with SDL_WINDOW_OPENGL so
    // the Direct3D device can make its GL context on it); null for child
    // windows, which share their parent's surface.
    SDL_Window* m_pSdlWindow = nullptr;
    PortWindow* m_pParent = nullptr;
    std::uint32_t m_SdlId = 0;
    win32::WindowClass* m_pClass = nullptr;
    WNDPROC m_pProc = nullptr;
    DWORD m_Style = 0;
    DWORD m_ExStyle = 0;
    LONG_PTR m_UserData = 0;
    LONG_PTR m_Id = 0;
    HINSTANCE m_hInstance = nullptr;
    std::string m_Title;
    // Client area: origin in screen coordinates (top-level) or in the parent's
    // client coordinates (child), and size.
    int m_ClientX = 0;
    int m_ClientY = 0;
    int m_ClientW = 0;
    int m_ClientH = 0;
    WPARAM m_SizeType = 0; // SIZE_RESTORED / SIZE_MINIMIZED / SIZE_MAXIMIZED
    bool m_NeedsPaint = false;
    bool m_Destroying = false;
    std::vector<PortWindow*> m_Children;
};

namespace win32 {

// Data the Direct3D port sets on an SDL window when it makes a GL context on
// it. The window code never makes such a window anew.
inline constexpr char kGlContextMark[] = "port.gl-context";

// Window manager state. Windows are created, changed and destroyed on the
// window thread; m_Lock guards the live list and the message queue against
// PostMessageA from other threads.
struct WindowManager {
    std::mutex m_Lock;
    std::vector<PortWindow*> m_Live;
    std::vector<PortWindow*> m_Dead; // destroyed, freed when no procedure runs
    std::vector<WindowClass*> m_Classes;
    HWND m_Focus = nullptr;
    HWND m_Active = nullptr; // top-level window with the desktop's keyboard focus
    int m_CallDepth = 0;     // window procedures running now
    int m_TopLevelCount = 0;
    int m_CursorCount = 0;           // ShowCursor display counter
    std::uint32_t m_FocusLosses = 0; // counts focus losses (DirectInput reads it)
};

WindowManager& Manager();

// The live record of a handle, or null (no lock: window thread only).
PortWindow* LiveWindow(HWND window);
// LiveWindow under the lock, for other threads.
bool IsLiveLocked(HWND window);
PortWindow* TopLevelOf(PortWindow* window);
PortWindow* FindBySdlId(std::uint32_t id);
// The first live top-level window, or null.
PortWindow* FirstTopLevel();
// Client origin in screen coordinates.
POINT ClientOriginOnScreen(const PortWindow* window);
// Frees destroyed records when no window procedure is running.
void CollectDead();
// Makes sure SDL's video subsystem runs; false when it cannot start.
bool EnsureVideo();

// The pump's side of the window state, applied when SDL reports a change.
// Each sends or queues what Win32 would and returns nothing.
void OnSdlFocus(PortWindow* window, bool gained);
void OnSdlSize(PortWindow* window, WPARAM type, int width, int height);
void OnSdlMove(PortWindow* window, int x, int y);

// Queue side used by the window code.
void QueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD keyText = 0);
void DropQueuedMessages(HWND window);
void ResetQueue();
DWORD MessageTime();
POINT CursorScreenPos();
void SetCursorScreenPos(POINT pt);
// Key text: a key-down message gets a record (its serial goes in MSG::lPrivate)
// holding the characters it types; TranslateMessage posts them.
DWORD NewKeyText(HWND window, UINT charMessage, WORD controlChar, LPARAM lParam);
// Text typed by the keyboard: joins the last untranslated key-down of the
// window, or becomes character messages of its own.
void AddTypedText(HWND window, const char* utf8);

// Input side of the pump (Win32Input.cpp).
void HandleSdlInput(const SDL_Event& event);
// Keys and buttons up: the program lost the keyboard.
void ResetInputState();

} // namespace win32
} // namespace port
