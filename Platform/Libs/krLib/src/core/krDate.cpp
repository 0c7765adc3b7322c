/*
 * Builds a date from calendar fields and derives the day number and day seconds that equality
 * compares.
 */
#include "core/krDate.h"

krDate::krDate(int year, int month, int day, int hour, int minute, int second)
    : m_Year(year), m_Month(month), m_Day(day), m_Hour(hour), m_Minute(minute), m_Second(second),
      m_DayNumber(ComputeDayNumber(year, month, day)), m_DaySeconds(hour * 3600 + minute * 60 + second)
{
}

void krDate::Clear() { *this = krDate(); }

std::int32_t krDate::ComputeDayNumber(int year, int month, int day)
{
    // January and February count as months 11 and 12 of the year before, which puts the leap day
    // last. For 2000-01-01: 2483334 + 336 - 51 + 1 - 2483619 = 1.
    const std::int64_t a = (month == 1 || month == 2) ? 1 : 0;
    const std::int64_t y = year;
    const std::int64_t m = month;
    const std::int64_t n =
        1461 * (y + 4800 - a) / 4 + 367 * (m - 2 + 12 * a) / 12 - 3 * ((y + 4900 - a) / 100) / 4 + day - 2483619;
    return static_cast<std::int32_t>(n);
}
