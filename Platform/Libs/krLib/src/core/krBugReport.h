// Crash report: when the process meets a fault that nothing handles, a plain
// text report "./BugReport.txt" is written with the time, the program's name,
// the application's version, the fault, the registers, the code bytes at the
// faulting instruction and the top of the stack; then the process ends.
// The writer runs while the process is failing: it uses no engine object, no
// lock and no allocation, only unbuffered writes from a static buffer.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Crash.h"

// The open report, as handed to the application's callback. Printf knows the
// conversions %s %c %d %u %x %X %p and %%, with a '0' flag, a width and the
// l / ll / z length modifiers; lines end in CR LF as in a text-mode file.
class krBugReportFile {
public:
    explicit krBugReportFile(int handle);
    ~krBugReportFile();
    krBugReportFile(const krBugReportFile&) = delete;
    krBugReportFile& operator=(const krBugReportFile&) = delete;

    void Printf(const char* format, ...);
    void Puts(const char* text);
    void Flush();

private:
    void PutChar(char c);
    void PutRaw(char c);
    void PutNumber(std::uint64_t value, bool negative, unsigned base, bool upper, int width, bool zeroPad);

    int m_Handle;
    std::uint32_t m_Used = 0;
    char m_Buffer[1024];
};

using krBugReportCallback = void (*)(void* value, krBugReportFile* file);

class krBugReport {
public:
    // Installs the report writer as the unhandled-exception filter, unless an
    // old "./BugReport.txt" exists and cannot be deleted.
    static void Install(krBugReportCallback callback, void* value);
    static void Uninstall();

    // The exception's name: the table's text or "Exception 0x%8x".
    static void GetExceptionName(std::uint32_t code, char* out, std::uint32_t size);

    // The report writer itself (the filter); returns 0, continue the search.
    static port::LONG Filter(port::EXCEPTION_POINTERS* pointers);

    // Writes the report for the given pointers into an open report file.
    static void WriteReport(krBugReportFile* file, const port::EXCEPTION_POINTERS* pointers);

private:
    static krBugReportCallback s_pCallback;
    static void* s_pValue;
    static char s_ProgramName[64];
};
