/*
 * Turns a report into a formatted record and passes it to the handler registered for its kind. The
 * two report functions gather their arguments and go through Deliver, which looks the kind up,
 * builds the record on its stack and calls the handler in the reporting thread. The registry must
 * exist and its kinds must be registered before a report has any effect. One lock guards the kind
 * table and also keeps the pieces of a debugger message together.
 */
#include "core/krErrorRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "Port/win32/Win32Debug.h"
#include "Port/win32/Win32MessageBox.h"

krErrorRegistry* g_pErrorRegistry = nullptr;

// The map uses the standard allocator: the registry outlives the memory manager.
struct krErrorRegistry::Map {
    std::unordered_map<std::int32_t, krErrorKind> kinds;
};

// Keeps the name, file and assertion pointers without copying the strings, so they must stay valid
// as long as the record. The text starts empty, which lets a handler print it even when no format
// was given.
krErrorInfo::krErrorInfo(std::int32_t kind, const char* name, const char* file, std::int32_t line,
                         const char* assertion)
    : m_Kind(kind), m_pName(name), m_pFile(file), m_Line(line), m_pAssertion(assertion)
{
    m_Text[0] = 0;
}

void krErrorInfo::FormatV(const char* format, va_list args)
{
    if (!format)
        return;
    std::vsnprintf(m_Text, sizeof m_Text, format, args);
    m_Text[sizeof m_Text - 1] = 0;
}

void krErrorInfo::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Returns a pointer into the given path, not a copy: "src/core/krFile.cpp" yields its tail
// "krFile.cpp". A forward slash is looked for only when there is no backslash, and a path with
// neither comes back whole.
const char* krErrorInfo::GetShortFileName(const char* path)
{
    if (!path)
        return nullptr;
    const char* slash = std::strrchr(path, '\\');
    if (!slash)
        slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

krErrorRegistry::krErrorRegistry() : m_pMap(new Map)
{
    port::InitializeCriticalSection(&m_Lock);
    // Published last, when the map and the lock are ready for reports.
    g_pErrorRegistry = this;
}

krErrorRegistry::~krErrorRegistry()
{
    port::DeleteCriticalSection(&m_Lock);
    delete m_pMap;
    m_pMap = nullptr;
    // Leaves the global pointer alone when another registry has taken it over since.
    if (g_pErrorRegistry == this)
        g_pErrorRegistry = nullptr;
}

void krErrorRegistry::Lock() { port::EnterCriticalSection(&m_Lock); }
void krErrorRegistry::Unlock() { port::LeaveCriticalSection(&m_Lock); }

// A kind that is already known gets both its name and its handler replaced. The name is stored as
// a pointer, so callers pass strings that live as long as the entry, such as literals.
krErrorHandler krErrorRegistry::Register(std::int32_t kind, const char* name, krErrorHandler handler)
{
    Lock();
    krErrorHandler previous = nullptr;
    auto it = m_pMap->kinds.find(kind);
    if (it != m_pMap->kinds.end()) {
        previous = it->second.m_pHandler;
        it->second.m_pName = name;
        it->second.m_pHandler = handler;
    } else {
        m_pMap->kinds.emplace(kind, krErrorKind{kind, name, handler});
    }
    Unlock();
    return previous;
}

bool krErrorRegistry::Find(std::int32_t kind, krErrorKind* out)
{
    Lock();
    auto it = m_pMap->kinds.find(kind);
    bool found = it != m_pMap->kinds.end();
    // The entry is copied while the lock is held. The caller can then run the handler after the
    // unlock, and a Register call in the meantime does not change its copy.
    krErrorKind result = found ? it->second : krErrorKind{kind, "Unregistered error", m_pDefaultHandler};
    Unlock();
    if (out)
        *out = result;
    return found;
}

krErrorHandler krErrorRegistry::SetDefaultHandler(krErrorHandler handler)
{
    Lock();
    krErrorHandler previous = m_pDefaultHandler;
    m_pDefaultHandler = handler;
    Unlock();
    return previous;
}

void krErrorDebugOutput(const char* file, int line, const char* name, const char* text)
{
    char buffer[32];
    port::OutputDebugStringA(file ? file : "");
    std::snprintf(buffer, sizeof buffer, "(%d) : ", line);
    port::OutputDebugStringA(buffer);
    port::OutputDebugStringA(name ? name : "");
    port::OutputDebugStringA(" ->\n ");
    port::OutputDebugStringA(text ? text : "");
    port::OutputDebugStringA("\n");
}

// Discards the message; it only waits for its turn on the registry lock.
void krErrorHandlerSilent(krErrorInfo*) { krErrorRegistryLock lock; }

void krErrorHandlerDebugOutput(krErrorInfo* info)
{
    if (!info)
        return;
    krErrorRegistryLock lock;
    krErrorDebugOutput(info->m_pFile, info->m_Line, info->m_pName, info->m_Text);
}

void krErrorHandlerMessageBox(krErrorInfo* info)
{
    if (!info)
        return;
    char name[512];
    if (info->m_pName)
        std::snprintf(name, sizeof name, "%s", info->m_pName);
    else
        std::snprintf(name, sizeof name, "%x", static_cast<unsigned>(info->m_Kind));
    const char* shortFile = krErrorInfo::GetShortFileName(info->m_pFile);
    {
        // The lock covers only the debugger output. It is released before the box opens, so other
        // threads can go on reporting while the user decides.
        krErrorRegistryLock lock;
        krErrorDebugOutput(info->m_pFile, info->m_Line, name, info->m_Text);
    }
    char body[512];
    std::snprintf(body, sizeof body, "%s(%d):\n%s\nPress Retry for Debug", shortFile ? shortFile : "", info->m_Line,
                  info->m_Text);
    // Large enough for both captions: "Error " with a name of up to 511 characters needs 518 bytes
    // with the final zero, and the assertion text is cut to 255 characters first.
    char caption[530];
    int answer;
    if (info->m_pAssertion) {
        char assertion[256];
        std::snprintf(assertion, sizeof assertion, "%s", info->m_pAssertion);
        std::snprintf(caption, sizeof caption, "Assertion failed : %s", assertion);
        answer = port::MessageBoxA(port::GetActiveWindow(), body, caption,
                                   port::MB_RETRYCANCEL | port::MB_ICONINFORMATION | port::MB_TASKMODAL |
                                       port::MB_SETFOREGROUND);
    } else {
        std::snprintf(caption, sizeof caption, "Error %s", name);
        answer = port::MessageBoxA(port::GetActiveWindow(), body, caption,
                                   port::MB_ABORTRETRYIGNORE | port::MB_ICONERROR | port::MB_TASKMODAL |
                                       port::MB_SETFOREGROUND);
    }
    // Cancel and Ignore match neither branch, so the handler returns and the reporting code
    // carries on.
    if (answer == port::IDABORT) {
        std::exit(-1);
    } else if (answer == port::IDRETRY) {
        // Retry offers debugging: break only when a debugger can take it.
        if (port::IsDebuggerPresent())
            port::DebugBreak();
    }
}

void krRegisterCoreErrorKinds(krErrorRegistry* registry)
{
    // Replaces the null default, which Find hands out for kinds that have no entry.
    registry->SetDefaultHandler(krErrorHandlerMessageBox);
    registry->Register(krERR_MEMORY_LEAK, "Memory leak", krErrorHandlerDebugOutput);
    registry->Register(krERR_ASSERT, "Assert", krErrorHandlerMessageBox);
    registry->Register(krERR_ASSERT_SILENT, "Assert", krErrorHandlerSilent);
    registry->Register(krERR_TRACE, "Trace", krErrorHandlerDebugOutput);
    registry->Register(krERR_FAILED, "Failed", krErrorHandlerMessageBox);
    registry->Register(krERR_WARNING, "Warning", krErrorHandlerDebugOutput);
}

namespace {
void Deliver(std::int32_t kind, const char* file, int line, const char* assertion, const char* format, va_list args)
{
    if (!g_pErrorRegistry)
        return;
    krErrorKind entry;
    // A kind without an entry is dropped here, even though Find also fills in the default handler.
    // A null handler therefore switches a registered kind off.
    if (!g_pErrorRegistry->Find(kind, &entry) || !entry.m_pHandler)
        return;
    krErrorInfo info(kind, entry.m_pName, file, line, assertion);
    info.FormatV(format, args);
    entry.m_pHandler(&info);
}
} // namespace

void krReport(std::int32_t kind, const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Deliver(kind, file, line, nullptr, format, args);
    va_end(args);
}

void krReportAssert(std::int32_t kind, const char* file, int line, const char* assertion, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Deliver(kind, file, line, assertion, format, args);
    va_end(args);
}
