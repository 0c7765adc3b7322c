/*
 * Creates the engine's own window, turns its messages into engine state, and sends error reports
 * to the debug output, a message box or a ring of console lines. The window class runs
 * kgWindowProc, which passes messages on to the engine object while g_pEngineDx8 is set. The error
 * handlers are plain functions that find the console through g_pWindowDx8; the constructor
 * publishes that pointer and the destructor clears it, so they test it before use.
 */
#include "graph/kgWindowDx8.h"

#include <cstdio>
#include <cstdlib>

#include "Port/win32/Win32Debug.h"
#include "Port/win32/Win32MessageBox.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "overlay/koWin32Manager.h"

using namespace port;

kgWindowDx8* g_pWindowDx8 = nullptr;

namespace {
constexpr const char* kClassName = "KRLib Example";
} // namespace

// ---------------------------------------------------------------------------
// The console

kgWindowDx8::kgWindowDx8()
{
    for (krString& line : m_Lines)
        line.Assign(" ");
    g_pWindowDx8 = this;
    // The current handler is learned only by replacing it. The console therefore installs its own
    // first and puts the old one back unless it was the message box, so a handler set by the
    // program keeps its place.
    if (g_pErrorRegistry) {
        m_pPreviousHandler = g_pErrorRegistry->SetDefaultHandler(&kgErrorHandlerConsole);
        if (m_pPreviousHandler != &krErrorHandlerMessageBox)
            g_pErrorRegistry->SetDefaultHandler(m_pPreviousHandler);
    }
}

kgWindowDx8::~kgWindowDx8()
{
    // Undoes just the case in which the constructor left the console's handler installed.
    if (g_pErrorRegistry && m_pPreviousHandler == &krErrorHandlerMessageBox)
        g_pErrorRegistry->SetDefaultHandler(m_pPreviousHandler);
    // With two consoles alive, destroying the older one must not clear the pointer to the newer.
    if (g_pWindowDx8 == this)
        g_pWindowDx8 = nullptr;
}

void kgWindowDx8::AddLine(const char* text)
{
    if (!text || !*text)
        return;
    krErrorRegistryLock lock;
    m_Lines[m_Index].Assign(text);
    m_DisplayUntil[m_Index] = m_Clock.GetTime() + kDisplayMs;
    m_Index = (m_Index + 1) % kLineCount;
}

void kgErrorHandlerFrameRate(krErrorInfo* info)
{
    if (info && g_pWindowDx8)
        g_pWindowDx8->AddLine(info->m_Text);
}

void kgErrorHandlerConsole(krErrorInfo* info)
{
    if (!info)
        return;
    {
        // The inner scope releases the lock before the message box, which blocks until the user
        // answers, and before AddLine, which takes the lock itself.
        krErrorRegistryLock lock;
        krErrorDebugOutput(info->m_pFile, info->m_Line, info->m_pName, info->m_Text);
    }
    if (g_pEngineDx8 && !g_pEngineDx8->IsWindowed()) {
        if (g_pWindowDx8)
            g_pWindowDx8->AddLine(info->m_Text);
        return;
    }
    char caption[300];
    if (info->m_pAssertion)
        std::snprintf(caption, sizeof caption, "Assertion failed : %s", info->m_pAssertion);
    else
        std::snprintf(caption, sizeof caption, "Error %d", info->m_Kind);
    const char* shortName = krErrorInfo::GetShortFileName(info->m_pFile);
    char text[512];
    std::snprintf(text, sizeof text, "%s(%d):\n%s", shortName ? shortName : "", info->m_Line, info->m_Text);
    int answer = MessageBoxA(GetActiveWindow(), text, caption,
                             MB_TASKMODAL | MB_SETFOREGROUND | MB_ICONERROR | MB_ABORTRETRYIGNORE);
    if (answer == IDABORT)
        std::exit(-1);
    // Ignore, and Retry with no debugger attached, return to the reporting code; a break without a
    // debugger would end the program.
    if (answer == IDRETRY && IsDebuggerPresent())
        DebugBreak();
}

// ---------------------------------------------------------------------------
// The engine window

void kgEngineDx8::ClearWindowClass() { m_bClassRegistered = false; }

bool kgEngineDx8::CreateEngineWindow()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!m_bClassRegistered) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_CLASSDC;
        wc.lpfnWndProc = &kgWindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kClassName;
        // A class left registered by an earlier start (its window still
        // open) serves as it is.
        if (RegisterClassExA(&wc))
            m_bClassRegistered = true;
    }
    DWORD style = m_bWindowed
                      ? (WS_POPUP | WS_VISIBLE | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX)
                      : (WS_POPUP | WS_VISIBLE | WS_SYSMENU);
    RECT rect;
    if (m_bWindowed) {
        rect.left = m_Request.m_WindowX;
        rect.top = m_Request.m_WindowY;
        rect.right = m_Request.m_WindowX + m_Request.m_WindowWidth;
        rect.bottom = m_Request.m_WindowY + m_Request.m_WindowHeight;
    } else {
        rect.left = 0;
        rect.top = 0;
        rect.right = m_Request.m_FullScreenWidth;
        rect.bottom = m_Request.m_FullScreenHeight;
    }
    // The request gives the client area, and this call grows it by the frame. Position (100, 100)
    // with size 800 x 600 first gives 100, 100, 900, 700, then the borders are added outside that.
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    // Windows calls kgWindowProc during this call, so the first messages are handled before m_hWnd
    // is set.
    HWND window =
        CreateWindowExA(0, kClassName, g_pEngineName ? g_pEngineName->GetText() : "Engine", style, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, GetDesktopWindow(), nullptr, instance, nullptr);
    if (!window)
        return false;
    m_hWnd = window;
    g_hMainWindow = window;
    // A focus window chosen earlier is kept.
    if (!m_hWndFocus)
        m_hWndFocus = window;
    // The rectangles are read back from the window, since the system may have given it another
    // size than requested.
    m_SavedStyle = std::uint32_t(GetWindowLongA(window, GWL_STYLE));
    GetWindowRect(window, &m_WindowRect);
    GetClientRect(window, &m_ClientRect);
    m_ClientWidth = m_ClientRect.right - m_ClientRect.left;
    m_ClientHeight = m_ClientRect.bottom - m_ClientRect.top;
    return true;
}

void kgEngineDx8::Activate(bool active)
{
    // Several messages can report the same activation, so the callbacks run just when the state
    // changes.
    if (m_bActive == active)
        return;
    m_bActive = active;
    kgWindowCallback callback = active ? m_pActivateCallback : m_pDeactivateCallback;
    if (callback)
        callback();
}

LRESULT kgEngineDx8::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // Destroying a window the engine is abandoning must not end the message loop.
        if (!m_bAbandoningWindow)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        // Running is assumed first, and the cases below take it back. A restored window does not
        // call Activate here; the focus and caption messages do that.
        m_b3DRunning = true;
        switch (wParam) {
        case SIZE_MINIMIZED:
            Activate(false);
            m_b3DRunning = false;
            break;
        case SIZE_MAXIMIZED: Activate(true); break;
        case SIZE_MAXHIDE: m_b3DRunning = false; break;
        case SIZE_RESTORED:
        case SIZE_MAXSHOW: break;
        default: krREPORT(krERR_FAILED, "Mais c koi donc ce message WM_SIZE a la con"); break;
        }
        // A size message before the device exists (the window's creation)
        // must not make the device checks run on no device.
        if (!m_pDevice)
            m_b3DRunning = false;
        break;
    case WM_SETFOCUS: Activate(true); break;
    // The move message masks x to 0..65535, so -1 cannot be a position it stored.
    case WM_KILLFOCUS: m_MouseX = -1; break;
    case WM_CANCELMODE: Activate(false); break;
    case WM_NCACTIVATE: Activate(wParam != 0); break;
    case WM_MOUSEMOVE:
        m_MouseX = std::int32_t(lParam & 0xFFFF);
        m_MouseY = std::int32_t((lParam >> 16) & 0xFFFF);
        m_WheelStep = std::int16_t((wParam >> 16) & 0xFFFF);
        break;
    case WM_MOUSEWHEEL: m_WheelStep = std::int16_t((wParam >> 16) & 0xFFFF); break;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing. In full screen, returning here keeps sizing, moving, the menu key and monitor
        // power-down from the default procedure.
        switch (wParam & 0xFFF0) {
        case SC_SIZE:
        case SC_MOVE:
        case SC_MAXIMIZE:
        case SC_KEYMENU:
        case SC_MONITORPOWER:
            if (!m_bWindowed)
                return 1;
            break;
        default: break;
        }
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT kgWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!g_pEngineDx8)
        return DefWindowProcA(window, message, wParam, lParam);
    return g_pEngineDx8->HandleWindowMessage(window, message, wParam, lParam);
}
