// The DirectInput reader on the port: key and mouse states by poll, the
// published pointers, lost input and the change callbacks.
#include "input/kiInputDx8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Platform/Libs/krLib/input/kiInputTestWindow.h"
#include "core/krMem.h"
#include "input/kiError.h"

namespace {

using port::win32::InjectKey;
using port::win32::InjectMouseButton;
using port::win32::InjectMouseMotion;
using port::win32::InjectMouseWheel;

// Each test gets its own reader on a focused window. Events are injected into that window, Update
// polls them, and the results are read through the global state pointers the reader publishes.
class kiInputDx8Test : public kitest::FocusedWindow {
protected:
    void SetUp() override
    {
        // The window must exist first, because the constructor binds the devices to it and polls
        // them at once.
        FocusedWindow::SetUp();
        m_pInput = krNEW(krMEM_SLOT_INPUT, kiInputDx8, true, true, false);
        ASSERT_NE(m_pInput, nullptr);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the reader goes while its window still exists, and deleting it
        // also clears the published pointers.
        krDELETE(m_pInput);
        FocusedWindow::TearDown();
    }

    // True only for the first poll of a held key. Both pointers must be published, as there is no
    // null check.
    bool Pressed(int s) const { return g_pCurKeys[s] == 1 && g_pPrevKeys[s] == 0; }

    kiInputDx8* m_pInput = nullptr;
};

} // namespace

TEST_F(kiInputDx8Test, KeysByScancodeWithPressedThisFrame)
{
    EXPECT_TRUE(m_pInput->HasMouse());
    EXPECT_TRUE(m_pInput->HasKeyboard());
    ASSERT_NE(g_pCurKeys, nullptr); // the constructor's own poll published

    ASSERT_TRUE(InjectKey(m_Window, port::DIK_A, true));
    ASSERT_TRUE(InjectKey(m_Window, port::DIK_RMENU, true)); // an extended key
    m_pInput->Update();
    EXPECT_TRUE(Pressed(port::DIK_A));
    EXPECT_TRUE(Pressed(port::DIK_RMENU));
    EXPECT_EQ(g_pCurKeys[port::DIK_Z], 0);

    // Held: 1 in both states after its first frame.
    m_pInput->Update();
    EXPECT_EQ(g_pCurKeys[port::DIK_A], 1);
    EXPECT_EQ(g_pPrevKeys[port::DIK_A], 1);
    EXPECT_FALSE(Pressed(port::DIK_A));

    ASSERT_TRUE(InjectKey(m_Window, port::DIK_A, false));
    m_pInput->Update();
    EXPECT_EQ(g_pCurKeys[port::DIK_A], 0);
    EXPECT_EQ(g_pPrevKeys[port::DIK_A], 1);

    // Pressed and released between two polls: never seen.
    ASSERT_TRUE(InjectKey(m_Window, port::DIK_F11, true));
    ASSERT_TRUE(InjectKey(m_Window, port::DIK_F11, false));
    m_pInput->Update();
    EXPECT_EQ(g_pCurKeys[port::DIK_F11], 0);
}

TEST_F(kiInputDx8Test, PreviousStateIsTheSlotTheNextPollWrites)
{
    for (int poll = 0; poll < 3; ++poll) {
        // Taken before the poll, since Update swaps two slots: the previous one is overwritten and
        // becomes the current one. A pointer kept by a caller therefore shows the previous state
        // after one poll and newer data after two.
        const std::uint8_t* previousKeys = g_pPrevKeys;
        const kiMouseState* previousMouse = g_pPrevMouse;
        m_pInput->Update();
        EXPECT_EQ(g_pCurKeys, previousKeys);
        EXPECT_EQ(g_pCurMouse, previousMouse);
        // With one slot for both states, a change between polls could never be seen.
        EXPECT_NE(g_pCurKeys, g_pPrevKeys);
        EXPECT_NE(g_pCurDevice3, nullptr);
    }
}

TEST_F(kiInputDx8Test, MouseAccumulatesMotionWheelAndButtons)
{
    m_pInput->Update();
    // The position is summed from the relative motion (-5, -7), not taken from the window
    // coordinates (10, 10).
    ASSERT_TRUE(InjectMouseMotion(m_Window, 10, 10, -5, -7));
    m_pInput->Update();
    EXPECT_EQ(g_pCurMouse->m_X, 0); // never below 0
    EXPECT_EQ(g_pCurMouse->m_Y, 0);

    ASSERT_TRUE(InjectMouseMotion(m_Window, 40, 30, 30, 20));
    ASSERT_TRUE(InjectMouseMotion(m_Window, 45, 31, 5, 1));
    m_pInput->Update();
    // The two motions add up within one poll, 30 + 5 and 20 + 1. They start from the clamped 0:
    // the earlier -5 is forgotten, otherwise x would be 30.
    EXPECT_EQ(g_pCurMouse->m_X, 35);
    EXPECT_EQ(g_pCurMouse->m_Y, 21);

    ASSERT_TRUE(InjectMouseWheel(m_Window, 1));
    m_pInput->Update();
    EXPECT_GT(g_pCurMouse->m_Wheel, 0); // one poll only
    m_pInput->Update();
    EXPECT_EQ(g_pCurMouse->m_Wheel, 0);

    struct Case {
        int sdlButton;
        std::uint8_t kiMouseState::*field;
    };
    // Buttons are numbered as in SDL, where 2 is the middle button and 3 the right one.
    const Case cases[] = {{1, &kiMouseState::m_Left}, {2, &kiMouseState::m_Middle}, {3, &kiMouseState::m_Right}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdlButton);
        ASSERT_TRUE(InjectMouseButton(m_Window, c.sdlButton, true, 5, 5));
        m_pInput->Update();
        EXPECT_EQ(g_pCurMouse->*c.field, 1);
        EXPECT_EQ(g_pPrevMouse->*c.field, 0);
        ASSERT_TRUE(InjectMouseButton(m_Window, c.sdlButton, false, 5, 5));
        m_pInput->Update();
        EXPECT_EQ(g_pCurMouse->*c.field, 0);
        EXPECT_EQ(g_pPrevMouse->*c.field, 1);
    }
    // The button events carried the coordinates (5, 5), which do not touch the summed position.
    EXPECT_EQ(g_pCurMouse->m_X, 35);
}

// While the window lacks the focus the devices cannot be read: all keys up,
// and a mouse that keeps its position with nothing held, so no press or
// release is ever seen that did not happen.
TEST_F(kiInputDx8Test, LostInputGivesAllUpWithoutPhantomClicks)
{
    ASSERT_TRUE(InjectMouseMotion(m_Window, 10, 10, 12, 8));
    ASSERT_TRUE(InjectMouseButton(m_Window, 1, true, 10, 10));
    ASSERT_TRUE(InjectKey(m_Window, port::DIK_A, true));
    m_pInput->Update();
    ASSERT_EQ(g_pCurMouse->m_Left, 1);
    // Released before the focus goes, so that the current slot has the button up while the
    // previous slot still has it down. The next poll reuses that older slot; leaving it unwritten
    // on a failed read would publish the old press as a new click.
    ASSERT_TRUE(InjectMouseButton(m_Window, 1, false, 10, 10));
    m_pInput->Update();
    ASSERT_EQ(g_pCurMouse->m_Left, 0);

    ASSERT_TRUE(port::win32::InjectWindowEvent(m_Window, port::win32::WindowEvent::FocusLost));
    kitest::Pump();
    // Four polls go through both slots twice, so a stale value in either of them would show.
    for (int poll = 0; poll < 4; ++poll) {
        SCOPED_TRACE(poll);
        m_pInput->Update();
        EXPECT_EQ(g_pCurKeys[port::DIK_A], 0);
        EXPECT_EQ(g_pCurMouse->m_Left, 0);
        EXPECT_EQ(g_pPrevMouse->m_Left, 0);
        // Carried over from the last good read, so the pointer does not jump to 0 while the focus
        // is away.
        EXPECT_EQ(g_pCurMouse->m_X, 12);
        EXPECT_EQ(g_pCurMouse->m_Y, 8);
    }

    // With the focus back the devices are acquired again.
    ASSERT_TRUE(port::win32::InjectWindowEvent(m_Window, port::win32::WindowEvent::FocusGained));
    kitest::Pump();
    ASSERT_TRUE(InjectKey(m_Window, port::DIK_Q, true));
    m_pInput->Update();
    // This holds because the failed polls wrote zeros: the previous slot shows Q up.
    EXPECT_TRUE(Pressed(port::DIK_Q));
}

namespace {

// A mouse that stays lost: every read fails and every Acquire answers
// "input lost".
struct LostMouse : port::IDirectInputDevice8A {
    // Counts the attempts, so the test can tell that the reader tries again and that it stops.
    int m_Acquires = 0;
    port::HRESULT QueryInterface(port::REFIID, void**) override { return port::E_NOINTERFACE; }
    port::ULONG AddRef() override { return 1; }
    // Frees nothing, because the object lives on the stack of the test.
    port::ULONG Release() override { return 0; }
    port::HRESULT SetDataFormat(port::LPCDIDATAFORMAT) override { return port::DI_OK; }
    port::HRESULT SetCooperativeLevel(port::HWND, port::DWORD) override { return port::DI_OK; }
    port::HRESULT Acquire() override
    {
        ++m_Acquires;
        return port::DIERR_INPUTLOST;
    }
    port::HRESULT Unacquire() override { return port::DI_OK; }
    port::HRESULT GetDeviceState(port::DWORD, port::LPVOID) override { return port::DIERR_INPUTLOST; }
};

} // namespace

TEST_F(kiInputDx8Test, ReacquiringIsBoundedPerPoll)
{
    // Sets a position and a held button through the real device, so the failed poll has something
    // to keep and something to drop.
    ASSERT_TRUE(InjectMouseMotion(m_Window, 10, 10, 9, 9));
    ASSERT_TRUE(InjectMouseButton(m_Window, 3, true, 10, 10));
    m_pInput->Update();
    ASSERT_EQ(g_pCurMouse->m_Right, 1);

    port::IDirectInputDevice8A* real = g_pMouseDx8;
    LostMouse lost;
    g_pMouseDx8 = &lost;
    m_pInput->Update();
    EXPECT_GE(lost.m_Acquires, 1);
    // Since Acquire never succeeds here, retrying until success would hang the poll; the limit is
    // what ends it.
    EXPECT_LE(lost.m_Acquires, kiInputDx8::kMouseAcquireLimit);
    EXPECT_EQ(g_pCurMouse->m_Right, 0);
    EXPECT_EQ(g_pCurMouse->m_X, 9);
    g_pMouseDx8 = real;
}

namespace {

// The callbacks are lambdas without captures, so they reach their log through this function. It
// outlives a single test and has to be cleared before use.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

} // namespace

TEST_F(kiInputDx8Test, ChangesReachTheCallbacks)
{
    Calls().clear();
    m_pInput->Update();
    // An empty table: polls only change the states.
    ASSERT_TRUE(InjectKey(m_Window, port::DIK_A, true));
    m_pInput->Update();
    EXPECT_TRUE(Calls().empty());

    // A reference to the reader's own table: handlers set through it take part from the next
    // Update on.
    kiInputCallbacks& cb = m_pInput->GetCallbacks();
    cb.m_pMove = [](int x, int y, int dx, int dy, int wheel) {
        Calls().push_back("move " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(dx) + " " +
                          std::to_string(dy) + " " + std::to_string(wheel));
    };
    cb.m_pLeftDown = [](int x, int y) {
        Calls().push_back("left down " + std::to_string(x) + " " + std::to_string(y));
    };
    cb.m_pLeftUp = [](int x, int y) { Calls().push_back("left up " + std::to_string(x) + " " + std::to_string(y)); };
    cb.m_pKeyDown = [](int s) { Calls().push_back("key down " + std::to_string(s)); };
    cb.m_pKeyUp = [](int s) { Calls().push_back("key up " + std::to_string(s)); };
    static int s_Frames = 0;
    // The initializer of a static runs once per process, so a repeated run needs this reset.
    s_Frames = 0;
    m_pInput->SetFrameCallback([](const kiMouseState* m, const std::uint8_t* k, const std::uint8_t* d) {
        // The callback gets the very pointers that are published, so the globals already show the
        // new states when it runs.
        EXPECT_EQ(m, g_pCurMouse);
        EXPECT_EQ(k, g_pCurKeys);
        EXPECT_EQ(d, g_pCurDevice3);
        ++s_Frames;
    });

    ASSERT_TRUE(InjectMouseMotion(m_Window, 10, 10, 4, 6));
    ASSERT_TRUE(InjectMouseButton(m_Window, 1, true, 10, 10));
    ASSERT_TRUE(InjectKey(m_Window, port::DIK_A, false));
    ASSERT_TRUE(InjectKey(m_Window, port::DIK_Z, true));
    m_pInput->Update();
    // The move gives position, motion and wheel: 0 + 4 and 0 + 6 make the position equal to the
    // motion. The button reports the summed position 4 6, not the event's 10 10. Keys follow the
    // mouse, with 30 for DIK_A and 44 for DIK_Z.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"move 4 6 4 6 0", "left down 4 6", "key up 30", "key down 44"}));

    Calls().clear();
    ASSERT_TRUE(InjectMouseButton(m_Window, 1, false, 10, 10));
    m_pInput->Update();
    // Z is still held and the mouse has not moved, so neither is reported again: the handlers get
    // changes, not states.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"left up 4 6"}));
    // Unlike the change handlers, the frame callback runs on each poll; there were two since it
    // was set.
    EXPECT_EQ(s_Frames, 2);
}

TEST(kiError, NamesDirectInputCodes)
{
    krTestReportCapture reports{kiERR_INPUT};
    const struct {
        std::uint32_t code;
        const char* name;
    } cases[] = {
        {0x80004001, "DIERR_UNSUPPORTED"}, {0x80040110, "DIERR_NOAGGREGATION"},
        {0x8004020B, "DIERR_MAPFILEFAIL"}, {0x80070005, "DIERR_OTHERAPPHASPRIO"},
        {0x8007001E, "DIERR_INPUTLOST"},   {0x800704DF, "DIERR_ALREADYINITIALIZED"},
    };
    for (const auto& c : cases) {
        // Emptied for each code, so that the size check and index 0 refer to this code alone.
        reports.Clear();
        EXPECT_TRUE(kiError::Error(static_cast<port::HRESULT>(c.code), "ctx"));
        ASSERT_EQ(reports.Reports().size(), 1u);
        // For the input lost code the whole text is "(ctx)ksError::Error (DIERR_INPUTLOST) :
        // ERROR".
        EXPECT_EQ(reports.Reports()[0].text, std::string("(ctx)ksError::Error (") + c.name + ") : ERROR");
    }
    reports.Clear();
    kiError::Error(static_cast<port::HRESULT>(0x80001234u), "ctx");
    ASSERT_EQ(reports.Reports().size(), 1u);
    // A code without a name gives this shorter text, in which the context "ctx" does not appear.
    EXPECT_EQ(reports.Reports()[0].text, "UNKNOWN ERROR CODE) : ERROR");
}

// Without a main window the devices cannot bind: they count as absent and
// their states stay zero.
TEST(kiInputDx8NoWindow, DevicesWithoutWindowAreAbsent)
{
    port::win32::ResetForTest();
    // Must be null before the reader is created, since binding happens in the constructor.
    g_hMainWindow = nullptr;
    kiInputDx8* input = krNEW(krMEM_SLOT_INPUT, kiInputDx8, true, true, false);
    EXPECT_FALSE(input->HasMouse());
    EXPECT_FALSE(input->HasKeyboard());
    input->Update();
    // Absent devices still get published states, so code that reads keys after a poll needs no
    // separate case for a missing keyboard.
    ASSERT_NE(g_pCurKeys, nullptr);
    for (int s = 0; s < kiKEY_COUNT; ++s)
        EXPECT_EQ(g_pCurKeys[s], 0);
    EXPECT_EQ(g_pCurMouse->m_Left, 0);
    krDELETE(input);
    // Deleting the reader sets the published pointers and the device globals to null, so code that
    // may run without a reader has to test them.
    EXPECT_EQ(g_pCurKeys, nullptr);
    EXPECT_EQ(g_pCurMouse, nullptr);
    EXPECT_EQ(g_pMouseDx8, nullptr);
    EXPECT_EQ(g_pDI, nullptr);
}
