// Captures the debugger output for the lifetime of the object.
#pragma once
#include <string>

#include "Port/win32/Win32Debug.h"

// Debug text gathers here through a registered sink; the destructor sets a null sink, not an
// earlier one, so captures must not be nested.
class DebugCapture {
public:
    DebugCapture() { port::win32::SetDebugOutputSink(&DebugCapture::Sink, this); }
    ~DebugCapture() { port::win32::SetDebugOutputSink(nullptr, nullptr); }
    // The sink is registered with this object's own address, which a copy would not have.
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::string& Text() const { return m_Text; }
    void Clear() { m_Text.clear(); }

private:
    // Static, as the sink is a plain function: user brings back the registered object.
    static void Sink(const char* text, void* user) { static_cast<DebugCapture*>(user)->m_Text += text; }
    std::string m_Text;
};
