// The interface controller: knows which user interface is current (the menu
// interface while the menus run, the park interface while a park runs),
// creates and deletes them, hands every window message of the main window to
// the current one, registers the menu's scheduler tasks and carries the
// request flags through which the interfaces ask the main loop to change
// mode. It never changes mode itself: the main loop reads the requests at
// the end of each iteration, outside any task.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Message.h"
#include "Port/win32/Win32Window.h"

class kgEngineDx8;
class koWidgetManager;
class lpScheduler;
class mvwMenuInterface;
class pvwParkInterface;
class sdmAudioMenu;
struct mvwMenuSetup;

// The modes of the controller.
constexpr std::int32_t vwmMODE_NONE_YET = 0; // constructed, no interface made yet
constexpr std::int32_t vwmMODE_MENU = 1;
constexpr std::int32_t vwmMODE_NONE = 2; // between closing one interface and opening the other
constexpr std::int32_t vwmMODE_PARK = 3;

// The video request's values.
constexpr std::int32_t vwmVIDEO_NONE = -1;
constexpr std::int32_t vwmVIDEO_GENERIC = 666;

// The start kind of a saved game; any other value starts a new game.
constexpr std::int32_t vwmSTART_SAVED_GAME = 2;

// Written by the park interface and its panels, read and cleared by the main
// loop in park mode. The park interface's Init sets all three to 0.
struct vwmParkRequests {
    std::uint8_t m_bBackToMenu = 0;
    std::uint8_t m_bQuit = 0;
    std::uint8_t m_bCampaignEnd = 0;
};

// Written by the menu interface and its pages, read by the main loop in menu
// mode. The menu interface's Init sets start and quit to 0 and video to -1.
struct vwmMenuRequests {
    std::uint8_t m_bStart = 0;
    std::uint8_t m_bQuit = 0;
    std::int32_t m_Video = vwmVIDEO_NONE;
    std::int32_t m_StartKind = 0;
};

class vwmInterfaceController {
public:
    // Both interface pointers null, mode 0; the request records are cleared
    // by the interface that owns them when it initialises. The engine (null:
    // none) is the one the interfaces it makes draw their frames with.
    explicit vwmInterfaceController(kgEngineDx8* engine);
    // Deletes an interface that still exists and stops being current.
    ~vwmInterfaceController();
    vwmInterfaceController(const vwmInterfaceController&) = delete;
    vwmInterfaceController& operator=(const vwmInterfaceController&) = delete;

    // The main window's procedure: forwards input to the current interface
    // (see the .cpp for the table); 0 for every message it handles, the
    // default procedure's answer for the rest.
    static port::LRESULT WindowProc(port::HWND window, port::UINT message, port::WPARAM wParam, port::LPARAM lParam);

    // Makes the menu interface on the controller's menu requests and the
    // menu audio, runs the widget manager's Init, makes it current, mode 1.
    bool CreateMenuInterface(sdmAudioMenu* audio);
    // The menu interface's own Init with the set-up record; its answer
    // (false when no menu interface exists).
    bool InitMenuInterface(const mvwMenuSetup& setup);
    // "MenuInterfaceProcess", "MenuInterfaceUpdate", "MenuInterfaceDraw",
    // each with the menu interface as parameter.
    void RegisterMenuTasks(lpScheduler* scheduler);
    // Draws the menu twice (so both back buffers show its last frame), then
    // runs its close step; the interface itself lives on until destroyed.
    void CloseMenuInterface();
    // Deletes the menu interface when there is one; clears the current
    // interface, mode 2.
    void DestroyMenuInterface();

    // Makes the park interface on the controller's park requests, runs the
    // widget manager's Init, makes it current, mode 3. Null when it could
    // not be made.
    pvwParkInterface* CreateParkInterface();
    // Deletes the park interface when there is one; clears the current
    // interface, mode 2.
    void DestroyParkInterface();

    std::int32_t GetMode() const { return m_Mode; }
    mvwMenuInterface* GetMenuInterface() const { return m_pMenuInterface; }
    pvwParkInterface* GetParkInterface() const { return m_pParkInterface; }
    vwmMenuRequests& GetMenuRequests() { return m_MenuRequests; }
    vwmParkRequests& GetParkRequests() { return m_ParkRequests; }
    // The quit request of the current mode (menu or park); false otherwise.
    bool IsQuitRequested() const;

    // The process-wide current interface the window procedure forwards to;
    // null while none is current.
    static koWidgetManager* GetCurrentInterface() { return s_pCurrentInterface; }
    // Sets the current interface directly (the create and destroy operations
    // do it; tests hand in a widget manager of their own).
    static void SetCurrentInterface(koWidgetManager* manager) { s_pCurrentInterface = manager; }

    // The window whose rectangle mouse input must fall in: the engine's
    // render window unless another is set here (the application sets the
    // window the 3-D picture fills when the device draws on its parent).
    static void SetRenderWindow(port::HWND window) { s_hRenderWindow = window; }
    static port::HWND GetRenderWindow();

private:
    pvwParkInterface* m_pParkInterface = nullptr;
    mvwMenuInterface* m_pMenuInterface = nullptr;
    std::int32_t m_Mode = vwmMODE_NONE_YET;
    kgEngineDx8* m_pEngine;
    vwmParkRequests m_ParkRequests;
    vwmMenuRequests m_MenuRequests;

    static koWidgetManager* s_pCurrentInterface;
    static port::HWND s_hRenderWindow;
};
