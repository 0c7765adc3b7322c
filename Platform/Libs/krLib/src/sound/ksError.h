// Reports of failing DirectSound and multimedia file I/O calls, with the
// name of the failing wrapper operation and call and the name of the result.
#pragma once
#include <cstdint>

#include "Port/dsound/MMSystem.h"
#include "Port/win32/Win32Types.h"
#include "core/krErrorRegistry.h"

// Message kind of the sound engine's DirectSound failures and bad sound data.
constexpr std::int32_t ksERR_SOUND = krErrKind(0x80000600u);

class ksError {
public:
    // "(" + context + ")ksError::Error (" + name + ") : ERROR" under the
    // sound kind. A code without a name goes to koCOM::Error; when that does
    // not report it, the name is "UNKNOWN ERROR CODE" (the context kept). True.
    static bool Error(port::HRESULT code, const char* context);
    // The same shape with ")ksError::MmError (" under the trace kind, over the
    // multimedia I/O error codes (no COM step; a code without a name is
    // "UNKNOWN ERROR CODE"). True.
    static bool MmError(port::MMRESULT code, const char* context);

    static const char* GetErrorName(port::HRESULT code);
    static const char* GetMmErrorName(port::MMRESULT code);
};
