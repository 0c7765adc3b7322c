// A window class whose procedure records every message, and a message loop
// that runs the queue dry, for the window, message and DirectInput tests.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Port/win32/Win32Input.h"
#include "Port/win32/Win32Message.h"
#include "Port/win32/Win32Window.h"

namespace wintest {

struct Seen {
    port::HWND hwnd;
    port::UINT message;
    port::WPARAM wParam;
    port::LPARAM lParam;
};

inline std::vector<Seen>& Log()
{
    static std::vector<Seen> s_Log;
    return s_Log;
}

inline int& QuitCode()
{
    static int s_Code = 0;
    return s_Code;
}

// Records, posts the quit message on WM_DESTROY, leaves the rest to the
// default procedure.
inline port::LRESULT RecordingProc(port::HWND h, port::UINT m, port::WPARAM w, port::LPARAM l)
{
    Log().push_back({h, m, w, l});
    if (m == port::WM_DESTROY)
        port::PostQuitMessage(QuitCode());
    return port::DefWindowProcA(h, m, w, l);
}

constexpr const char* kClass = "TestRecorder";
constexpr const char* kPlainClass = "TestPlain"; // without CS_DBLCLKS

// Runs the message loop until the queue is empty; returns the WM_QUIT seen
// (its wParam), or -1.
inline long long RunQueue()
{
    long long quit = -1;
    port::MSG msg;
    for (int guard = 0; guard < 10000 && port::PeekMessageA(&msg, nullptr, 0, 0, port::PM_REMOVE); ++guard) {
        if (msg.message == port::WM_QUIT) {
            quit = static_cast<long long>(msg.wParam);
            continue;
        }
        port::TranslateMessage(&msg);
        port::DispatchMessageA(&msg);
    }
    return quit;
}

// The messages of one kind (or of all kinds when message is 0) seen by a window.
inline std::vector<Seen> SeenBy(port::HWND h, port::UINT message = 0)
{
    std::vector<Seen> out;
    for (const Seen& s : Log())
        if (s.hwnd == h && (message == 0 || s.message == message))
            out.push_back(s);
    return out;
}

inline std::vector<port::UINT> Kinds(const std::vector<Seen>& seen)
{
    std::vector<port::UINT> out;
    for (const Seen& s : seen)
        out.push_back(s.message);
    return out;
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        port::win32::ResetForTest();
        // Double clicks depend on the test's clock alone.
        port::win32::HoldMessageClock(true);
        Log().clear();
        QuitCode() = 0;
        for (const char* name : {kClass, kPlainClass}) {
            port::WNDCLASSEXA wc{};
            wc.cbSize = sizeof(wc);
            wc.style = name == kClass ? (port::CS_HREDRAW | port::CS_VREDRAW | port::CS_DBLCLKS) : 0;
            wc.lpfnWndProc = RecordingProc;
            wc.hInstance = port::GetModuleHandleA(nullptr);
            wc.lpszClassName = name;
            ASSERT_NE(port::RegisterClassExA(&wc), 0);
        }
    }
    void TearDown() override
    {
        port::win32::ResetForTest();
        port::win32::HoldMessageClock(false);
        Log().clear();
    }

    // A visible top-level popup window whose client area is (x, y, w, h) on
    // the screen.
    port::HWND MakeWindow(int x = 100, int y = 50, int w = 320, int h = 200, const char* cls = kClass)
    {
        port::HWND hwnd = port::CreateWindowExA(0, cls, "test", port::WS_POPUP | port::WS_VISIBLE, x, y, w, h, nullptr,
                                                nullptr, port::GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(hwnd, nullptr);
        RunQueue();
        Log().clear();
        return hwnd;
    }

    void GiveFocus(port::HWND hwnd)
    {
        ASSERT_TRUE(port::win32::InjectWindowEvent(hwnd, port::win32::WindowEvent::FocusGained));
        RunQueue();
        Log().clear();
    }
};

} // namespace wintest
