/*
 * Implements the Win32 message queue calls on top of SDL's event queue. PeekMessageA first pumps
 * SDL events, which become queued messages or window state, then looks in one shared ring, then at
 * the pending quit request, and last at windows that need painting. GetMessageA repeats that until
 * something matches, TranslateMessage puts a key's typed characters at the front of the ring, and
 * DispatchMessageA calls the window procedure. The ring and the quit flag are guarded by the
 * window manager's lock, which is not recursive, so no function here may be called with it held if
 * it takes the lock itself.
 */
#include "Port/win32/Win32Message.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "Port/win32/PortWindow.h"
#include "Port/win32/Win32Input.h"
#include "Port/win32/Win32Signals.h"
#include "Port/win32/Win32Window.h"

namespace port {

namespace {

// A ring of messages that grows when full and never shrinks, so a running
// program queues and retrieves messages without touching the heap.
class MessageRing {
public:
    std::size_t Size() const { return m_Count; }
    // Index 0 is the oldest message. The index must be below Size(): before the first push there
    // are no slots, and the modulo would divide by zero.
    MSG& At(std::size_t i) { return m_Items[(m_Head + i) % m_Items.size()]; }
    void PushBack(const MSG& msg)
    {
        Reserve();
        m_Items[(m_Head + m_Count) % m_Items.size()] = msg;
        ++m_Count;
    }
    void PushFront(const MSG& msg)
    {
        Reserve();
        // Adding the size before subtracting 1 keeps the unsigned value from wrapping below zero:
        // with 256 slots, head 0 moves to 255.
        m_Head = (m_Head + m_Items.size() - 1) % m_Items.size();
        m_Items[m_Head] = msg;
        ++m_Count;
    }
    // Closes the gap by moving each later message one place forward, so the order is kept. The
    // message after the erased one now has index i, so a loop that erases must not advance.
    void Erase(std::size_t i)
    {
        for (std::size_t k = i; k + 1 < m_Count; ++k)
            At(k) = At(k + 1);
        --m_Count;
    }
    void Clear()
    {
        m_Head = 0;
        m_Count = 0;
    }

private:
    // Makes room for one more message: 256 slots at first, then double. The messages are copied in
    // queue order through At, which needs the old storage and head, so the swap and the new head
    // come after the copy.
    void Reserve()
    {
        if (m_Count < m_Items.size())
            return;
        std::vector<MSG> grown(std::max<std::size_t>(256, m_Items.size() * 2));
        for (std::size_t i = 0; i < m_Count; ++i)
            grown[i] = At(i);
        m_Items.swap(grown);
        m_Head = 0;
    }

    std::vector<MSG> m_Items;
    std::size_t m_Head = 0;
    std::size_t m_Count = 0;
};

// The characters one key-down typed.
struct KeyText {
    // 0 marks a slot that was never used or has been reset.
    DWORD m_Serial = 0;
    HWND m_Window = nullptr;
    UINT m_CharMessage = 0;
    LPARAM m_lParam = 0;
    BYTE m_Chars[16] = {};
    int m_Count = 0;
    // Set by TranslateMessage. Text that arrives afterwards can no longer join this key and is
    // queued as separate messages.
    bool m_Translated = false;
};

// A key's slot is its serial modulo this count, so serial 33 takes over the slot of serial 1. A
// key-down still unread by then loses its stored text.
constexpr int kKeyTextSlots = 32;

struct QueueState {
    MessageRing m_Ring;         // guarded by the manager's lock
    bool m_QuitPending = false; // guarded by the manager's lock
    int m_QuitCode = 0;
    KeyText m_KeyTexts[kKeyTextSlots]; // window thread only
    // Keeps counting through ResetQueue, so a reset does not bring recent serials back into use.
    DWORD m_NextKeySerial = 0;
    DWORD m_LastKeySerial = 0;
    // Added to the tick count in DWORD arithmetic, where wrapping is harmless, so it can also
    // stand for a negative shift.
    DWORD m_ClockOffset = 0;
    bool m_ClockHeld = false;
    DWORD m_HeldTicks = 0; // the real time when the clock was held
    POINT m_Cursor{0, 0};
};

QueueState& Queue()
{
    static QueueState* s_pQueue = new QueueState; // lives to the end of the process
    return *s_pQueue;
}

// Returns null once the slot has gone to a newer key. Serial 0 means a message without key text
// and is refused first, since an unused slot 0 would otherwise match it.
KeyText* FindKeyText(DWORD serial)
{
    if (serial == 0)
        return nullptr;
    KeyText& k = Queue().m_KeyTexts[serial % kKeyTextSlots];
    return k.m_Serial == serial ? &k : nullptr;
}

// Windows-1252, the code page of the program's 8-bit text: the characters of
// 0x80-0x9F that are not Latin-1 controls.
constexpr std::uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0-0xFF map to themselves. Others are looked up in the table, so 0x20AC at index 0
// gives 0x80; whatever has no 8-bit form, the controls 0x80-0x9F included, becomes '?'.
BYTE AnsiFromCodePoint(std::uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<BYTE>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] && kCp1252High[i] == cp)
            return static_cast<BYTE>(0x80 + i);
    return '?';
}

// Decodes UTF-8 into 8-bit characters; malformed bytes are skipped.
int Utf8ToAnsi(const char* utf8, BYTE* out, int capacity)
{
    int count = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    // Stops at the terminator or when the output is full; text beyond the capacity is dropped.
    while (*s && count < capacity) {
        std::uint32_t cp;
        int extra;
        if (*s < 0x80) {
            cp = *s;
            extra = 0;
        } else if ((*s & 0xE0) == 0xC0) {
            cp = *s & 0x1F;
            extra = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            extra = 2;
        } else if ((*s & 0xF8) == 0xF0) {
            cp = *s & 0x07;
            extra = 3;
        } else {
            ++s;
            continue;
        }
        ++s;
        bool ok = true;
        // A byte that does not continue the sequence is left unread, so decoding restarts from it.
        // The terminator is such a byte, which keeps a cut-off sequence from running past the end
        // of the string.
        for (int i = 0; i < extra; ++i, ++s) {
            if ((*s & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
            cp = (cp << 6) | (*s & 0x3F);
        }
        if (ok)
            out[count++] = AnsiFromCodePoint(cp);
    }
    return count;
}

// A null window accepts messages of every window, and -1 only those posted without one. The filter
// range includes both ends, and 0 to 0 means no filter.
bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) {
        if (msg.hwnd)
            return false;
    } else if (window && msg.hwnd != window) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Counts a level in m_CallDepth for as long as the procedure runs, so a procedure that sends
// further messages nests the count. A null procedure gives 0.
LRESULT CallProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    win32::WindowManager& m = win32::Manager();
    ++m.m_CallDepth;
    LRESULT result = proc(window, message, wParam, lParam);
    --m.m_CallDepth;
    return result;
}

void HandleWindowEvent(const SDL_WindowEvent& e)
{
    PortWindow* w = win32::FindBySdlId(e.windowID);
    if (!w || w->m_Destroying)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: win32::OnSdlFocus(w, true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: win32::OnSdlFocus(w, false); break;
    case SDL_WINDOWEVENT_CLOSE: win32::QueueMessage(w, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_MINIMIZED: win32::OnSdlSize(w, SIZE_MINIMIZED, 0, 0); break;
    case SDL_WINDOWEVENT_MAXIMIZED: win32::OnSdlSize(w, SIZE_MAXIMIZED, w->m_ClientW, w->m_ClientH); break;
    case SDL_WINDOWEVENT_RESTORED: win32::OnSdlSize(w, SIZE_RESTORED, w->m_ClientW, w->m_ClientH); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // A size change of a maximized window is still reported as maximized; any other counts as
        // restored.
        WPARAM type = w->m_SizeType == SIZE_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED;
        win32::OnSdlSize(w, type, e.data1, e.data2);
        break;
    }
    case SDL_WINDOWEVENT_MOVED: win32::OnSdlMove(w, e.data1, e.data2); break;
    // Only sets a flag, from which PeekMessageA makes WM_PAINT, so several exposures before the
    // next paint merge into one.
    case SDL_WINDOWEVENT_EXPOSED:
        if (w->m_Style & WS_VISIBLE)
            w->m_NeedsPaint = true;
        break;
    default: break;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Queue side shared with the window and input code

DWORD win32::MessageTime()
{
    const QueueState& queue = Queue();
    return (queue.m_ClockHeld ? queue.m_HeldTicks : SDL_GetTicks()) + queue.m_ClockOffset;
}

void win32::HoldMessageClock(bool held)
{
    QueueState& queue = Queue();
    // Holding twice must change nothing: a second hold would replace m_HeldTicks and make the
    // clock jump.
    if (held == queue.m_ClockHeld)
        return;
    // The clock goes on from where it stood, either way.
    const DWORD now = SDL_GetTicks();
    // Held at 1000 and released at 1500, the offset changes by -500, so the clock still reads 1000
    // at the release.
    if (held)
        queue.m_HeldTicks = now;
    else
        queue.m_ClockOffset += queue.m_HeldTicks - now;
    queue.m_ClockHeld = held;
}

// Works held or running, because the offset is added in both cases.
void win32::AdvanceMessageClock(DWORD milliseconds) { Queue().m_ClockOffset += milliseconds; }

POINT win32::CursorScreenPos() { return Queue().m_Cursor; }

void win32::SetCursorScreenPos(POINT pt)
{
    // Written on the window thread only; the lock is for PostMessageA's reads.
    std::lock_guard<std::mutex> lock(Manager().m_Lock);
    Queue().m_Cursor = pt;
}

// Stamps the message with the current clock and cursor. The keyText serial travels in lPrivate,
// where TranslateMessage finds it; 0 means no text.
void win32::QueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD keyText)
{
    MSG msg{window, message, wParam, lParam, MessageTime(), Queue().m_Cursor, keyText};
    std::lock_guard<std::mutex> lock(Manager().m_Lock);
    Queue().m_Ring.PushBack(msg);
}

void win32::DropQueuedMessages(HWND window)
{
    std::lock_guard<std::mutex> lock(Manager().m_Lock);
    MessageRing& ring = Queue().m_Ring;
    // The index stays put after an erase, because the next message has moved into that place.
    for (std::size_t i = 0; i < ring.Size();) {
        if (ring.At(i).hwnd == window)
            ring.Erase(i);
        else
            ++i;
    }
}

void win32::ResetQueue()
{
    {
        // The inner block releases the lock before SetCursorScreenPos below takes the same mutex;
        // holding it would deadlock.
        std::lock_guard<std::mutex> lock(Manager().m_Lock);
        Queue().m_Ring.Clear();
        Queue().m_QuitPending = false;
        Queue().m_QuitCode = 0;
    }
    for (KeyText& k : Queue().m_KeyTexts)
        k = KeyText{};
    Queue().m_LastKeySerial = 0;
    SetCursorScreenPos(POINT{0, 0});
    ResetInputState();
    // Pumping first brings events the system still holds into SDL's queue, so that the flush
    // removes them too.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

// Opens a text slot for a key-down and returns the serial its message must carry. A nonzero
// controlChar becomes the first character; AddTypedText may append more until the key is
// translated.
DWORD win32::NewKeyText(HWND window, UINT charMessage, WORD controlChar, LPARAM lParam)
{
    QueueState& q = Queue();
    DWORD serial = ++q.m_NextKeySerial;
    // After the counter wraps, 0 is skipped because it means "no key text".
    if (serial == 0)
        serial = ++q.m_NextKeySerial;
    KeyText& k = q.m_KeyTexts[serial % kKeyTextSlots];
    k = KeyText{};
    k.m_Serial = serial;
    k.m_Window = window;
    k.m_CharMessage = charMessage;
    k.m_lParam = lParam;
    if (controlChar)
        k.m_Chars[k.m_Count++] = static_cast<BYTE>(controlChar);
    q.m_LastKeySerial = serial;
    return serial;
}

void win32::AddTypedText(HWND window, const char* utf8)
{
    BYTE chars[32];
    const int count = Utf8ToAnsi(utf8, chars, 32);
    KeyText* k = FindKeyText(Queue().m_LastKeySerial);
    // The text joins the last key-down only as a whole: if it would exceed the 16 characters of
    // m_Chars, none of it is stored there.
    if (k && !k->m_Translated && k->m_Window == window && k->m_Count + count <= 16) {
        for (int i = 0; i < count; ++i)
            k->m_Chars[k->m_Count++] = chars[i];
        return;
    }
    // Text without a key-down waiting for translation (an input method, or a
    // key already translated): it arrives as characters of its own.
    const LPARAM lParam = k ? k->m_lParam : 1;
    // If a key slot still exists, its character message and lParam are reused, so text after a
    // translated key keeps that key's kind.
    const UINT message = k ? k->m_CharMessage : WM_CHAR;
    for (int i = 0; i < count; ++i)
        QueueMessage(window, message, chars[i], lParam);
}

// Turns waiting quit signals and SDL events into messages and input state. The signal is asked for
// only when a top-level window exists, so one that arrives earlier is not used up here without a
// window to close.
void win32::PumpEvents()
{
    // A quit signal kept for the normal exit: the main window is asked to
    // close, as the desktop's quit does.
    if (PortWindow* top = FirstTopLevel())
        if (TakeQuitSignal())
            QueueMessage(top, WM_CLOSE, 0, 0);
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
        case SDL_QUIT:
            // The desktop (or a signal) asks the program to end: the main
            // window is asked to close, as a click on its close box would.
            if (PortWindow* top = FirstTopLevel())
                QueueMessage(top, WM_CLOSE, 0, 0);
            break;
        default: HandleSdlInput(e); break;
        }
    }
}

// ---------------------------------------------------------------------------
// The queue calls

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    win32::WindowManager& m = win32::Manager();
    win32::CollectDead();
    win32::PumpEvents();
    QueueState& q = Queue();
    {
        std::lock_guard<std::mutex> lock(m.m_Lock);
        MessageRing& ring = q.m_Ring;
        // Takes the oldest match; messages that do not match keep their places for later calls.
        for (std::size_t i = 0; i < ring.Size(); ++i) {
            if (!Matches(ring.At(i), window, filterMin, filterMax))
                continue;
            *msg = ring.At(i);
            if (removeFlags & PM_REMOVE)
                ring.Erase(i);
            return TRUE;
        }
        // The quit request is a flag, not a ring entry, so WM_QUIT appears only once no queued
        // message matches. It belongs to no window, so a call for one particular window does not
        // see it.
        const bool quitWanted = (!window || window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) &&
                                ((filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax));
        if (q.m_QuitPending && quitWanted) {
            *msg = MSG{nullptr,
                       WM_QUIT,
                       static_cast<WPARAM>(static_cast<std::intptr_t>(q.m_QuitCode)),
                       0,
                       win32::MessageTime(),
                       q.m_Cursor,
                       0};
            if (removeFlags & PM_REMOVE)
                q.m_QuitPending = false;
            return TRUE;
        }
    }
    // Painting comes last: only when nothing else waits.
    if ((filterMin == 0 && filterMax == 0) || (WM_PAINT >= filterMin && WM_PAINT <= filterMax)) {
        // m_NeedsPaint is not cleared here, even with PM_REMOVE, so the window is reported again
        // until its flag is cleared elsewhere. A window argument of -1 matches no window and gets
        // no paint.
        for (PortWindow* w : m.m_Live) {
            if (!w->m_NeedsPaint || !(w->m_Style & WS_VISIBLE) || (window && window != w))
                continue;
            *msg = MSG{w, WM_PAINT, 0, 0, win32::MessageTime(), q.m_Cursor, 0};
            return TRUE;
        }
    }
    return FALSE;
}

// Returns 0 for WM_QUIT, 1 for other messages and -1 for a null msg or a window that is not live,
// so a loop that tests only for nonzero would also run on the error.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    if (window && window != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) && !win32::LiveWindow(window))
        return -1;
    for (;;) {
        if (PeekMessageA(msg, window, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? 0 : 1;
        // Checked again on each round, because a window destroyed meanwhile would leave the call
        // waiting for messages that cannot come.
        if (window && window != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) && !win32::LiveWindow(window))
            return -1;
        // Wake for SDL events, and now and then for messages posted by
        // other threads.
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_WaitEventTimeout(nullptr, 10);
        else
            SDL_Delay(1);
    }
}

// Returns TRUE for key messages whether or not they typed anything.
BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        KeyText* k = FindKeyText(msg->lPrivate);
        if (k && !k->m_Translated) {
            // Marked so that translating the same message twice does not type twice. The loop
            // below pushes to the front in reverse: for "ab", b goes in first and then a, so a is
            // read first.
            k->m_Translated = true;
            std::lock_guard<std::mutex> lock(win32::Manager().m_Lock);
            // The characters come next, before anything queued after the key.
            for (int i = k->m_Count - 1; i >= 0; --i)
                Queue().m_Ring.PushFront(
                    MSG{msg->hwnd, k->m_CharMessage, k->m_Chars[i], k->m_lParam, msg->time, msg->pt, 0});
        }
        return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: return TRUE;
    default: return FALSE;
    }
}

// A message whose window has been destroyed since it was queued is dropped with 0.
LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    PortWindow* w = win32::LiveWindow(msg->hwnd);
    if (!w)
        return 0;
    return CallProc(w->m_pProc, w, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    win32::WindowManager& m = win32::Manager();
    QueueState& q = Queue();
    const DWORD time = win32::MessageTime();
    std::lock_guard<std::mutex> lock(m.m_Lock);
    // A null window is allowed and queues a message that belongs to no window; a window that is
    // not live is refused.
    if (window && !win32::LiveWindow(window))
        return FALSE;
    q.m_Ring.PushBack(MSG{window, message, wParam, lParam, time, q.m_Cursor, 0});
    return TRUE;
}

// Runs the procedure directly and returns its result, so it overtakes everything still in the
// queue.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return 0;
    return CallProc(w->m_pProc, w, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard<std::mutex> lock(win32::Manager().m_Lock);
    // A second call before WM_QUIT is read just replaces the exit code; there is still one
    // WM_QUIT.
    Queue().m_QuitPending = true;
    Queue().m_QuitCode = exitCode;
}

// Calls the given procedure instead of the window's own, which lets a replacement procedure pass
// messages on to the one it replaced.
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallProc(proc, window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PortWindow* w = win32::LiveWindow(window);
    if (!w)
        return 0;
    switch (message) {
    // In Win32, FALSE here would stop the window from being created.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of the command are not part of it in Win32, so 0xF063 is treated as
        // SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break; // no menus, screen saver or monitor power here
        }
        return 0;
    // Bit 29 of lParam says Alt is held. The command is posted, not sent, so the close starts from
    // a later dispatch and not inside this key's handling.
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the top-level window to close.
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
            PostMessageA(win32::TopLevelOf(w), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
        // F10 alone is the menu key.
        if (wParam == VK_F10)
            SendMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    // The parent's procedure may pass the message here again, so an unhandled turn climbs until a
    // window takes it or has no parent.
    case WM_MOUSEWHEEL:
        // Unhandled wheel turns go up to the parent.
        if (w->m_pParent)
            return SendMessageA(w->m_pParent, message, wParam, lParam);
        return 0;
    default: return 0;
    }
}

} // namespace port
