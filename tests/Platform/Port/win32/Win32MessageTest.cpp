// Keyboard and mouse messages made from SDL events.
#include <gtest/gtest.h>

#include "Platform/Port/win32/Win32WindowTestSupport.h"

using namespace port;
using wintest::Kinds;
using wintest::Log;
using wintest::RunQueue;
using wintest::SeenBy;

namespace {

// The tests share one pattern: inject events, let the queue run, then read the logged messages for
// a window.
class Win32Message : public wintest::WindowFixture {};

// These are DirectInput scan codes. They reappear in bits 16 to 23 of a key message's lParam, so
// 0x1E for A gives 0x001E0001.
constexpr int kDikA = 0x1E, kDikC = 0x2E, kDikX = 0x2D, kDikLShift = 0x2A, kDikLCtrl = 0x1D, kDikLAlt = 0x38;
constexpr int kDikF4 = 0x3E, kDikF10 = 0x44;

// Goes through an unsigned DWORD so that a value with its top bit set, such as 0xC01E0001, is not
// sign-extended where LPARAM is wider.
LPARAM Bits(DWORD value) { return static_cast<LPARAM>(value); }

TEST_F(Win32Message, KeyDownCharAndUpCarryWin32Parameters)
{
    HWND hwnd = MakeWindow();
    ASSERT_TRUE(win32::InjectKey(hwnd, kDikA, true));
    ASSERT_TRUE(win32::InjectText(hwnd, "a"));
    ASSERT_TRUE(win32::InjectKey(hwnd, kDikA, false));
    RunQueue();
    const auto seen = SeenBy(hwnd);
    ASSERT_EQ(Kinds(seen), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>('A'));
    // The low word is the repeat count, 1, and 0x1E above it is the scan code.
    EXPECT_EQ(seen[0].lParam, Bits(0x001E0001));
    EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(seen[1].lParam, Bits(0x001E0001)); // the lParam of its key-down
    EXPECT_EQ(seen[2].wParam, static_cast<WPARAM>('A'));
    // A release adds bit 30 (the key was down before) and bit 31 (it is going up), which makes
    // 0xC0000000.
    EXPECT_EQ(seen[2].lParam, Bits(0xC01E0001));
}

TEST_F(Win32Message, WithoutTranslateMessageThereAreNoCharacters)
{
    HWND hwnd = MakeWindow();
    win32::InjectKey(hwnd, kDikA, true);
    win32::InjectText(hwnd, "a");
    // This loop leaves out TranslateMessage on purpose, so the injected text must not turn up as
    // WM_CHAR.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_KEYDOWN}));
}

TEST_F(Win32Message, KeysMapToVirtualKeysAndScanBits)
{
    // A code of 0x80 or more usually means an extended key: 0x9D becomes scan code 0x1D with bit
    // 24 set, 0x011D0001. NUM LOCK (0x45) and PAUSE (0xC5) are the exceptions, with the bit the
    // other way round.
    struct Case {
        int dik;
        unsigned locks;
        UINT vk;
        DWORD lParam;
    };
    const Case cases[] = {
        {0x01, 0, VK_ESCAPE, 0x00010001},
        {0x02, 0, '1', 0x00020001},
        {0x1A, 0, VK_OEM_4, 0x001A0001},
        {0x36, 0, VK_SHIFT, 0x00360001},   // right shift: not extended
        {0x9D, 0, VK_CONTROL, 0x011D0001}, // right ctrl: extended
        {0x9C, 0, VK_RETURN, 0x011C0001},  // keypad enter: extended
        {0xC7, 0, VK_HOME, 0x01470001},    // the Home key of the separate cluster
        {0x47, 0, VK_HOME, 0x00470001},    // keypad 7 without NUM LOCK
        {0x47, win32::INJECT_NUMLOCK, VK_NUMPAD0 + 7, 0x00470001},
        {0x53, 0, VK_DELETE, 0x00530001},  // keypad period without NUM LOCK
        {0x45, 0, VK_NUMLOCK, 0x01450001}, // NUM LOCK is extended
        {0xC5, 0, VK_PAUSE, 0x00450001},   // PAUSE is not
        {0xB5, 0, VK_DIVIDE, 0x01350001},
        {0x57, 0, VK_F11, 0x00570001},
        {0xD3, 0, VK_DELETE, 0x01530001},
        {0xCB, 0, VK_LEFT, 0x014B0001},
        {0x56, 0, VK_OEM_102, 0x00560001},
    };
    HWND hwnd = MakeWindow();
    for (const Case& c : cases) {
        // Cleared for each key, since the checks below expect exactly one press and one release.
        Log().clear();
        // The lock state goes with each event, so it is given for the release as well as the
        // press.
        ASSERT_TRUE(win32::InjectKey(hwnd, c.dik, true, false, c.locks)) << std::hex << c.dik;
        ASSERT_TRUE(win32::InjectKey(hwnd, c.dik, false, false, c.locks));
        RunQueue();
        const auto downs = SeenBy(hwnd, WM_KEYDOWN);
        ASSERT_EQ(downs.size(), 1u) << std::hex << c.dik;
        EXPECT_EQ(downs[0].wParam, c.vk) << std::hex << c.dik;
        EXPECT_EQ(downs[0].lParam, Bits(c.lParam)) << std::hex << c.dik;
        const auto ups = SeenBy(hwnd, WM_KEYUP);
        ASSERT_EQ(ups.size(), 1u);
        // Apart from the two release bits, the release must match its press: 0x011D0001 becomes
        // 0xC11D0001.
        EXPECT_EQ(ups[0].lParam, Bits(c.lParam | 0xC0000000u)) << std::hex << c.dik;
    }
}

TEST_F(Win32Message, AutorepeatSetsThePreviousStateBit)
{
    HWND hwnd = MakeWindow();
    win32::InjectKey(hwnd, kDikA, true);
    // The last argument marks the press as a repeat. It arrives as a message of its own with a
    // count of 1, and only bit 30 tells it from the first press.
    win32::InjectKey(hwnd, kDikA, true, true);
    win32::InjectKey(hwnd, kDikA, false);
    RunQueue();
    const auto downs = SeenBy(hwnd, WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].lParam, Bits(0x001E0001));
    EXPECT_EQ(downs[1].lParam, Bits(0x401E0001));
}

TEST_F(Win32Message, AltMakesSystemKeysAndCharacters)
{
    HWND hwnd = MakeWindow();
    win32::InjectKey(hwnd, kDikLAlt, true);
    win32::InjectKey(hwnd, kDikX, true);
    win32::InjectText(hwnd, "x");
    // X is released while Alt is still down, so its release is a system message too.
    win32::InjectKey(hwnd, kDikX, false);
    win32::InjectKey(hwnd, kDikLAlt, false);
    RunQueue();
    const auto seen = SeenBy(hwnd);
    ASSERT_EQ(Kinds(seen), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
    EXPECT_EQ(seen[0].wParam, VK_MENU);
    // Bit 29 says that Alt is down: 0x20000000 with scan code 0x38 and a count of 1.
    EXPECT_EQ(seen[0].lParam, Bits(0x20380001));
    EXPECT_EQ(seen[1].wParam, static_cast<WPARAM>('X'));
    EXPECT_EQ(seen[1].lParam, Bits(0x202D0001));
    EXPECT_EQ(seen[2].wParam, static_cast<WPARAM>('x'));
    // All three top bits are set: Alt down, key previously down, key going up.
    EXPECT_EQ(seen[3].lParam, Bits(0xE02D0001));
    EXPECT_EQ(seen[4].wParam, VK_MENU);
}

TEST_F(Win32Message, F10IsASystemKeyAndItsReleaseAsksForTheMenu)
{
    HWND hwnd = MakeWindow();
    win32::InjectKey(hwnd, kDikF10, true);
    win32::InjectKey(hwnd, kDikF10, false);
    RunQueue();
    const auto seen = SeenBy(hwnd);
    // Unlike the release of Alt after Alt+X, the release of F10 is followed by a system command.
    ASSERT_EQ(Kinds(seen), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCOMMAND}));
    EXPECT_EQ(seen[0].lParam, Bits(0x00440001)); // no Alt: context bit clear
    // Windows uses the low four bits of this wParam internally, so they are masked off before
    // comparing.
    EXPECT_EQ(seen[2].wParam & 0xFFF0, SC_KEYMENU);
}

TEST_F(Win32Message, AltF4ClosesTheWindow)
{
    HWND hwnd = MakeWindow();
    win32::InjectKey(hwnd, kDikLAlt, true);
    // Neither key is released; the press of F4 alone must be enough to close the window.
    win32::InjectKey(hwnd, kDikF4, true);
    EXPECT_EQ(RunQueue(), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    // The log outlives the window, so its messages can still be looked up by the old handle.
    const auto commands = SeenBy(hwnd, WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, SC_CLOSE);
}

TEST_F(Win32Message, ControlKeysAndTextBecomeAnsiCharacters)
{
    // With null text the character has to come from the key itself, as Ctrl+C gives 0x03.
    // Otherwise it comes from the UTF-8 text, converted to Windows-1252.
    struct Case {
        int dik;
        bool ctrl;
        const char* text;
        std::vector<WPARAM> chars;
    };
    // A character of several UTF-8 bytes gives a single WM_CHAR: the three bytes of the euro sign
    // become 0x80. Two letters in one text give two messages in order.
    const Case cases[] = {
        {0x1C, false, nullptr, {0x0D}},        // Enter
        {0x9C, false, nullptr, {0x0D}},        // keypad Enter
        {0x0E, false, nullptr, {0x08}},        // Backspace
        {0x0F, false, nullptr, {0x09}},        // Tab
        {0x01, false, nullptr, {0x1B}},        // Escape
        {kDikC, true, nullptr, {0x03}},        // Ctrl+C
        {0x03, false, "\xC3\xA9", {0xE9}},     // e acute, Latin-1
        {0x12, false, "\xE2\x82\xAC", {0x80}}, // euro sign, Windows-1252
        {0x10, false, "\xC5\x93", {0x9C}},     // oe ligature
        {0x10, false, "\xE6\x97\xA5", {'?'}},  // not in the code page
        {0x10, false, "ab", {'a', 'b'}},
    };
    HWND hwnd = MakeWindow();
    for (const Case& c : cases) {
        Log().clear();
        if (c.ctrl)
            win32::InjectKey(hwnd, kDikLCtrl, true);
        win32::InjectKey(hwnd, c.dik, true);
        if (c.text)
            win32::InjectText(hwnd, c.text);
        win32::InjectKey(hwnd, c.dik, false);
        if (c.ctrl)
            win32::InjectKey(hwnd, kDikLCtrl, false);
        RunQueue();
        const auto chars = SeenBy(hwnd, WM_CHAR);
        // Fatal, because the loop below uses the same index for both lists.
        ASSERT_EQ(chars.size(), c.chars.size()) << std::hex << c.dik;
        for (std::size_t i = 0; i < chars.size(); ++i)
            EXPECT_EQ(chars[i].wParam, c.chars[i]) << std::hex << c.dik;
    }
}

TEST_F(Win32Message, TextWithoutAKeyStillArrives)
{
    HWND hwnd = MakeWindow();
    // No key was pressed before this text, so the character cannot depend on a stored key-down.
    ASSERT_TRUE(win32::InjectText(hwnd, "z"));
    RunQueue();
    const auto chars = SeenBy(hwnd, WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('z'));
}

TEST_F(Win32Message, KeysGoToTheFocusWindow)
{
    HWND top = MakeWindow();
    HWND child =
        CreateWindowExA(0, wintest::kClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    SetFocus(child);
    // Drops what creating the child and moving the focus may have logged.
    Log().clear();
    // The event is aimed at the top window, but the focus decides which window gets the message.
    win32::InjectKey(top, kDikA, true);
    RunQueue();
    EXPECT_EQ(SeenBy(child, WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(SeenBy(top, WM_KEYDOWN).empty());
}

TEST_F(Win32Message, MouseMovePacksClientPointAndKeyState)
{
    HWND hwnd = MakeWindow(100, 50);
    // All events are injected before the queue runs. The first move must still report no keys, so
    // the key state belongs to the moment of each event, not to the time of dispatch.
    win32::InjectMouseMotion(hwnd, 30, 40, 3, 4);
    win32::InjectKey(hwnd, kDikLShift, true);
    win32::InjectMouseButton(hwnd, 1, true, 31, 41);
    win32::InjectMouseMotion(hwnd, 32, 42, 1, 1);
    RunQueue();
    const auto moves = SeenBy(hwnd, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].wParam, 0u);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(30, 40));
    EXPECT_EQ(moves[1].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(moves[1].lParam, MAKELPARAM(32, 42));
    POINT p;
    GetCursorPos(&p);
    // The cursor is in screen coordinates: the window's origin (100, 50) plus the last point (32,
    // 42).
    EXPECT_EQ(p.x, 132);
    EXPECT_EQ(p.y, 92);
}

TEST_F(Win32Message, ButtonsAndDoubleClicks)
{
    HWND hwnd = MakeWindow();
    // Runs the queue after each click, so every click is fully handled before the next one starts.
    auto click = [&](int button, int x, int y) {
        win32::InjectMouseButton(hwnd, button, true, x, y);
        win32::InjectMouseButton(hwnd, button, false, x, y);
        RunQueue();
    };
    click(1, 10, 10);
    // Only 1 and 2 pixels away from the first click. The double click replaces the second press;
    // its release stays an ordinary one.
    click(1, 11, 12); // within the 4 x 4 rectangle: double click
    click(1, 11, 12); // a third click starts over
    // The third click could have started a new pair, but this one is 9 pixels away and counts as a
    // first click again.
    click(1, 20, 12); // too far from the one before
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                                      WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // A press includes its own button in the key state, while the release no longer does.
    EXPECT_EQ(SeenBy(hwnd, WM_LBUTTONDOWN)[0].wParam, MK_LBUTTON);
    EXPECT_EQ(SeenBy(hwnd, WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(10, 10));
    EXPECT_EQ(SeenBy(hwnd, WM_LBUTTONUP)[0].wParam, 0u);

    Log().clear();
    click(3, 5, 5);
    // Moves the message clock by hand, so the test does not have to wait.
    win32::AdvanceMessageClock(501); // too late for a double click
    click(3, 5, 5);
    click(2, 5, 5);
    // The two middle clicks share a point and come close together, so only this left click keeps
    // them from pairing.
    click(1, 5, 5); // another button in between: no double click
    click(2, 5, 5);
    EXPECT_EQ(Kinds(SeenBy(hwnd)),
              (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN,
                                 WM_MBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP}));
    EXPECT_EQ(SeenBy(hwnd, WM_RBUTTONDOWN)[0].wParam, MK_RBUTTON);
    EXPECT_EQ(SeenBy(hwnd, WM_MBUTTONDOWN)[0].wParam, MK_MBUTTON);

    Log().clear();
    // The press before this one was of another button, so the first right click is a plain one and
    // the second completes the pair.
    click(3, 5, 5);
    click(3, 5, 5);
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}));
}

TEST_F(Win32Message, ClassesWithoutDoubleClicksGetPlainPresses)
{
    // The same two clicks as in a double click, but this window class must get two ordinary
    // presses.
    HWND hwnd = MakeWindow(100, 50, 320, 200, wintest::kPlainClass);
    for (int i = 0; i < 2; ++i) {
        win32::InjectMouseButton(hwnd, 1, true, 10, 10);
        win32::InjectMouseButton(hwnd, 1, false, 10, 10);
    }
    RunQueue();
    EXPECT_EQ(Kinds(SeenBy(hwnd)), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(Win32Message, WheelCarriesDeltaKeyStateAndScreenPoint)
{
    HWND hwnd = MakeWindow(100, 50);
    // A wheel event is injected without a point, so this move decides where it happens.
    win32::InjectMouseMotion(hwnd, 10, 20, 0, 0);
    win32::InjectMouseWheel(hwnd, 1);
    win32::InjectKey(hwnd, kDikLCtrl, true);
    // The flag marks a device that reports its direction reversed; the message must still carry
    // +120.
    win32::InjectMouseWheel(hwnd, 1, true); // a "natural scrolling" device, same turn
    win32::InjectMouseWheel(hwnd, -2);
    RunQueue();
    const auto wheels = SeenBy(hwnd, WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 3u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), 120);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(wheels[0].wParam), 0);
    // A wheel message holds a screen point, unlike a mouse move: 100 + 10 and 50 + 20.
    EXPECT_EQ(wheels[0].lParam, MAKELPARAM(110, 70));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wParam), 120);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(wheels[1].wParam), static_cast<int>(MK_CONTROL));
    // Toward the user: the high word is the 16-bit form of -240.
    EXPECT_EQ(HIWORD(wheels[2].wParam), 0xFF10);
}

TEST_F(Win32Message, StaticControlsLetTheMouseThroughOtherChildrenTakeIt)
{
    HWND top = MakeWindow(100, 50);
    HWND label = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_SIMPLE, 0, 0, 100, 100, top, nullptr,
                                 nullptr, nullptr);
    HWND pane = CreateWindowExA(0, wintest::kClass, "", WS_CHILD | WS_VISIBLE, 200, 100, 50, 50, top, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(pane, nullptr);
    Log().clear();
    // This point lies inside the label, yet the move must reach the parent in the parent's own
    // coordinates.
    win32::InjectMouseMotion(top, 10, 10, 0, 0);
    // The pane starts at (200, 100) in the parent, so the point (210, 120) becomes (10, 20) in the
    // pane.
    win32::InjectMouseButton(top, 1, true, 210, 120);
    RunQueue();
    ASSERT_EQ(SeenBy(top, WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(SeenBy(top, WM_MOUSEMOVE)[0].lParam, MAKELPARAM(10, 10));
    ASSERT_EQ(SeenBy(pane, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(SeenBy(pane, WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(10, 20));
}

TEST_F(Win32Message, QueuedMessagesOfADestroyedWindowAreDropped)
{
    HWND a = MakeWindow();
    HWND b = MakeWindow(500, 50);
    win32::InjectKey(a, kDikA, true);
    // One window gets a press and the other a release, so the kind of message left shows whose it
    // was.
    win32::InjectKey(b, kDikA, false);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)); // pumps both into the queue
    DestroyWindow(a);
    // Clearing after the destruction removes its own messages. The check then reads the whole log,
    // so a message delivered to either window would show.
    Log().clear();
    RunQueue();
    EXPECT_EQ(Kinds(Log()), (std::vector<UINT>{WM_KEYUP}));
}

} // namespace
