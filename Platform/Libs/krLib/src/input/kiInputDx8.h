// The DirectInput reader: polls the system mouse and keyboard once per frame
// and publishes the current and the previous poll's states through global
// pointers. A key is pressed in a frame when it is 1 in g_pCurKeys and 0 in
// g_pPrevKeys; the mouse likewise through g_pCurMouse and g_pPrevMouse.
#pragma once
#include <cstdint>

#include "Port/dinput/DInput.h"

struct kiMouseState {
    // Accumulated relative movement (never below 0, not screen coordinates).
    std::int32_t m_X;
    std::int32_t m_Y;
    // The wheel movement of this poll alone.
    std::int32_t m_Wheel;
    std::uint8_t m_Left;
    std::uint8_t m_Middle;
    std::uint8_t m_Right;
    std::uint8_t m_Spare;
};

// Change notifications of a poll; a null entry is skipped.
struct kiInputCallbacks {
    void (*m_pMove)(int x, int y, int dx, int dy, int wheel);
    void (*m_pLeftDown)(int x, int y);
    void (*m_pLeftUp)(int x, int y);
    void (*m_pSpare1[2])(int x, int y);
    void (*m_pMiddleDown)(int x, int y);
    void (*m_pMiddleUp)(int x, int y);
    void (*m_pSpare2[2])(int x, int y);
    void (*m_pRightDown)(int x, int y);
    void (*m_pRightUp)(int x, int y);
    void (*m_pSpare3[2])(int x, int y);
    void (*m_pKeyDown)(int scancode);
    void (*m_pKeyUp)(int scancode);
};

constexpr int kiKEY_COUNT = 256;
constexpr int kiDEVICE3_BYTES = 48;

using kiFrameCallback = void (*)(const kiMouseState* mouse, const std::uint8_t* keys, const std::uint8_t* device3);

class kiInputDx8 {
public:
    // Most Acquire calls one mouse read makes while the device answers
    // "input lost".
    static constexpr int kMouseAcquireLimit = 4;

    // Creates the reader (once: a second call gives the existing one), sets
    // g_pInput and hands it to the destroy list. The devices bind to the main
    // window, which must exist.
    static kiInputDx8* Create(bool mouse, bool keyboard, bool device3);

    // Releases any devices still held by the globals, creates DirectInput
    // and the asked devices (failures named and dropped; a failed device
    // counts as absent), then polls once.
    kiInputDx8(bool mouse, bool keyboard, bool device3);
    // Releases the keyboard, the mouse and DirectInput; clears the published
    // pointers.
    virtual ~kiInputDx8();
    kiInputDx8(const kiInputDx8&) = delete;
    kiInputDx8& operator=(const kiInputDx8&) = delete;

    bool InitMouse();
    bool InitKeyboard();
    // Polls both devices into the slot of the current index, publishes,
    // switches the index, then calls the frame callback and the change
    // callbacks.
    void Update();
    // A mouse that cannot be read gives the slot the last position with the
    // wheel at 0 and every button up.
    void ReadMouse();
    // A keyboard that cannot be read gives all keys up.
    void ReadKeyboard();
    void DispatchEvents();

    void SetFrameCallback(kiFrameCallback callback) { m_pFrameCallback = callback; }
    kiInputCallbacks& GetCallbacks() { return m_Callbacks; }
    bool HasMouse() const { return m_bMouse; }
    bool HasKeyboard() const { return m_bKeyboard; }
    int GetCurrentIndex() const { return m_Current; }

private:
    kiFrameCallback m_pFrameCallback = nullptr;
    bool m_bMouse = false;
    kiMouseState m_Mouse[2] = {};
    float m_MouseScale = 1.0f;
    bool m_bKeyboard = false;
    std::uint8_t m_Keys[2][kiKEY_COUNT] = {};
    bool m_bDevice3 = false;
    std::uint8_t m_Device3[2][kiDEVICE3_BYTES] = {};
    std::int32_t m_Current = 0;
    kiInputCallbacks m_Callbacks = {};
};

extern port::IDirectInput8A* g_pDI;
extern port::IDirectInputDevice8A* g_pMouseDx8;
extern port::IDirectInputDevice8A* g_pKeyboardDx8;
extern kiInputDx8* g_pInput;
// Null before the first poll and after the reader is gone.
extern const kiMouseState* g_pCurMouse;
extern const kiMouseState* g_pPrevMouse;
extern const std::uint8_t* g_pCurKeys;
extern const std::uint8_t* g_pPrevKeys;
extern const std::uint8_t* g_pCurDevice3;
extern const std::uint8_t* g_pPrevDevice3;
