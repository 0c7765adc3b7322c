/*
 * Translates SDL input events into Win32 window messages and keeps the keyboard and mouse state
 * that is read directly, with keys indexed by DirectInput scancode. HandleSdlInput passes each
 * event to a handler, which updates the shared InputState first, then picks a target window and
 * queues the message, so the state stays current even when no window can take the event. Lookup
 * tables and VkFromSdlKey turn SDL keys into scancodes and virtual keys. The Inject functions
 * build SDL events and push them onto SDL's queue, so test input takes the same route as real
 * input.
 */
#include "Port/win32/Win32Input.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Port/win32/PortWindow.h"
#include "Port/win32/Win32Message.h"
#include "Port/win32/Win32Window.h"

namespace port::win32 {

namespace {

// SDL scancode (USB usage) -> DirectInput scancode (PS/2 set-1 make code,
// E0-prefixed keys + 0x80). Where two SDL keys share a position (the ISO hash
// key and the backslash, the two mute keys) the first listed wins the reverse
// lookup.
struct ScanPair {
    // A key must be listed in kScanTable to have a DirectInput code; one that is missing can still
    // produce messages through its virtual key.
    SDL_Scancode sdl;
    std::uint8_t dik;
};
// clang-format off
constexpr ScanPair kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},       {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},            {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},            {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},            {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},            {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},            {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},       {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},          {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},            {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},            {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},            {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},            {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},            {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},        {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},            {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},            {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},            {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},            {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},        {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},            {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},            {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},            {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},            {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},       {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},       {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},         {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},     {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},           {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},           {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},           {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},           {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},          {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},   {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},         {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},     {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},         {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},      {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},         {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},         {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},          {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},          {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90},    {SDL_SCANCODE_STOP, 0x95},
    {SDL_SCANCODE_AUDIONEXT, 0x99},    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},        {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0},    {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2},    {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},   {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_AC_HOME, 0xB2},      {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},         {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},         {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},       {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},        {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},         {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},       {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},         {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},  {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},        {SDL_SCANCODE_AC_SEARCH, 0xE5},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6}, {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8},      {SDL_SCANCODE_AC_FORWARD, 0xE9},
    {SDL_SCANCODE_AC_BACK, 0xEA},      {SDL_SCANCODE_COMPUTER, 0xEB},
    {SDL_SCANCODE_MAIL, 0xEC},         {SDL_SCANCODE_MEDIASELECT, 0xED},
};
// clang-format on

struct ScanTables {
    // Zero means the key has no DirectInput code; no table entry uses 0, so it cannot be confused
    // with a real one.
    std::uint8_t dikFromSdl[SDL_NUM_SCANCODES] = {};
    // Needs 16 bits because some SDL scancodes lie above 255, the media keys among them. Zero is
    // SDL's unknown scancode and marks an unused slot.
    std::uint16_t sdlFromDik[256] = {};
    ScanTables()
    {
        for (const ScanPair& p : kScanTable) {
            dikFromSdl[p.sdl] = p.dik;
            // Keeps the first SDL key for a shared code: 0x2B goes back to the backslash, not the
            // ISO hash key, and 0xA0 to SDL_SCANCODE_MUTE, not SDL_SCANCODE_AUDIOMUTE. Reordering
            // kScanTable would change this.
            if (!sdlFromDik[p.dik])
                sdlFromDik[p.dik] = static_cast<std::uint16_t>(p.sdl);
        }
    }
};

const ScanTables& Tables()
{
    // Filled once, on the first lookup, and constant from then on.
    static const ScanTables s_Tables;
    return s_Tables;
}

// DirectInput scancodes used below.
constexpr int kDikLShift = 0x2A, kDikRShift = 0x36, kDikLCtrl = 0x1D, kDikRCtrl = 0x9D;
constexpr int kDikLAlt = 0x38, kDikRAlt = 0xB8;

// Everything the handlers remember between events. The modifiers injected by tests are kept apart
// from the keys, because they change when an event is pushed and m_Keys only when it is handled.
struct InputState {
    // One byte per DirectInput scancode, 1 while the key is down. Slot 0 stays 0, since HandleKey
    // skips keys without a code.
    std::uint8_t m_Keys[256] = {};
    // Running sums of motion and wheel that only grow by what each event adds; ResetInputState
    // leaves them alone.
    MouseTotals m_Totals;
    unsigned m_Buttons = 0; // DirectInput order: 0 left, 1 right, 2 middle, 3 X1, 4 X2
    // The last click, for double clicks.
    HWND m_ClickWindow = nullptr;
    // SDL's button number, unlike the bit order of m_Buttons.
    int m_ClickButton = 0;
    DWORD m_ClickTime = 0;
    // In the client coordinates of the window that was clicked, which is enough because a double
    // click must hit the same window.
    int m_ClickX = 0;
    int m_ClickY = 0;
    // Modifier keys injected by tests so far (SDL keymod bits).
    Uint16 m_InjectedMods = 0;
};

InputState& Input()
{
    static InputState s_State;
    return s_State;
}

// Builds the key flags of a mouse message from the current state. HandleButton updates m_Buttons
// first, so a press carries its own button and a release does not. Left button with Shift held
// gives MK_LBUTTON | MK_SHIFT, which is 0x0005.
WPARAM MouseKeyFlags()
{
    const InputState& s = Input();
    WPARAM flags = 0;
    if (s.m_Buttons & 0x01)
        flags |= MK_LBUTTON;
    if (s.m_Buttons & 0x02)
        flags |= MK_RBUTTON;
    if (s.m_Buttons & 0x04)
        flags |= MK_MBUTTON;
    if (s.m_Buttons & 0x08)
        flags |= MK_XBUTTON1;
    if (s.m_Buttons & 0x10)
        flags |= MK_XBUTTON2;
    if (s.m_Keys[kDikLShift] || s.m_Keys[kDikRShift])
        flags |= MK_SHIFT;
    if (s.m_Keys[kDikLCtrl] || s.m_Keys[kDikRCtrl])
        flags |= MK_CONTROL;
    return flags;
}

// The top-level window an SDL event names; events without a window (or for a
// window that is not ours) go to the active window, else the first one.
PortWindow* EventWindow(Uint32 windowId)
{
    // An event for a window that is being destroyed is dropped here, not passed on to another
    // window.
    if (PortWindow* w = FindBySdlId(windowId))
        return w->m_Destroying ? nullptr : w;
    if (PortWindow* active = LiveWindow(Manager().m_Active))
        return active;
    return FirstTopLevel();
}

// Keyboard messages go to the focus window when it lies in the event's
// top-level window.
PortWindow* KeyTarget(Uint32 windowId)
{
    PortWindow* top = EventWindow(windowId);
    PortWindow* focus = LiveWindow(Manager().m_Focus);
    // A focus window under another top-level window is ignored, so an event never crosses from the
    // window SDL named into a different one.
    if (focus && TopLevelOf(focus) == top)
        return focus;
    return top;
}

bool Contains(const PortWindow* w, int x, int y)
{
    // The right and bottom edges are outside: a child at x 10 with width 5 holds 10 to 14.
    // Neighbours that touch therefore never both claim a point.
    return x >= w->m_ClientX && y >= w->m_ClientY && x < w->m_ClientX + w->m_ClientW && y < w->m_ClientY + w->m_ClientH;
}

// The window under a client point of `top`: the deepest visible child there,
// except static controls, which let the mouse through to their parent as on
// Windows. The point comes back in the found window's client coordinates.
PortWindow* MouseTarget(PortWindow* top, int& x, int& y)
{
    PortWindow* w = top;
    // Goes down one level per round and ends when no child of the current window takes the point.
    for (bool descended = true; descended;) {
        descended = false;
        // Goes through the children backwards, so where siblings overlap the later one in the list
        // wins.
        for (auto it = w->m_Children.rbegin(); it != w->m_Children.rend(); ++it) {
            PortWindow* c = *it;
            if (!(c->m_Style & WS_VISIBLE) || c->m_Destroying || !Contains(c, x, y))
                continue;
            // Class names are compared without case, as Windows does. Skipping the control also
            // skips its own children, and lets a sibling beneath it be found.
            if (c->m_pClass && strcasecmp(c->m_pClass->m_Name.c_str(), "STATIC") == 0)
                continue;
            // Moves the point into the child's coordinates before its children are tested: (50,
            // 40) in a child at (30, 10) becomes (20, 30).
            x -= c->m_ClientX;
            y -= c->m_ClientY;
            w = c;
            descended = true;
            // The iterator belongs to the former window's list, so the search has to restart with
            // the new window's children.
            break;
        }
    }
    return w;
}

// Records the key's state, then queues one key message with the Win32 lParam bits and, for a
// press, a text token from NewKeyText. The state comes first, so a key released while there is no
// target window does not stay down.
void HandleKey(const SDL_KeyboardEvent& k)
{
    InputState& s = Input();
    const int dik = DikFromSdlScancode(k.keysym.scancode);
    const bool down = k.type == SDL_KEYDOWN;
    // Must be read before the next statement overwrites it, since it supplies the previous-state
    // bit of lParam.
    const bool wasDown = dik && s.m_Keys[dik];
    if (dik)
        s.m_Keys[dik] = down ? 1 : 0;

    PortWindow* target = KeyTarget(k.windowID);
    if (!target)
        return;
    const Uint16 mod = k.keysym.mod;
    const UINT vk = VkFromSdlKey(k.keysym.sym, k.keysym.scancode, (mod & KMOD_NUM) != 0);
    // A key with no virtual key sends no message, though its scancode state has been recorded.
    if (!vk)
        return;
    // When Alt itself is released, the event's modifiers no longer include it. Testing the virtual
    // key as well keeps that release a system key.
    const bool alt = (mod & KMOD_ALT) != 0 || vk == VK_MENU;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // System keys: keys typed with Alt (not AltGr, which Windows sees as
    // Ctrl+Alt), Alt itself, and F10.
    const bool sys = (alt && !ctrl) || vk == VK_F10;

    // The low word is the repeat count, always 1 here, with the scan code and extended bit above
    // it. Right Ctrl (0x9D) pressed gives 0x011D0001.
    LPARAM lParam = 1 | KeyScanBits(dik);
    // Bit 29 says Alt is held, so F10 alone is a system key with this bit clear.
    if (sys && alt)
        lParam |= LPARAM(1) << 29;
    // Bit 30 is the previous state: set on a release, on a repeat, and on a press of a key already
    // recorded as down.
    if (!down || k.repeat || wasDown)
        lParam |= LPARAM(1) << 30;
    // Bit 31 marks the release. Together with bit 30, releasing right Ctrl gives 0xC11D0001.
    if (!down)
        lParam |= LPARAM(1) << 31;
    // Reduces the value to its 32 message bits, so a wider LPARAM carries nothing above bit 31.
    lParam = static_cast<LPARAM>(static_cast<DWORD>(lParam));

    // Releases produce no characters, so they leave before the text part.
    if (!down) {
        QueueMessage(target, sys ? WM_SYSKEYUP : WM_KEYUP, vk, lParam);
        return;
    }
    // Characters text input never carries: the control keys and Ctrl+letter.
    WORD control = 0;
    switch (vk) {
    case VK_BACK: control = 0x08; break;
    case VK_TAB: control = 0x09; break;
    case VK_RETURN: control = 0x0D; break;
    case VK_ESCAPE: control = 0x1B; break;
    default:
        // Ctrl+C gives 0x43 - 0x41 + 1 = 3. Alt is excluded because AltGr arrives as Ctrl+Alt and
        // types ordinary characters.
        if (ctrl && !alt && vk >= 'A' && vk <= 'Z')
            control = static_cast<WORD>(vk - 'A' + 1);
        break;
    }
    // A control of 0 means the key has no control character; printable text arrives separately as
    // SDL_TEXTINPUT and goes through AddTypedText. The character message is the system one exactly
    // when the key message is.
    const DWORD text = NewKeyText(target, sys ? WM_SYSCHAR : WM_CHAR, control, lParam);
    QueueMessage(target, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam, text);
}

void HandleMotion(const SDL_MouseMotionEvent& e)
{
    InputState& s = Input();
    // Relative motion is summed before the window lookup, so it counts even when no window takes
    // the message.
    s.m_Totals.x += e.xrel;
    s.m_Totals.y += e.yrel;
    PortWindow* top = EventWindow(e.windowID);
    if (!top)
        return;
    // The event's point is relative to the top-level client area; adding that area's origin gives
    // the screen position. With the origin at (100, 50), the point (20, 30) becomes (120, 80).
    SetCursorScreenPos(POINT{top->m_ClientX + e.x, top->m_ClientY + e.y});
    // Copies, because MouseTarget rewrites them into the coordinates of the child it finds.
    int x = e.x, y = e.y;
    PortWindow* target = MouseTarget(top, x, y);
    QueueMessage(target, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(x, y));
}

// Updates the button state, then queues a press, release or double click to the window under the
// pointer. The double-click decision is made here from the stored last click, not from SDL's own
// click count.
void HandleButton(const SDL_MouseButtonEvent& e)
{
    InputState& s = Input();
    unsigned bit;
    UINT downMsg;
    switch (e.button) {
    case SDL_BUTTON_LEFT:
        bit = 0x01;
        downMsg = WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        bit = 0x02;
        downMsg = WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        bit = 0x04;
        downMsg = WM_MBUTTONDOWN;
        break;
    case SDL_BUTTON_X1:
        bit = 0x08;
        // Zero means there is no window message for this button: its state is still recorded, and
        // the handler returns before queueing anything.
        downMsg = 0;
        break;
    case SDL_BUTTON_X2:
        bit = 0x10;
        downMsg = 0;
        break;
    default: return;
    }
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down)
        s.m_Buttons |= bit;
    else
        s.m_Buttons &= ~bit;
    PortWindow* top = EventWindow(e.windowID);
    if (!top || !downMsg)
        return;
    SetCursorScreenPos(POINT{top->m_ClientX + e.x, top->m_ClientY + e.y});
    int x = e.x, y = e.y;
    PortWindow* target = MouseTarget(top, x, y);
    // Relies on the Win32 numbering, where each button's messages are down, up, double click in a
    // row: 0x201, 0x202 and 0x203 for the left one.
    UINT message = down ? downMsg : downMsg + 1;
    if (down) {
        // A second press of the same button, soon enough and close enough to
        // the first, is a double click for classes that ask for them.
        const DWORD now = MessageTime();
        const bool wantsDouble = target->m_pClass && (target->m_pClass->m_Style & CS_DBLCLKS);
        // The metrics give the full width and height of the double-click area, so the second press
        // may lie up to half of each away from the first, on either side.
        const int halfW = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        const int halfH = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // The elapsed time is an unsigned difference, so it stays right when the clock wraps: from
        // 0xFFFFFFFB to 5 is 10.
        if (wantsDouble && s.m_ClickWindow == target && s.m_ClickButton == e.button &&
            now - s.m_ClickTime <= GetDoubleClickTime() && std::abs(x - s.m_ClickX) <= halfW &&
            std::abs(y - s.m_ClickY) <= halfH) {
            message = downMsg + 2;
            s.m_ClickWindow = nullptr; // a third click starts over
        } else {
            // A press that does not complete a double click becomes the first click of a possible
            // next one, so a press too late or too far away starts a new pair.
            s.m_ClickWindow = target;
            s.m_ClickButton = e.button;
            s.m_ClickTime = now;
            s.m_ClickX = x;
            s.m_ClickY = y;
        }
    }
    QueueMessage(target, message, MouseKeyFlags(), MAKELPARAM(x, y));
}

void HandleWheel(const SDL_MouseWheelEvent& e)
{
    InputState& s = Input();
    int notches = e.y;
    // SDL reports reversed values for a flipped wheel; negating them restores one direction for
    // both kinds.
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    // Purely horizontal scrolling has no vertical notches and is ignored.
    if (notches == 0)
        return;
    // The total is in WHEEL_DELTA units of 120, like the message: three notches add 360.
    s.m_Totals.wheel += static_cast<std::int64_t>(notches) * WHEEL_DELTA;
    PortWindow* top = EventWindow(e.windowID);
    if (!top)
        return;
    PortWindow* focus = LiveWindow(Manager().m_Focus);
    // The wheel follows the keyboard focus and not the pointer, provided the focus lies in the
    // event's top-level window.
    PortWindow* target = focus && TopLevelOf(focus) == top ? focus : top;
    const int delta = notches * WHEEL_DELTA;
    // The signed distance goes in the high word, masked to 16 bits so that its sign does not spill
    // over. One notch back is -120, or 0xFF88, giving 0xFF880000 plus the key flags.
    const WPARAM wParam = (static_cast<WPARAM>(delta & 0xFFFF) << 16) | MouseKeyFlags();
    const POINT pt = CursorScreenPos(); // the wheel message carries screen coordinates
    QueueMessage(target, WM_MOUSEWHEEL, wParam, MAKELPARAM(pt.x, pt.y));
}

bool Push(SDL_Event& e)
{
    // SDL's event queue needs its video side running, so injecting input may start it.
    if (!EnsureVideo())
        return false;
    // SDL returns 1 only when the event was queued; 0 means an event filter dropped it and a
    // negative value is an error.
    return SDL_PushEvent(&e) == 1;
}

Uint32 SdlIdOf(HWND window)
{
    // SDL knows only top-level windows, so a child is replaced by the one it lies in. An id of 0
    // names no window, and EventWindow then falls back to the active or first one.
    PortWindow* top = TopLevelOf(LiveWindow(window));
    return top ? top->m_SdlId : 0;
}

// Covers only the modifiers that are held down. The lock keys give 0 here, because InjectKey takes
// their state as an argument.
Uint16 ModBitOf(int dik)
{
    switch (dik) {
    case kDikLShift: return KMOD_LSHIFT;
    case kDikRShift: return KMOD_RSHIFT;
    case kDikLCtrl: return KMOD_LCTRL;
    case kDikRCtrl: return KMOD_RCTRL;
    case kDikLAlt: return KMOD_LALT;
    case kDikRAlt: return KMOD_RALT;
    default: return 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// State

const std::uint8_t* KeyStateByDik() { return Input().m_Keys; }

// Returns the sums so far, so a caller that wants the motion since its last look must subtract the
// earlier totals.
MouseTotals MouseMotionTotals() { return Input().m_Totals; }

unsigned MouseButtonsDown() { return Input().m_Buttons; }

// Releases all keys and buttons without queueing any message, and forgets a half-finished double
// click. The motion totals stay, so code that takes differences of them sees no jump.
void ResetInputState()
{
    InputState& s = Input();
    std::memset(s.m_Keys, 0, sizeof(s.m_Keys));
    s.m_Buttons = 0;
    s.m_ClickWindow = nullptr;
    s.m_InjectedMods = 0;
}

void HandleSdlInput(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(event.key); break;
    case SDL_TEXTINPUT:
        // Text uses the same target rule as keys, so characters go to the window that gets the key
        // messages.
        if (PortWindow* target = KeyTarget(event.text.windowID))
            AddTypedText(target, event.text.text);
        break;
    case SDL_MOUSEMOTION: HandleMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleButton(event.button); break;
    case SDL_MOUSEWHEEL: HandleWheel(event.wheel); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Tables

int DikFromSdlScancode(int sdlScancode)
{
    // Keeps the table index in range; unknown and out-of-range scancodes share the answer 0 with
    // keys that have no code.
    if (sdlScancode <= 0 || sdlScancode >= SDL_NUM_SCANCODES)
        return 0;
    return Tables().dikFromSdl[sdlScancode];
}

int SdlScancodeFromDik(int dik)
{
    if (dik <= 0 || dik > 0xFF)
        return 0;
    // Zero when no SDL key has this code, which InjectKey treats as a failure.
    return Tables().sdlFromDik[dik];
}

// Gives bits 16 to 24 of a key message's lParam: the scan code and, for keys with DirectInput
// codes from 0x80 up, the extended bit.
LPARAM KeyScanBits(int dik)
{
    if (dik <= 0 || dik > 0xFF)
        return 0;
    // These two keys go against the general rule below, which would give the extended bit to PAUSE
    // (0xC5) and not to NUM LOCK (0x45).
    if (dik == 0x45) // NUM LOCK: scan 0x45 with the extended bit
        return (LPARAM(0x45) << 16) | (LPARAM(1) << 24);
    if (dik == 0xC5) // PAUSE: scan 0x45 without it
        return LPARAM(0x45) << 16;
    // The up arrow, 0xC8, becomes scan code 0x48 with bit 24 set: 0x01480000. Keypad 8, 0x48,
    // gives the same scan code without that bit.
    LPARAM bits = LPARAM(dik & 0x7F) << 16;
    if (dik & 0x80)
        bits |= LPARAM(1) << 24;
    return bits;
}

namespace {

// Keys whose layout meaning has no virtual key (a digit row typing
// punctuation, accented letters): the key's position decides, as the US
// layout names it.
UINT VkFromKeyPosition(int sdlScancode)
{
    const int sc = sdlScancode;
    // SDL numbers the letter positions in alphabetical order, so the offset from A is the letter.
    // The digit positions run from 1 to 9 with 0 last, which is why 0 has its own case.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + static_cast<UINT>(sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + static_cast<UINT>(sc - SDL_SCANCODE_1);
    switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: return 0;
    }
}

} // namespace

// The key's meaning in the layout (the switch is one list of keys), else its
// position.
UINT VkFromSdlKey(int sdlKeycode, int sdlScancode, bool numLock)
{
    const SDL_Keycode key = sdlKeycode;
    // The layout decides for letters: the key at the US Q position types "a" on a French keyboard
    // and gives 'A'. The code is the capital even without Shift.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + static_cast<UINT>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + static_cast<UINT>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    // SDL's codes for F13 to F24 do not follow on from F12, so the function keys need two ranges.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VK_F13 + static_cast<UINT>(key - SDLK_F13);
    switch (key) {
    case SDLK_RETURN:
    // Both Enter keys share one virtual key; a program can tell them apart by the extended bit,
    // which KeyScanBits sets for the keypad's (0x9C).
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_END: return VK_END;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_UP: return VK_UP;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PLUS: return VK_ADD;
    // The keypad types digits with NUM LOCK on and moves without it.
    case SDLK_KP_0: return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDLK_KP_1: return numLock ? VK_NUMPAD0 + 1 : VK_END;
    case SDLK_KP_2: return numLock ? VK_NUMPAD0 + 2 : VK_DOWN;
    case SDLK_KP_3: return numLock ? VK_NUMPAD0 + 3 : VK_NEXT;
    case SDLK_KP_4: return numLock ? VK_NUMPAD0 + 4 : VK_LEFT;
    case SDLK_KP_5: return numLock ? VK_NUMPAD0 + 5 : VK_CLEAR;
    case SDLK_KP_6: return numLock ? VK_NUMPAD0 + 6 : VK_RIGHT;
    case SDLK_KP_7: return numLock ? VK_NUMPAD0 + 7 : VK_HOME;
    case SDLK_KP_8: return numLock ? VK_NUMPAD0 + 8 : VK_UP;
    case SDLK_KP_9: return numLock ? VK_NUMPAD9 : VK_PRIOR;
    case SDLK_KP_PERIOD: return numLock ? VK_DECIMAL : VK_DELETE;
    case SDLK_APPLICATION: return VK_APPS;
    // Left and right modifiers give one virtual key, as in Windows key messages. The side shows in
    // lParam: the extended bit for Ctrl and Alt, the scan code for Shift (0x2A or 0x36).
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_SLEEP: return VK_SLEEP;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_AUDIOMUTE: return 0xAD;
    case SDLK_VOLUMEDOWN: return 0xAE;
    case SDLK_VOLUMEUP: return 0xAF;
    case SDLK_AUDIONEXT: return 0xB0;
    case SDLK_AUDIOPREV: return 0xB1;
    case SDLK_AUDIOSTOP: return 0xB2;
    case SDLK_AUDIOPLAY: return 0xB3;
    default: break;
    }
    // Reached by keys whose layout symbol is not listed: on a French keyboard the key typing "&"
    // sits at the US 1 and gives '1'.
    return VkFromKeyPosition(sdlScancode);
}

// ---------------------------------------------------------------------------
// Test input

bool InjectKey(HWND window, int dik, bool down, bool repeat, unsigned locks)
{
    // Where two SDL keys share the code, the one listed first in kScanTable is injected.
    const int sc = SdlScancodeFromDik(dik);
    if (!sc || !EnsureVideo())
        return false;
    InputState& s = Input();
    // Held modifiers are remembered across calls, so injecting Shift down and then a letter sends
    // the letter with Shift set. The update comes before the event is built, so a modifier's own
    // press includes its bit and its release does not.
    if (const Uint16 bit = ModBitOf(dik)) {
        if (down)
            s.m_InjectedMods |= bit;
        else
            s.m_InjectedMods &= static_cast<Uint16>(~bit);
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SdlIdOf(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(sc);
    // The symbol comes from the current keyboard layout, so the virtual key that results can
    // differ between layouts for the same dik.
    e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
    // A copy, so the lock states given by the caller apply to this event only.
    Uint16 mod = s.m_InjectedMods;
    if (locks & INJECT_NUMLOCK)
        mod |= KMOD_NUM;
    if (locks & INJECT_CAPSLOCK)
        mod |= KMOD_CAPS;
    e.key.keysym.mod = mod;
    // This only queues the event. KeyStateByDik changes once HandleSdlInput has processed it.
    return Push(e);
}

bool InjectText(HWND window, const char* utf8)
{
    if (!utf8)
        return false;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SdlIdOf(window);
    // Copies at most one byte less than the buffer holds; the zeroed event supplies the
    // terminator. Longer text is cut.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return Push(e);
}

// The position and the relative motion are independent: x and y place the pointer, while dx and dy
// only feed the motion totals.
bool InjectMouseMotion(HWND window, int x, int y, int dx, int dy)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SdlIdOf(window);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return Push(e);
}

bool InjectMouseButton(HWND window, int button, bool down, int x, int y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SdlIdOf(window);
    // Takes SDL's numbering (1 left, 2 middle, 3 right), not the bit order that MouseButtonsDown
    // returns. HandleButton ignores numbers it does not know.
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return Push(e);
}

bool InjectMouseWheel(HWND window, int notches, bool flipped)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SdlIdOf(window);
    // Mimics a flipped wheel by reversing the value, which HandleWheel undoes: one notch is sent
    // as -1 and counted as +1 again.
    e.wheel.y = flipped ? -notches : notches;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return Push(e);
}

// Queues a window event; data1 and data2 are passed on unchanged, and their meaning depends on the
// kind, such as the new size or position.
bool InjectWindowEvent(HWND window, WindowEvent kind, int data1, int data2)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SdlIdOf(window);
    switch (kind) {
    case WindowEvent::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case WindowEvent::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case WindowEvent::Close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
    case WindowEvent::Minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case WindowEvent::Maximized: e.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
    case WindowEvent::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    case WindowEvent::SizeChanged: e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED; break;
    case WindowEvent::Moved: e.window.event = SDL_WINDOWEVENT_MOVED; break;
    case WindowEvent::Exposed: e.window.event = SDL_WINDOWEVENT_EXPOSED; break;
    }
    e.window.data1 = data1;
    e.window.data2 = data2;
    // Unlike the key and mouse injections, this needs a real window: with an id of 0 nothing is
    // queued and the call fails.
    return e.window.windowID != 0 && Push(e);
}

// Quitting concerns the whole program, so the event names no window.
bool InjectQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return Push(e);
}

} // namespace port::win32
