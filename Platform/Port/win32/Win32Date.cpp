/*
 * Converts between FILETIME (100 ns ticks since 1601), SYSTEMTIME calendar fields and POSIX
 * timespec. FileTimeToSystemTime splits ticks into days and a second of the day and lets
 * CivilFromDays find the date; SystemTimeToFileTime checks the fields and goes back through
 * DaysFromCivil. Both date helpers count from 1970, so the callers add or subtract the day number
 * of 1601-01-01. The local-time conversions just shift the ticks by the current UTC offset.
 * Nothing here keeps state between calls.
 */
#include "Port/win32/Win32Date.h"

#include <cstdint>

namespace port {

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to the given Gregorian date (negative before it):
// years counted from March, so the leap day ends each 400-year era's year.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // January and February count as months 10 and 11 of the year before. 1601-01-01 thus becomes
    // year 1600, era 4, day 306 of the era, and the result is -134774.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // (153 * m + 2) / 5 gives the days before month m counted from March: 31 for April (m = 1), 61
    // for May (m = 2).
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The inverse of DaysFromCivil.
void CivilFromDays(std::int64_t days, std::int64_t* year, unsigned* month, unsigned* day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The corrections take out leap days so that dividing by 365 gives the year. The last one
    // matters on the final day of an era: for 2000-02-29 dayOfEra is 146096, and 145999 / 365
    // gives 399 where 146000 would give 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (*month <= 2 ? 1 : 0);
}

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1..12, since it indexes the table.
unsigned DaysInMonth(unsigned year, unsigned month)
{
    static const unsigned char kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Seconds east of UTC of the local time zone at this moment.
std::int64_t CurrentUtcOffsetSeconds()
{
    time_t now = time(nullptr);
    tm local{};
    // With no local time to be had, the offset is 0 and file times pass unshifted.
    if (!localtime_r(&now, &local))
        return 0;
    return local.tm_gmtoff;
}

// Refuses values with the top bit set and results before 1601. The output is written last, so it
// is untouched on failure and may be the same object as the input.
BOOL ShiftFileTime(const FILETIME* in, FILETIME* out, std::int64_t seconds)
{
    if (!in || !out)
        return FALSE;
    const std::int64_t value = static_cast<std::int64_t>(win32::FileTimeValue(*in));
    if (value < 0)
        return FALSE;
    const std::int64_t shifted = value + seconds * kTicksPerSecond;
    if (shifted < 0)
        return FALSE;
    *out = win32::MakeFileTime(static_cast<ULONGLONG>(shifted));
    return TRUE;
}

} // namespace

void GetSystemTime(SYSTEMTIME* systemTime)
{
    if (!systemTime)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    FILETIME ft = win32::FileTimeFromTimespec(now);
    FileTimeToSystemTime(&ft, systemTime);
}

void GetLocalTime(SYSTEMTIME* systemTime)
{
    if (!systemTime)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0; its weekday starts at Sunday = 0, as wDayOfWeek
    // does.
    systemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
    systemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
    systemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    systemTime->wDay = static_cast<WORD>(local.tm_mday);
    systemTime->wHour = static_cast<WORD>(local.tm_hour);
    systemTime->wMinute = static_cast<WORD>(local.tm_min);
    systemTime->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec); // no leap second field
    systemTime->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    if (!fileTime || !systemTime)
        return FALSE;
    const ULONGLONG value = win32::FileTimeValue(*fileTime);
    // With the top bit set the value would turn negative as a signed number. The largest value
    // accepted falls in the year 30828, which still fits a WORD.
    if (value >= 0x8000000000000000ULL)
        return FALSE;
    const std::int64_t ticks = static_cast<std::int64_t>(value);
    const std::int64_t seconds = ticks / kTicksPerSecond;
    const std::int64_t days = seconds / kSecondsPerDay; // days since 1601-01-01, a Monday
    const std::int64_t secondOfDay = seconds % kSecondsPerDay;
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days + DaysFromCivil(1601, 1, 1), &year, &month, &day);
    systemTime->wYear = static_cast<WORD>(year);
    systemTime->wMonth = static_cast<WORD>(month);
    // Sunday is 0, so day 0, a Monday, gives 1. For 1970-01-01, day 134774, the result is 4,
    // Thursday.
    systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
    systemTime->wDay = static_cast<WORD>(day);
    systemTime->wHour = static_cast<WORD>(secondOfDay / 3600);
    systemTime->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    systemTime->wSecond = static_cast<WORD>(secondOfDay % 60);
    // Ticks below a millisecond are dropped, so converting back may give a slightly earlier time.
    systemTime->wMilliseconds = static_cast<WORD>(ticks / 10000 % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* fileTime)
{
    if (!st || !fileTime)
        return FALSE;
    // The month is tested before DaysInMonth uses it, so this order must stay. wDayOfWeek is
    // ignored, and the year limit keeps the ticks below 2^63.
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
        st->wMilliseconds > 999)
        return FALSE;
    const std::int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - DaysFromCivil(1601, 1, 1);
    const std::int64_t seconds = days * kSecondsPerDay + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
    const std::int64_t ticks = seconds * kTicksPerSecond + st->wMilliseconds * 10000LL;
    *fileTime = win32::MakeFileTime(static_cast<ULONGLONG>(ticks));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime)
{
    // Uses today's offset even for a date when another one applied, as Win32 does: a summer time
    // converted in winter can differ by an hour from what localtime_r shows.
    return ShiftFileTime(fileTime, localFileTime, CurrentUtcOffsetSeconds());
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime)
{
    // Undoes FileTimeToLocalFileTime as long as the zone's offset has not changed in between.
    return ShiftFileTime(localFileTime, fileTime, -CurrentUtcOffsetSeconds());
}

namespace win32 {

FILETIME FileTimeFromTimespec(const timespec& ts)
{
    // Nanoseconds are cut to whole ticks, and times before 1601 become 0.
    const std::int64_t ticks = (static_cast<std::int64_t>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100) +
                               static_cast<std::int64_t>(kFileTimeUnixEpoch);
    return MakeFileTime(ticks < 0 ? 0 : static_cast<ULONGLONG>(ticks));
}

timespec TimespecFromFileTime(const FILETIME& ft)
{
    // Clearing the top bit keeps the signed value from being negative before the epoch is
    // subtracted.
    const std::int64_t ticks = static_cast<std::int64_t>(FileTimeValue(ft) & 0x7FFFFFFFFFFFFFFFULL) -
                               static_cast<std::int64_t>(kFileTimeUnixEpoch);
    std::int64_t seconds = ticks / kTicksPerSecond;
    std::int64_t rest = ticks % kTicksPerSecond;
    // tv_nsec must not be negative, so times before 1970 borrow a second: one tick before the
    // epoch becomes -1 s and 999999900 ns.
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>(rest * 100);
    return ts;
}

} // namespace win32

} // namespace port
