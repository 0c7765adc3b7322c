// The window manager on the port's windows: the main window, the default
// procedure's notifications, the message loop, subclassing and static
// children. Events come through the port's injection hooks.
#include "overlay/koWin32Manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Port/win32/Win32Input.h"
#include "core/krFileFunc.h"
#include "core/krMem.h"
#include "overlay/koOverlayInternalCtrl.h"
#include "overlay/koWin32.h"
#include "overlay/koWin32Window.h"
#include "support/MessagePump.h"

namespace {

using port::HWND;
using port::LPARAM;
using port::LRESULT;
using port::UINT;
using port::WPARAM;

// One received message with its arguments, kept so that a test can compare it with what was sent.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window procedure is a plain function and cannot reach the fixture, so the log is shared by the
// whole process. The fixture clears it before and after a test.
std::vector<Seen>& ProcLog()
{
    static std::vector<Seen> s_Log;
    return s_Log;
}

// A class procedure that records every message and then behaves as the
// manager's default procedure.
LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Logging comes before forwarding, so a message sent from inside the default handling is
    // listed after the one that caused it.
    ProcLog().push_back({h, m, w, l});
    return koWin32Manager::DefaultWndProc(h, m, w, l);
}

// A class procedure that refuses every window.
LRESULT RefusingProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Answering WM_NCCREATE with 0 makes CreateWindowExA give up and return null, which is how a
    // test gets a window refused by the system.
    if (m == port::WM_NCCREATE)
        return 0;
    return port::DefWindowProcA(h, m, w, l);
}

// Counts the manager's hook calls and lets a test choose what OnInit answers.
class TestManager : public koWin32Manager {
public:
    bool OnInit(const koWin32WindowParams&) override
    {
        ++m_InitCalls;
        return m_InitAnswer;
    }
    void OnExit() override
    {
        ++m_ExitCalls;
        // Noted here because the window is already gone by the time Run returns to the test.
        m_WindowAliveAtExit = port::IsWindow(m_hMainWnd) != 0;
    }
    void OnActivate(int active, int reserved) override { m_Activations.emplace_back(active, reserved); }
    // A loop that never gets its quit message ends the test instead of
    // hanging it.
    void OnIdle() override
    {
        // The equality posts the quit message once, not on every later idle. Its code 99 differs
        // from the 0 of a normal close, so a test can tell the two endings apart.
        if (++m_Idles == 1000)
            port::PostQuitMessage(99);
    }

    bool m_InitAnswer = true;
    int m_InitCalls = 0;
    int m_ExitCalls = 0;
    bool m_WindowAliveAtExit = false;
    int m_Idles = 0;
    std::vector<std::pair<int, int>> m_Activations;
};

// Runs the queue dry without the manager's loop.
void Pump() { PumpMessages(); }

class koWin32ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Windows and classes belong to the process, not to the fixture. Resetting before and
        // after keeps a leftover class from making the next Init fail.
        port::win32::ResetForTest();
        ProcLog().clear();
        m_Params.m_hModule = port::GetModuleHandleA(nullptr);
        m_Params.m_Title.Assign("Tavo Island");
        m_Params.m_X = 0;
        m_Params.m_Y = 300;
        m_Params.m_Width = 800;
        m_Params.m_Height = 600;
    }
    void TearDown() override
    {
        // The manager must go before the port is reset, because its destructor still puts the
        // replaced procedure back on its window.
        m_pManager.reset();
        port::win32::ResetForTest();
        ProcLog().clear();
    }

    TestManager& Manager()
    {
        // The manager is built on first use, after SetUp has reset the port. Once a test has
        // destroyed it, calling this again would build a new, uninitialised one.
        if (!m_pManager)
            m_pManager = std::make_unique<TestManager>();
        return *m_pManager;
    }
    // Creates the main window and empties the queue of its first messages.
    HWND Start()
    {
        // This is an EXPECT because a gtest ASSERT returns without a value and cannot stand in a
        // function that returns a handle.
        EXPECT_TRUE(Manager().Init(m_Params));
        Pump();
        // Creating the window leaves messages and activations behind. Dropping them here means a
        // test sees just what it provokes itself.
        ProcLog().clear();
        Manager().m_Activations.clear();
        return Manager().GetMainWindowHandle();
    }

    koWin32WindowParams m_Params;
    std::unique_ptr<TestManager> m_pManager;
};

} // namespace

TEST_F(koWin32ManagerTest, MainWindowHasTitleSizeAndTheSubclassProcedure)
{
    HWND window = Start();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Manager().IsInit());
    EXPECT_EQ(Manager().m_InitCalls, 1);
    EXPECT_EQ(Manager().GetMainWindowId(), 1);
    // The main window holds id 1 and the counter also stands at 1, yet the first static child gets
    // 2, not 1.
    EXPECT_EQ(Manager().GetNextControlId(), 1);
    EXPECT_EQ(g_hMainWindow, window);
    EXPECT_EQ(koOverlayInternalCtrl::GetManager(), &Manager());

    char title[64] = {};
    port::GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ(title, "Tavo Island");
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(koWin32::GetWindowRect(window, left, top, width, height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // Null procedure in the parameters: the class takes the default one, and
    // the window is subclassed on top of it.
    EXPECT_EQ(reinterpret_cast<port::WNDPROC>(port::GetWindowLongA(window, port::GWL_WNDPROC)),
              &koWin32::SubclassWndProc);
    koWin32* mainWindow = Manager().GetMainWindow();
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_EQ(mainWindow->GetKind(), koWin32::kKindWindow);
    EXPECT_EQ(mainWindow->GetHandle(), window);
    // Messages run through SubclassWndProc to the window object and from there to this replaced
    // procedure, so the object has to remember it.
    EXPECT_EQ(mainWindow->GetReplacedProc(), &koWin32Manager::DefaultWndProc);
    EXPECT_EQ(Manager().FindWindow(window), mainWindow);

    krString directory;
    krFileFunc::GetCurrentDir(directory);
    EXPECT_STREQ(Manager().GetStartDirectory().GetText(), directory.GetText());

    // Destroying the manager gives the window its replaced procedure back.
    m_pManager.reset();
    // The window outlives the manager here. Left subclassed, it would send its messages to a
    // procedure whose window objects are gone.
    EXPECT_EQ(reinterpret_cast<port::WNDPROC>(port::GetWindowLongA(window, port::GWL_WNDPROC)),
              &koWin32Manager::DefaultWndProc);
    // Both globals must be cleared with the manager, or later code would reach a destroyed object
    // or a stale handle.
    EXPECT_EQ(koOverlayInternalCtrl::GetManager(), nullptr);
    EXPECT_EQ(g_hMainWindow, nullptr);
}

TEST_F(koWin32ManagerTest, FocusMinimiseAndCancelModeReachOnActivate)
{
    HWND window = Start();
    using port::win32::WindowEvent;

    ASSERT_TRUE(port::win32::InjectWindowEvent(window, WindowEvent::FocusGained));
    Pump();
    // Comparing the whole list also proves that one focus event gives one call, not two.
    EXPECT_EQ(Manager().m_Activations, (std::vector<std::pair<int, int>>{{1, 0}}));

    Manager().m_Activations.clear();
    ASSERT_TRUE(port::win32::InjectWindowEvent(window, WindowEvent::FocusLost));
    Pump();
    EXPECT_EQ(Manager().m_Activations, (std::vector<std::pair<int, int>>{{0, 0}}));

    Manager().m_Activations.clear();
    // Minimising counts as losing activation and gives the same pair as a lost focus.
    ASSERT_TRUE(port::win32::InjectWindowEvent(window, WindowEvent::Minimized));
    Pump();
    EXPECT_EQ(Manager().m_Activations, (std::vector<std::pair<int, int>>{{0, 0}}));

    Manager().m_Activations.clear();
    ASSERT_TRUE(port::PostMessageA(window, port::WM_CANCELMODE, 0, 0));
    Pump();
    EXPECT_EQ(Manager().m_Activations, (std::vector<std::pair<int, int>>{{0, 0}}));

    // Other sizes say nothing.
    Manager().m_Activations.clear();
    // SendMessageA runs the procedure before it returns, so unlike the posted messages above this
    // needs no Pump.
    port::SendMessageA(window, port::WM_SIZE, port::SIZE_RESTORED, port::MAKELPARAM(800, 600));
    EXPECT_TRUE(Manager().m_Activations.empty());
}

TEST_F(koWin32ManagerTest, ClosingSetsTheExitFlagAndRunReturnsZero)
{
    HWND window = Start();
    ASSERT_TRUE(port::win32::InjectWindowEvent(window, port::win32::WindowEvent::Close));
    // The close event is already queued when the loop starts. A result of 0 rather than 99 shows
    // that the loop ended through the close and not through the idle guard.
    EXPECT_EQ(Manager().Run(), 0);
    EXPECT_TRUE(Manager().IsExitRequested());
    EXPECT_EQ(Manager().m_ExitCalls, 1);
    // OnExit runs before the default close processing destroys the window.
    EXPECT_TRUE(Manager().m_WindowAliveAtExit);
    EXPECT_FALSE(port::IsWindow(window));
    EXPECT_LT(Manager().m_Idles, 1000);
}

TEST_F(koWin32ManagerTest, ScreenSaverAndMonitorPowerAreSwallowed)
{
    HWND window = Start();
    // Windows uses the low four bits of a system command for itself, so the handler has to mask
    // them off before comparing. The added 0x2 would defeat a plain equality test.
    EXPECT_EQ(port::SendMessageA(window, port::WM_SYSCOMMAND, port::SC_SCREENSAVE | 0x2, 0), 0);
    EXPECT_EQ(port::SendMessageA(window, port::WM_SYSCOMMAND, port::SC_MONITORPOWER, 2), 0);
    EXPECT_FALSE(Manager().IsExitRequested());
    // Other system commands go on to the default handling: SC_CLOSE closes.
    port::SendMessageA(window, port::WM_SYSCOMMAND, port::SC_CLOSE, 0);
    // SC_CLOSE travels through the default handling to the close processing within the one
    // SendMessageA call, so the flag can be read at once.
    EXPECT_TRUE(Manager().IsExitRequested());
}

TEST_F(koWin32ManagerTest, SubclassingPassesEveryMessageOn)
{
    // The procedure goes into the window class that Init registers, so it must be set before
    // Start.
    m_Params.m_pWndProc = &RecordingProc;
    HWND window = Start();
    koWin32* mainWindow = Manager().GetMainWindow();
    ASSERT_NE(mainWindow, nullptr);
    // A procedure given in the parameters takes the place of the default one beneath the
    // subclassing.
    EXPECT_EQ(mainWindow->GetReplacedProc(), &RecordingProc);

    // The object's operations see the messages they handle.
    static std::vector<std::string> s_Calls;
    // The list is static because lambdas without captures, which convert to plain function
    // pointers, can reach nothing local. It therefore survives a repeated run of the test and has
    // to be emptied first.
    s_Calls.clear();
    // The callbacks are allocated with krNEW and handed to the window object; the test does not
    // free them itself.
    auto* callbacks = krNEW(krMEM_SLOT_OVERLAY_WIN32, koWin32Callbacks);
    callbacks->m_pButtonDown = [](koWin32*, int b, int x, int y) {
        s_Calls.push_back("down " + std::to_string(b) + " " + std::to_string(x) + " " + std::to_string(y));
    };
    callbacks->m_pButtonUp = [](koWin32*, int b, int x, int y) {
        s_Calls.push_back("up " + std::to_string(b) + " " + std::to_string(x) + " " + std::to_string(y));
    };
    // The second LPARAM is left unnamed and unrecorded, so an event line shows the kind and then
    // the first, third and fourth values.
    callbacks->m_pEvent = [](koWin32*, int kind, LPARAM a, LPARAM, LPARAM c, LPARAM d) {
        s_Calls.push_back("event " + std::to_string(kind) + " " + std::to_string(a) + " " + std::to_string(c) + " " +
                          std::to_string(d));
    };
    callbacks->m_pFocus = [](koWin32*, bool gained) { s_Calls.push_back(gained ? "focus 1" : "focus 0"); };
    callbacks->m_pSize = [](koWin32*, int type, int w, int h) {
        s_Calls.push_back("size " + std::to_string(type) + " " + std::to_string(w) + " " + std::to_string(h));
        return 0;
    };
    callbacks->m_pTimer = [](koWin32*, WPARAM id) { s_Calls.push_back("timer " + std::to_string(id)); };
    mainWindow->SetCallbacks(callbacks);

    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The mouse move, the wheel and the WM_USER message have no callback set here, yet must reach
    // the class procedure like the others.
    const Message messages[] = {
        {port::WM_LBUTTONDOWN, 0, port::MAKELPARAM(10, 20)},
        {port::WM_RBUTTONUP, 0, port::MAKELPARAM(30, 40)},
        {port::WM_MBUTTONDBLCLK, 0, port::MAKELPARAM(1, 2)},
        {port::WM_KEYDOWN, port::VK_F11, 0x00570001},
        {port::WM_SYSCHAR, 'x', 1},
        {port::WM_SIZE, port::SIZE_RESTORED, port::MAKELPARAM(640, 480)},
        {port::WM_TIMER, 7, 0},
        {port::WM_MOUSEMOVE, 0, port::MAKELPARAM(5, 6)},
        {port::WM_MOUSEWHEEL, static_cast<WPARAM>(port::MAKELPARAM(0, -120)), port::MAKELPARAM(300, 400)},
        {port::WM_USER + 5, 123, 456},
    };
    for (const Message& m : messages)
        port::SendMessageA(window, m.message, m.wParam, m.lParam);

    // Ten messages sent must give exactly ten logged. A lost message, or an extra one sent by the
    // default handling, fails here before the loop indexes the log.
    ASSERT_EQ(ProcLog().size(), std::size(messages));
    for (std::size_t i = 0; i < std::size(messages); ++i) {
        EXPECT_EQ(ProcLog()[i].hwnd, window);
        EXPECT_EQ(ProcLog()[i].message, messages[i].message);
        EXPECT_EQ(ProcLog()[i].wParam, messages[i].wParam);
        EXPECT_EQ(ProcLog()[i].lParam, messages[i].lParam);
    }
    // Buttons count left 0, middle 1, right 2, and a double click arrives as a button down. Key
    // values are plain codes: VK_F11 is 122 and the character x is 120. Seven of the ten messages
    // leave a line.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"down 0 10 20", "up 2 30 40", "down 1 1 2", "event 0 122 -1 -1",
                                                 "event 5 120 -1 -1", "size 0 640 480", "timer 7"}));

    // Mouse motion and the wheel from the desktop arrive with Win32's packing:
    // client coordinates, wheel steps of 120 in the high word.
    ProcLog().clear();
    s_Calls.clear();
    ASSERT_TRUE(port::win32::InjectWindowEvent(window, port::win32::WindowEvent::FocusGained));
    ASSERT_TRUE(port::win32::InjectMouseMotion(window, 25, 35, 3, 4));
    // One step back becomes a delta of -120, since Win32 counts 120 for a wheel notch.
    ASSERT_TRUE(port::win32::InjectMouseWheel(window, -1));
    Pump();
    // The loop ignores unrelated messages, so without these flags it would pass even if no move or
    // wheel message had arrived.
    bool sawMove = false;
    bool sawWheel = false;
    for (const Seen& s : ProcLog()) {
        if (s.message == port::WM_MOUSEMOVE) {
            sawMove = true;
            EXPECT_EQ(port::GET_X_LPARAM(s.lParam), 25);
            EXPECT_EQ(port::GET_Y_LPARAM(s.lParam), 35);
        }
        if (s.message == port::WM_MOUSEWHEEL) {
            sawWheel = true;
            EXPECT_EQ(port::GET_WHEEL_DELTA_WPARAM(s.wParam), -120);
        }
    }
    EXPECT_TRUE(sawMove);
    EXPECT_TRUE(sawWheel);
    // A search is enough here, because other callbacks may have logged lines around the focus
    // change.
    EXPECT_NE(std::find(s_Calls.begin(), s_Calls.end(), "focus 1"), s_Calls.end());
}

TEST_F(koWin32ManagerTest, WindowOutsideTheTreeGetsZeroAndIsNotPassedOn)
{
    Start();
    port::WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    // The window's own procedure is the recording one, so a message passed on to it would show in
    // the log.
    wc.lpfnWndProc = &RecordingProc;
    wc.hInstance = port::GetModuleHandleA(nullptr);
    wc.lpszClassName = "OutsideTheTree";
    ASSERT_NE(port::RegisterClassExA(&wc), 0);
    HWND other = port::CreateWindowExA(0, "OutsideTheTree", "other", port::WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                       port::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    // Creating the window has already logged messages, which must go before the silence can be
    // tested.
    ProcLog().clear();
    // The subclass procedure is called directly with a window the manager does not know. With no
    // object there is no replaced procedure to forward to, so the answer is 0.
    EXPECT_EQ(koWin32::SubclassWndProc(other, port::WM_USER, 1, 2), 0);
    EXPECT_TRUE(ProcLog().empty());
    EXPECT_EQ(Manager().FindWindow(other), nullptr);
}

TEST_F(koWin32ManagerTest, StaticChildrenTakeTheNextControlIds)
{
    HWND window = Start();
    koWin32* mainWindow = Manager().GetMainWindow();
    // The last two arguments are visible and border: the view is shown without a border, the bar
    // is hidden with one.
    const std::int32_t first = Manager().CreateStaticWindow(mainWindow, "view", 0, 0, 800, 600, true, false);
    const std::int32_t second = Manager().CreateStaticWindow(mainWindow, "bar", 10, 20, 100, 30, false, true);
    ASSERT_EQ(first, 2);
    ASSERT_EQ(second, 3);

    // Get returns a more general type and the cast is unchecked, so the id must belong to a
    // window.
    auto* view = static_cast<koWin32*>(Manager().Get(first));
    auto* bar = static_cast<koWin32*>(Manager().Get(second));
    EXPECT_EQ(view->GetKind(), koWin32::kKindStatic);
    EXPECT_EQ(view->GetUserValue(), 2);
    EXPECT_EQ(bar->GetUserValue(), 3);
    // The manager's id, the object's user value and the system's control id are one number, so a
    // control id in a message leads straight to its object.
    EXPECT_EQ(port::GetWindowLongA(view->GetHandle(), port::GWL_ID), 2);
    EXPECT_EQ(view->GetParent(), mainWindow);
    EXPECT_EQ(mainWindow->GetChildren().size(), 2u);
    EXPECT_EQ(reinterpret_cast<HWND>(port::GetWindowLongA(view->GetHandle(), port::GWL_HWNDPARENT)), window);
    EXPECT_EQ(reinterpret_cast<port::WNDPROC>(port::GetWindowLongA(bar->GetHandle(), port::GWL_WNDPROC)),
              &koWin32::SubclassWndProc);

    const port::DWORD viewStyle = static_cast<port::DWORD>(port::GetWindowLongA(view->GetHandle(), port::GWL_STYLE));
    const port::DWORD barStyle = static_cast<port::DWORD>(port::GetWindowLongA(bar->GetHandle(), port::GWL_STYLE));
    // The mask keeps just the three bits under test, because the system may set other style bits
    // of its own.
    EXPECT_EQ(viewStyle & (port::WS_CHILD | port::WS_VISIBLE | port::WS_BORDER), port::WS_CHILD | port::WS_VISIBLE);
    EXPECT_EQ(barStyle & (port::WS_CHILD | port::WS_VISIBLE | port::WS_BORDER), port::WS_CHILD | port::WS_BORDER);
    EXPECT_EQ(Manager().FindWindow(bar->GetHandle()), bar);

    // The view's client point (10, 20) on the screen lies in the view, 10 and
    // 20 from its corner; a point left of it does not.
    port::POINT screen{};
    ASSERT_TRUE(koWin32::ClientToScreen(view->GetHandle(), 10, 20, &screen));
    port::POINT relative{};
    EXPECT_TRUE(koWin32::IsPointInWindow(screen.x, screen.y, view->GetHandle(), &relative));
    EXPECT_EQ(relative.x, 10);
    EXPECT_EQ(relative.y, 20);
    // The point lies 10 from the view's left edge, so 11 further left is client x -1, the first
    // column outside.
    EXPECT_FALSE(koWin32::IsPointInWindow(screen.x - 11, screen.y, view->GetHandle(), nullptr));
    // A failed conversion returns false and also overwrites the output with -1, -1, so the earlier
    // good point does not survive.
    EXPECT_FALSE(koWin32::ClientToScreen(nullptr, 1, 2, &screen));
    EXPECT_EQ(screen.x, -1);
    EXPECT_EQ(screen.y, -1);
}

TEST_F(koWin32ManagerTest, InitFailsWhenOnInitFailsOrTheClassExists)
{
    // OnInit runs after the window has been created, so its refusal makes Init return false but
    // leaves the window standing. A false result therefore does not mean that nothing exists.
    Manager().m_InitAnswer = false;
    EXPECT_FALSE(Manager().Init(m_Params));
    EXPECT_TRUE(Manager().IsInit()); // the window exists all the same
    EXPECT_NE(Manager().GetMainWindowHandle(), nullptr);

    // A second manager cannot register the class again, yet OnInit runs.
    krTestReportCapture reports{krERR_FAILED};
    TestManager second;
    EXPECT_FALSE(second.Init(m_Params));
    // OnInit is called even when the class could not be registered, so an override cannot take a
    // main window for granted.
    EXPECT_EQ(second.m_InitCalls, 1);
    EXPECT_FALSE(second.IsInit());
    EXPECT_EQ(second.GetMainWindowId(), -1);
    // The capture began after the first manager's Init, so this counts the second one's failure
    // alone.
    EXPECT_EQ(reports.Count(krERR_FAILED), 1u);
}

// A window the system refuses is reported and its creation fails: no main
// window object with a null handle.
TEST_F(koWin32ManagerTest, RefusedWindowIsReportedAndFails)
{
    krTestReportCapture reports{krERR_FAILED};
    m_Params.m_pWndProc = &RefusingProc;
    EXPECT_FALSE(Manager().Init(m_Params));
    EXPECT_EQ(Manager().m_InitCalls, 1);
    EXPECT_FALSE(Manager().IsInit());
    EXPECT_EQ(Manager().GetMainWindowId(), -1);
    EXPECT_EQ(Manager().GetMainWindow(), nullptr);
    EXPECT_EQ(Manager().GetMainWindowHandle(), nullptr);
    // The failed window must not stay in the map, where its id would lead to an object with a null
    // handle.
    EXPECT_TRUE(Manager().GetMap().empty());
    ASSERT_EQ(reports.Count(krERR_FAILED), 1u);
    // The report contains the window title, which tells a reader of the log which window was
    // refused.
    EXPECT_NE(reports.Reports()[0].text.find("Tavo Island"), std::string::npos);

    koWin32Window window;
    EXPECT_FALSE(window.Create(port::GetModuleHandleA(nullptr), nullptr, 0, "x", 0, 0, 10, 10, true, "NoSuchClass",
                               port::WS_POPUP, 0, port::SW_SHOW));
    EXPECT_EQ(window.GetHandle(), nullptr);
    // The capture is still the same one, so this is the refused main window plus the unknown
    // class.
    EXPECT_EQ(reports.Count(krERR_FAILED), 2u);
}

TEST_F(koWin32ManagerTest, SetClientRectGivesTheClientArea)
{
    HWND window = Start();
    koWin32Rect rect{100, 50, 640, 480};
    // AdjustRect turns a client rectangle into the window rectangle around it, in place. The
    // checks allow equality, so a frame of zero thickness passes too.
    ASSERT_TRUE(koWin32::AdjustRect(rect, port::WS_OVERLAPPEDWINDOW, 0, false));
    EXPECT_GE(rect.m_Width, 640);
    EXPECT_GE(rect.m_Height, 480);
    EXPECT_LE(rect.m_Left, 100);

    ASSERT_TRUE(Manager().GetMainWindow()->SetClientRect(100, 50, 640, 480));
    port::RECT client{};
    ASSERT_TRUE(port::GetClientRect(window, &client));
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    port::POINT origin{};
    // The size alone would not show a shifted window. Client point (0, 0) must land on (100, 50),
    // so the position given is that of the client area, not of the frame.
    ASSERT_TRUE(koWin32::ClientToScreen(window, 0, 0, &origin));
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 50);
}
