/*
 * Implements keyboard and mouse polling over the window layer's event state. DirectInput8Create
 * makes the root object, whose CreateDevice makes a new InputDevice per request. A device needs
 * SetDataFormat before Acquire, and Acquire before GetDeviceState; its format and cooperative
 * level can change only while it is not acquired. Devices read the same key state and running
 * mouse totals, but each keeps its own motion baseline, so one device's reads do not consume
 * another's motion.
 */
#include "Port/dinput/DInput.h"

#include <cstring>
#include <new>

#include "Port/win32/PortWindow.h"
#include "Port/win32/Win32Input.h"
#include "Port/win32/Win32Message.h"

namespace port {

const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 0, 0x2, 256, 0, nullptr};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), 0, 0x2, sizeof(DIMOUSESTATE), 0, nullptr};

namespace {

enum class DeviceKind { Keyboard, Mouse };

class InputDevice final : public com::Object<IDirectInputDevice8A> {
public:
    explicit InputDevice(DeviceKind kind) : Object(IID_IDirectInputDevice8A), m_Kind(kind) {}

    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override
    {
        if (!format)
            return DIERR_INVALIDPARAM;
        if (m_Acquired)
            return DIERR_ACQUIRED;
        const DIDATAFORMAT& wanted = m_Kind == DeviceKind::Keyboard ? c_dfDIKeyboard : c_dfDIMouse;
        // A caller's own format structure also passes if its data size matches, 256 bytes for the
        // keyboard or 16 for the mouse; the standard layout is used either way.
        if (format != &wanted && format->dwDataSize != wanted.dwDataSize)
            return DIERR_INVALIDPARAM;
        m_DataSize = wanted.dwDataSize;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        if (m_Acquired)
            return DIERR_ACQUIRED;
        const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
        const bool nonExclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
        const bool foreground = (flags & DISCL_FOREGROUND) != 0;
        const bool background = (flags & DISCL_BACKGROUND) != 0;
        // Exactly one flag of each pair must be set: 0x06 (non-exclusive, foreground) passes, 0x03
        // fails because both exclusivity flags are set, and 0 fails because neither is.
        if (exclusive == nonExclusive || foreground == background)
            return DIERR_INVALIDPARAM;
        if (exclusive && background)
            return DIERR_UNSUPPORTED;
        PortWindow* w = win32::LiveWindow(window);
        // A foreground device follows a top-level window of the program.
        if (foreground && (!w || w->m_pParent))
            return DIERR_INVALIDPARAM;
        m_pWindow = w;
        m_Flags = flags;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        if (!m_DataSize)
            return DIERR_INVALIDPARAM;
        // Pending focus changes have to be handled before the tests below, or they would judge a
        // stale state.
        win32::PumpEvents();
        // Still held: returning here keeps the motion baseline, so movement not read yet is not
        // dropped.
        if (m_Acquired && !Lost())
            return S_FALSE;
        if (!HasFocus()) {
            m_Acquired = false;
            return DIERR_OTHERAPPHASPRIO;
        }
        m_Acquired = true;
        m_FocusLosses = win32::Manager().m_FocusLosses;
        // Motion starts counting at the acquisition.
        m_Seen = win32::MouseMotionTotals();
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        if (!m_Acquired)
            return DI_NOEFFECT;
        m_Acquired = false;
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        if (!data || !m_DataSize || size != m_DataSize)
            return DIERR_INVALIDPARAM;
        if (!m_Acquired)
            return DIERR_NOTACQUIRED;
        win32::PumpEvents();
        // Checked after pumping, so a focus loss that was just delivered is reported instead of a
        // snapshot. The device must then be acquired again.
        if (Lost()) {
            m_Acquired = false;
            return DIERR_INPUTLOST;
        }
        if (m_Kind == DeviceKind::Keyboard) {
            const std::uint8_t* keys = win32::KeyStateByDik();
            auto* out = static_cast<BYTE*>(data);
            for (int i = 0; i < 256; ++i)
                out[i] = keys[i] ? 0x80 : 0x00;
            return DI_OK;
        }
        const win32::MouseTotals now = win32::MouseMotionTotals();
        DIMOUSESTATE state{};
        // With totals of 100 at the last read and 130 now, lX is 30; moving the baseline makes an
        // immediate second read start from 130.
        state.lX = static_cast<LONG>(now.x - m_Seen.x);
        state.lY = static_cast<LONG>(now.y - m_Seen.y);
        state.lZ = static_cast<LONG>(now.wheel - m_Seen.wheel);
        m_Seen = now;
        const unsigned buttons = win32::MouseButtonsDown();
        for (int i = 0; i < 4; ++i)
            state.rgbButtons[i] = (buttons & (1u << i)) ? 0x80 : 0x00;
        std::memcpy(data, &state, sizeof(state));
        return DI_OK;
    }

private:
    bool Foreground() const { return (m_Flags & DISCL_FOREGROUND) != 0; }

    // The window the device follows has the keyboard focus (background
    // devices always read).
    bool HasFocus() const
    {
        if (!Foreground())
            return true;
        // Looked up on each call, as the window may have gone since SetCooperativeLevel; a null
        // answer counts as no focus.
        PortWindow* w = win32::LiveWindow(m_pWindow);
        return w && win32::Manager().m_Active == w;
    }

    // The focus went away since the acquisition (even if it came back).
    bool Lost() const
    {
        if (!Foreground())
            return false;
        // If the count was 3 at Acquire and is 4 now, the input is lost even though the window is
        // active again.
        return win32::Manager().m_FocusLosses != m_FocusLosses || !HasFocus();
    }

    DeviceKind m_Kind;
    // Zero until SetDataFormat succeeds, which Acquire and GetDeviceState take as no format set.
    DWORD m_DataSize = 0;
    // The background default lets a device be acquired without a SetCooperativeLevel call.
    DWORD m_Flags = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    HWND m_pWindow = nullptr;
    bool m_Acquired = false;
    std::uint32_t m_FocusLosses = 0;
    win32::MouseTotals m_Seen;
};

class DirectInput final : public com::Object<IDirectInput8A> {
public:
    DirectInput() : Object(IID_IDirectInput8A) {}

    HRESULT CreateDevice(REFGUID device, LPDIRECTINPUTDEVICE8A* out, LPUNKNOWN outer) override
    {
        if (!out)
            return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (outer)
            return DIERR_NOAGGREGATION;
        DeviceKind kind;
        if (IsEqualGUID(device, GUID_SysKeyboard))
            kind = DeviceKind::Keyboard;
        else if (IsEqualGUID(device, GUID_SysMouse))
            kind = DeviceKind::Mouse;
        else
            return REGDB_E_CLASSNOTREG; // no other device is registered here
        // Plain new would throw instead of giving the null that becomes DIERR_OUTOFMEMORY.
        auto* d = new (std::nothrow) InputDevice(kind);
        if (!d)
            return DIERR_OUTOFMEMORY;
        *out = d;
        return DI_OK;
    }
};

} // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN outer)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DIERR_NOAGGREGATION;
    // The match is exact: 0x0700 is refused, and so is any newer version.
    if (version != DIRECTINPUT_VERSION)
        return DIERR_INVALIDPARAM;
    if (!IsEqualGUID(riid, IID_IDirectInput8A))
        return DIERR_NOINTERFACE;
    auto* di = new (std::nothrow) DirectInput;
    if (!di)
        return DIERR_OUTOFMEMORY;
    *out = static_cast<IDirectInput8A*>(di);
    return DI_OK;
}

} // namespace port
