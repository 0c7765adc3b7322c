// Keyboard and mouse input as the event pump sees it: the key state by
// DirectInput scancode and the mouse totals the DirectInput devices read, the
// tables between SDL's key codes and Win32's, and the helpers tests use to
// feed input through SDL's own event queue.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Types.h"

namespace port::win32 {

// --- Input state kept by the event pump (window thread) ---

// 256 bytes by DirectInput scancode, 1 while the key is down. Cleared when the
// program loses the keyboard.
const std::uint8_t* KeyStateByDik();
// Running totals of relative mouse motion and wheel (in WHEEL_DELTA units)
// since start; a reader keeps the totals of its last read.
struct MouseTotals {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t wheel = 0;
};
MouseTotals MouseMotionTotals();
// Buttons held now: bit 0 left, bit 1 right, bit 2 middle, bit 3 X1, bit 4 X2
// (DirectInput's order).
unsigned MouseButtonsDown();

// --- Tables ---

// SDL_Scancode -> DirectInput scancode (extended keys + 0x80); 0 when none.
int DikFromSdlScancode(int sdlScancode);
// DirectInput scancode -> SDL_Scancode; 0 when none.
int SdlScancodeFromDik(int dik);
// Virtual-key code of a key from its SDL keycode (the layout's meaning),
// falling back to the key's position for keys the keycode does not name;
// numLock selects the keypad's digit or navigation meaning. 0 when none.
UINT VkFromSdlKey(int sdlKeycode, int sdlScancode, bool numLock);
// lParam bits 16-24 (scan code and extended bit) of a DirectInput scancode.
LPARAM KeyScanBits(int dik);

// --- Test input through SDL's queue ---
// Each pushes one SDL event for the top-level window of `window` (SDL_PushEvent
// works with every video driver, the offscreen one included); the next
// PeekMessageA or device poll turns it into messages and input state.

constexpr unsigned INJECT_NUMLOCK = 0x1;
constexpr unsigned INJECT_CAPSLOCK = 0x2;
// A key by DirectInput scancode; modifier state follows the modifier keys
// injected so far, plus the given lock flags.
bool InjectKey(HWND window, int dik, bool down, bool repeat = false, unsigned locks = 0);
// Text typed (UTF-8), as the keyboard layout produces it after a key-down.
bool InjectText(HWND window, const char* utf8);
// Motion to client point (x, y) with the given relative movement.
bool InjectMouseMotion(HWND window, int x, int y, int dx, int dy);
// Button 1 left, 2 middle, 3 right (SDL's numbering) at client point (x, y).
bool InjectMouseButton(HWND window, int button, bool down, int x, int y);
// Wheel notches (+ away from the user); flipped reverses the direction as
// "natural scrolling" devices report it.
bool InjectMouseWheel(HWND window, int notches, bool flipped = false);

enum class WindowEvent { FocusGained, FocusLost, Close, Minimized, Maximized, Restored, SizeChanged, Moved, Exposed };
// A desktop event for the window. The offscreen driver never gives a window
// the keyboard focus, so tests give it with FocusGained.
bool InjectWindowEvent(HWND window, WindowEvent kind, int data1 = 0, int data2 = 0);
// The desktop asks the program to quit (SDL_QUIT, e.g. on SIGINT/SIGTERM).
bool InjectQuit();

// Moves the message clock forward, so double-click timing can be tested
// without waiting.
void AdvanceMessageClock(DWORD milliseconds);
// Held, the message clock stands still but for AdvanceMessageClock (tests:
// whether two clicks make a double click then never depends on how long the
// machine took between them). Released, it follows the real time again.
void HoldMessageClock(bool held);
// Destroys every window, unregisters the program's classes and empties the
// queue, the quit request and the input state: a clean start for each test.
void ResetForTest();

} // namespace port::win32
