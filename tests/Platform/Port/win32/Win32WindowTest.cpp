/*
 * Checks a port of the Win32 window API whose main windows stand on SDL windows. Tests make
 * windows, then send, post or inject events; RunQueue pumps what waits, and the recording
 * procedure writes what it is told into the shared Log. SeenBy picks one window's entries from
 * that log and Kinds reduces them to message numbers, so a comparison covers both which messages
 * came and their order. Because the log keeps growing, tests clear it before a step whose messages
 * are to be judged alone. Sent messages reach the procedure at once, while posted and injected
 * ones need RunQueue first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Platform/Port/win32/Win32WindowTestSupport.h"
#include "Port/win32/PortWindow.h"
#include "Port/win32/Win32MessageBox.h"

using namespace port;
using wintest::Kinds;
using wintest::Log;
using wintest::RunQueue;
using wintest::SeenBy;

namespace {

// Gives the suite its own name; the window helpers such as MakeWindow and GiveFocus come from the
// fixture base.
class Win32Window : public wintest::WindowFixture {};

// Passed as the creation parameter. The tests here use its address and never read the value.
struct CreateProbe {
    int m_Value = 0;
};

// Shared with CountingSubclass, which as a plain window procedure has no other way to reach the
// test's state. The test resets the count before subclassing.
LRESULT g_SubclassedCount = 0;
// Must hold the procedure that was replaced before a message reaches CountingSubclass, since that
// is where the message is passed on.
WNDPROC g_Replaced = nullptr;

// Counts the message, then hands it on unchanged, so the replaced procedure still decides the
// result.
LRESULT CountingSubclass(HWND h, UINT m, WPARAM w, LPARAM l)
{
    ++g_SubclassedCount;
    return CallWindowProcA(g_Replaced, h, m, w, l);
}

// Records first and then answers -1 to WM_CREATE, the reply that calls creation off. WM_NCCREATE
// must still get the default answer, or creation would stop before WM_CREATE.
LRESULT RefusingCreate(HWND h, UINT m, WPARAM w, LPARAM l)
{
    wintest::RecordingProc(h, m, w, l);
    return m == WM_CREATE ? -1 : DefWindowProcA(h, m, w, l);
}

TEST_F(Win32Window, MainWindowHasItsTitleClientSizeAndCreationMessages)
{
    // The bits add up to 0x90CE0000: popup and visible give 0x90000000, border and dialog frame
    // 0x00C00000, and system menu, thick frame and minimise box 0x000E0000.
    const DWORD style = WS_POPUP | WS_VISIBLE | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    ASSERT_EQ(style, 0x90CE0000u);
    // The wanted client area is 800x600 at (40, 30). The adjusted frame reaches 4 pixels further
    // left, right and down and 23 up: 40 - 4 = 36, 30 - 23 = 7, 840 + 4 = 844, 630 + 4 = 634.
    RECT r{40, 30, 40 + 800, 30 + 600};
    ASSERT_TRUE(AdjustWindowRectEx(&r, style, FALSE, 0));
    EXPECT_EQ(r.left, 36);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 844);
    EXPECT_EQ(r.bottom, 634);

    CreateProbe probe;
    HWND hwnd = CreateWindowExA(0, wintest::kClass, "Tavo Island", style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), &probe);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(hwnd->m_pSdlWindow, nullptr);
    EXPECT_TRUE(IsWindow(hwnd));

    // The procedure hears of the window before CreateWindowExA returns.
    const std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(Kinds(SeenBy(hwnd)), expected);
    // Both messages describe the client area and not the frame: the size is 800x600 although the
    // window was created as 808x627, and the position is (40, 30) although the frame starts at
    // (36, 7).
    EXPECT_EQ(SeenBy(hwnd, WM_SIZE)[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(SeenBy(hwnd, WM_SIZE)[0].lParam, MAKELPARAM(800, 600));
    EXPECT_EQ(SeenBy(hwnd, WM_MOVE)[0].lParam, MAKELPARAM(40, 30));

    char title[64];
    // The returned length leaves out the terminator: "Tavo Island" has 11 characters.
    EXPECT_EQ(GetWindowTextA(hwnd, title, sizeof(title)), 11);
    EXPECT_STREQ(title, "Tavo Island");
    RECT client, window;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    ASSERT_TRUE(GetWindowRect(hwnd, &window));
    EXPECT_EQ(window.left, 36);
    EXPECT_EQ(window.top, 7);
    // The frame adds 4 + 4 to the width and 23 + 4 to the height, so 800x600 becomes 808x627.
    EXPECT_EQ(window.right - window.left, 808);
    EXPECT_EQ(window.bottom - window.top, 627);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE), static_cast<LONG_PTR>(style));

    ASSERT_TRUE(SetWindowTextA(hwnd, "Renamed"));
    // A buffer of 4 takes three characters and the terminator, so "Renamed" is cut to "Ren".
    GetWindowTextA(hwnd, title, 4);
    EXPECT_STREQ(title, "Ren");
}

// The procedure stores the creation pointer in the window's user data, and the test reads it back
// after creation. This also shows that the handle can already be used while WM_NCCREATE is being
// handled.
TEST_F(Win32Window, CreateParametersReachNcCreateAndCreate)
{
    struct Capture {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l)
        {
            if (m == WM_NCCREATE || m == WM_CREATE) {
                // lParam is a CREATESTRUCTA pointer in these two messages and no others, hence the
                // check before the cast.
                const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(l);
                SetWindowLongA(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
                EXPECT_EQ(cs->cx, 300);
                EXPECT_EQ(cs->cy, 200);
                EXPECT_STREQ(cs->lpszName, "named");
            }
            // The default answer lets creation go on; a zero reply to WM_NCCREATE would refuse the
            // window.
            return DefWindowProcA(h, m, w, l);
        }
    };
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Capture::Proc;
    wc.lpszClassName = "CaptureClass";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    CreateProbe probe;
    // The class was registered as "CaptureClass"; creation has to find it in spite of the
    // different case.
    HWND hwnd =
        CreateWindowExA(0, "captureclass", "named", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, &probe);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&probe));
}

TEST_F(Win32Window, ClassRegistrationRules)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = wintest::RecordingProc;
    wc.lpszClassName = "testrecorder"; // names compare without case
    // Zero means refused: here the name is already taken, and below the name or the whole
    // structure is missing.
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    wc.lpszClassName = nullptr;
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(RegisterClassExA(nullptr), 0);

    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // A child needs a parent.
    EXPECT_EQ(CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);

    HWND hwnd = MakeWindow();
    // The order matters: the class cannot go while its window lives, goes once the window is
    // destroyed, and is unknown when asked for a second time. The built-in STATIC class is refused
    // throughout.
    EXPECT_FALSE(UnregisterClassA(wintest::kClass, nullptr)); // a window still uses it
    EXPECT_FALSE(UnregisterClassA("STATIC", nullptr));
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassA(wintest::kClass, nullptr));
    EXPECT_FALSE(UnregisterClassA(wintest::kClass, nullptr));
}

TEST_F(Win32Window, CreateRefusedByTheProcedureDestroysTheWindow)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RefusingCreate;
    wc.lpszClassName = "Refusing";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "Refusing", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(hwnd, nullptr);
    ASSERT_FALSE(Log().empty());
    // CreateWindowExA returned null, so the log is the one place the test can get the dead
    // window's handle from. The check above keeps front() off an empty log.
    EXPECT_FALSE(IsWindow(Log().front().hwnd));
    // WM_SIZE and WM_MOVE are missing, unlike in a successful creation: the refusal leads straight
    // to WM_DESTROY.
    const std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_DESTROY};
    EXPECT_EQ(Kinds(Log()), expected);
}

TEST_F(Win32Window, SubclassingSeesEveryMessageAndPassesItOn)
{
    HWND hwnd = MakeWindow();
    g_SubclassedCount = 0;
    // Setting GWL_WNDPROC returns the procedure it replaces, which CountingSubclass needs for
    // passing messages on.
    g_Replaced =
        reinterpret_cast<WNDPROC>(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingSubclass)));
    ASSERT_EQ(g_Replaced, &wintest::RecordingProc);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&CountingSubclass));

    // One message goes straight to the procedure and one through the queue. Both must pass the
    // subclass, giving a count of 2, and both must still reach the recorder.
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 7, 9), 0);
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 2, 0, 0));
    RunQueue();
    EXPECT_EQ(g_SubclassedCount, 2);
    const std::vector<UINT> expected{WM_USER + 1, WM_USER + 2};
    EXPECT_EQ(Kinds(SeenBy(hwnd)), expected);
    EXPECT_EQ(SeenBy(hwnd)[0].wParam, 7u);

    // Putting the replaced procedure back ends the subclassing.
    SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_Replaced));
    SendMessageA(hwnd, WM_USER + 3, 0, 0);
    // The third message went to the recorder directly, so the count stays at 2.
    EXPECT_EQ(g_SubclassedCount, 2);
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_WNDPROC, 0), 0); // a null procedure is refused
    EXPECT_EQ(SetWindowLongA(nullptr, GWL_USERDATA, 5), 0);
}

TEST_F(Win32Window, CloseRunsDestroyAndEndsTheLoopWithTheQuitCode)
{
    HWND hwnd = MakeWindow();
    // The code set here is what the loop must return once the window has been destroyed.
    wintest::QuitCode() = 7;
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::Close));
    EXPECT_EQ(RunQueue(), 7);
    // The message posted before the close request is handled first, so closing does not overtake
    // work already queued.
    const std::vector<UINT> expected{WM_USER, WM_CLOSE, WM_DESTROY};
    EXPECT_EQ(Kinds(SeenBy(hwnd)), expected);
    EXPECT_FALSE(IsWindow(hwnd));
    // A destroyed window's handle stays harmless to use: posting fails, sending gives 0 and
    // destroying it again fails.
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(hwnd));
    // The quit message is taken once.
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The request names no window; it has to arrive as WM_CLOSE at the main window, which then goes
// down the usual way and ends the loop.
TEST_F(Win32Window, DesktopQuitRequestClosesTheMainWindow)
{
    HWND hwnd = MakeWindow();
    ASSERT_TRUE(win32::InjectQuit());
    EXPECT_EQ(RunQueue(), 0);
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Win32Window, SystemCommandCloseGoesThroughWmClose)
{
    HWND hwnd = MakeWindow();
    // The low four bits of a system command are reserved, so they must be masked off before
    // comparing: (SC_CLOSE | 0x3) & 0xFFF0 is SC_CLOSE again.
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE | 0x3, 0);
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Win32Window, GetMessageReturnsZeroForQuitAndMinusOneForABadWindow)
{
    HWND hwnd = MakeWindow();
    MSG msg;
    // The address of a MSG stands in for a handle that is no window. The answer is -1, which is
    // not zero, so a loop that tests only for zero would keep running on it.
    EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(&msg), 0, 0), -1);
    PostMessageA(hwnd, WM_USER, 1, 2);
    // The quit request comes after the posted message and must not hide it: the first call returns
    // 1 with WM_USER, the second 0 with WM_QUIT and the exit code in wParam.
    PostQuitMessage(3);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Win32Window, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage)
{
    HWND a = MakeWindow();
    HWND b = MakeWindow(500, 50);
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostMessageA(nullptr, WM_APP, 0, 0); // a thread message
    MSG msg;
    // PM_NOREMOVE leaves the message queued, which is why the next call can find it again.
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    // Both ends of the range count. WM_USER + 1 is older but lies below it, and of the two that
    // match, WM_USER + 2 was posted before WM_APP.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_APP, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    // A handle of -1 selects messages posted to no window, so the older one still waiting for the
    // first window is passed over.
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
    EXPECT_EQ(msg.hwnd, nullptr);
    // Without a filter the message skipped by the earlier calls comes out last, and the queue is
    // then empty.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessageA(&msg), 0); // a thread message has no procedure
}

// Posting from another thread only queues; the procedure runs later, when this thread pumps. The
// loop counter travels in wParam, so a lost or swapped message shows up as a wrong number.
TEST_F(Win32Window, MessagesPostedFromAnotherThreadArriveInOrder)
{
    HWND hwnd = MakeWindow();
    std::thread poster([hwnd] {
        for (int i = 0; i < 500; ++i)
            PostMessageA(hwnd, WM_USER + 1, static_cast<WPARAM>(i), 0);
    });
    // Joining first means the 500 messages are queued before the pump starts, so RunQueue cannot
    // run dry halfway.
    poster.join();
    RunQueue();
    const auto seen = SeenBy(hwnd, WM_USER + 1);
    ASSERT_EQ(seen.size(), 500u);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(seen[i].wParam, static_cast<WPARAM>(i));
}

TEST_F(Win32Window, PaintComesWhenNothingElseWaitsAndStopsOnceValidated)
{
    HWND hwnd = CreateWindowExA(0, wintest::kClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Drops the creation messages from the log. The paint that the visible window still needs is
    // not affected.
    Log().clear();
    PostMessageA(hwnd, WM_USER, 0, 0);
    RunQueue();
    // The window needed painting before WM_USER was posted, yet WM_PAINT comes second, and once
    // only.
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_USER, WM_PAINT}));

    Log().clear();
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::Exposed));
    RunQueue();
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_PAINT}));

    // A hidden window is not painted; showing it asks for a paint, which
    // UpdateWindow delivers at once.
    ShowWindow(hwnd, SW_HIDE);
    Log().clear();
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::Exposed));
    RunQueue();
    EXPECT_TRUE(SeenBy(hwnd).empty());
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_PAINT}));
    RunQueue();
    // UpdateWindow's paint has met the request, so pumping afterwards adds no second WM_PAINT.
    EXPECT_EQ(SeenBy(hwnd).size(), 1u);
}

TEST_F(Win32Window, StaticChildrenShareTheParentAndDieWithIt)
{
    HWND parent = MakeWindow(100, 50, 320, 200);
    // For a child the menu argument carries its identifier, read back below through GWL_ID as 2.
    HWND child = CreateWindowExA(WS_EX_LEFT, "STATIC", "label", WS_CHILD | SS_SIMPLE | WS_VISIBLE | WS_BORDER, 10, 20,
                                 60, 30, parent, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(2)),
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    // A child has no SDL window of its own; its position is worked out from the parent's.
    EXPECT_EQ(child->m_pSdlWindow, nullptr);
    EXPECT_EQ(GetWindowLongA(child, GWL_ID), 2);
    EXPECT_EQ(GetWindowLongA(child, GWL_HWNDPARENT), reinterpret_cast<LONG_PTR>(parent));
    RECT r;
    ASSERT_TRUE(GetWindowRect(child, &r));
    // Screen position is the parent's client origin plus the child's offset: 100 + 10 = 110 and 50
    // + 20 = 70, then 60 and 30 more for the far edges.
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 170);
    EXPECT_EQ(r.bottom, 100);
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.right, 58); // inside the one-pixel border
    POINT p{0, 0};
    ASSERT_TRUE(ClientToScreen(child, &p));
    // The child's client area starts inside its border: 110 + 1 = 111 and 70 + 1 = 71. Seen from
    // the parent at (100, 50) that is (11, 21).
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 71);
    ASSERT_TRUE(ScreenToClient(parent, &p));
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 21);

    // A subclassed child passes on; the parent goes first when destroyed.
    SetWindowLongA(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&wintest::RecordingProc));
    // With the recorder as its procedure the child's WM_DESTROY enters the log too, which makes
    // the order of the two visible.
    Log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].hwnd, parent);
    EXPECT_EQ(Log()[0].message, WM_DESTROY);
    EXPECT_EQ(Log()[1].hwnd, child);
    EXPECT_EQ(Log()[1].message, WM_DESTROY);
}

TEST_F(Win32Window, MovingAndSizingTellTheWindow)
{
    HWND hwnd = MakeWindow(100, 50, 320, 200);
    ASSERT_TRUE(MoveWindow(hwnd, 10, 20, 400, 300, TRUE));
    // A move reports position before size, the reverse of the order at creation.
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(SeenBy(hwnd, WM_MOVE)[0].lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(SeenBy(hwnd, WM_SIZE)[0].lParam, MAKELPARAM(400, 300));
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 320);

    Log().clear();
    // SWP_NOMOVE makes the zero position count for nothing: the left edge stays at 10 and the
    // right one becomes 10 + 640 = 650.
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_SIZE}));
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 650);

    // SDL reporting the same size again tells nothing new; a new size does.
    Log().clear();
    RunQueue();
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::SizeChanged, 640, 480));
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::SizeChanged, 800, 600));
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::Moved, -5, 7));
    RunQueue();
    // Two size events were injected but one message is expected, as 640x480 was already the
    // window's size.
    ASSERT_EQ(SeenBy(hwnd, WM_SIZE).size(), 1u);
    ASSERT_EQ(SeenBy(hwnd, WM_MOVE).size(), 1u);
    EXPECT_EQ(SeenBy(hwnd, WM_SIZE)[0].lParam, MAKELPARAM(800, 600));
    // Coordinates are signed 16-bit halves. -5 is stored as 0xFFFB, which LOWORD would read as
    // 65531, so the sign-extending macros are needed.
    EXPECT_EQ(GET_X_LPARAM(SeenBy(hwnd, WM_MOVE)[0].lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(SeenBy(hwnd, WM_MOVE)[0].lParam), 7);
}

TEST_F(Win32Window, MinimisingAndRestoringSendSizeKinds)
{
    HWND hwnd = MakeWindow(100, 50, 320, 200);
    ShowWindow(hwnd, SW_MINIMIZE);
    ShowWindow(hwnd, SW_MINIMIZE); // no change, no message
    ShowWindow(hwnd, SW_RESTORE);
    auto sizes = SeenBy(hwnd, WM_SIZE);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
    // A minimised window reports a size of zero; restoring brings back the full 320x200.
    EXPECT_EQ(sizes[0].lParam, 0);
    EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
    EXPECT_EQ(sizes[1].lParam, MAKELPARAM(320, 200));

    // The same from the desktop's side.
    Log().clear();
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::Minimized));
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::Minimized));
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::Maximized));
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::Restored));
    RunQueue();
    sizes = SeenBy(hwnd, WM_SIZE);
    // Four events give three messages, because the second Minimized changes nothing.
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(sizes[1].wParam, SIZE_MAXIMIZED);
    EXPECT_EQ(sizes[2].wParam, SIZE_RESTORED);
}

TEST_F(Win32Window, FocusFromTheDesktopActivatesAndDeactivates)
{
    HWND hwnd = MakeWindow();
    // Creating a window does not activate it; that waits for the desktop to report the focus.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::FocusGained));
    RunQueue();
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(SeenBy(hwnd, WM_ACTIVATEAPP)[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(SeenBy(hwnd, WM_NCACTIVATE)[0].wParam, static_cast<WPARAM>(TRUE));
    // The low word holds the activation state; the high word is a separate minimised flag, so the
    // whole wParam is not compared.
    EXPECT_EQ(LOWORD(SeenBy(hwnd, WM_ACTIVATE)[0].wParam), WA_ACTIVE);
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);

    Log().clear();
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::FocusLost));
    RunQueue();
    // Losing the focus is not the mirror image of gaining it: WM_ACTIVATEAPP comes third here, but
    // first on activation.
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    EXPECT_EQ(SeenBy(hwnd, WM_NCACTIVATE)[0].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(LOWORD(SeenBy(hwnd, WM_ACTIVATE)[0].wParam), WA_INACTIVE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Win32Window, SetFocusMovesTheFocusBetweenWindows)
{
    HWND a = MakeWindow();
    HWND b = MakeWindow(500, 50);
    // SetFocus returns the previous holder, which is null for the first call.
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    // The loser is told before the gainer, and each message names the other window in wParam. The
    // first WM_SETFOCUS has 0 there because no window held the focus.
    const std::vector<wintest::Seen> expected{{a, WM_SETFOCUS, 0, 0},
                                              {a, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b), 0},
                                              {b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a), 0}};
    ASSERT_EQ(Log().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Log()[i].hwnd, expected[i].hwnd);
        EXPECT_EQ(Log()[i].message, expected[i].message);
        EXPECT_EQ(Log()[i].wParam, expected[i].wParam);
    }
    DestroyWindow(b);
    // Destroying the focused window leaves the focus nowhere; it does not fall back to the other
    // window.
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Win32Window, ResourcesAndSystemValues)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA("comctl32.dll"), nullptr);
    // With a null module the system's own cursor and icon are found; the lookups below that name
    // the program's module find nothing.
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)), nullptr);
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(0x7F00)), nullptr);
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(1), nullptr, nullptr, 0), nullptr);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    // ShowCursor returns a running display count, not a flag: 0 - 1 = -1, then back to 0. The pair
    // leaves the count as it was.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    SetCursorPos(123, 45);
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 123);
    EXPECT_EQ(p.y, 45);
    HWND hwnd = MakeWindow();
    // A window here has no device context and no menu, so callers must expect null from both.
    EXPECT_EQ(GetDC(hwnd), nullptr);
    EXPECT_EQ(GetMenu(hwnd), nullptr);
    RECT d;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &d));
    EXPECT_EQ(d.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(Win32Window, MessageBoxOwnerIsTheActiveWindow)
{
    HWND hwnd = MakeWindow();
    // The active window is null until focus arrives, so without this step there would be no owner
    // to find.
    GiveFocus(hwnd);
    // The error registry hands GetActiveWindow to MessageBoxA.
    EXPECT_EQ(port::GetActiveWindow(), hwnd);
}

TEST_F(Win32Window, AdjustWindowRectFollowsTheStyle)
{
    struct Case {
        DWORD style;
        BOOL menu;
        // Holds four frame widths and not a rectangle's corners.
        RECT expected; // insets: left, top, right, bottom
    };
    // A system menu without a caption adds no frame. A caption gives 3 on each side and 3 + 19 =
    // 22 on top; the sizing frame of WS_OVERLAPPEDWINDOW makes that 4 and 4 + 19 = 23, and a menu
    // adds another 19 for 42.
    const Case cases[] = {
        {WS_POPUP, FALSE, {0, 0, 0, 0}},
        {WS_POPUP | WS_VISIBLE | WS_SYSMENU, FALSE, {0, 0, 0, 0}},
        {WS_CHILD | WS_BORDER, FALSE, {1, 1, 1, 1}},
        {WS_CAPTION, FALSE, {3, 22, 3, 3}},
        {WS_OVERLAPPEDWINDOW, FALSE, {4, 23, 4, 4}},
        {WS_OVERLAPPEDWINDOW, TRUE, {4, 42, 4, 4}},
    };
    for (const Case& c : cases) {
        // The frame grows outwards from 100..200, so each width is a distance from those edges: a
        // left edge of 96 means 4, a bottom of 204 also 4.
        RECT r{100, 100, 200, 200};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, 0));
        EXPECT_EQ(100 - r.left, c.expected.left) << std::hex << c.style;
        EXPECT_EQ(100 - r.top, c.expected.top) << std::hex << c.style;
        EXPECT_EQ(r.right - 200, c.expected.right) << std::hex << c.style;
        EXPECT_EQ(r.bottom - 200, c.expected.bottom) << std::hex << c.style;
    }
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, 0, FALSE, 0));
}

} // namespace
