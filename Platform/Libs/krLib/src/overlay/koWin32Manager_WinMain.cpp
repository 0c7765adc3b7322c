// The window manager's life cycle, its message loop and the main window's
// default procedure.
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "overlay/koOverlayInternalCtrl.h"
#include "overlay/koWin32.h"
#include "overlay/koWin32Dll.h"
#include "overlay/koWin32Manager.h"

port::HWND g_hMainWindow = nullptr;

koWin32Manager::koWin32Manager()
{
    // Every request of the overlay slots goes straight to the C heap.
    if (g_pMem) {
        g_pMem->SetAllocator(krMEM_SLOT_OVERLAY, "Overlay", 0, 64, 0);
        g_pMem->SetAllocator(krMEM_SLOT_OVERLAY_WIN32, "Overlay Win32", 0, 64, 0);
        g_pMem->SetAllocator(krMEM_SLOT_LOCALISATION, "Localisation", 0, 64, 0);
    }
    // Publishing the manager lets the static DefaultWndProc and the window objects, which hold no
    // pointer to it, find it.
    koOverlayInternalCtrl::SetManager(this);
}

koWin32Manager::~koWin32Manager()
{
    m_bInit = false;
    m_bExit = false;
    // Withdrawn before the tree deletes the windows, so messages arriving during that teardown
    // find no half-destroyed manager. The comparison leaves a newer manager in place.
    if (koOverlayInternalCtrl::GetManager() == this)
        koOverlayInternalCtrl::SetManager(nullptr);
    if (g_hMainWindow && g_hMainWindow == m_hMainWnd)
        g_hMainWindow = nullptr;
    m_StartDirectory.Clear();
    // The tree's destructor deletes the window objects now.
}

bool koWin32Manager::Init(const koWin32WindowParams& params)
{
    if (params.m_bInitCommonControls) {
        koWin32Dll::InitCommonControlsExProc initControls = koWin32Dll::GetInitCommonControlsEx();
        if (initControls) {
            // The first field is the structure's size: two 4-byte DWORDs make 8.
            koWin32Dll::INITCOMMONCONTROLSEX controls{8, 0xFFF};
            initControls(&controls);
        } else {
            krREPORT(krERR_WARNING, "koWin32Manager::Init : InitCommonControlsEx is not available");
        }
    }
    // m_bInit is set before OnInit runs, so an override can ask IsInit whether there is a window
    // to work with. It records the creation alone and stays true when OnInit fails.
    m_bInit = CreateMainWindow(params);
    const bool initialised = OnInit(params);
    return m_bInit && initialised;
}

void koWin32Manager::Reset()
{
    m_bInit = false;
    m_bExit = false;
    m_MainWindowId = 0;
    m_hModule = nullptr;
    m_NextControlId = 0;
}

bool koWin32Manager::OnInit(const koWin32WindowParams&) { return true; }

void koWin32Manager::OnExit() {}

void koWin32Manager::OnIdle() {}

void koWin32Manager::OnActivate(int, int) {}

int koWin32Manager::Run()
{
    port::MSG msg{};
    for (;;) {
        // The queue is drained completely before each OnIdle. PeekMessageA does not wait, so the
        // loop keeps calling OnIdle without pause while no messages come.
        while (port::PeekMessageA(&msg, nullptr, 0, 0, port::PM_REMOVE)) {
            // WM_QUIT belongs to no window, so it is consumed here and not dispatched; its wParam
            // is the code given to PostQuitMessage.
            if (msg.message == port::WM_QUIT)
                return static_cast<int>(msg.wParam);
            port::TranslateMessage(&msg);
            port::DispatchMessageA(&msg);
        }
        OnIdle();
    }
}

void koWin32Manager::RequestExit()
{
    // Set before OnExit so that an override sees the request. The flag does not end Run; only
    // WM_QUIT does.
    m_bExit = true;
    OnExit();
}

port::LRESULT koWin32Manager::DefaultWndProc(port::HWND window, port::UINT message, port::WPARAM wParam,
                                             port::LPARAM lParam)
{
    // A window procedure has no object of its own, and the manager can be null while it is being
    // destroyed, so each use below tests it.
    koWin32Manager* manager = koOverlayInternalCtrl::GetManager();
    switch (message) {
    case port::WM_DESTROY: port::PostQuitMessage(0); return 0;
    case port::WM_SIZE:
        // Only minimising deactivates here; activation comes with WM_SETFOCUS.
        if (wParam == port::SIZE_MINIMIZED && manager)
            manager->OnActivate(0, 0);
        return 0;
    case port::WM_ACTIVATE:
    case port::WM_POWER:
    case port::WM_POWERBROADCAST: return 0;
    case port::WM_SETFOCUS:
        if (manager)
            manager->OnActivate(1, 0);
        return 0;
    case port::WM_KILLFOCUS:
    case port::WM_CANCELMODE:
        if (manager)
            manager->OnActivate(0, 0);
        return 0;
    case port::WM_PAINT: {
        // BeginPaint and EndPaint run even when there is nobody to draw. They validate the update
        // region; without them WM_PAINT would keep coming back and Run would never reach OnIdle.
        port::PAINTSTRUCT paint{};
        port::HDC dc = port::BeginPaint(window, &paint);
        koWin32* mainWindow = manager ? manager->GetMainWindow() : nullptr;
        if (mainWindow)
            mainWindow->OnPaint(dc);
        port::EndPaint(window, &paint);
        return 0;
    }
    case port::WM_CLOSE:
        // The application is told while the window still exists. DefWindowProcA then destroys it,
        // WM_DESTROY posts the quit message, and Run returns 0.
        if (manager)
            manager->RequestExit();
        return port::DefWindowProcA(window, message, wParam, lParam);
    case port::WM_SYSCOMMAND: {
        // The screen saver and the monitor's power-down never start while
        // the main window is active.
        const port::WPARAM command = wParam & 0xFFF0;
        // The system uses the low four bits of a system command internally, so they are masked off
        // first: 0xF142 compares as 0xF140.
        if (command == port::SC_SCREENSAVE || command == port::SC_MONITORPOWER)
            return 0;
        return port::DefWindowProcA(window, message, wParam, lParam);
    }
    default: return port::DefWindowProcA(window, message, wParam, lParam);
    }
}
