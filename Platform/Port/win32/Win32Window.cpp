/*
 * Carries Win32 windows on top of SDL: a top-level window owns an SDL window, while a child is
 * only a record linked to its parent. The window manager holds the shared state, namely the live
 * windows, classes, focus and active window. Public calls look a handle up in the live list before
 * using it, then change the record, then SDL, and send messages directly; the OnSdl functions go
 * the other way and queue messages for changes that SDL reports. A handler may destroy its window
 * during a message, so liveness is checked again afterwards, and destroyed records wait in a dead
 * list until no call is running.
 */
#include "Port/win32/Win32Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Port/win32/PortWindow.h"
#include "Port/win32/Win32Input.h"

namespace port {

namespace {

// Only the address counts: GetModuleHandleA returns it as the program's own module.
PortModule g_Module;
PortResource g_SystemArrow{1};
PortResource g_SystemIcon{2};
// The desktop: a window handle that exists but is not the program's (it is a
// parent meaning "top-level" and has the screen's rectangle).
PortWindow g_Desktop;

// Frame around the client area for a style, as the classic Windows metrics
// give it: a sizing frame 4, a dialog frame 3, a thin border 1; a caption 19
// and a menu bar 19 above the client area.
RECT FrameInsets(DWORD style, BOOL menu)
{
    int frame = 0;
    // The widest frame is tested first, because a style can carry several of these bits at once.
    if (style & WS_THICKFRAME)
        frame = 4;
    else if (style & WS_DLGFRAME)
        frame = 3;
    else if (style & WS_BORDER)
        frame = 1;
    RECT r{frame, frame, frame, frame};
    // WS_CAPTION is the border and dialog-frame bits together, so the whole mask is compared; a
    // plain bit test would give a caption to a window with only a thin border. A sizing frame with
    // a caption yields left 4, top 23, right 4, bottom 4.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += 19;
    // AdjustWindowRectEx is the one caller that can ask for a menu; the others pass FALSE.
    if (menu)
        r.top += 19;
    return r;
}

// Class names match without regard to case, so "Static" finds "STATIC". A null name finds nothing.
win32::WindowClass* FindClass(LPCSTR name)
{
    if (!name)
        return nullptr;
    for (win32::WindowClass* c : win32::Manager().m_Classes)
        if (strcasecmp(c->m_Name.c_str(), name) == 0)
            return c;
    return nullptr;
}

LRESULT StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// "STATIC" exists from the start and is never unregistered.
win32::WindowClass* StaticClass()
{
    // The initializer runs once, on the first call. Callers that look classes up by name call this
    // first, so that the class is already in the list.
    static win32::WindowClass* s_pClass = [] {
        auto* c = new win32::WindowClass;
        c->m_Name = "STATIC";
        c->m_pProc = StaticWndProc;
        win32::Manager().m_Classes.push_back(c);
        return c;
    }();
    return s_pClass;
}

// Climbs from w through its parents, so root counts as part of its own subtree and a null w gives
// false.
bool IsInSubtree(PortWindow* root, PortWindow* w)
{
    for (; w; w = w->m_pParent)
        if (w == root)
            return true;
    return false;
}

void SendSize(PortWindow* w)
{
    // A minimized window reports size 0 although its record keeps the last client size. Otherwise
    // width goes in the low word and height in the high word: 800 by 600 becomes 0x02580320.
    LPARAM size = w->m_SizeType == SIZE_MINIMIZED ? 0 : MAKELPARAM(w->m_ClientW, w->m_ClientH);
    SendMessageA(w, WM_SIZE, w->m_SizeType, size);
}

void SendMove(PortWindow* w) { SendMessageA(w, WM_MOVE, 0, MAKELPARAM(w->m_ClientX, w->m_ClientY)); }

// Sends WM_SIZE only when the state really changes. The state and size are stored before the
// message goes out, so an SDL event that later reports the same values finds nothing new in
// OnSdlSize.
void SetSizeState(PortWindow* w, WPARAM type)
{
    if (w->m_SizeType == type)
        return;
    w->m_SizeType = type;
    if (type != SIZE_MINIMIZED && w->m_pSdlWindow)
        SDL_GetWindowSize(w->m_pSdlWindow, &w->m_ClientW, &w->m_ClientH);
    SendSize(w);
}

// Makes an SDL window, with OpenGL and the buffers the Direct3D port draws
// with when flags ask for OpenGL.
SDL_Window* MakeSdlWindow(const PortWindow* w, Uint32 flags)
{
    // On EGL and GLX the window's surface format is fixed when the window is
    // made.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The client size may be 0 in the record, but SDL needs at least one pixel each way.
    return SDL_CreateWindow(w->m_Title.c_str(), w->m_ClientX, w->m_ClientY, std::max(1, w->m_ClientW),
                            std::max(1, w->m_ClientH), flags);
}

// SDL's off-screen driver gives a window's GL surface the size the window
// was made with, and resizing the window leaves the surface as it is: a
// device made on the window later could not draw straight into it. While no
// GL context has been made on it, such a window is made anew at its new
// client size instead (same flags, title, place and visibility); events still
// queued for the old one are dropped with it. False when the window must be
// resized as it is.
bool RemakeAtClientSize(PortWindow* w)
{
    SDL_Window* old = w->m_pSdlWindow;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") != 0 || SDL_GetWindowData(old, win32::kGlContextMark))
        return false;
    const Uint32 flags = SDL_GetWindowFlags(old);
    // A window in one of these states has a size that SDL or the desktop decides, so it is not
    // remade.
    constexpr Uint32 kStates =
        SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED;
    if (!(flags & SDL_WINDOW_OPENGL) || (flags & kStates))
        return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(old, &width, &height);
    // The size already fits; true tells PlaceWindow that no resize is needed either.
    if (width == w->m_ClientW && height == w->m_ClientH)
        return true;
    // SDL also reports passing states such as input focus in the flags; only those that describe
    // how to make the window are carried over.
    constexpr Uint32 kKept = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                             SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* made = MakeSdlWindow(w, flags & kKept);
    if (!made)
        return false;
    // The new window exists before the old one goes, so a failure above leaves the old one in use.
    // Storing the new id is what keeps FindBySdlId from matching late events of the old window.
    w->m_pSdlWindow = made;
    w->m_SdlId = SDL_GetWindowID(made);
    SDL_DestroyWindow(old);
    return true;
}

// Moves and sizes a window to a window rectangle (parent client or screen
// coordinates), telling the window as Win32 does.
void PlaceWindow(PortWindow* w, int x, int y, int width, int height, bool move, bool size, bool repaint)
{
    // The rectangle includes the frame, while the record stores the client area. With a sizing
    // frame and a caption, a window at (100, 100) of 808 by 627 gets its client at (104, 123) with
    // 800 by 600.
    RECT in = FrameInsets(w->m_Style, FALSE);
    if (move) {
        w->m_ClientX = x + in.left;
        w->m_ClientY = y + in.top;
    }
    if (size) {
        // A rectangle smaller than its frame gives an empty client area, never a negative one.
        w->m_ClientW = std::max(0, width - in.left - in.right);
        w->m_ClientH = std::max(0, height - in.top - in.bottom);
    }
    // The record is updated before SDL is called, so an event that echoes the same place or size
    // is dropped by OnSdlMove or OnSdlSize instead of causing a second message.
    if (w->m_pSdlWindow) {
        if (size) {
            // An SDL window cannot be empty; a child, which has none, may stay at 0.
            w->m_ClientW = std::max(1, w->m_ClientW);
            w->m_ClientH = std::max(1, w->m_ClientH);
            if (!RemakeAtClientSize(w))
                SDL_SetWindowSize(w->m_pSdlWindow, w->m_ClientW, w->m_ClientH);
        }
        if (move)
            SDL_SetWindowPosition(w->m_pSdlWindow, w->m_ClientX, w->m_ClientY);
    }
    if (repaint && (w->m_Style & WS_VISIBLE))
        w->m_NeedsPaint = true;
    HWND handle = w;
    if (move)
        SendMove(w);
    // The WM_MOVE handler may have destroyed the window, so the handle is checked before the
    // record is used again.
    if (size && IsWindow(handle)) {
        // Without this, SendSize would report size 0 for a window that has just been given a real
        // one.
        if (w->m_SizeType == SIZE_MINIMIZED)
            w->m_SizeType = SIZE_RESTORED;
        SendSize(w);
    }
}

// Frees a destroyed window's record and everything that refers to it.
void Finalize(PortWindow* w)
{
    win32::WindowManager& m = win32::Manager();
    {
        // The window leaves the live list first, so from here on lookups treat the handle as dead.
        // The lock is the one IsLiveLocked takes.
        std::lock_guard<std::mutex> lock(m.m_Lock);
        m.m_Live.erase(std::remove(m.m_Live.begin(), m.m_Live.end(), w), m.m_Live.end());
    }
    win32::DropQueuedMessages(w);
    if (w->m_pParent) {
        auto& siblings = w->m_pParent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    // Children that outlive the parent become roots; otherwise TopLevelOf and ClientOriginOnScreen
    // would climb into a freed record.
    for (PortWindow* child : w->m_Children)
        child->m_pParent = nullptr;
    w->m_Children.clear();
    if (m.m_Focus == w)
        m.m_Focus = nullptr;
    // Destroying the active window counts as a focus loss, just as losing it through OnSdlFocus
    // does.
    if (m.m_Active == w) {
        m.m_Active = nullptr;
        ++m.m_FocusLosses;
    }
    // UnregisterClassA refuses a class until this count is back to 0.
    if (w->m_pClass)
        --w->m_pClass->m_WindowCount;
    // Only top-level windows have an SDL window, so only they count here. The screen saver is
    // allowed again when the last one closes.
    if (w->m_pSdlWindow) {
        SDL_DestroyWindow(w->m_pSdlWindow);
        w->m_pSdlWindow = nullptr;
        if (--m.m_TopLevelCount == 0)
            SDL_EnableScreenSaver();
    }
    // The record is not deleted yet, since callers further up the stack may still hold the
    // pointer; CollectDead frees it.
    m.m_Dead.push_back(w);
}

// Makes the top-level window's SDL window and takes its place and size;
// false when none could be made.
bool OpenTopLevelWindow(PortWindow* w, DWORD style)
{
    if (!win32::EnsureVideo())
        return false;
    Uint32 flags = SDL_WINDOW_OPENGL | ((style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    // Only a popup without any frame bit loses its decoration. A popup with WS_BORDER, for
    // example, keeps it.
    if ((style & WS_POPUP) && !(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)))
        flags |= SDL_WINDOW_BORDERLESS;
    w->m_pSdlWindow = MakeSdlWindow(w, flags);
    if (!w->m_pSdlWindow) // no OpenGL here: a plain window still carries the messages
        w->m_pSdlWindow = MakeSdlWindow(w, flags & ~static_cast<Uint32>(SDL_WINDOW_OPENGL));
    if (!w->m_pSdlWindow)
        return false;
    w->m_SdlId = SDL_GetWindowID(w->m_pSdlWindow);
    // SDL may not grant the requested place and size, so the real ones are read back; the first
    // WM_SIZE and WM_MOVE then report those.
    SDL_GetWindowPosition(w->m_pSdlWindow, &w->m_ClientX, &w->m_ClientY);
    SDL_GetWindowSize(w->m_pSdlWindow, &w->m_ClientW, &w->m_ClientH);
    return true;
}

// WM_NCCREATE, WM_CREATE, then the first size and place; null when the
// window refused its creation or was destroyed meanwhile.
HWND SendCreationMessages(PortWindow* w, LPARAM csParam, DWORD style)
{
    // Zero from WM_NCCREATE refuses the window. It is finalized directly, so no WM_DESTROY is sent
    // for it.
    if (!SendMessageA(w, WM_NCCREATE, 0, csParam)) {
        // The handler may have destroyed the window itself, in which case finalizing again would
        // repeat the cleanup.
        if (IsWindow(w)) {
            w->m_Destroying = true;
            Finalize(w);
            win32::CollectDead();
        }
        return nullptr;
    }
    // Each message can end in the window's destruction, so this test follows every one before w is
    // read again. It compares addresses only and is fine with a dead handle.
    if (!IsWindow(w))
        return nullptr;
    // Unlike a refusal in WM_NCCREATE, -1 here goes through DestroyWindow, so the window does
    // receive WM_DESTROY.
    if (SendMessageA(w, WM_CREATE, 0, csParam) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    if (!IsWindow(w))
        return nullptr;
    SendSize(w);
    if (!IsWindow(w))
        return nullptr;
    SendMove(w);
    if (!IsWindow(w))
        return nullptr;
    if (style & WS_VISIBLE)
        w->m_NeedsPaint = true;
    return w;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared state

win32::WindowManager& win32::Manager()
{
    // Never deleted, so code that runs during static destruction can still reach it.
    static WindowManager* s_pManager = new WindowManager; // lives to the end of the process
    return *s_pManager;
}

// Compares addresses and never reads through the handle, so a handle to a destroyed window can be
// passed in. It takes no lock; IsLiveLocked is the variant that does.
PortWindow* win32::LiveWindow(HWND window)
{
    if (!window)
        return nullptr;
    for (PortWindow* w : Manager().m_Live)
        if (w == window)
            return w;
    return nullptr;
}

bool win32::IsLiveLocked(HWND window)
{
    std::lock_guard<std::mutex> lock(Manager().m_Lock);
    return LiveWindow(window) != nullptr;
}

PortWindow* win32::TopLevelOf(PortWindow* window)
{
    while (window && window->m_pParent)
        window = window->m_pParent;
    return window;
}

PortWindow* win32::FindBySdlId(std::uint32_t id)
{
    // SDL never gives a window the id 0, so it means "no window".
    if (id == 0)
        return nullptr;
    for (PortWindow* w : Manager().m_Live)
        if (w->m_pSdlWindow && w->m_SdlId == id)
            return w;
    return nullptr;
}

// New windows are appended to the live list, so this is the oldest top-level window that is not
// being destroyed, or null.
PortWindow* win32::FirstTopLevel()
{
    for (PortWindow* w : Manager().m_Live)
        if (w->m_pSdlWindow && !w->m_Destroying)
            return w;
    return nullptr;
}

// A client origin is relative to the parent's client area, or to the screen for a top-level
// window, so the sum up the chain is the screen position. A child at (10, 20) in a client at (104,
// 123) lies at (114, 143).
POINT win32::ClientOriginOnScreen(const PortWindow* window)
{
    POINT p{0, 0};
    for (const PortWindow* w = window; w; w = w->m_pParent) {
        p.x += w->m_ClientX;
        p.y += w->m_ClientY;
    }
    return p;
}

void win32::CollectDead()
{
    WindowManager& m = Manager();
    // Inside a running call a record may still be in use, so the dead list is left for a later
    // call at depth 0.
    if (m.m_CallDepth > 0)
        return;
    for (PortWindow* w : m.m_Dead)
        delete w;
    m.m_Dead.clear();
}

bool win32::EnsureVideo()
{
    // Windows close one by one through WM_CLOSE; SDL must not turn the last
    // close into a quit request of its own.
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    // SDL counts initializations of a subsystem, so it is started only when it is not running yet.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Keep the GL library loaded for the whole run: otherwise SDL loads and
    // unloads the driver with every OpenGL window, which is slow and leaks
    // inside the driver each time.
    static bool s_GlPinned = false;
    if (!s_GlPinned) {
        // Set before loading, so a failed load is not repeated. The failure is not reported
        // either, because OpenTopLevelWindow can fall back to a window without OpenGL.
        s_GlPinned = true;
        SDL_GL_LoadLibrary(nullptr);
    }
    return true;
}

// Turns a focus change from SDL into the Win32 activation messages. They are queued, not sent, so
// handlers do not run inside this call. A repeated report is recognized by m_Active and ignored.
void win32::OnSdlFocus(PortWindow* w, bool gained)
{
    WindowManager& m = Manager();
    if (gained) {
        if (m.m_Active == w)
            return;
        HWND previous = LiveWindow(m.m_Focus);
        m.m_Active = w;
        // The focus goes to the top-level window itself, even if a child had it before.
        m.m_Focus = w;
        QueueMessage(w, WM_ACTIVATEAPP, TRUE, 0);
        QueueMessage(w, WM_NCACTIVATE, TRUE, 0);
        QueueMessage(w, WM_ACTIVATE, WA_ACTIVE, 0);
        QueueMessage(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
        return;
    }
    if (m.m_Active != w)
        return;
    // Read before the focus is cleared, so WM_KILLFOCUS reaches the window that had it, which may
    // be a child of w.
    HWND focus = LiveWindow(m.m_Focus);
    m.m_Active = nullptr;
    m.m_Focus = nullptr;
    ++m.m_FocusLosses;
    // Keys and buttons released elsewhere are never reported to us.
    ResetInputState();
    QueueMessage(w, WM_NCACTIVATE, FALSE, 0);
    QueueMessage(w, WM_ACTIVATE, WA_INACTIVE, 0);
    QueueMessage(w, WM_ACTIVATEAPP, FALSE, 0);
    if (focus)
        QueueMessage(focus, WM_KILLFOCUS, 0, 0);
}

void win32::OnSdlSize(PortWindow* w, WPARAM type, int width, int height)
{
    if (type == SIZE_MINIMIZED) {
        // The stored client size is left alone while minimized, so the old size remains available.
        if (w->m_SizeType == SIZE_MINIMIZED)
            return;
        w->m_SizeType = SIZE_MINIMIZED;
        QueueMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
        return;
    }
    // Drops reports that match the record, such as the echo of a resize made by PlaceWindow.
    if (type == w->m_SizeType && width == w->m_ClientW && height == w->m_ClientH)
        return;
    w->m_SizeType = type;
    w->m_ClientW = width;
    w->m_ClientH = height;
    QueueMessage(w, WM_SIZE, type, MAKELPARAM(width, height));
}

void win32::OnSdlMove(PortWindow* w, int x, int y)
{
    if (x == w->m_ClientX && y == w->m_ClientY)
        return;
    w->m_ClientX = x;
    w->m_ClientY = y;
    QueueMessage(w, WM_MOVE, 0, MAKELPARAM(x, y));
}

// ---------------------------------------------------------------------------
// Classes

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    StaticClass();
    // Zero means failure: a missing procedure, an empty name, or a name already taken in any case,
    // "STATIC" included.
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || !*wc->lpszClassName || FindClass(wc->lpszClassName))
        return 0;
    auto* c = new win32::WindowClass;
    c->m_Name = wc->lpszClassName;
    c->m_Style = wc->style;
    c->m_pProc = wc->lpfnWndProc;
    c->m_hInstance = wc->hInstance;
    c->m_hIcon = wc->hIcon;
    c->m_hCursor = wc->hCursor;
    c->m_hBackground = wc->hbrBackground;
    // The size is taken after the append, with "STATIC" already in the list, so the first class a
    // program registers gets 0xC002.
    auto& classes = win32::Manager().m_Classes;
    classes.push_back(c);
    // Atoms of registered classes start at 0xC000, as Windows numbers them.
    return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    win32::WindowClass* c = FindClass(className);
    // Windows keep a pointer to their class and Finalize writes through it, so a class with
    // windows left must not be deleted.
    if (!c || c == StaticClass() || c->m_WindowCount > 0)
        return FALSE;
    auto& classes = win32::Manager().m_Classes;
    classes.erase(std::remove(classes.begin(), classes.end(), c), classes.end());
    delete c;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    win32::WindowManager& m = win32::Manager();
    StaticClass();
    win32::WindowClass* cls = FindClass(className);
    if (!cls)
        return nullptr;
    // The desktop as parent means no parent at all, and it is not in the live list, so it is
    // replaced before the lookup.
    if (parent == &g_Desktop)
        parent = nullptr;
    PortWindow* parentRec = win32::LiveWindow(parent);
    if (parent && !parentRec)
        return nullptr;
    if ((style & WS_CHILD) && !parentRec)
        return nullptr;
    win32::CollectDead();

    auto* w = new PortWindow;
    w->m_pClass = cls;
    // The procedure is copied into the window, so SetWindowLongA can replace it for one window
    // without touching the class.
    w->m_pProc = cls->m_pProc;
    w->m_Style = style;
    w->m_ExStyle = exStyle;
    w->m_hInstance = instance;
    w->m_Title = windowName ? windowName : "";
    const bool child = (style & WS_CHILD) != 0;
    // For a child, Win32 passes the control id in the menu argument.
    if (child)
        w->m_Id = static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(menu));

    RECT in = FrameInsets(style, FALSE);
    w->m_ClientX = x + in.left;
    w->m_ClientY = y + in.top;
    w->m_ClientW = std::max(0, width - in.left - in.right);
    w->m_ClientH = std::max(0, height - in.top - in.bottom);

    // Only a WS_CHILD window is linked to its parent. Any other window gets its own SDL window,
    // and a parent given for it appears only in cs.hwndParent.
    if (child) {
        w->m_pParent = parentRec;
        parentRec->m_Children.push_back(w);
    } else {
        if (!OpenTopLevelWindow(w, style)) {
            // Nothing refers to the record yet, so it can be deleted directly, without Finalize.
            delete w;
            return nullptr;
        }
        if (m.m_TopLevelCount++ == 0)
            SDL_DisableScreenSaver();
    }
    // The window has to be counted and live before the first message, because handlers look it up
    // by its handle.
    ++cls->m_WindowCount;
    {
        std::lock_guard<std::mutex> lock(m.m_Lock);
        m.m_Live.push_back(w);
    }

    // Holds the values as the caller gave them, frame included. It lives on this stack frame, so
    // handlers may use it only during the creation messages.
    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parentRec;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    const LPARAM csParam = reinterpret_cast<LPARAM>(&cs);

    return SendCreationMessages(w, csParam, style);
}

BOOL DestroyWindow(HWND window)
{
    win32::WindowManager& m = win32::Manager();
    PortWindow* w = win32::LiveWindow(window);
    if (!w || w->m_Destroying)
        return FALSE;
    // Set before any message, so a handler that calls DestroyWindow on the same window gets FALSE
    // instead of starting over.
    w->m_Destroying = true;
    // The focus may sit on a child of the window. It is cleared first, so GetFocus already returns
    // null while WM_KILLFOCUS is handled.
    if (m.m_Focus && IsInSubtree(w, m.m_Focus)) {
        HWND focus = m.m_Focus;
        m.m_Focus = nullptr;
        SendMessageA(focus, WM_KILLFOCUS, 0, 0);
    }
    SendMessageA(w, WM_DESTROY, 0, 0);
    // Children hear of it after their parent, as on Windows.
    std::vector<PortWindow*> children = w->m_Children;
    // Works on a copy, since each destroyed child removes itself from m_Children. The liveness
    // test covers a child whose sibling's handler has already destroyed it.
    for (PortWindow* child : children)
        if (win32::LiveWindow(child))
            DestroyWindow(child);
    Finalize(w);
    win32::CollectDead();
    return TRUE;
}

// The desktop is a valid handle but is not in the live list, so it is tested separately.
BOOL IsWindow(HWND window) { return window == &g_Desktop || win32::LiveWindow(window) ? TRUE : FALSE; }

HWND GetDesktopWindow() { return &g_Desktop; }

// ---------------------------------------------------------------------------
// Window values

LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWL_WNDPROC:
        // A null procedure is refused and the old one kept. The 0 returned here looks the same as
        // a previous value of 0 in the other cases.
        if (!value)
            return 0;
        previous = reinterpret_cast<LONG_PTR>(w->m_pProc);
        w->m_pProc = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWL_STYLE:
        previous = static_cast<LONG_PTR>(w->m_Style);
        // Only the record changes; the SDL window keeps its look, and no message is sent.
        // FrameInsets uses the new bits the next time the window is placed or measured.
        w->m_Style = static_cast<DWORD>(value);
        return previous;
    case GWL_EXSTYLE:
        previous = static_cast<LONG_PTR>(w->m_ExStyle);
        w->m_ExStyle = static_cast<DWORD>(value);
        return previous;
    case GWL_USERDATA:
        previous = w->m_UserData;
        w->m_UserData = value;
        return previous;
    case GWL_ID:
        previous = w->m_Id;
        w->m_Id = value;
        return previous;
    case GWL_HINSTANCE:
        previous = reinterpret_cast<LONG_PTR>(w->m_hInstance);
        w->m_hInstance = reinterpret_cast<HINSTANCE>(value);
        return previous;
    default: return 0;
    }
}

LONG_PTR GetWindowLongA(HWND window, int index)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return 0;
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->m_pProc);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->m_Style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->m_ExStyle);
    case GWL_USERDATA: return w->m_UserData;
    case GWL_ID: return w->m_Id;
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->m_hInstance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->m_pParent);
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Geometry

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (!rect)
        return FALSE;
    if (window == &g_Desktop) {
        *rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return FALSE;
    // Puts the frame back around the client area, the reverse of PlaceWindow: a client at (104,
    // 123) of 800 by 600 with left 4, top 23, right 4 and bottom 4 gives {100, 100, 908, 727}. The
    // result is in screen coordinates for a child too, while MoveWindow takes a child's position
    // relative to its parent.
    RECT in = FrameInsets(w->m_Style, FALSE);
    POINT o = win32::ClientOriginOnScreen(w);
    *rect = {o.x - in.left, o.y - in.top, o.x + w->m_ClientW + in.right, o.y + w->m_ClientH + in.bottom};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    if (!rect)
        return FALSE;
    if (window == &g_Desktop)
        return GetWindowRect(window, rect);
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return FALSE;
    *rect = {0, 0, w->m_ClientW, w->m_ClientH};
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD)
{
    if (!rect)
        return FALSE;
    // Grows a client rectangle to the window around it. With a sizing frame and a caption, {0, 0,
    // 800, 600} becomes {-4, -23, 804, 604}, and a menu moves the top to -42.
    RECT in = FrameInsets(style, menu);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    PortWindow* w = win32::LiveWindow(window);
    // Desktop coordinates are screen coordinates already, so the point stays as it is.
    if (window == &g_Desktop && point)
        return TRUE;
    if (!w || !point)
        return FALSE;
    POINT o = win32::ClientOriginOnScreen(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    PortWindow* w = win32::LiveWindow(window);
    if (window == &g_Desktop && point)
        return TRUE;
    if (!w || !point)
        return FALSE;
    POINT o = win32::ClientOriginOnScreen(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SDL_DisplayMode mode;
        // Measures the first display, starting SDL video if needed; 0 is returned when that fails.
        if (!win32::EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

UINT GetDoubleClickTime() { return 500; }

// ---------------------------------------------------------------------------
// Showing, moving, naming

BOOL ShowWindow(HWND window, int command)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return FALSE;
    // The result is the visibility before the call, as in Win32, not whether the call worked.
    const bool wasVisible = (w->m_Style & WS_VISIBLE) != 0;
    SDL_Window* sdl = w->m_pSdlWindow;
    if (command == SW_HIDE) {
        w->m_Style &= ~WS_VISIBLE;
        if (sdl)
            SDL_HideWindow(sdl);
        return wasVisible;
    }
    w->m_Style |= WS_VISIBLE;
    if (sdl)
        SDL_ShowWindow(sdl);
    if (!wasVisible)
        w->m_NeedsPaint = true;
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (sdl)
            SDL_MinimizeWindow(sdl);
        // Comes after the SDL call. For the maximized and restored states it reads the client size
        // back from SDL.
        SetSizeState(w, SIZE_MINIMIZED);
        break;
    case SW_SHOWMAXIMIZED:
        if (sdl)
            SDL_MaximizeWindow(sdl);
        SetSizeState(w, SIZE_MAXIMIZED);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        if (w->m_SizeType != SIZE_RESTORED) {
            if (sdl)
                SDL_RestoreWindow(sdl);
            SetSizeState(w, SIZE_RESTORED);
        }
        break;
    // Other commands, such as the SW_SHOWNA that SetWindowPos uses, show the window and keep its
    // size state.
    default: break;
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND window)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return FALSE;
    // Sends WM_PAINT directly, past the queue, and only while painting is due. BeginPaint clears
    // the mark.
    if (w->m_NeedsPaint)
        SendMessageA(w, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return FALSE;
    PlaceWindow(w, x, y, width, height, true, true, repaint != FALSE);
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return FALSE;
    // Stacking order exists only for windows with an SDL window; for a child this part does
    // nothing.
    if (!(flags & SWP_NOZORDER) && w->m_pSdlWindow) {
        if (insertAfter == HWND_TOPMOST)
            SDL_SetWindowAlwaysOnTop(w->m_pSdlWindow, SDL_TRUE);
        else if (insertAfter == HWND_NOTOPMOST)
            SDL_SetWindowAlwaysOnTop(w->m_pSdlWindow, SDL_FALSE);
        else if (insertAfter == HWND_TOP && !(flags & SWP_NOACTIVATE))
            SDL_RaiseWindow(w->m_pSdlWindow);
    }
    const bool move = !(flags & SWP_NOMOVE);
    const bool size = !(flags & SWP_NOSIZE);
    if (move || size)
        PlaceWindow(w, x, y, width, height, move, size, !(flags & SWP_NOREDRAW));
    // Placing the window sends messages that may destroy it; the call still counts as done.
    if (!IsWindow(window))
        return TRUE;
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOWNA);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return FALSE;
    // The record keeps its own copy, because a child has no SDL window to hold it and
    // MakeSdlWindow takes the title from here.
    w->m_Title = text ? text : "";
    if (w->m_pSdlWindow)
        SDL_SetWindowTitle(w->m_pSdlWindow, w->m_Title.c_str());
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int bufferSize)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!buffer || bufferSize <= 0)
        return 0;
    // Terminated before the window is checked, so the caller gets an empty string even for a dead
    // handle.
    buffer[0] = '\0';
    if (!w)
        return 0;
    const char* title = w->m_pSdlWindow ? SDL_GetWindowTitle(w->m_pSdlWindow) : w->m_Title.c_str();
    // One byte is kept for the terminator: "Window" in a buffer of 5 becomes "Wind", and 4 is
    // returned.
    const std::size_t length = std::min<std::size_t>(std::strlen(title), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, title, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// ---------------------------------------------------------------------------
// Focus

HWND SetFocus(HWND window)
{
    win32::WindowManager& m = win32::Manager();
    PortWindow* w = win32::LiveWindow(window);
    // Null is allowed and clears the focus; a handle that is no longer live changes nothing.
    if (window && !w)
        return nullptr;
    HWND previous = win32::LiveWindow(m.m_Focus);
    if (previous == w)
        return previous;
    // Stored before the messages go out, so GetFocus called from a handler already gives the new
    // window.
    m.m_Focus = w;
    if (previous)
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w), 0);
    // The WM_KILLFOCUS handler may have destroyed w or moved the focus elsewhere; then w must not
    // be told it has it.
    if (w && win32::LiveWindow(w) && m.m_Focus == w)
        SendMessageA(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() { return win32::LiveWindow(win32::Manager().m_Focus); }

HWND GetActiveWindow() { return win32::LiveWindow(win32::Manager().m_Active); }

// Only asks SDL to raise the window holding the given one. m_Active is not touched here;
// OnSdlFocus sets it when SDL reports the focus.
BOOL SetForegroundWindow(HWND window)
{
    PortWindow* top = win32::TopLevelOf(win32::LiveWindow(window));
    if (!top)
        return FALSE;
    if (top->m_pSdlWindow)
        SDL_RaiseWindow(top->m_pSdlWindow);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Cursor

int ShowCursor(BOOL show)
{
    win32::WindowManager& m = win32::Manager();
    // Calls add up: from 0, two hides give -2, and it takes two shows to make the cursor visible
    // again.
    m.m_CursorCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(m.m_CursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return m.m_CursorCount;
}

BOOL SetCursorPos(int x, int y)
{
    // The port's own cursor position is set even while SDL video is not running.
    win32::SetCursorScreenPos(POINT{x, y});
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = win32::CursorScreenPos();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Modules and resources

HMODULE GetModuleHandleA(LPCSTR moduleName) { return moduleName ? nullptr : &g_Module; }

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // The name is compared as a pointer, since Win32 defines IDI_APPLICATION as a number cast to a
    // pointer, not as text. LoadCursorA does the same for IDC_ARROW.
    return !instance && name == IDI_APPLICATION ? &g_SystemIcon : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return !instance && name == IDC_ARROW ? &g_SystemArrow : nullptr;
}

HMENU LoadMenuA(HINSTANCE, LPCSTR) { return nullptr; }

// Succeeds only for taking the menu off a live window, which matches GetMenu returning null.
BOOL SetMenu(HWND window, HMENU menu) { return win32::LiveWindow(window) && !menu ? TRUE : FALSE; }

HMENU GetMenu(HWND) { return nullptr; }

BOOL DestroyMenu(HMENU) { return FALSE; }

HWND CreateDialogParamA(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) { return nullptr; }

HDC GetDC(HWND) { return nullptr; }

int ReleaseDC(HWND, HDC) { return 0; }

// No device context exists, so the result is null, yet the call still matters: it clears the paint
// mark and reports the whole client area as the part to paint.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    PortWindow* w = win32::LiveWindow(window);
    if (paint) {
        *paint = PAINTSTRUCT{};
        if (w)
            paint->rcPaint = {0, 0, w->m_ClientW, w->m_ClientH};
    }
    if (w)
        w->m_NeedsPaint = false;
    return nullptr;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

// ---------------------------------------------------------------------------
// Test reset

void win32::ResetForTest()
{
    WindowManager& m = Manager();
    // Top-level windows first: their children go with them.
    while (PortWindow* w = m.m_Live.empty() ? nullptr : m.m_Live.front()) {
        // Each pass takes at least one window off the live list, which is what ends the loop.
        PortWindow* top = TopLevelOf(w);
        // DestroyWindow refuses a window that is already being destroyed, so that one is finalized
        // directly. Its remaining children lose their parent and are picked up as roots in later
        // passes.
        if (!DestroyWindow(top)) {
            top->m_Destroying = true;
            Finalize(top);
        }
    }
    // Classes go after the windows, because one still in use cannot be unregistered. The loop runs
    // over a copy, as UnregisterClassA erases from the list.
    for (WindowClass* c : std::vector<WindowClass*>(m.m_Classes))
        if (c != StaticClass())
            UnregisterClassA(c->m_Name.c_str(), nullptr);
    m.m_Focus = nullptr;
    m.m_Active = nullptr;
    CollectDead();
    ResetQueue();
}

} // namespace port
