// Names DirectInput result codes in the input reader's error messages.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Types.h"

// Message kind of the input reader's errors (a module kind nothing registers
// by default, so the registry drops these messages unless a handler is set).
constexpr std::int32_t kiERR_INPUT = static_cast<std::int32_t>(0x80000300u);

class kiError {
public:
    // Emits "(" + context + ")ksError::Error (" + name + ") : ERROR" under the
    // input kind; a code without a name gives "UNKNOWN ERROR CODE) : ERROR".
    // Always true.
    static bool Error(port::HRESULT code, const char* context);
    // The DirectInput name of a code, or null.
    static const char* GetErrorName(port::HRESULT code);
    // The message text of Error into a buffer of size bytes.
    static void Format(char* buffer, int size, port::HRESULT code, const char* context);
};
