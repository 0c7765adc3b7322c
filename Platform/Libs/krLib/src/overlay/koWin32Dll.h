// The system-library entry points the window layer looks up by name at
// start-up: 38 entries of comctl32, GDI32, advapi32, COMDLG32 and OLE32.
//
// This platform has no such libraries: the port stands in for them, and an
// entry point the port does not offer stays null. Of the table the engine
// calls only InitCommonControlsEx (when the window parameters ask for it)
// and CoInitialize; callers test an entry for null before calling it.
#pragma once
#include "Port/com/Com.h"
#include "Port/win32/Win32Types.h"

class koWin32Dll {
public:
    static constexpr int kEntryCount = 38;
    static constexpr int kLibraryCount = 5;

    struct INITCOMMONCONTROLSEX {
        port::DWORD m_Size;
        port::DWORD m_Classes;
    };
    using InitCommonControlsExProc = port::BOOL (*)(const INITCOMMONCONTROLSEX* controls);
    using CoInitializeProc = port::HRESULT (*)(port::LPVOID reserved);

    // The entry point of a name (exact spelling), or null.
    static void* Get(const char* name);
    static void* Get(int index);
    static const char* GetName(int index);
    // The library an entry comes from.
    static const char* GetLibrary(int index);

    static InitCommonControlsExProc GetInitCommonControlsEx();
    static CoInitializeProc GetCoInitialize();
};
