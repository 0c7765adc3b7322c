/*
 * Creates the system windows behind the manager's window objects and looks after a window's menu
 * and attached bar. Each Create stores the handle and user value in the object and reports a
 * refusal, leaving the object for the caller to delete. A window must exist before SetMenu, which
 * attaches the menu to its handle. Moves and resizes go through the base class first and are then
 * passed on to the bar, found by its id in the current manager's tree.
 */
#include "overlay/koWin32Window.h"

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "overlay/koOverlayInternalCtrl.h"
#include "overlay/koWin32Manager.h"

koWin32Menu::koWin32Menu(port::HWND window, port::HINSTANCE module, int menuId)
{
    // SetMenu on a window does not destroy the menu it replaces, so the old one is destroyed by
    // hand.
    port::HMENU current = port::GetMenu(window);
    if (current)
        port::DestroyMenu(current);
    m_hMenu = port::LoadMenuA(module, port::MAKEINTRESOURCEA(static_cast<port::WORD>(menuId)));
    // If the resource cannot be loaded the handle is null, and this call leaves the window without
    // a menu.
    port::SetMenu(window, m_hMenu);
}

koWin32Menu::~koWin32Menu()
{
    if (m_hMenu)
        port::DestroyMenu(m_hMenu);
}

koWin32Window::koWin32Window() : koWin32(kKindWindow) {}

koWin32Window::~koWin32Window()
{
    krDELETE(m_pMenu);
    m_pMenu = nullptr;
}

bool koWin32Window::Create(port::HINSTANCE module, port::HWND parent, port::LONG_PTR userValue, const char* title,
                           int x, int y, int width, int height, bool visible, const char* className, port::DWORD style,
                           port::DWORD exStyle, int showCommand)
{
    if (visible)
        style |= port::WS_VISIBLE;
    m_hWnd =
        port::CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, nullptr, module, nullptr);
    // Stored whether or not the window was created; only the handle tells success.
    m_UserValue = userValue;
    if (!m_hWnd) {
        krREPORT(krERR_FAILED, "koWin32Window::Create : the window \"%s\" of class \"%s\" cannot be created",
                 title ? title : "", className ? className : "");
        return false;
    }
    if (visible)
        port::ShowWindow(m_hWnd, showCommand);
    // Paints at once if an area is waiting, without waiting for the message loop.
    port::UpdateWindow(m_hWnd);
    return true;
}

bool koWin32Window::SetMenu(int menuId)
{
    krDELETE(m_pMenu);
    // Cleared so that a failed allocation below cannot leave a pointer to the deleted holder.
    m_pMenu = nullptr;
    koWin32Manager* manager = koOverlayInternalCtrl::GetManager();
    m_pMenu = krNEW(krMEM_SLOT_OVERLAY_WIN32, koWin32Menu, m_hWnd, manager ? manager->GetModule() : nullptr, menuId);
    // A holder may exist with a null handle when the resource is missing, so both are tested.
    return m_pMenu && m_pMenu->GetHandle();
}

int koWin32Window::OnMove(int x, int y)
{
    const int result = koWin32::OnMove(x, y);
    // The bar follows after the base class has handled the move, and the base's answer is what the
    // caller gets.
    NudgeBar();
    return result;
}

int koWin32Window::OnSize(int sizeType, int width, int height)
{
    const int result = koWin32::OnSize(sizeType, width, height);
    NudgeBar();
    return result;
}

void koWin32Window::NudgeBar()
{
    // -1 means no bar is attached.
    if (m_BarId == -1)
        return;
    koWin32Manager* manager = koOverlayInternalCtrl::GetManager();
    koWin32* bar = manager ? static_cast<koWin32*>(manager->Get(m_BarId)) : nullptr;
    if (bar)
        bar->Nudge();
}

koWin32Static::koWin32Static() : koWin32(kKindStatic) {}

bool koWin32Static::Create(port::HINSTANCE module, port::HWND parent, int controlId, const char* title, int x, int y,
                           int width, int height, bool visible, bool bordered)
{
    port::DWORD style = port::WS_CHILD | port::SS_SIMPLE;
    if (visible)
        style |= port::WS_VISIBLE;
    if (bordered)
        style |= port::WS_BORDER;
    // For a child window the menu argument of CreateWindowExA carries the control id, which is why
    // an integer is cast to HMENU.
    m_hWnd =
        port::CreateWindowExA(port::WS_EX_LEFT, "STATIC", title, style, x, y, width, height, parent,
                              reinterpret_cast<port::HMENU>(static_cast<std::intptr_t>(controlId)), module, nullptr);
    m_UserValue = controlId;
    if (!m_hWnd) {
        krREPORT(krERR_FAILED, "koWin32Static::Create : the control %d \"%s\" cannot be created", controlId,
                 title ? title : "");
        return false;
    }
    return true;
}
