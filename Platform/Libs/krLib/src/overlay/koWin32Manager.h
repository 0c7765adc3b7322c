// The application base of the window layer: registers the main window class,
// creates the main window, runs the message loop and routes window messages
// to the window objects it keeps in its object tree. The game's application
// object derives from it and overrides the notifications.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Message.h"
#include "Port/win32/Win32Window.h"
#include "core/krString.h"
#include "core/krTree.h"

class koWin32;
class koWin32Window;

// Resource id of the system arrow and the system application icon.
constexpr int koWIN32_SYSTEM_RESOURCE = 0x7F00;

// What the application fills before koWin32Manager::Init.
struct koWin32WindowParams {
    std::uint32_t m_Size = sizeof(koWin32WindowParams);
    port::HINSTANCE m_hModule = nullptr;
    port::HINSTANCE m_hPrevInstance = nullptr;
    const char* m_pCommandLine = nullptr;
    std::int32_t m_ShowCommand = port::SW_SHOWNORMAL;
    std::int32_t m_CursorId = koWIN32_SYSTEM_RESOURCE;
    bool m_bInitCommonControls = false;
    krString m_Title;
    std::uint32_t m_ClassStyle = port::CS_HREDRAW | port::CS_VREDRAW;
    std::uint32_t m_Style = port::WS_OVERLAPPEDWINDOW;
    std::uint32_t m_ExStyle = 0;
    std::int32_t m_SmallIconId = koWIN32_SYSTEM_RESOURCE;
    std::int32_t m_IconId = koWIN32_SYSTEM_RESOURCE;
    std::int32_t m_MenuId = 0;
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    std::int32_t m_Width = 640;
    std::int32_t m_Height = 480;
    port::HBRUSH m_hBackground = nullptr;
    // Null: koWin32Manager::DefaultWndProc.
    port::WNDPROC m_pWndProc = nullptr;
};

// The engine's main window: the window the input devices bind to. Set when
// the main window is created.
extern port::HWND g_hMainWindow;

class koWin32Manager : public krTree {
public:
    static constexpr const char* kMainClassName = "koWin32Manager_MainClassName";

    // Empty tree, no main window; configures the overlay allocator slots and
    // becomes the current manager.
    koWin32Manager();
    // Clears the flags and stops being the current manager; the tree then
    // deletes every window object, each giving its window back its replaced
    // procedure.
    ~koWin32Manager() override;

    // Initialises common controls when asked, creates the main window, then
    // calls OnInit whatever the creation gave; true when both succeeded.
    virtual bool Init(const koWin32WindowParams& params);
    // Clears the init and exit flags, the main window id (to 0), the module
    // handle and the control counter.
    virtual void Reset();
    virtual bool OnInit(const koWin32WindowParams& params);
    virtual void OnExit();
    // The message loop: returns the quit code; calls OnIdle whenever the
    // queue is empty.
    virtual int Run();
    virtual void OnIdle();
    virtual void OnActivate(int active, int reserved);

    // Registers the class and creates the main window; false when either
    // fails (reported).
    bool CreateMainWindow(const koWin32WindowParams& params);
    // Sets the exit flag and calls OnExit.
    void RequestExit();
    koWin32* GetMainWindow() const;
    // The first object, in id order, whose handle is the window; null when
    // none.
    koWin32* FindWindow(port::HWND window) const;
    // Creates a "STATIC" child of the parent object (null: none) with the
    // next control id; returns its tree id, or -1 when it cannot be made.
    std::int32_t CreateStaticWindow(koWin32* parent, const char* title, int x, int y, int width, int height,
                                    bool visible, bool bordered);
    port::HICON LoadIcon(int resourceId) const;
    port::HCURSOR LoadCursor(int resourceId) const;
    port::HMENU LoadMenu(int resourceId) const;
    port::HWND CreateDialogBox(int dialogId) const;

    // The class procedure of the main window when the parameters give none.
    static port::LRESULT DefaultWndProc(port::HWND window, port::UINT message, port::WPARAM wParam,
                                        port::LPARAM lParam);

    const krString& GetStartDirectory() const { return m_StartDirectory; }
    bool IsInit() const { return m_bInit; }
    bool IsExitRequested() const { return m_bExit; }
    std::int32_t GetMainWindowId() const { return m_MainWindowId; }
    port::HINSTANCE GetModule() const { return m_hModule; }
    port::HWND GetMainWindowHandle() const { return m_hMainWnd; }
    std::uint16_t GetNextControlId() const { return m_NextControlId; }

protected:
    krString m_StartDirectory;
    bool m_bInit = false;
    bool m_bExit = false;
    std::int32_t m_MainWindowId = -1;
    port::HINSTANCE m_hModule = nullptr;
    port::HWND m_hMainWnd = nullptr;
    std::uint16_t m_NextControlId = 0;
};
