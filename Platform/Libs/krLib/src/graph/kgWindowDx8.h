// The engine's own window and its message console.
//
// When Begin3D is handed no window, the engine creates a top-level window of
// the class "KRLib Example" run by kgWindowProc. The message console keeps
// the last 20 message lines, each with the time until which it is shown
// (5000 ms after it arrived). It takes the "FPS" messages and, while it
// exists, is the error registry's default handler: in a window that handler
// opens an Abort/Retry/Ignore box, in full screen it puts the text into the
// ring.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Window.h"
#include "core/krClock.h"
#include "core/krErrorRegistry.h"
#include "core/krString.h"

class kgWindowDx8 {
public:
    static constexpr int kLineCount = 20;
    static constexpr std::int64_t kDisplayMs = 5000;

    // Lines " ", times 0; publishes g_pWindowDx8 and installs the console's
    // default handler (put straight back when the handler it replaces is not
    // the registry's message box).
    kgWindowDx8();
    // Puts the previous default handler back.
    ~kgWindowDx8();
    kgWindowDx8(const kgWindowDx8&) = delete;
    kgWindowDx8& operator=(const kgWindowDx8&) = delete;

    // Writes a non-empty text into the next line (the oldest goes first).
    void AddLine(const char* text);

    int GetNextIndex() const { return m_Index; }
    const krString& GetLine(int index) const { return m_Lines[index]; }
    std::int64_t GetDisplayUntil(int index) const { return m_DisplayUntil[index]; }
    std::int64_t GetTime() { return m_Clock.GetTime(); }
    // Whether the line is still to be shown now.
    bool IsLineVisible(int index) { return m_DisplayUntil[index] > m_Clock.GetTime(); }

private:
    krErrorHandler m_pPreviousHandler = nullptr;
    int m_Index = 0;
    krString m_Lines[kLineCount];
    std::int64_t m_DisplayUntil[kLineCount] = {};
    krClockQPC m_Clock;
};

// The console while it exists; null otherwise.
extern kgWindowDx8* g_pWindowDx8;

// Handler of the "FPS" kind: the text becomes a console line.
void kgErrorHandlerFrameRate(krErrorInfo* info);
// The registry's default handler while the console exists.
void kgErrorHandlerConsole(krErrorInfo* info);
// Window procedure of the engine's own window.
port::LRESULT kgWindowProc(port::HWND window, port::UINT message, port::WPARAM wParam, port::LPARAM lParam);
