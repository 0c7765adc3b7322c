// The window manager's window creation and its resource loaders.
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krMem.h"
#include "overlay/koWin32.h"
#include "overlay/koWin32Manager.h"
#include "overlay/koWin32Window.h"

bool koWin32Manager::CreateMainWindow(const koWin32WindowParams& params)
{
    // Stored first because LoadIcon and LoadCursor below read m_hModule, as do the later window
    // calls.
    m_hModule = params.m_hModule;

    // Zeroed, so the class names no menu of its own; a menu is attached further down through
    // SetMenu.
    port::WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = params.m_ClassStyle;
    windowClass.lpfnWndProc = params.m_pWndProc ? params.m_pWndProc : &koWin32Manager::DefaultWndProc;
    windowClass.hInstance = m_hModule;
    windowClass.hIcon = LoadIcon(params.m_IconId);
    windowClass.hCursor = LoadCursor(params.m_CursorId);
    windowClass.hbrBackground = params.m_hBackground;
    windowClass.lpszClassName = kMainClassName;
    windowClass.hIconSm = LoadIcon(params.m_SmallIconId);
    const port::ATOM atom = koWin32::RegisterClass(&windowClass);

    // Taken before the registration result is tested, so the start directory is requested even
    // when no window can be made.
    krFileFunc::GetCurrentDir(m_StartDirectory);

    if (!atom) {
        krREPORT(krERR_FAILED, "koWin32Manager::CreateMainWindow : the class \"%s\" cannot be registered",
                 kMainClassName);
        return false;
    }

    koWin32Window* window = krNEW(krMEM_SLOT_OVERLAY_WIN32, koWin32Window);
    if (!window)
        return false;
    // The count starts at 1 and CreateStaticWindow increments it before use, so the first control
    // gets id 2.
    m_NextControlId = 1;
    // The window is registered once it exists, so a window the system refuses
    // leaves no object behind and the main window id stays -1.
    if (!window->Create(m_hModule, nullptr, 0, params.m_Title.GetText(), params.m_X, params.m_Y, params.m_Width,
                        params.m_Height, false, kMainClassName, params.m_Style, params.m_ExStyle,
                        params.m_ShowCommand)) {
        krDELETE(window);
        return false;
    }
    // From here the tree owns the window object and deletes it, so no later step may delete it
    // directly.
    m_MainWindowId = Add(nullptr, window, 0);
    m_hMainWnd = window->GetHandle();
    g_hMainWindow = m_hMainWnd;
    // Messages sent during creation went to the class procedure alone; later ones reach
    // SubclassWndProc first.
    window->Subclass(&koWin32::SubclassWndProc);
    if (params.m_MenuId != 0)
        window->SetMenu(params.m_MenuId);
    // Create was called with visible false, so showing waits until the object is registered,
    // subclassed and has its menu.
    port::ShowWindow(m_hMainWnd, params.m_ShowCommand);
    port::UpdateWindow(m_hMainWnd);
    return true;
}

koWin32* koWin32Manager::GetMainWindow() const { return static_cast<koWin32*>(Get(m_MainWindowId)); }

koWin32* koWin32Manager::FindWindow(port::HWND window) const
{
    // An object without a window holds a null handle and would match a null argument, so null is
    // turned away first.
    if (!window)
        return nullptr;
    for (const auto& entry : GetMap()) {
        auto* object = static_cast<koWin32*>(entry.second);
        if (object && object->GetHandle() == window)
            return object;
    }
    return nullptr;
}

std::int32_t koWin32Manager::CreateStaticWindow(koWin32* parent, const char* title, int x, int y, int width, int height,
                                                bool visible, bool bordered)
{
    koWin32Static* control = krNEW(krMEM_SLOT_OVERLAY_WIN32, koWin32Static);
    if (!control)
        return -1;
    // The id is raised before creation because the control needs it then. With the counter at 1
    // the control asks for id 2; if it is refused the counter returns to 1 and the next control
    // gets 2.
    ++m_NextControlId;
    // Created before it is registered: a control the system refuses is
    // dropped whole and its control id is given to the next one.
    if (!control->Create(m_hModule, parent ? parent->GetHandle() : nullptr, m_NextControlId, title, x, y, width, height,
                         visible, bordered)) {
        --m_NextControlId;
        krDELETE(control);
        return -1;
    }
    const std::int32_t id = Add(parent, control, 0);
    control->Subclass(&koWin32::SubclassWndProc);
    return id;
}

port::HICON koWin32Manager::LoadIcon(int resourceId) const
{
    // The system's own icons are loaded with a null module; any other id is looked up in the
    // application's module.
    if (resourceId == koWIN32_SYSTEM_RESOURCE)
        return port::LoadIconA(nullptr, port::IDI_APPLICATION);
    // MAKEINTRESOURCEA carries a 16-bit id in place of a name pointer, so only the low 16 bits of
    // the id count.
    return port::LoadIconA(m_hModule, port::MAKEINTRESOURCEA(static_cast<port::WORD>(resourceId)));
}

port::HCURSOR koWin32Manager::LoadCursor(int resourceId) const
{
    if (resourceId == koWIN32_SYSTEM_RESOURCE)
        return port::LoadCursorA(nullptr, port::IDC_ARROW);
    return port::LoadCursorA(m_hModule, port::MAKEINTRESOURCEA(static_cast<port::WORD>(resourceId)));
}

port::HMENU koWin32Manager::LoadMenu(int resourceId) const
{
    return port::LoadMenuA(m_hModule, port::MAKEINTRESOURCEA(static_cast<port::WORD>(resourceId)));
}

port::HWND koWin32Manager::CreateDialogBox(int dialogId) const
{
    // The dialog is modeless: the call returns its handle at once, and Run's loop delivers its
    // posted messages. The main window is its owner.
    return port::CreateDialogParamA(m_hModule, port::MAKEINTRESOURCEA(static_cast<port::WORD>(dialogId)), m_hMainWnd,
                                    &koWin32::SubclassWndProc, 0);
}
