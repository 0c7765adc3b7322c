#include "input/kiInputDx8.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/krErrorRegistry.h"
#include "core/krGlobals.h"
#include "core/krMem.h"
#include "input/kiError.h"
#include "overlay/koWin32Manager.h"

port::IDirectInput8A* g_pDI = nullptr;
port::IDirectInputDevice8A* g_pMouseDx8 = nullptr;
port::IDirectInputDevice8A* g_pKeyboardDx8 = nullptr;
kiInputDx8* g_pInput = nullptr;
const kiMouseState* g_pCurMouse = nullptr;
const kiMouseState* g_pPrevMouse = nullptr;
const std::uint8_t* g_pCurKeys = nullptr;
const std::uint8_t* g_pPrevKeys = nullptr;
const std::uint8_t* g_pCurDevice3 = nullptr;
const std::uint8_t* g_pPrevDevice3 = nullptr;

namespace {

void ReleaseDevice(port::IDirectInputDevice8A*& device)
{
    if (!device)
        return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}

// Previous total plus this poll's movement, kept within 0 .. INT32_MAX.
std::int32_t Accumulate(std::int32_t previous, port::LONG movement, float scale)
{
    const double moved = std::trunc(static_cast<double>(movement) * static_cast<double>(scale));
    const double total = static_cast<double>(previous) + moved;
    if (total <= 0.0)
        return 0;
    if (total >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(total);
}

} // namespace

kiInputDx8* kiInputDx8::Create(bool mouse, bool keyboard, bool device3)
{
    if (g_pInput)
        return g_pInput;
    kiInputDx8* input = krNEW(krMEM_SLOT_INPUT, kiInputDx8, mouse, keyboard, device3);
    if (!input)
        return nullptr;
    g_pInput = input;
    krGlobals::PushDestroy(input);
    return input;
}

kiInputDx8::kiInputDx8(bool mouse, bool keyboard, bool)
{
    ReleaseDevice(g_pKeyboardDx8);
    ReleaseDevice(g_pMouseDx8);
    g_pCurMouse = nullptr;
    if (g_pDI) {
        g_pDI->Release();
        g_pDI = nullptr;
    }

    const port::HRESULT hr =
        port::DirectInput8Create(port::GetModuleHandleA(nullptr), port::DIRECTINPUT_VERSION, port::IID_IDirectInput8A,
                                 reinterpret_cast<port::LPVOID*>(&g_pDI), nullptr);
    if (port::FAILED(hr)) {
        g_pDI = nullptr;
        kiError::Error(hr, "kiInputDx8::kiInputDx8 () : DirectInput8Create ()");
    }
    if (mouse)
        m_bMouse = InitMouse();
    if (keyboard)
        m_bKeyboard = InitKeyboard();
    // The third device is reserved and never created.
    m_bDevice3 = false;
    Update();
}

kiInputDx8::~kiInputDx8()
{
    ReleaseDevice(g_pKeyboardDx8);
    ReleaseDevice(g_pMouseDx8);
    if (g_pDI) {
        g_pDI->Release();
        g_pDI = nullptr;
    }
    // The published states live in this object.
    g_pCurMouse = nullptr;
    g_pPrevMouse = nullptr;
    g_pCurKeys = nullptr;
    g_pPrevKeys = nullptr;
    g_pCurDevice3 = nullptr;
    g_pPrevDevice3 = nullptr;
    if (g_pInput == this)
        g_pInput = nullptr;
}

bool kiInputDx8::InitMouse()
{
    if (!g_pDI)
        return false;
    port::HRESULT hr = g_pDI->CreateDevice(port::GUID_SysMouse, &g_pMouseDx8, nullptr);
    if (port::FAILED(hr)) {
        g_pMouseDx8 = nullptr;
        kiError::Error(hr, "kiInputDx8::InitMouse () : g_pDI->CreateDevice ()");
        return false;
    }
    hr = g_pMouseDx8->SetDataFormat(&port::c_dfDIMouse);
    if (port::FAILED(hr)) {
        kiError::Error(hr, "kiInputDx8::InitMouse () : g_pMouseDx8->SetDataFormat ()");
        return false;
    }
    hr = g_pMouseDx8->SetCooperativeLevel(g_hMainWindow, port::DISCL_NONEXCLUSIVE | port::DISCL_FOREGROUND);
    if (port::FAILED(hr))
        return false;
    g_pMouseDx8->Acquire();
    return true;
}

bool kiInputDx8::InitKeyboard()
{
    if (!g_pDI)
        return false;
    port::HRESULT hr = g_pDI->CreateDevice(port::GUID_SysKeyboard, &g_pKeyboardDx8, nullptr);
    if (port::FAILED(hr)) {
        g_pKeyboardDx8 = nullptr;
        kiError::Error(hr, "kiInputDx8::InitKeyboard () : g_pDI->CreateDevice ()");
        return false;
    }
    hr = g_pKeyboardDx8->SetDataFormat(&port::c_dfDIKeyboard);
    if (port::SUCCEEDED(hr))
        hr = g_pKeyboardDx8->SetCooperativeLevel(g_hMainWindow, port::DISCL_NONEXCLUSIVE | port::DISCL_FOREGROUND |
                                                                    port::DISCL_NOWINKEY);
    if (port::FAILED(hr)) {
        kiError::Error(hr, "kiInputDx8::InitKeyboard () : g_pKeyboardDx8->SetDataFormat ()");
        return false;
    }
    g_pKeyboardDx8->Acquire();
    return true;
}

void kiInputDx8::Update()
{
    if (m_bMouse)
        ReadMouse();
    if (m_bKeyboard)
        ReadKeyboard();

    const int current = m_Current;
    const int previous = 1 - m_Current;
    g_pCurMouse = &m_Mouse[current];
    g_pPrevMouse = &m_Mouse[previous];
    g_pCurKeys = m_Keys[current];
    g_pPrevKeys = m_Keys[previous];
    g_pCurDevice3 = m_Device3[current];
    g_pPrevDevice3 = m_Device3[previous];
    m_Current = previous;

    if (m_pFrameCallback)
        m_pFrameCallback(g_pCurMouse, g_pCurKeys, g_pCurDevice3);
    DispatchEvents();
}

void kiInputDx8::ReadMouse()
{
    if (!g_pMouseDx8)
        return;
    kiMouseState& slot = m_Mouse[m_Current];
    const kiMouseState& previous = m_Mouse[1 - m_Current];

    port::DIMOUSESTATE state{};
    if (port::FAILED(g_pMouseDx8->GetDeviceState(sizeof(state), &state))) {
        // Re-acquire a few times at most; a device that stays lost is read
        // again at the next poll.
        port::HRESULT acquired = port::DIERR_INPUTLOST;
        for (int tries = 0; tries < kMouseAcquireLimit && acquired == port::DIERR_INPUTLOST; ++tries)
            acquired = g_pMouseDx8->Acquire();
        state = port::DIMOUSESTATE{};
        if (port::FAILED(acquired) || port::FAILED(g_pMouseDx8->GetDeviceState(sizeof(state), &state))) {
            // Unreadable: the pointer stays where it was and nothing is held,
            // so no press or release is seen that did not happen.
            slot.m_X = previous.m_X;
            slot.m_Y = previous.m_Y;
            slot.m_Wheel = 0;
            slot.m_Left = 0;
            slot.m_Middle = 0;
            slot.m_Right = 0;
            return;
        }
    }
    slot.m_X = Accumulate(previous.m_X, state.lX, m_MouseScale);
    slot.m_Y = Accumulate(previous.m_Y, state.lY, m_MouseScale);
    slot.m_Wheel = state.lZ;
    slot.m_Left = (state.rgbButtons[0] & 0x80) ? 1 : 0;
    slot.m_Middle = (state.rgbButtons[2] & 0x80) ? 1 : 0;
    slot.m_Right = (state.rgbButtons[1] & 0x80) ? 1 : 0;
}

void kiInputDx8::ReadKeyboard()
{
    if (!g_pKeyboardDx8)
        return;
    std::uint8_t* slot = m_Keys[m_Current];
    std::memset(slot, 0, kiKEY_COUNT);
    if (port::FAILED(g_pKeyboardDx8->GetDeviceState(kiKEY_COUNT, slot))) {
        const port::HRESULT acquired = g_pKeyboardDx8->Acquire();
        if (acquired == port::DIERR_INPUTLOST || port::FAILED(g_pKeyboardDx8->GetDeviceState(kiKEY_COUNT, slot))) {
            std::memset(slot, 0, kiKEY_COUNT);
            return;
        }
    }
    for (int i = 0; i < kiKEY_COUNT; ++i)
        slot[i] = (slot[i] & 0x80) ? 1 : 0;
}

void kiInputDx8::DispatchEvents()
{
    // After Update the current index names the previous poll's slot.
    const kiMouseState& c = m_Mouse[1 - m_Current];
    const kiMouseState& p = m_Mouse[m_Current];
    const kiInputCallbacks& cb = m_Callbacks;

    if ((c.m_X != p.m_X || c.m_Y != p.m_Y) && cb.m_pMove)
        cb.m_pMove(c.m_X, c.m_Y, c.m_X - p.m_X, c.m_Y - p.m_Y, 0);
    if (c.m_Wheel != p.m_Wheel && cb.m_pMove)
        cb.m_pMove(0, 0, 0, 0, c.m_Wheel - p.m_Wheel);

    struct Button {
        std::uint8_t now;
        std::uint8_t before;
        void (*down)(int, int);
        void (*up)(int, int);
    };
    const Button buttons[3] = {
        {c.m_Left, p.m_Left, cb.m_pLeftDown, cb.m_pLeftUp},
        {c.m_Middle, p.m_Middle, cb.m_pMiddleDown, cb.m_pMiddleUp},
        {c.m_Right, p.m_Right, cb.m_pRightDown, cb.m_pRightUp},
    };
    for (const Button& b : buttons) {
        if (b.now == b.before)
            continue;
        void (*call)(int, int) = b.now ? b.down : b.up;
        if (call)
            call(c.m_X, c.m_Y);
    }

    if (!cb.m_pKeyDown && !cb.m_pKeyUp)
        return;
    const std::uint8_t* keys = m_Keys[1 - m_Current];
    const std::uint8_t* before = m_Keys[m_Current];
    for (int s = 0; s < kiKEY_COUNT; ++s) {
        if (keys[s] == before[s])
            continue;
        if (keys[s] && cb.m_pKeyDown)
            cb.m_pKeyDown(s);
        else if (!keys[s] && cb.m_pKeyUp)
            cb.m_pKeyUp(s);
    }
}
