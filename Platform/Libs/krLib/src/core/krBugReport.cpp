/*
 * Writes a text report when an unhandled exception reaches Filter. Install stores the callback and
 * the program name beforehand, then registers Filter; Filter creates the file, wraps it in a
 * krBugReportFile, and WriteReport prints section after section, the callback's text among them.
 * Printf and its helpers format by hand into a member buffer that Flush hands to CrashFileWrite,
 * so formatting needs no stdio. The file object does not close its handle, so it must be
 * destroyed, and thereby flushed, before Filter closes the file.
 */
#include "core/krBugReport.h"

#include <cstdarg>
#include <cstring>

krBugReportCallback krBugReport::s_pCallback = nullptr;
void* krBugReport::s_pValue = nullptr;
// Filled by Install, so the failing process need not look the name up.
char krBugReport::s_ProgramName[64] = {};

namespace {

const char kReportPath[] = "./BugReport.txt";

struct ExceptionName {
    std::uint32_t m_Code;
    const char* m_pName;
};

const ExceptionName kExceptionNames[] = {
    {0x80000002u, "Misalignment"},
    {0x80000003u, "BreakPoint"},
    {0x80000004u, "Single Step"},
    {0xC0000005u, "Access Violation"},
    {0xC0000006u, "Page fault"},
    {0xC000001Du, "Illegal Operation"},
    {0xC0000025u, "Noncontinuable Exception"},
    {0xC0000026u, "Invalid Disposition"},
    {0xC000008Cu, "Array Bounds Exceeded"},
    {0xC000008Du, "Denormal"},
    {0xC000008Eu, "Float Divide By Zero"},
    {0xC000008Fu, "Inexact Float Result"},
    {0xC0000090u, "Invalid Float Operation"},
    {0xC0000091u, "Float Overflow"},
    {0xC0000092u, "Float Stack Check"},
    {0xC0000093u, "Float Underflow"},
    {0xC0000094u, "Divide By Zero"},
    {0xC0000095u, "Overflow"},
    {0xC0000096u, "Priviliged Instruction"},
    {0xC00000FDu, "Stack Overflow"},
};

// Cuts text that does not fit and still terminates it: size 4 turns "abcdef" into "abc". The text
// must not be null.
void CopyText(char* out, std::uint32_t size, const char* text)
{
    if (!out || size == 0)
        return;
    std::uint32_t i = 0;
    for (; text[i] && i + 1 < size; ++i)
        out[i] = text[i];
    out[i] = '\0';
}

// Raw reads of the faulting thread's code and stack: the bytes were probed as
// readable, but the address checker may still mark parts of a stack as
// poisoned, and it must not stop the report.
__attribute__((no_sanitize("address"))) std::uint8_t PeekByte(const std::uint8_t* p) { return *p; }

// Puts the word together low byte first, so p needs no alignment; bytes 78 56 34 12 give
// 0x12345678.
__attribute__((no_sanitize("address"))) std::uint32_t PeekWord(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

// ---------------------------------------------------------------------------
// krBugReportFile

krBugReportFile::krBugReportFile(int handle) : m_Handle(handle) {}

krBugReportFile::~krBugReportFile() { Flush(); }

void krBugReportFile::Flush()
{
    if (m_Used > 0 && m_Handle >= 0)
        port::win32::CrashFileWrite(m_Handle, m_Buffer, m_Used);
    // Reset even when the handle is negative, which drops the text but keeps PutRaw inside the
    // buffer.
    m_Used = 0;
}

void krBugReportFile::PutRaw(char c)
{
    if (m_Used == sizeof(m_Buffer))
        Flush();
    m_Buffer[m_Used++] = c;
}

void krBugReportFile::PutChar(char c)
{
    if (c == '\n')
        PutRaw('\r');
    PutRaw(c);
}

void krBugReportFile::Puts(const char* text)
{
    if (!text)
        text = "(null)";
    while (*text)
        PutChar(*text++);
}

void krBugReportFile::PutNumber(std::uint64_t value, bool negative, unsigned base, bool upper, int width, bool zeroPad)
{
    // The largest 64-bit value takes 20 digits in base 10, the smallest base passed in.
    char digits[24];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are printed in reverse below; testing at the end gives zero
    // its one digit.
    do {
        digits[n++] = set[value % base];
        value /= base;
    } while (value != 0);
    const int length = n + (negative ? 1 : 0);
    // The sign goes before padding zeros but after padding blanks: -5 in width 4 is "-005" or "
    // -5".
    if (negative && zeroPad)
        PutChar('-');
    for (int pad = length; pad < width; ++pad)
        PutChar(zeroPad ? '0' : ' ');
    if (negative && !zeroPad)
        PutChar('-');
    while (n > 0)
        PutChar(digits[--n]);
}

void krBugReportFile::Printf(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            PutChar(*f);
            continue;
        }
        // Flag, width and length are read in that order: %016llX gives zeroPad, width 16 and
        // length 2 before the X is reached.
        ++f;
        bool zeroPad = false;
        int width = 0;
        int length = 0; // 0 int, 1 long, 2 long long, 3 size_t
        if (*f == '0') {
            zeroPad = true;
            ++f;
        }
        while (*f >= '0' && *f <= '9')
            width = width * 10 + (*f++ - '0');
        if (*f == 'l') {
            length = 1;
            if (*++f == 'l') {
                length = 2;
                ++f;
            }
        } else if (*f == 'z') {
            length = 3;
            ++f;
        }
        switch (*f) {
        case 'd': {
            // va_arg must name the type that was passed, so the length modifier in the format has
            // to match the argument.
            long long v = length == 0   ? va_arg(args, int)
                          : length == 1 ? va_arg(args, long)
                          : length == 2 ? va_arg(args, long long)
                                        : static_cast<long long>(va_arg(args, std::size_t));
            const bool negative = v < 0;
            // Negating in unsigned arithmetic also works for the lowest long long, whose magnitude
            // 2^63 has no signed form.
            const std::uint64_t magnitude =
                negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            PutNumber(magnitude, negative, 10, false, width, zeroPad);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            std::uint64_t v = length == 0   ? va_arg(args, unsigned)
                              : length == 1 ? va_arg(args, unsigned long)
                              : length == 2 ? va_arg(args, unsigned long long)
                                            : va_arg(args, std::size_t);
            PutNumber(v, false, *f == 'u' ? 10 : 16, *f == 'X', width, zeroPad);
            break;
        }
        case 'p':
            PutNumber(reinterpret_cast<std::uintptr_t>(va_arg(args, void*)), false, 16, true,
                      2 * static_cast<int>(sizeof(void*)), true);
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s)
                s = "(null)";
            // Width only pads on the left with blanks; longer text is not cut, and the '0' flag
            // has no effect here.
            const int len = static_cast<int>(std::strlen(s));
            for (int pad = len; pad < width; ++pad)
                PutChar(' ');
            Puts(s);
            break;
        }
        case 'c': PutChar(static_cast<char>(va_arg(args, int))); break;
        case '%': PutChar('%'); break;
        case '\0':
            // Step back so that the loop's ++f lands on the terminator and not beyond it.
            --f; // a lone '%' at the end
            break;
        default:
            // An unknown conversion is echoed without taking an argument, so an argument passed
            // for it would go to the next conversion.
            PutChar('%');
            PutChar(*f);
            break;
        }
    }
    va_end(args);
}

// ---------------------------------------------------------------------------
// krBugReport

void krBugReport::Install(krBugReportCallback callback, void* value)
{
    // An old report that cannot be removed would be mixed up with a new one.
    if (!port::win32::CrashFileDelete(kReportPath))
        return;
    s_pCallback = callback;
    s_pValue = value;

    char path[512];
    path[0] = '\0';
    port::GetModuleFileNameA(nullptr, path, sizeof(path));
    const char* name = path;
    // Leaves name just behind the last separator of either kind, or at the start when there is
    // none.
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    CopyText(s_ProgramName, sizeof(s_ProgramName), name);

    // Registered last, once the state that Filter's report reads is in place.
    port::SetUnhandledExceptionFilter(&krBugReport::Filter);
}

// Clears the filter and does not bring back one that was set before Install; the stored callback
// stays.
void krBugReport::Uninstall() { port::SetUnhandledExceptionFilter(nullptr); }

void krBugReport::GetExceptionName(std::uint32_t code, char* out, std::uint32_t size)
{
    for (const ExceptionName& entry : kExceptionNames) {
        if (entry.m_Code == code) {
            CopyText(out, size, entry.m_pName);
            return;
        }
    }
    // "Exception 0x%8x": lower-case hexadecimal padded with blanks to 8 places.
    char text[64] = "Exception 0x";
    char digits[8];
    int n = 0;
    std::uint32_t v = code;
    // For 0x1234 the digits are stored as 4, 3, 2, 1; four blanks and the reversed digits then
    // give "Exception 0x    1234".
    do {
        digits[n++] = "0123456789abcdef"[v & 0xF];
        v >>= 4;
    } while (v != 0);
    int pos = 12;
    for (int pad = n; pad < 8; ++pad)
        text[pos++] = ' ';
    while (n > 0)
        text[pos++] = digits[--n];
    text[pos] = '\0';
    CopyText(out, size, text);
}

void krBugReport::WriteReport(krBugReportFile* file, const port::EXCEPTION_POINTERS* pointers)
{
    port::win32::CrashTime now{};
    port::win32::GetCrashLocalTime(&now);
    file->Printf("BugReport Version 1\n");
    file->Printf("%02d/%02d/%02d %02d:%02d:%02d\n", now.m_Year % 100, now.m_Month, now.m_Day, now.m_Hour, now.m_Minute,
                 now.m_Second);
    file->Printf("\n");
    file->Printf("--- Application Details ---\n");
    file->Printf("%s\n", s_ProgramName);
    // Called before the fault data is looked at, so its text ends the application section.
    if (s_pCallback)
        s_pCallback(s_pValue, file);

    const port::EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
    if (record) {
        char name[64];
        GetExceptionName(record->ExceptionCode, name, sizeof(name));
        file->Printf("\n");
        file->Printf("--- Error Description ---\n");
        file->Printf("Exception \"%s\"", name);
        // In Win32 the first parameter of an access violation is the kind of access, 1 for a
        // write, and the second is the address. Other kinds, execution included, are printed as
        // unreadable.
        if (record->ExceptionCode == port::EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2)
            file->Printf(" (address %016llX is %s)", static_cast<unsigned long long>(record->ExceptionInformation[1]),
                         record->ExceptionInformation[0] == 1 ? "unwritable" : "unreadable");
        file->Printf(" at :\n%016llX\n",
                     static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(record->ExceptionAddress)));
    }

    const port::CONTEXT* ctx = pointers ? pointers->ContextRecord : nullptr;
    if (!ctx)
        return;
    using ull = unsigned long long;
    // The full mask is compared because Win32 context flags share an architecture bit, so a
    // nonzero result alone would not prove that the group is present.
    if ((ctx->ContextFlags & port::CONTEXT_INTEGER) == port::CONTEXT_INTEGER) {
        file->Printf("\n");
        file->Printf("--- Registers ---\n");
        file->Printf("RAX %016llX\nRBX %016llX\nRCX %016llX\nRDX %016llX\nRSI %016llX\nRDI %016llX\n", ull(ctx->Rax),
                     ull(ctx->Rbx), ull(ctx->Rcx), ull(ctx->Rdx), ull(ctx->Rsi), ull(ctx->Rdi));
        file->Printf("R8  %016llX\nR9  %016llX\nR10 %016llX\nR11 %016llX\n", ull(ctx->R8), ull(ctx->R9), ull(ctx->R10),
                     ull(ctx->R11));
        file->Printf("R12 %016llX\nR13 %016llX\nR14 %016llX\nR15 %016llX\n", ull(ctx->R12), ull(ctx->R13),
                     ull(ctx->R14), ull(ctx->R15));
    }
    // Without the control group Rip and Rsp are not filled in, so the code and stack dumps are
    // skipped too.
    if ((ctx->ContextFlags & port::CONTEXT_CONTROL) != port::CONTEXT_CONTROL)
        return;
    file->Printf("RIP %016llX\nFLG %08X\nRBP %016llX\nRSP %016llX\n", ull(ctx->Rip), unsigned(ctx->EFlags),
                 ull(ctx->Rbp), ull(ctx->Rsp));

    const auto* code = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(ctx->Rip));
    // Probed first because Rip may itself be the bad address, for example after a call through a
    // wild pointer.
    if (port::win32::IsReadableMemory(code, 32)) {
        file->Printf("\n");
        file->Printf("--- Bytes at CS:RIP ---\n");
        file->Printf("from %016llX to %016llX :\n", ull(ctx->Rip), ull(ctx->Rip + 32));
        for (int line = 0; line < 2; ++line) {
            for (int i = 0; i < 16; ++i)
                file->Printf("%02X ", unsigned(PeekByte(code + line * 16 + i)));
            file->Printf("\n");
        }
    }

    const auto* stack = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(ctx->Rsp));
    if (port::win32::IsReadableMemory(stack, 256)) {
        file->Printf("\n");
        file->Printf("--- Stack dump ---\n");
        file->Printf("from %016llX to %016llX :\n", ull(ctx->Rsp), ull(ctx->Rsp + 256));
        for (int line = 0; line < 16; ++line) {
            // Four 32-bit words a line over 16 lines make the 256 bytes. A 64-bit stack slot shows
            // as two words, low half first.
            for (int i = 0; i < 4; ++i)
                file->Printf("%08X ", unsigned(PeekWord(stack + line * 16 + i * 4)));
            file->Printf("\n");
        }
    }
}

port::LONG krBugReport::Filter(port::EXCEPTION_POINTERS* pointers)
{
    const int handle = port::win32::CrashFileCreate(kReportPath);
    if (handle < 0)
        return port::EXCEPTION_CONTINUE_SEARCH;
    {
        // The inner scope ends the file object, and so writes out the last buffer, before the
        // handle is closed.
        krBugReportFile file(handle);
        WriteReport(&file, pointers);
    }
    port::win32::CrashFileClose(handle);
    return port::EXCEPTION_CONTINUE_SEARCH;
}
