/*
 * Exercises the port's DirectInput keyboard and mouse by injecting events into a test window and
 * reading the device state back. The fixture makes the window and the DirectInput object for each
 * test, and the tests open the devices they need. A device is given its data format and
 * cooperative level first, then acquired, then read; a foreground device also needs its window to
 * have the focus. Losing the focus ends the acquisition, and the tests fix which error codes
 * report that and in what order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Port/win32/Win32WindowTestSupport.h"
#include "Port/dinput/DInput.h"

using namespace port;

namespace {

// The device pointers stay null until a test opens them, and the fixture owns one reference to
// each object it holds.
class DInput : public wintest::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        m_Window = MakeWindow(100, 50);
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // m_pDI as well.
        ASSERT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<LPVOID*>(&m_pDI), nullptr),
                  DI_OK);
    }
    void TearDown() override
    {
        // Released in the reverse order of creation: devices, then the DirectInput object, then
        // the window fixture. Tests that open only one device, or none, leave the others null.
        if (m_pKeyboard)
            m_pKeyboard->Release();
        if (m_pMouse)
            m_pMouse->Release();
        if (m_pDI)
            m_pDI->Release();
        WindowFixture::TearDown();
    }

    // The engine's set-up: standard formats, non-exclusive foreground level.
    void OpenDevices()
    {
        // Format and level are set before any Acquire, because an acquired device refuses a new
        // format with DIERR_ACQUIRED and one without a format cannot be acquired.
        ASSERT_EQ(m_pDI->CreateDevice(GUID_SysKeyboard, &m_pKeyboard, nullptr), DI_OK);
        ASSERT_EQ(m_pKeyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(m_pKeyboard->SetCooperativeLevel(m_Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY),
                  DI_OK);
        ASSERT_EQ(m_pDI->CreateDevice(GUID_SysMouse, &m_pMouse, nullptr), DI_OK);
        ASSERT_EQ(m_pMouse->SetDataFormat(&c_dfDIMouse), DI_OK);
        ASSERT_EQ(m_pMouse->SetCooperativeLevel(m_Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    }

    void OpenAndAcquire()
    {
        OpenDevices();
        // The focus must come before Acquire; without it a foreground device answers
        // DIERR_OTHERAPPHASPRIO.
        GiveFocus(m_Window);
        ASSERT_EQ(m_pKeyboard->Acquire(), DI_OK);
        ASSERT_EQ(m_pMouse->Acquire(), DI_OK);
    }

    DIMOUSESTATE ReadMouse()
    {
        DIMOUSESTATE s;
        // The filler makes a field that GetDeviceState leaves unwritten show up as a wrong value
        // rather than as a plausible zero.
        std::memset(&s, 0x55, sizeof(s));
        // Reading uses up the motion and wheel counts, so a second call reports only what came
        // after the first. EXPECT is used because ASSERT cannot return from a function with a
        // result.
        EXPECT_EQ(m_pMouse->GetDeviceState(sizeof(s), &s), DI_OK);
        return s;
    }

    HWND m_Window = nullptr;
    IDirectInput8A* m_pDI = nullptr;
    IDirectInputDevice8A* m_pKeyboard = nullptr;
    IDirectInputDevice8A* m_pMouse = nullptr;
};

TEST_F(DInput, CreationChecksVersionInterfaceAndDevice)
{
    // Points at itself just to be non-null, so that the check below can see the failed call clear
    // it.
    LPVOID out = &out;
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &out, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IUnknown, &out, nullptr), DIERR_NOINTERFACE);
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, nullptr, nullptr),
              DIERR_INVALIDPARAM);
    auto* device = reinterpret_cast<IDirectInputDevice8A*>(&out); // overwritten on failure
    // The id names an interface, not a device, so it stands for an unknown device here.
    EXPECT_EQ(m_pDI->CreateDevice(IID_IDirectInput8A, &device, nullptr), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(m_pDI->CreateDevice(GUID_SysMouse, nullptr, nullptr), DIERR_INVALIDPARAM);
}

TEST_F(DInput, KeyboardStateIsIndexedByScancode)
{
    OpenAndAcquire();
    win32::InjectKey(m_Window, DIK_A, true);
    win32::InjectKey(m_Window, DIK_RIGHT, true); // extended: 0xCD
    // The two Enter keys have separate codes, 0x9C and 0x1C, so letting the main one go must leave
    // the keypad one down.
    win32::InjectKey(m_Window, DIK_NUMPADENTER, true);
    win32::InjectKey(m_Window, DIK_RETURN, true);
    win32::InjectKey(m_Window, DIK_RETURN, false);
    BYTE keys[256];
    ASSERT_EQ(m_pKeyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    // Checking the whole array also catches a key that sets a second entry, such as an extended
    // key landing on its code without the 0x80.
    for (int i = 0; i < 256; ++i) {
        const bool down = i == DIK_A || i == DIK_RIGHT || i == DIK_NUMPADENTER;
        EXPECT_EQ(keys[i], down ? 0x80 : 0x00) << i;
    }
    win32::InjectKey(m_Window, DIK_A, false);
    ASSERT_EQ(m_pKeyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    EXPECT_EQ(keys[DIK_A], 0);
    EXPECT_EQ(keys[DIK_RIGHT], 0x80);
}

TEST_F(DInput, ScancodesFollowThePs2SetAndRoundTrip)
{
    // SDL scancodes are USB usage ids; DirectInput codes are set-1 make codes
    // with E0-prefixed keys at + 0x80.
    struct Case {
        int usb;
        int dik;
    };
    const Case cases[] = {
        {41, 1},    // Escape
        {42, 14},   // Backspace
        {40, 28},   // Enter
        {225, 42},  // left shift
        {229, 54},  // right shift
        {44, 57},   // space
        {68, 87},   // F11
        {88, 156},  // keypad Enter
        {230, 184}, // right Alt
        {76, 211},  // Delete
        {72, 0xC5}, // Pause
        {83, 0x45}, // Num Lock
        {50, 0x2B}, // ISO hash key, at the backslash position
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::DikFromSdlScancode(c.usb), c.dik) << c.usb;
    // Usages 49 and 50 both map to 0x2B, so the reverse lookup can return only one of them.
    EXPECT_EQ(win32::SdlScancodeFromDik(0x2B), 49); // the backslash wins the reverse lookup

    // The round trip starts from the DirectInput code because starting from usage 50 would come
    // back as 49. Codes with no key return 0 and are skipped.
    for (int dik = 1; dik < 256; ++dik) {
        const int sdl = win32::SdlScancodeFromDik(dik);
        if (sdl) {
            EXPECT_EQ(win32::DikFromSdlScancode(sdl), dik) << std::hex << dik;
        }
    }
    EXPECT_EQ(win32::SdlScancodeFromDik(0x54), 0); // unassigned code
    // Values outside the table, below or above, must give 0 rather than index past its ends.
    EXPECT_EQ(win32::DikFromSdlScancode(-1), 0);
    EXPECT_EQ(win32::DikFromSdlScancode(100000), 0);
}

TEST_F(DInput, MouseReportsMotionAndWheelSinceTheLastRead)
{
    OpenAndAcquire();
    // The last two arguments are the relative motion, and only they are summed: x is 5 + 2 = 7 and
    // y is 3 - 1 = 2. The position in the window plays no part.
    win32::InjectMouseMotion(m_Window, 10, 10, 5, 3);
    win32::InjectMouseMotion(m_Window, 12, 9, 2, -1);
    win32::InjectMouseWheel(m_Window, 2);
    DIMOUSESTATE s = ReadMouse();
    EXPECT_EQ(s.lX, 7);
    EXPECT_EQ(s.lY, 2);
    // One wheel notch counts as 120, so two notches give 240.
    EXPECT_EQ(s.lZ, 240);
    s = ReadMouse();
    EXPECT_EQ(s.lX, 0);
    EXPECT_EQ(s.lY, 0);
    EXPECT_EQ(s.lZ, 0);
    win32::InjectMouseWheel(m_Window, -1);
    EXPECT_EQ(ReadMouse().lZ, -120);
}

TEST_F(DInput, MouseButtonsInDirectInputOrder)
{
    OpenAndAcquire();
    struct Case {
        int sdlButton;
        int index;
    };
    // SDL numbers the buttons left, middle, right from 1, while DirectInput orders them left,
    // right, middle from 0, so 2 and 3 trade places.
    for (const Case c : {Case{1, 0}, Case{3, 1}, Case{2, 2}}) {
        win32::InjectMouseButton(m_Window, c.sdlButton, true, 5, 5);
        DIMOUSESTATE s = ReadMouse();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.rgbButtons[i], i == c.index ? 0x80 : 0x00) << c.sdlButton;
        // Released before the next case, or its button would still read as down there.
        win32::InjectMouseButton(m_Window, c.sdlButton, false, 5, 5);
        EXPECT_EQ(ReadMouse().rgbButtons[c.index], 0x00);
    }
}

TEST_F(DInput, WithoutFocusInputIsLostAndCannotBeAcquired)
{
    OpenAndAcquire();
    win32::InjectKey(m_Window, DIK_A, true);
    BYTE keys[256];
    ASSERT_EQ(m_pKeyboard->GetDeviceState(sizeof(keys), keys), DI_OK);

    win32::InjectWindowEvent(m_Window, win32::WindowEvent::FocusLost);
    // The loss is reported once as DIERR_INPUTLOST; after that the device simply counts as not
    // acquired.
    EXPECT_EQ(m_pKeyboard->GetDeviceState(sizeof(keys), keys), DIERR_INPUTLOST);
    EXPECT_EQ(m_pKeyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
    DIMOUSESTATE s;
    // Each device keeps its own record of the loss, so the keyboard's reads above have not used up
    // the mouse's report.
    EXPECT_EQ(m_pMouse->GetDeviceState(sizeof(s), &s), DIERR_INPUTLOST);
    // The engine re-acquires while Acquire answers DIERR_INPUTLOST: here the
    // answer ends that loop.
    EXPECT_EQ(m_pKeyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(m_pMouse->Acquire(), DIERR_OTHERAPPHASPRIO);

    // No release of A was ever injected, so the check below shows that losing the focus cleared
    // the key.
    GiveFocus(m_Window);
    ASSERT_EQ(m_pKeyboard->Acquire(), DI_OK);
    ASSERT_EQ(m_pKeyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    EXPECT_EQ(keys[DIK_A], 0); // keys held when the focus went are up
}

TEST_F(DInput, FocusLostAndRegainedBetweenPollsStillLosesTheInputOnce)
{
    OpenAndAcquire();
    win32::InjectWindowEvent(m_Window, win32::WindowEvent::FocusLost);
    win32::InjectWindowEvent(m_Window, win32::WindowEvent::FocusGained);
    DIMOUSESTATE s;
    // The loss is remembered even though the window has the focus again by the time of the poll,
    // so the caller still has to re-acquire.
    EXPECT_EQ(m_pMouse->GetDeviceState(sizeof(s), &s), DIERR_INPUTLOST);
    EXPECT_EQ(m_pMouse->Acquire(), DI_OK);
    EXPECT_EQ(m_pMouse->GetDeviceState(sizeof(s), &s), DI_OK);
}

TEST_F(DInput, UnfocusedFromTheStart)
{
    OpenDevices();
    EXPECT_EQ(m_pKeyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    BYTE keys[256];
    // There was no acquisition to lose, so the answer is DIERR_NOTACQUIRED and not
    // DIERR_INPUTLOST.
    EXPECT_EQ(m_pKeyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
}

TEST_F(DInput, ParameterAndStateErrors)
{
    ASSERT_EQ(m_pDI->CreateDevice(GUID_SysKeyboard, &m_pKeyboard, nullptr), DI_OK);
    EXPECT_EQ(m_pKeyboard->Acquire(), DIERR_INVALIDPARAM); // no data format yet
    EXPECT_EQ(m_pKeyboard->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);
    EXPECT_EQ(m_pKeyboard->SetDataFormat(nullptr), DIERR_INVALIDPARAM);
    ASSERT_EQ(m_pKeyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    // The level must name exactly one of exclusive and non-exclusive, and one of foreground and
    // background: this call names both of the first pair, the next names none of the second.
    EXPECT_EQ(m_pKeyboard->SetCooperativeLevel(m_Window, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(m_pKeyboard->SetCooperativeLevel(m_Window, DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
    // A well-formed combination that the port does not offer, hence a different error from the
    // malformed ones around it.
    EXPECT_EQ(m_pKeyboard->SetCooperativeLevel(m_Window, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DIERR_UNSUPPORTED);
    EXPECT_EQ(m_pKeyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);
    ASSERT_EQ(m_pKeyboard->SetCooperativeLevel(m_Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    GiveFocus(m_Window);
    ASSERT_EQ(m_pKeyboard->Acquire(), DI_OK);
    // Acquiring twice is harmless and S_FALSE is a success code, so callers testing with SUCCEEDED
    // do not see an error.
    EXPECT_EQ(m_pKeyboard->Acquire(), S_FALSE);
    EXPECT_EQ(m_pKeyboard->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    BYTE keys[256];
    // The size has to match the 256-byte keyboard format; a shorter buffer is refused, not partly
    // filled.
    EXPECT_EQ(m_pKeyboard->GetDeviceState(16, keys), DIERR_INVALIDPARAM);
    EXPECT_EQ(m_pKeyboard->GetDeviceState(256, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(m_pKeyboard->Unacquire(), DI_OK);
    EXPECT_EQ(m_pKeyboard->Unacquire(), DI_NOEFFECT);
    EXPECT_EQ(m_pKeyboard->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
}

TEST_F(DInput, BackgroundDevicesReadWithoutFocus)
{
    ASSERT_EQ(m_pDI->CreateDevice(GUID_SysMouse, &m_pMouse, nullptr), DI_OK);
    ASSERT_EQ(m_pMouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    // GiveFocus is left out on purpose: with DISCL_BACKGROUND both Acquire and the read must work
    // while the window is unfocused.
    ASSERT_EQ(m_pMouse->SetCooperativeLevel(m_Window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    ASSERT_EQ(m_pMouse->Acquire(), DI_OK);
    win32::InjectMouseMotion(m_Window, 1, 1, 4, 0);
    EXPECT_EQ(ReadMouse().lX, 4);
}

} // namespace
