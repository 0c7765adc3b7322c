// Input from the port's window events: SDL events injected into the queue
// become window messages, which the window procedure hands to the widget
// manager, as the running program does.
#include "overlay_widget/koWidgetWindowInput.h"

#include <gtest/gtest.h>

#include "Port/dinput/DInput.h"
#include "Port/win32/Win32Input.h"
#include "Port/win32/Win32Window.h"
#include "koWidgetTestSupport.h"
#include "support/MessagePump.h"

namespace {

using namespace kowtest;

// Sends injected SDL events through the message queue and a window procedure into the widget
// manager, then checks what the widgets' handlers and button states show. TestProc is a plain
// function with no object of its own, so it reaches the current test's manager through this
// pointer. SetUp creates the window before setting the pointer, and TearDown clears it before the
// manager is destroyed. MouseTo and Press inject an event and pump the queue; only MouseTo also
// updates the manager, so it comes before a press at a new place.
koWidgetManager* s_pManager = nullptr;

port::LRESULT TestProc(port::HWND window, port::UINT message, port::WPARAM wParam, port::LPARAM lParam)
{
    // A true result means the message was consumed; the others get the default handling.
    if (koWidgetWindowInput(s_pManager, window, window, message, wParam, lParam))
        return 0;
    return port::DefWindowProcA(window, message, wParam, lParam);
}

class WindowInputTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Each test registers the same class name again, so window state from an earlier test is
        // dropped first.
        port::win32::ResetForTest();
        port::WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.style = port::CS_DBLCLKS;
        wc.lpfnWndProc = &TestProc;
        wc.hInstance = port::GetModuleHandleA(nullptr);
        wc.lpszClassName = "WidgetInputTest";
        ASSERT_NE(port::RegisterClassExA(&wc), 0);
        // The window stands away from the screen's corner, so screen and window positions differ:
        // x 30 in the window is x 70 on the screen.
        m_Window = port::CreateWindowExA(0, "WidgetInputTest", "widgets", port::WS_POPUP | port::WS_VISIBLE, 40, 30,
                                         320, 240, nullptr, nullptr, port::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_Window, nullptr);
        ASSERT_TRUE(port::win32::InjectWindowEvent(m_Window, port::win32::WindowEvent::FocusGained));
        s_pManager = m_pManager.get();
        PumpMessages();
    }
    void TearDown() override
    {
        // Cleared first, so that a message arriving while the windows are reset cannot reach a
        // manager about to be destroyed.
        s_pManager = nullptr;
        port::win32::ResetForTest();
        WidgetTest::TearDown();
    }
    // Moves the mouse there and runs a frame of the widget manager.
    void MouseTo(int x, int y)
    {
        // Injecting only queues the motion; the pump delivers it and Update then settles which
        // widget is hovered.
        ASSERT_TRUE(port::win32::InjectMouseMotion(m_Window, x, y, 0, 0));
        PumpMessages();
        Manager().Update();
    }
    void Press(int sdlButton, bool down, int x, int y)
    {
        ASSERT_TRUE(port::win32::InjectMouseButton(m_Window, sdlButton, down, x, y));
        PumpMessages();
    }

    port::HWND m_Window = nullptr;
};

TEST_F(WindowInputTest, ClicksReachTheDeepestWidgetUnderTheCursorAndItsHandler)
{
    LoadInterface();
    // Handlers on both the button and the panel around it show that a release is passed on to the
    // parent after the child.
    Find("OK")->CreateCallbacks()->OnButtonUp = &LogUp;
    Find("PANEL")->CreateCallbacks()->OnButtonUp = &LogUp;
    Find("MODE_B")->CreateCallbacks()->OnButtonUp = &LogUp;
    // OK lies at (20, 120) - (80, 140) of the window.
    MouseTo(30, 125);
    EXPECT_EQ(Manager().GetInput().x, 30);
    EXPECT_EQ(Manager().GetDeepestHovered(), Find("OK"));
    // SDL counts the left button as 1, which arrives as widget button 0, hence "up0" in the log.
    Press(1, true, 30, 125);
    EXPECT_EQ(Button("OK")->GetState(), koBUTTON_DOWN);
    Press(1, false, 30, 125);
    EXPECT_EQ(Button("OK")->GetState(), koBUTTON_NORMAL);
    EXPECT_EQ(Log(), (std::vector<std::string>{"OK:up0", "PANEL:up0"}));

    // A radio button of the group: MODE_B goes down and MODE_A up; the right
    // button arrives as widget button 1 and toggles nothing.
    Log().clear();
    MouseTo(75, 55);
    Press(3, true, 75, 55);
    Press(3, false, 75, 55);
    EXPECT_EQ(Button("MODE_B")->GetState(), koBUTTON_NORMAL);
    Press(1, true, 75, 55);
    Press(1, false, 75, 55);
    EXPECT_EQ(Button("MODE_B")->GetState(), koBUTTON_DOWN);
    EXPECT_EQ(Button("MODE_A")->GetState(), koBUTTON_NORMAL);
    EXPECT_EQ(Log(), (std::vector<std::string>{"MODE_B:up1", "PANEL:up1", "MODE_B:up0", "PANEL:up0"}));
}

TEST_F(WindowInputTest, WheelKeysAndTypedTextArriveAsTheWindowSendsThem)
{
    // Static because a lambda without captures, as a plain callback needs, can still use it;
    // cleared so that a repeated run starts empty.
    static std::vector<int> s_Wheel;
    s_Wheel.clear();
    koWidget* w = Add(Manager().GetRoot(), "W", 0, 0, 100, 100);
    w->CreateCallbacks()->OnEvent = &LogEvent;
    w->GetCallbacks()->OnMouseMove = [](koWidget*, koWidgetInput* input) -> koEventArg {
        // Plain motion, such as the MouseTo below, calls this handler too, with no wheel movement
        // to record.
        if (input->wheel)
            s_Wheel.push_back(input->wheel);
        return 0;
    };
    MouseTo(10, 10);
    // One wheel notch counts 120, so -1 arrives as -120 and the two notches of the next event as a
    // single 240.
    ASSERT_TRUE(port::win32::InjectMouseWheel(m_Window, -1)); // toward the user
    ASSERT_TRUE(port::win32::InjectMouseWheel(m_Window, 2));
    PumpMessages();
    EXPECT_EQ(s_Wheel, (std::vector<int>{-120, 240}));

    // The key and the typed letter both arrive as event 10. The key's argument has its upper 16
    // bits set above the key code 0x25, which keeps it apart from a character such as 104 for "h".
    ASSERT_TRUE(port::win32::InjectKey(m_Window, port::DIK_LEFT, true));
    ASSERT_TRUE(port::win32::InjectKey(m_Window, port::DIK_LEFT, false));
    ASSERT_TRUE(port::win32::InjectText(m_Window, "h"));
    PumpMessages();
    // Key releases are not widget input.
    EXPECT_EQ(Log(), (std::vector<std::string>{"W:event10=" + std::to_string(0xFFFF0025LL), "W:event10=104"}));
}

} // namespace
