// A focused top-level window registered as the engine's main window, for the
// input reader's tests; the port's state is reset around each test.
#pragma once
#include <gtest/gtest.h>

#include "Port/win32/Win32Input.h"
#include "Port/win32/Win32Message.h"
#include "Port/win32/Win32Window.h"
#include "overlay/koWin32Manager.h"
#include "support/MessagePump.h"

namespace kitest {

inline void Pump() { PumpMessages(); }

class FocusedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        port::win32::ResetForTest();
        port::WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &port::DefWindowProcA;
        wc.hInstance = port::GetModuleHandleA(nullptr);
        wc.lpszClassName = "InputTestWindow";
        ASSERT_NE(port::RegisterClassExA(&wc), 0);
        m_Window = port::CreateWindowExA(0, "InputTestWindow", "input", port::WS_POPUP | port::WS_VISIBLE, 100, 50, 320,
                                         200, nullptr, nullptr, port::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_Window, nullptr);
        g_hMainWindow = m_Window;
        ASSERT_TRUE(port::win32::InjectWindowEvent(m_Window, port::win32::WindowEvent::FocusGained));
        Pump();
    }
    void TearDown() override
    {
        g_hMainWindow = nullptr;
        port::win32::ResetForTest();
    }

    port::HWND m_Window = nullptr;
};

} // namespace kitest
