// The process's unhandled-exception filter.
// Fatal signals (segmentation fault, bus error, illegal instruction,
// floating-point exception, abort) are turned into an exception record with
// the Windows exception code and an x86-64 processor context, and handed to
// the installed filter on an alternate stack. Whatever the filter answers
// (except "continue execution") the signal then takes its default action, so
// the process ends with the signal's status.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Port/win32/Win32Types.h"

namespace port {

using ULONG_PTR = std::uintptr_t;
using DWORD64 = std::uint64_t;

// Exception codes.
constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002u;
constexpr DWORD EXCEPTION_BREAKPOINT = 0x80000003u;
constexpr DWORD EXCEPTION_SINGLE_STEP = 0x80000004u;
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005u;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006u;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001Du;
constexpr DWORD EXCEPTION_NONCONTINUABLE_EXCEPTION = 0xC0000025u;
constexpr DWORD EXCEPTION_INVALID_DISPOSITION = 0xC0000026u;
constexpr DWORD EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008Cu;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008Du;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008Eu;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008Fu;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090u;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091u;
constexpr DWORD EXCEPTION_FLT_STACK_CHECK = 0xC0000092u;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093u;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095u;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096u;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FDu;
// What the C runtime's abort ends with.
constexpr DWORD STATUS_FATAL_APP_EXIT = 0x40000015u;

constexpr DWORD EXCEPTION_NONCONTINUABLE = 0x1;
constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

// Filter results.
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;
constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr LONG EXCEPTION_CONTINUE_EXECUTION = -1;

struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    void* ExceptionAddress;
    DWORD NumberParameters;
    // For an access violation: [0] = 0 read, 1 write, 8 execute; [1] = the address.
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};

// Which parts of the context hold values.
constexpr DWORD CONTEXT_AMD64 = 0x00100000u;
constexpr DWORD CONTEXT_CONTROL = CONTEXT_AMD64 | 0x1u;
constexpr DWORD CONTEXT_INTEGER = CONTEXT_AMD64 | 0x2u;

// The x86-64 processor context of the faulting thread (the registers the
// engine's reporter shows).
struct CONTEXT {
    DWORD ContextFlags;
    DWORD EFlags;
    DWORD64 Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
    DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
    DWORD64 Rip;
};

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* exceptionInfo);

// Installs the filter (null removes it and restores the previous signal
// handling); returns the previous filter.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

// Path of the running program (module null); the length copied, 0 on failure.
// The text is truncated to size - 1 characters and always terminated.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

namespace win32 {

// Calls that a filter may make while the process is failing: none of them
// allocates, locks or uses the C runtime's buffered streams.

// True when the size bytes at the address can be read (probed through the
// kernel, so an unreadable address never faults).
bool IsReadableMemory(const void* address, std::size_t size);

// Local time from the real-time clock and the time-zone offset recorded when
// the filter was installed.
struct CrashTime {
    int m_Year, m_Month, m_Day, m_Hour, m_Minute, m_Second;
};
void GetCrashLocalTime(CrashTime* out);

// Unbuffered file output for a report written while failing: creates or
// truncates the file (path taken as it stands, relative to the working
// directory); -1 on failure.
int CrashFileCreate(const char* path);
bool CrashFileWrite(int handle, const void* data, std::size_t size);
void CrashFileClose(int handle);
// True when the file is gone afterwards (deleted now or not there at all).
bool CrashFileDelete(const char* path);

} // namespace win32

} // namespace port
