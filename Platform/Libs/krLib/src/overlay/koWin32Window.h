// The window object classes the manager creates: ordinary windows with an
// optional menu and attached bar, and "STATIC" child controls.
#pragma once
#include "overlay/koWin32.h"

// Holds one menu of a window: loading it destroys the window's current menu
// and attaches the new one; the holder's destruction destroys it.
class koWin32Menu {
public:
    koWin32Menu(port::HWND window, port::HINSTANCE module, int menuId);
    ~koWin32Menu();
    koWin32Menu(const koWin32Menu&) = delete;
    koWin32Menu& operator=(const koWin32Menu&) = delete;

    port::HMENU GetHandle() const { return m_hMenu; }

private:
    port::HMENU m_hMenu = nullptr;
};

class koWin32Window : public koWin32 {
public:
    koWin32Window();
    // Destroys the held menu.
    ~koWin32Window() override;

    // Creates the window (no menu; WS_VISIBLE added when visible, then shown
    // with the show command) and keeps its handle and the user value. A
    // window the system refuses is reported and gives false.
    bool Create(port::HINSTANCE module, port::HWND parent, port::LONG_PTR userValue, const char* title, int x, int y,
                int width, int height, bool visible, const char* className, port::DWORD style, port::DWORD exStyle,
                int showCommand);
    // Replaces the held menu by the menu resource of that id.
    bool SetMenu(int menuId);

    // The callback's answer; then the attached bar (when set) lays itself
    // out again.
    int OnMove(int x, int y) override;
    int OnSize(int sizeType, int width, int height) override;

    void SetBarId(std::int32_t id) { m_BarId = id; }
    std::int32_t GetBarId() const { return m_BarId; }
    const koWin32Menu* GetMenuHolder() const { return m_pMenu; }

private:
    void NudgeBar();

    std::int32_t m_BarId = -1;
    koWin32Menu* m_pMenu = nullptr;
};

class koWin32Static : public koWin32 {
public:
    koWin32Static();

    // Creates a "STATIC" child control (WS_CHILD | SS_SIMPLE, plus WS_VISIBLE
    // and WS_BORDER as asked) with the control id. A control the system
    // refuses is reported and gives false.
    bool Create(port::HINSTANCE module, port::HWND parent, int controlId, const char* title, int x, int y, int width,
                int height, bool visible, bool bordered);
};
