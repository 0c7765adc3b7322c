// The interface controller's window procedure: which message reaches which
// slot of the current interface with which argument, the render-window
// rectangle test, and the mode and requests around the interfaces' life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Port/win32/Win32Input.h"
#include "Port/win32/Win32Message.h"
#include "Port/win32/Win32Window.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koWidgetManager.h"
#include "support/EngineTest.h"

namespace {

// Records the slots the window procedure calls.
class RecordingInterface : public koWidgetManager {
public:
    // The unsigned delta is recorded as an int, so the wheel test sees the exact number the window
    // procedure handed on, with no sign put back.
    void OnMouseWheel(std::uint32_t delta) override { Add("wheel", static_cast<int>(delta)); }
    void OnMouseMove(std::int32_t x, std::int32_t y) override { Add("move", x, y); }
    void OnDoubleClick(int button) override { Add("double", button); }
    void OnButtonDown(int button) override { Add("down", button); }
    void OnButtonUp(int button) override { Add("up", button); }
    void OnChar(std::uint32_t character) override { Add("char", static_cast<int>(character)); }
    void OnKeyDown(std::uint32_t key) override { Add("key", static_cast<int>(key)); }
    void OnKeyUp(std::uint32_t key) override { Add("keyup", static_cast<int>(key)); }

    // Turns a call into one string, the slot and two numbers, so a single comparison checks both
    // which slot ran and its arguments. Slots with one argument leave the second number at 0:
    // OnButtonDown(2) becomes "down 2 0".
    void Add(const char* slot, int a, int b = 0)
    {
        m_Calls.push_back(std::string(slot) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    std::vector<std::string> m_Calls;
};

// Puts the window procedure between a real pair of windows and a recording interface. The render
// window and the current interface are static state of the controller, so SetUp installs them for
// each test and TearDown takes them out again.
class vwmInterfaceControllerTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        port::win32::ResetForTest();
        port::WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        // The procedure under test also serves the main window itself, so it already receives
        // messages while the window is created. The recorder is installed only at the end of SetUp
        // and so starts with an empty list.
        wc.lpfnWndProc = &vwmInterfaceController::WindowProc;
        wc.hInstance = port::GetModuleHandleA(nullptr);
        wc.lpszClassName = "ControllerTestWindow";
        ASSERT_NE(port::RegisterClassExA(&wc), 0);
        // A framed main window with the render window as a child inside its
        // client area, at (10, 20), 100 x 80.
        m_Main = port::CreateWindowExA(0, "ControllerTestWindow", "main", port::WS_OVERLAPPEDWINDOW | port::WS_VISIBLE,
                                       100, 50, 320, 200, nullptr, nullptr, port::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_Main, nullptr);
        m_Render = port::CreateWindowExA(0, "STATIC", "", port::WS_CHILD | port::WS_VISIBLE, 10, 20, 100, 80, m_Main,
                                         nullptr, port::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_Render, nullptr);
        vwmInterfaceController::SetRenderWindow(m_Render);
        vwmInterfaceController::SetCurrentInterface(&m_Interface);
    }
    void TearDown() override
    {
        // The controller holds a bare pointer to a member of this fixture, which must be cleared
        // before the fixture goes. The render window handle is likewise dropped before the windows
        // are reset.
        vwmInterfaceController::SetCurrentInterface(nullptr);
        vwmInterfaceController::SetRenderWindow(nullptr);
        port::win32::ResetForTest();
        EngineTest::TearDown();
    }

    // Calls the procedure directly instead of going through the message queue, so the result and
    // the recorded calls can be checked at once.
    port::LRESULT Send(port::UINT message, port::WPARAM wParam, port::LPARAM lParam)
    {
        return vwmInterfaceController::WindowProc(m_Main, message, wParam, lParam);
    }

    port::HWND m_Main = nullptr;
    port::HWND m_Render = nullptr;
    RecordingInterface m_Interface;
};

TEST_F(vwmInterfaceControllerTest, EachInputMessageReachesItsSlotWithItsArgument)
{
    const port::LPARAM inside = port::MAKELPARAM(15, 25); // (5, 5) of the render window
    struct Case {
        port::UINT message;
        port::WPARAM wParam;
        const char* call;
    };
    // Buttons are numbered left 0, middle 1, right 2. Mouse moves arrive relative to the render
    // window: (15, 25) less its corner (10, 20) gives (5, 5).
    const Case cases[] = {
        {port::WM_KEYDOWN, 0x25, "key 37 0"},  {port::WM_CHAR, 'a', "char 97 0"},
        {port::WM_MOUSEMOVE, 0, "move 5 5"},   {port::WM_LBUTTONDOWN, 0, "down 0 0"},
        {port::WM_LBUTTONUP, 0, "up 0 0"},     {port::WM_LBUTTONDBLCLK, 0, "double 0 0"},
        {port::WM_RBUTTONDOWN, 0, "down 2 0"}, {port::WM_RBUTTONUP, 0, "up 2 0"},
        {port::WM_MBUTTONDOWN, 0, "down 1 0"}, {port::WM_MBUTTONUP, 0, "up 1 0"},
    };
    for (const Case& c : cases) {
        m_Interface.m_Calls.clear();
        EXPECT_EQ(Send(c.message, c.wParam, inside), 0);
        ASSERT_EQ(m_Interface.m_Calls.size(), 1u) << c.call;
        EXPECT_EQ(m_Interface.m_Calls[0], c.call);
    }
}

TEST_F(vwmInterfaceControllerTest, TheWheelComesInScreenPointsAndHandsOnTheUnsignedHighWord)
{
    // Wheel messages carry screen coordinates, unlike the other mouse messages, so the client
    // point is converted in place, which takes in the window's position and frame.
    port::POINT screen{15, 25};
    ASSERT_TRUE(port::ClientToScreen(m_Main, &screen));
    // One notch towards the user: -120 in the high word.
    const port::WPARAM wParam = static_cast<port::WPARAM>(static_cast<std::uint16_t>(-120)) << 16;
    EXPECT_EQ(Send(port::WM_MOUSEWHEEL, wParam, port::MAKELPARAM(screen.x, screen.y)), 0);
    ASSERT_EQ(m_Interface.m_Calls.size(), 1u);
    // -120 as an unsigned 16-bit word is 65536 - 120 = 65416; a signed reading would have recorded
    // -120.
    EXPECT_EQ(m_Interface.m_Calls[0], "wheel 65416 0");

    // The same numbers taken as a client point lie outside the render window.
    m_Interface.m_Calls.clear();
    EXPECT_EQ(Send(port::WM_MOUSEWHEEL, wParam, port::MAKELPARAM(15, 25)), 0);
    EXPECT_TRUE(m_Interface.m_Calls.empty());
}

TEST_F(vwmInterfaceControllerTest, MouseInputOutsideTheRenderWindowIsDroppedAndItsEdgesCount)
{
    // (5, 5) lies left of and above the corner (10, 20), and (200, 150) lies beyond the far corner
    // (110, 100). Both still return 0, so dropped input counts as handled.
    EXPECT_EQ(Send(port::WM_LBUTTONDOWN, 0, port::MAKELPARAM(5, 5)), 0);
    EXPECT_EQ(Send(port::WM_MOUSEMOVE, 0, port::MAKELPARAM(200, 150)), 0);
    EXPECT_TRUE(m_Interface.m_Calls.empty());

    // Both corners are inside: the far one gives 110 - 10 = 100 and 100 - 20 = 80, so the
    // rectangle includes its right and bottom edges, which the Win32 PtInRect would leave out.
    Send(port::WM_MOUSEMOVE, 0, port::MAKELPARAM(10, 20));
    Send(port::WM_MOUSEMOVE, 0, port::MAKELPARAM(110, 100));
    ASSERT_EQ(m_Interface.m_Calls.size(), 2u);
    EXPECT_EQ(m_Interface.m_Calls[0], "move 0 0");
    EXPECT_EQ(m_Interface.m_Calls[1], "move 100 80");
}

TEST_F(vwmInterfaceControllerTest, KeyReleasesAndOtherDoubleClicksGoToTheDefaultProcedure)
{
    // The point is inside the render window and an interface is current, so the empty list comes
    // from the message kinds alone. OnKeyUp is recorded too, and a key release does not reach it.
    for (port::UINT message : {port::WM_KEYUP, port::WM_RBUTTONDBLCLK, port::WM_MBUTTONDBLCLK})
        Send(message, 0x41, port::MAKELPARAM(15, 25));
    EXPECT_TRUE(m_Interface.m_Calls.empty());
}

TEST_F(vwmInterfaceControllerTest, WithoutACurrentInterfaceInputIsHandledAndDropped)
{
    vwmInterfaceController::SetCurrentInterface(nullptr);
    EXPECT_EQ(Send(port::WM_KEYDOWN, 0x41, 0), 0);
    EXPECT_EQ(Send(port::WM_LBUTTONDOWN, 0, port::MAKELPARAM(15, 25)), 0);
    EXPECT_TRUE(m_Interface.m_Calls.empty());
}

TEST_F(vwmInterfaceControllerTest, DestroyPostsTheQuitMessage)
{
    // Only the message is sent; the main window itself stays until TearDown.
    EXPECT_EQ(Send(port::WM_DESTROY, 0, 0), 0);
    port::MSG message{};
    bool quit = false;
    // Other messages may be queued ahead of the quit message, so they are taken off one by one.
    // The loop ends at the quit message, at an empty queue or after 1000 messages, so it cannot
    // hang.
    for (int guard = 0; guard < 1000 && !quit && port::PeekMessageA(&message, nullptr, 0, 0, port::PM_REMOVE); ++guard)
        quit = message.message == port::WM_QUIT;
    EXPECT_TRUE(quit);
}

TEST_F(vwmInterfaceControllerTest, DestroyingAMenuThatDoesNotExistStillLeavesModeNone)
{
    vwmInterfaceController controller(nullptr); // no engine: nothing drawn
    EXPECT_EQ(controller.GetMode(), vwmMODE_NONE_YET);
    EXPECT_FALSE(controller.IsQuitRequested());
    controller.DestroyMenuInterface();
    EXPECT_EQ(controller.GetMode(), vwmMODE_NONE);
    // SetUp had made the recorder current, so a null here shows that it is no longer installed,
    // even though no menu existed.
    EXPECT_EQ(vwmInterfaceController::GetCurrentInterface(), nullptr);
    // A quit request counts only in the mode that owns it.
    controller.GetMenuRequests().m_bQuit = 1;
    controller.GetParkRequests().m_bQuit = 1;
    // Both flags are set, but the mode is vwmMODE_NONE, which is neither the menu's nor the
    // park's, so neither is reported.
    EXPECT_FALSE(controller.IsQuitRequested());
}

} // namespace
