// Calendar time and file times: SYSTEMTIME, FILETIME and their conversions.
//
// A FILETIME counts 100-nanosecond intervals since 1601-01-01 00:00 UTC;
// the calendar is the proleptic Gregorian one throughout. A SYSTEMTIME is a
// broken-down date (day of the week 0 = Sunday).
#pragma once
#include <ctime>

#include "Port/win32/Win32Types.h"

namespace port {

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1 to 12
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;       // 1 to 31
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

void GetLocalTime(SYSTEMTIME* systemTime);
void GetSystemTime(SYSTEMTIME* systemTime);

// Fails for a FILETIME of 2^63 or more.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// Fails for fields out of range (year 1601 to 30827, a day the month does not
// have, ...). The day of the week is not read.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// UTC to local time and back, with the time zone's offset of the present
// moment (daylight saving included), as Windows does, whatever the date.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);

namespace win32 {
// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ULL;

constexpr ULONGLONG FileTimeValue(const FILETIME& ft)
{
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
constexpr FILETIME MakeFileTime(ULONGLONG value)
{
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}
// Times before 1601 become 0.
FILETIME FileTimeFromTimespec(const timespec& ts);
timespec TimespecFromFileTime(const FILETIME& ft);
} // namespace win32

} // namespace port
