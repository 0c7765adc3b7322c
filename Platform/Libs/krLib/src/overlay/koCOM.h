// COM start-up of the engine and the names of COM result codes in traces.
#pragma once
#include "Port/com/Com.h"

class koCOM {
public:
    using InitializeProc = port::HRESULT (*)(port::LPVOID);

    // Initialises COM for the calling thread: true for S_OK and S_FALSE; any
    // other code is named by Error and gives false. False with a report when
    // no initialiser entry point is there.
    static bool Initialize();
    // Traces the code's name (kind -2); true when the code is an error, false
    // for S_OK and S_FALSE.
    static bool Error(port::HRESULT code);
    // The name of a listed error code, or null.
    static const char* GetErrorName(port::HRESULT code);

    // The COM initialiser entry point Initialize calls (port::CoInitialize at
    // start); null when the initialiser could not be loaded.
    static InitializeProc SetInitializeEntry(InitializeProc entry);
};
