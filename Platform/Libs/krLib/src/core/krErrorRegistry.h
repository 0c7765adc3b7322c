// Error and trace registry: every module reports errors, warnings and traces
// as a message record handed to the handler registered for its kind.
// The registry exists before the memory manager, so it never allocates
// through it.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "Port/win32/Win32Sync.h"
// Any unit that can report during static initialisation brings the engine
// globals up first.
#include "core/krGlobals.h"

// Message kinds of the engine core. Module kinds have the top bit set.
constexpr std::int32_t krErrKind(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::int32_t krERR_WARNING = 0;
constexpr std::int32_t krERR_FAILED = -1;
constexpr std::int32_t krERR_TRACE = -2;
constexpr std::int32_t krERR_ASSERT_SILENT = -3;
constexpr std::int32_t krERR_ASSERT = -4;
constexpr std::int32_t krERR_MEMORY = krErrKind(0x80000000u);
constexpr std::int32_t krERR_MEMORY_SLOT = krErrKind(0x80000001u);
constexpr std::int32_t krERR_MEMORY_LEAK = krErrKind(0x80000006u);
constexpr std::int32_t krERR_CLOCK = krErrKind(0x80000010u);
constexpr std::int32_t krERR_FILE = krErrKind(0x80000020u); // files use 0x80000020 to 0x80000025
constexpr std::int32_t krERR_STRING = krErrKind(0x80000030u);

struct krErrorInfo {
    std::int32_t m_Kind;
    const char* m_pName;
    const char* m_pFile;
    std::int32_t m_Line;
    const char* m_pAssertion;
    char m_Text[256];

    krErrorInfo(std::int32_t kind, const char* name, const char* file, std::int32_t line, const char* assertion);
    // printf-style into the text, at most 255 characters; null leaves the text.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    static const char* GetShortFileName(const char* path);
};

using krErrorHandler = void (*)(krErrorInfo* info);

struct krErrorKind {
    std::int32_t m_Kind;
    const char* m_pName;
    krErrorHandler m_pHandler;
};

class krErrorRegistry {
public:
    krErrorRegistry();
    ~krErrorRegistry();
    krErrorRegistry(const krErrorRegistry&) = delete;
    krErrorRegistry& operator=(const krErrorRegistry&) = delete;

    // Returns the handler previously registered for the kind, or null.
    krErrorHandler Register(std::int32_t kind, const char* name, krErrorHandler handler);
    // True with the registration when the kind is known; otherwise false with
    // the name "Unregistered error" and the default handler.
    bool Find(std::int32_t kind, krErrorKind* out);
    krErrorHandler SetDefaultHandler(krErrorHandler handler);

    void Lock();
    void Unlock();

private:
    struct Map;
    Map* m_pMap;
    krErrorHandler m_pDefaultHandler = nullptr;
    port::CRITICAL_SECTION m_Lock;
};

extern krErrorRegistry* g_pErrorRegistry;

// Holds the global registry's lock for a scope (nothing when there is no
// registry), so the pieces of one message never interleave with another's.
class krErrorRegistryLock {
public:
    krErrorRegistryLock()
    {
        if (g_pErrorRegistry)
            g_pErrorRegistry->Lock();
    }
    ~krErrorRegistryLock()
    {
        if (g_pErrorRegistry)
            g_pErrorRegistry->Unlock();
    }
    krErrorRegistryLock(const krErrorRegistryLock&) = delete;
    krErrorRegistryLock& operator=(const krErrorRegistryLock&) = delete;
};

void krErrorHandlerSilent(krErrorInfo* info);
void krErrorHandlerDebugOutput(krErrorInfo* info);
void krErrorHandlerMessageBox(krErrorInfo* info);
// Writes one message to the debugger output without taking the registry lock.
void krErrorDebugOutput(const char* file, int line, const char* name, const char* text);

// Registers the core kinds and the default handler, in the order the engine
// globals do at start.
void krRegisterCoreErrorKinds(krErrorRegistry* registry);

// The reporting protocol of every reporting site: find the kind; when it is
// registered with a handler, fill a record and call it; otherwise drop it.
void krReport(std::int32_t kind, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void krReportAssert(std::int32_t kind, const char* file, int line, const char* assertion, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

#define krREPORT(kind, ...) ::krReport((kind), __FILE__, __LINE__, __VA_ARGS__)
#define krASSERT_REPORT(kind, assertion, ...) ::krReportAssert((kind), __FILE__, __LINE__, (assertion), __VA_ARGS__)
