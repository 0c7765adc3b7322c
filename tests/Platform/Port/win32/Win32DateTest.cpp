/*
 * Checks the conversions between file times, calendar dates, local time and timespecs. A file time
 * counts 100 ns ticks from the start of 1601, and most checks reduce it to one 64-bit number so
 * that results can be compared or shifted by plain arithmetic. Known pairs are converted both
 * ways, impossible dates must be refused, and the local time test fixes the process's time zone
 * for its own scope. The clock checks compare against the C library's time instead of fixed
 * values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "Port/win32/Win32Date.h"

namespace {

using port::SYSTEMTIME;

// Packs a date into its tick count. It uses EXPECT because gtest's ASSERT macros cannot be used in
// a function that returns a value.
port::ULONGLONG ToValue(const SYSTEMTIME& st)
{
    port::FILETIME ft{};
    EXPECT_TRUE(port::SystemTimeToFileTime(&st, &ft));
    return port::win32::FileTimeValue(ft);
}

TEST(Win32Date, FileTimesAndCalendarDatesConvertBothWays)
{
    // The second row can be worked out by hand: 116444736000000000 ticks are 11644473600 seconds
    // or 134774 days, which is 3 past a whole number of weeks, so Monday (1) becomes Thursday (4).
    struct Case {
        port::ULONGLONG value;
        SYSTEMTIME date; // year, month, day of week, day, hour, minute, second, ms
    } cases[] = {
        {0ULL, {1601, 1, 1, 1, 0, 0, 0, 0}},                          // a Monday
        {116444736000000000ULL, {1970, 1, 4, 1, 0, 0, 0, 0}},         // a Thursday
        {126587684967890000ULL, {2002, 2, 4, 21, 12, 34, 56, 789}},   // a Thursday
        {125963423990000000ULL, {2000, 2, 2, 29, 23, 59, 59, 0}},     // a leap day (Tuesday)
        {131972544000000000ULL, {2019, 3, 0, 17, 0, 0, 0, 0}},        // a Sunday
        {0x7FFF35F4F06C58F0ULL, {30827, 12, 5, 31, 23, 59, 59, 999}}, // the last date (Friday)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.wYear);
        port::FILETIME ft = port::win32::MakeFileTime(c.value);
        SYSTEMTIME st{};
        ASSERT_TRUE(port::FileTimeToSystemTime(&ft, &st));
        EXPECT_EQ(st.wYear, c.date.wYear);
        EXPECT_EQ(st.wMonth, c.date.wMonth);
        EXPECT_EQ(st.wDayOfWeek, c.date.wDayOfWeek);
        EXPECT_EQ(st.wDay, c.date.wDay);
        EXPECT_EQ(st.wHour, c.date.wHour);
        EXPECT_EQ(st.wMinute, c.date.wMinute);
        EXPECT_EQ(st.wSecond, c.date.wSecond);
        EXPECT_EQ(st.wMilliseconds, c.date.wMilliseconds);
        // Sub-millisecond ticks are dropped on the way to a date.
        EXPECT_EQ(ToValue(st), c.value / 10000 * 10000);
    }

    SYSTEMTIME unused{};
    // A value with the top bit set is refused, not turned into a date.
    port::FILETIME tooLarge = port::win32::MakeFileTime(0x8000000000000000ULL);
    EXPECT_FALSE(port::FileTimeToSystemTime(&tooLarge, &unused));
}

TEST(Win32Date, SystemTimeToFileTimeRefusesImpossibleDates)
{
    // The accepted years run from 1601 to 30827, so the first two rows lie just outside. The
    // others break the month, day, hour, minute, second or millisecond limits; 2001 has no 29
    // February.
    const SYSTEMTIME bad[] = {
        {1600, 12, 0, 31, 0, 0, 0, 0}, {30828, 1, 0, 1, 0, 0, 0, 0}, {2001, 0, 0, 1, 0, 0, 0, 0},
        {2001, 13, 0, 1, 0, 0, 0, 0},  {2001, 2, 0, 29, 0, 0, 0, 0}, {1900, 2, 0, 29, 0, 0, 0, 0},
        {2001, 4, 0, 31, 0, 0, 0, 0},  {2001, 4, 0, 0, 0, 0, 0, 0},  {2001, 4, 0, 1, 24, 0, 0, 0},
        {2001, 4, 0, 1, 0, 60, 0, 0},  {2001, 4, 0, 1, 0, 0, 60, 0}, {2001, 4, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME& st : bad) {
        port::FILETIME ft{};
        EXPECT_FALSE(port::SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    }
    // The day of the week is not checked.
    const SYSTEMTIME anyWeekday = {2000, 2, 6, 29, 0, 0, 0, 0};
    // 29 February 2000 was a Tuesday (2), yet the 6 given above must be accepted.
    port::FILETIME ft{};
    EXPECT_TRUE(port::SystemTimeToFileTime(&anyWeekday, &ft));
}

// Runs the body with the local time zone set to TZ, then restores it.
class TimeZone {
public:
    explicit TimeZone(const char* tz)
    {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // that getenv returned.
        const char* old = std::getenv("TZ");
        // Kept apart from the text, because an unset TZ and an empty one must be restored
        // differently.
        m_Had = old != nullptr;
        if (old)
            m_Old = old;
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again; changing the variable alone need not affect later
        // conversions.
        tzset();
    }
    ~TimeZone()
    {
        if (m_Had)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_Had = false;
    std::string m_Old;
};

TEST(Win32Date, LocalTimeUsesTheTimeZonesOffset)
{
    // POSIX counts the offset westward, so -3 means local time is UTC plus three hours.
    TimeZone zone("TST-3"); // three hours east of UTC, no daylight saving
    const port::ULONGLONG hour = 36000000000ULL;
    port::FILETIME utc = port::win32::MakeFileTime(126587684967890000ULL), local{}, back{};
    ASSERT_TRUE(port::FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(port::win32::FileTimeValue(local), port::win32::FileTimeValue(utc) + 3 * hour);
    ASSERT_TRUE(port::LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(port::win32::FileTimeValue(back), port::win32::FileTimeValue(utc));
    // One hour into 1601 local time would be two hours before the first tick in UTC, so the call
    // must fail and not wrap around.
    port::FILETIME early = port::win32::MakeFileTime(hour);
    EXPECT_FALSE(port::LocalFileTimeToFileTime(&early, &back)); // before 1601

    // The clocks: the system time is now in UTC, the local time three hours on.
    SYSTEMTIME system{}, localNow{};
    // The two readings bracket both clock calls, so the checks hold even if a second passes in
    // between.
    const std::time_t before = std::time(nullptr);
    port::GetSystemTime(&system);
    port::GetLocalTime(&localNow);
    const std::time_t after = std::time(nullptr);
    // Turns a date into Unix seconds as if it were UTC. A local date therefore comes out 10800 too
    // high here, which the checks below subtract.
    const auto unixSeconds = [](const SYSTEMTIME& st) {
        SYSTEMTIME whole = st;
        whole.wMilliseconds = 0;
        return static_cast<long long>((ToValue(whole) - port::win32::kFileTimeUnixEpoch) / 10000000ULL);
    };
    EXPECT_GE(unixSeconds(system), before);
    EXPECT_LE(unixSeconds(system), after);
    EXPECT_GE(unixSeconds(localNow) - 3 * 3600, before);
    EXPECT_LE(unixSeconds(localNow) - 3 * 3600, after);
    EXPECT_LT(system.wMilliseconds, 1000);
    // The conversion to a file time ignores the weekday, so converting back computes it afresh
    // from the date and gives an independent value to compare with.
    port::FILETIME nowFt{};
    ASSERT_TRUE(port::SystemTimeToFileTime(&localNow, &nowFt));
    SYSTEMTIME check{};
    port::FileTimeToSystemTime(&nowFt, &check);
    EXPECT_EQ(check.wDayOfWeek, localNow.wDayOfWeek);
}

TEST(Win32Date, TimespecsMapToFileTimes)
{
    // 1014294896 + 11644473600 seconds make 126587684960000000 ticks, and 789012345 ns add 7890123
    // more. The last 45 ns do not fill a tick, so they are lost on the way back.
    const timespec ts = {1014294896, 789012345};
    port::FILETIME ft = port::win32::FileTimeFromTimespec(ts);
    EXPECT_EQ(port::win32::FileTimeValue(ft), 126587684967890123ULL);
    timespec back = port::win32::TimespecFromFileTime(ft);
    EXPECT_EQ(back.tv_sec, ts.tv_sec);
    EXPECT_EQ(back.tv_nsec, 789012300);
    const timespec beforeEpoch = {-1, 0};
    EXPECT_EQ(port::win32::FileTimeValue(port::win32::FileTimeFromTimespec(beforeEpoch)),
              port::win32::kFileTimeUnixEpoch - 10000000ULL);
    // One tick before 1970 is second -1 plus 999999900 ns: the nanosecond part stays positive.
    EXPECT_EQ(port::win32::TimespecFromFileTime(port::win32::MakeFileTime(port::win32::kFileTimeUnixEpoch - 1)).tv_nsec,
              999999900);
}

} // namespace
