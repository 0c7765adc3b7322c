/*
 * Turns fatal POSIX signals into Windows-style exception records for one process-wide filter.
 * SetUnhandledExceptionFilter stores the filter and hooks or releases the signals; when one
 * arrives, FatalSignalHandler copies the registers, picks an exception code, calls the filter and
 * normally lets the signal end the process. What cannot be obtained while crashing (alternate
 * stack, probe pipe, UTC offset) is prepared when the handlers go in. The functions in win32 are
 * for the filter's use: they lean on that prepared state and otherwise make plain system calls.
 */
#include "Port/win32/Win32Crash.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/uio.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

namespace port {

namespace {

// The position in this list pairs each signal with its saved action in g_Previous.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

LPTOP_LEVEL_EXCEPTION_FILTER g_pFilter = nullptr;
bool g_bHandlersInstalled = false;
struct sigaction g_Previous[kSignalCount];

// The handler's own stack, so that a stack overflow can still be reported.
constexpr std::size_t kAltStackSize = 64 * 1024;
alignas(16) char g_AltStack[kAltStackSize];

// Pipe used to probe readability where the kernel refuses process_vm_readv.
int g_ProbePipe[2] = {-1, -1};

// Seconds east of UTC, recorded when the filter is installed.
long g_UtcOffset = 0;

// Nonzero while the filter runs, so a crash inside the filter is not handed to it again.
volatile sig_atomic_t g_InFilter = 0;

// Runs at installation because localtime_r may take locks and read zone files, which a signal
// handler must not do. If it fails, the offset keeps its earlier value, 0 at first.
void RecordUtcOffset()
{
    time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local))
        g_UtcOffset = local.tm_gmtoff;
}

// Days since 1970-01-01 to a calendar date (proleptic Gregorian).
void CivilFromDays(long long days, int* year, int* month, int* day)
{
    // Moves the origin to 0000-03-01, so that a leap day is the last day of its counted year. Day
    // 0 becomes 719468: era 4, day 135080 of the era, year 369 of the era, day 306 of that year,
    // month index 10, which gives 1970-01-01.
    days += 719468;
    // Division truncates toward zero; subtracting 146096 first makes it round down for negative
    // counts, so doe stays within 0..146096.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March = 0. Five months from March on hold 153 days, and January and
    // February (10 and 11) belong to the next calendar year.
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    *month = static_cast<int>(m);
    *day = static_cast<int>(d);
}

// Chooses the Windows code from the signal and its si_code. The processor context serves only to
// tell a stack overflow from other access violations.
DWORD CodeOf(int sig, const siginfo_t* info, const ucontext_t* uc)
{
    switch (sig) {
    case SIGSEGV: {
#if defined(__x86_64__)
        // A fault just below the stack pointer is the guard page of the stack.
        const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
        const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
        // The window runs from 64 KiB below the stack pointer to 256 bytes above it. A fault at sp
        // - 8 counts as an overflow, while a null pointer lies far outside and stays an access
        // violation.
        if (addr + 65536 >= sp && addr <= sp + 256)
            return EXCEPTION_STACK_OVERFLOW;
#endif
        return EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS: return info->si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
        return (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                                            : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        // A SIGFPE sent by raise or kill carries none of these codes and ends in the default case.
        switch (info->si_code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
        }
    // Of the signals in kSignals only SIGABRT gets here.
    default: return STATUS_FATAL_APP_EXIT;
    }
}

void FillContext(CONTEXT* ctx, const ucontext_t* uc)
{
    // On other processors the zeroed ContextFlags tells the filter that no register holds a value.
    std::memset(ctx, 0, sizeof(*ctx));
#if defined(__x86_64__)
    const greg_t* r = uc->uc_mcontext.gregs;
    ctx->ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
    ctx->EFlags = static_cast<DWORD>(r[REG_EFL]);
    ctx->Rax = static_cast<DWORD64>(r[REG_RAX]);
    ctx->Rcx = static_cast<DWORD64>(r[REG_RCX]);
    ctx->Rdx = static_cast<DWORD64>(r[REG_RDX]);
    ctx->Rbx = static_cast<DWORD64>(r[REG_RBX]);
    ctx->Rsp = static_cast<DWORD64>(r[REG_RSP]);
    ctx->Rbp = static_cast<DWORD64>(r[REG_RBP]);
    ctx->Rsi = static_cast<DWORD64>(r[REG_RSI]);
    ctx->Rdi = static_cast<DWORD64>(r[REG_RDI]);
    ctx->R8 = static_cast<DWORD64>(r[REG_R8]);
    ctx->R9 = static_cast<DWORD64>(r[REG_R9]);
    ctx->R10 = static_cast<DWORD64>(r[REG_R10]);
    ctx->R11 = static_cast<DWORD64>(r[REG_R11]);
    ctx->R12 = static_cast<DWORD64>(r[REG_R12]);
    ctx->R13 = static_cast<DWORD64>(r[REG_R13]);
    ctx->R14 = static_cast<DWORD64>(r[REG_R14]);
    ctx->R15 = static_cast<DWORD64>(r[REG_R15]);
    ctx->Rip = static_cast<DWORD64>(r[REG_RIP]);
#else
    (void)uc; // no register set of this processor is reported
#endif
}

void TakeDefaultAction(int sig)
{
    // The default action must be in place before raise, or the pending signal would enter
    // FatalSignalHandler again. The actions saved in g_Previous are not called.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // The signal is blocked while this handler runs: it stays pending and
    // ends the process with its default action as soon as the handler returns
    // (a fault would also recur on the faulting instruction).
    raise(sig);
}

void FatalSignalHandler(int sig, siginfo_t* info, void* rawContext)
{
    // Matters when the filter continues execution: the interrupted code may be about to read
    // errno.
    const int savedErrno = errno;
    const auto* uc = static_cast<const ucontext_t*>(rawContext);
    LONG result = EXCEPTION_CONTINUE_SEARCH;
    // The handler masks only its own signal, so a different fatal signal raised by the filter does
    // get here; it skips the filter, keeps CONTINUE_SEARCH and ends the process.
    if (!g_InFilter && g_pFilter) {
        g_InFilter = 1;
        EXCEPTION_RECORD record{};
        CONTEXT context{};
        FillContext(&context, uc);
        record.ExceptionCode = CodeOf(sig, info, uc);
        record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
#if defined(__x86_64__)
        record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
#endif
        if (sig == SIGSEGV || sig == SIGBUS) {
            ULONG_PTR access = 0;
#if defined(__x86_64__)
            // Page-fault error code: bit 1 set for a write, bit 4 for an
            // instruction fetch.
            const greg_t err = uc->uc_mcontext.gregs[REG_ERR];
            // The fetch bit is tested first. For example, error code 0x6 (a user-mode write to an
            // unmapped page) gives 1, 0x14 gives 8 and 0x4 leaves 0.
            if (err & 0x10)
                access = 8;
            else if (err & 0x2)
                access = 1;
#endif
            record.NumberParameters = 2;
            record.ExceptionInformation[0] = access;
            record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
        }
        EXCEPTION_POINTERS pointers{&record, &context};
        result = g_pFilter(&pointers);
        g_InFilter = 0;
    }
    // Continuing returns to the faulting instruction, which faults again unless the filter removed
    // the cause. Changes to the CONTEXT copy are not written back to the registers.
    if (result != EXCEPTION_CONTINUE_EXECUTION)
        TakeDefaultAction(sig);
    errno = savedErrno;
}

// Must run only while the handlers are not installed: a second run would save FatalSignalHandler
// itself in g_Previous, and RemoveHandlers could no longer restore the earlier actions.
void InstallHandlers()
{
    stack_t current{};
    // An alternate stack already set is kept if it has at least 32 KiB. sigaltstack affects the
    // calling thread alone, so the overflow of another thread's stack is not covered by this one.
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) || current.ss_size < kAltStackSize / 2) {
        stack_t ours{};
        ours.ss_sp = g_AltStack;
        ours.ss_size = kAltStackSize;
        ours.ss_flags = 0;
        sigaltstack(&ours, nullptr);
    }
    // The pipe is made once and outlives RemoveHandlers. It is non-blocking so that draining it in
    // IsReadableMemory ends instead of waiting for more data.
    if (g_ProbePipe[0] < 0 && pipe2(g_ProbePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_ProbePipe[0] = g_ProbePipe[1] = -1;
    RecordUtcOffset();
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = &FatalSignalHandler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &g_Previous[i]);
    }
    g_bHandlersInstalled = true;
}

void RemoveHandlers()
{
    // The alternate stack and the pipe stay, ready for a later installation.
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_Previous[i], nullptr);
    g_bHandlersInstalled = false;
}

} // namespace

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter)
{
    LPTOP_LEVEL_EXCEPTION_FILTER previous = g_pFilter;
    // Stored before the handlers go in, so the first signal already finds it. Replacing one filter
    // by another changes only this pointer.
    g_pFilter = filter;
    if (filter && !g_bHandlersInstalled)
        InstallHandlers();
    else if (!filter && g_bHandlersInstalled)
        RemoveHandlers();
    return previous;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (module || !fileName || size == 0)
        return 0;
    // readlink cuts silently and adds no terminator, hence size - 1. With size 8, "/opt/game/bin"
    // becomes "/opt/ga" and 7 is returned.
    const ssize_t n = readlink("/proc/self/exe", fileName, size - 1);
    if (n <= 0) {
        fileName[0] = '\0';
        return 0;
    }
    fileName[n] = '\0';
    return static_cast<DWORD>(n);
}

namespace win32 {

// Has the kernel copy the range in pieces of up to 256 bytes: 600 bytes take 256, 256 and 88. A
// bad address yields an error, not a signal. A size of 0 is readable without any probe.
bool IsReadableMemory(const void* address, std::size_t size)
{
    char buffer[256];
    const char* p = static_cast<const char*>(address);
    while (size > 0) {
        const std::size_t chunk = size < sizeof(buffer) ? size : sizeof(buffer);
        iovec local{buffer, chunk};
        iovec remote{const_cast<char*>(p), chunk};
        const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (got != static_cast<ssize_t>(chunk)) {
            // A short copy or EFAULT settles the matter: part of the piece is unreadable. Any
            // other error says nothing about the memory, so the pipe decides, if there is one.
            if (got >= 0 || errno == EFAULT || g_ProbePipe[1] < 0)
                return false;
            // The kernel refused the call itself: probe by writing into a pipe,
            // which fails with EFAULT on an unreadable address.
            const ssize_t put = write(g_ProbePipe[1], p, chunk);
            if (put > 0) {
                // Empties the pipe so that repeated probes cannot fill it and make a readable
                // piece look unreadable.
                while (read(g_ProbePipe[0], buffer, sizeof(buffer)) > 0) {
                }
            }
            if (put != static_cast<ssize_t>(chunk))
                return false;
        }
        p += chunk;
        size -= chunk;
    }
    return true;
}

void GetCrashLocalTime(CrashTime* out)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = static_cast<long long>(now.tv_sec) + g_UtcOffset;
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Keeps the time of day within 0..86399 before 1970: second -1 becomes day -1, second 86399,
    // that is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CivilFromDays(days, &out->m_Year, &out->m_Month, &out->m_Day);
    out->m_Hour = static_cast<int>(rest / 3600);
    out->m_Minute = static_cast<int>(rest / 60 % 60);
    out->m_Second = static_cast<int>(rest % 60);
}

int CrashFileCreate(const char* path)
{
    if (!path)
        return -1;
    // Bypasses port::fs::Resolve, whose std::string result may allocate.
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool CrashFileWrite(int handle, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // One call may write less than asked, so the loop goes on from where it stopped. A result
        // of 0 counts as failure, which keeps the loop from spinning; what was written before a
        // failure stays in the file.
        const ssize_t n = write(handle, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void CrashFileClose(int handle)
{
    // Accepts the -1 of a failed CrashFileCreate.
    if (handle >= 0)
        close(handle);
}

bool CrashFileDelete(const char* path)
{
    if (!path)
        return false;
    return unlink(path) == 0 || errno == ENOENT;
}

} // namespace win32

} // namespace port
