/*
 * Looks up system-library entry points in a fixed table of names and hands them out as raw or
 * typed pointers. PortEntry maps three OLE names to the port's own functions; the table's
 * constructor stores its answer for each row, so pointer i belongs to row i of s_Entries. Both Get
 * overloads read that array, and the typed getters cast what Get returns. The array is written
 * only while it is built, and lookups afterwards just read it.
 */
#include "overlay/koWin32Dll.h"

#include <cstring>

namespace {

struct koWin32DllEntry {
    const char* m_pLibrary;
    const char* m_pName;
};

// The libraries in loading order, each with its entry points in order.
const koWin32DllEntry s_Entries[koWin32Dll::kEntryCount] = {
    {"comctl32.dll", "InitCommonControlsEx"},
    {"comctl32.dll", "CreateStatusWindow"},
    {"comctl32.dll", "CreateToolbarEx"},
    {"GDI32.dll", "CreateSolidBrush"},
    {"GDI32.dll", "DeleteObject"},
    {"GDI32.dll", "SelectObject"},
    {"GDI32.dll", "CreatePen"},
    {"GDI32.dll", "SetTextColor"},
    {"GDI32.dll", "SetBkColor"},
    {"GDI32.dll", "LineTo"},
    {"GDI32.dll", "Rectangle"},
    {"GDI32.dll", "Pie"},
    {"GDI32.dll", "MoveToEx"},
    {"GDI32.dll", "Ellipse"},
    {"GDI32.dll", "SetBkMode"},
    {"GDI32.dll", "DeleteDC"},
    {"GDI32.dll", "PatBlt"},
    {"GDI32.dll", "DPtoLP"},
    {"GDI32.dll", "LPtoDP"},
    {"GDI32.dll", "GetObjectA"},
    {"GDI32.dll", "TextOutA"},
    {"GDI32.dll", "SetMapMode"},
    {"GDI32.dll", "GetMapMode"},
    {"GDI32.dll", "CreateCompatibleDC"},
    {"GDI32.dll", "StretchBlt"},
    {"GDI32.dll", "CreateDIBitmap"},
    {"GDI32.dll", "BitBlt"},
    {"GDI32.dll", "GetStockObject"},
    {"advapi32.dll", "RegCloseKey"},
    {"advapi32.dll", "RegOpenKeyExA"},
    {"advapi32.dll", "RegQueryValueExA"},
    {"advapi32.dll", "RegSetValueExA"},
    {"advapi32.dll", "RegCreateKeyExA"},
    {"COMDLG32.DLL", "GetOpenFileNameA"},
    {"COMDLG32.DLL", "ChooseColorA"},
    {"OLE32.DLL", "CoInitialize"},
    {"OLE32.DLL", "CoUninitialize"},
    {"OLE32.DLL", "CoCreateInstance"},
};

// What the port offers of the table.
void* PortEntry(const char* name)
{
    if (std::strcmp(name, "CoInitialize") == 0)
        return reinterpret_cast<void*>(&port::CoInitialize);
    if (std::strcmp(name, "CoUninitialize") == 0)
        return reinterpret_cast<void*>(&port::CoUninitialize);
    if (std::strcmp(name, "CoCreateInstance") == 0)
        return reinterpret_cast<void*>(&port::CoCreateInstance);
    // Rows without a port function, InitCommonControlsEx among them, get null here, so their
    // getters return null.
    return nullptr;
}

// Filled before the entry point runs.
struct koWin32DllTable {
    void* m_pEntries[koWin32Dll::kEntryCount] = {};
    koWin32DllTable()
    {
        for (int i = 0; i < koWin32Dll::kEntryCount; ++i)
            m_pEntries[i] = PortEntry(s_Entries[i].m_pName);
    }
};

const koWin32DllTable& Table()
{
    // A function-local static is built on the first call, so a static initialiser elsewhere that
    // asks early still finds a filled table.
    static const koWin32DllTable s_Table;
    return s_Table;
}

// Nothing reads this reference; its initialisation is what forces the table to be built at
// start-up.
[[maybe_unused]] const koWin32DllTable& s_TableAtStart = Table();

} // namespace

void* koWin32Dll::Get(int index) { return index >= 0 && index < kEntryCount ? Table().m_pEntries[index] : nullptr; }

void* koWin32Dll::Get(const char* name)
{
    if (!name)
        return nullptr;
    // A null result has two meanings: the name is not in the table, or it is and the port has no
    // function for it.
    for (int i = 0; i < kEntryCount; ++i)
        if (std::strcmp(s_Entries[i].m_pName, name) == 0)
            return Table().m_pEntries[i];
    return nullptr;
}

const char* koWin32Dll::GetName(int index)
{
    return index >= 0 && index < kEntryCount ? s_Entries[index].m_pName : nullptr;
}

const char* koWin32Dll::GetLibrary(int index)
{
    return index >= 0 && index < kEntryCount ? s_Entries[index].m_pLibrary : nullptr;
}

koWin32Dll::InitCommonControlsExProc koWin32Dll::GetInitCommonControlsEx()
{
    // Index 0 ties this getter to the first row of s_Entries, so that row must stay first.
    return reinterpret_cast<InitCommonControlsExProc>(Get(0));
}

koWin32Dll::CoInitializeProc koWin32Dll::GetCoInitialize()
{
    return reinterpret_cast<CoInitializeProc>(Get("CoInitialize"));
}
