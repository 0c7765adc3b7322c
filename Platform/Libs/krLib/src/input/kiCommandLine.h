// The typed command line: once per frame it polls the input reader and turns
// the keys pressed in that frame into a line of text; F11 runs the line as a
// text command. Nothing displays the line.
#pragma once
#include "core/krString.h"

class kiCommandLine {
public:
    // Longest line kept: a line that grows past it is emptied.
    static constexpr int kMaxLength = 20;

    // Creates the global command line (once) and hands it to the destroy
    // list.
    static kiCommandLine* Create();

    kiCommandLine() = default;
    virtual ~kiCommandLine();
    kiCommandLine(const kiCommandLine&) = delete;
    kiCommandLine& operator=(const kiCommandLine&) = delete;

    // Polls the input reader, runs the line on F11, empties it on Escape,
    // Enter, F11 and keypad Enter, then types the keys pressed in this frame
    // (scancodes 2 to 254 in order) through the key translator.
    void Update();

    // While set, the key mapper skips its bindings.
    bool IsCapturing() const { return m_bCapture; }
    void SetCapturing(bool capture) { m_bCapture = capture; }
    const krString& GetText() const { return m_Text; }

private:
    void Empty();

    bool m_bCapture = false;
    krString m_Text;
};

extern kiCommandLine* g_pCommandLine;
