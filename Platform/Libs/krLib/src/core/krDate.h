// Date and time of a file: calendar fields, a day number counted from
// 1999-12-31 (day 0, so 2000-01-01 is day 1) and the seconds of the day.
#pragma once
#include <cstdint>

struct krDate {
    std::int32_t m_Year = 0;  // four digits
    std::int32_t m_Month = 0; // 1 to 12
    std::int32_t m_Day = 0;   // day of the month
    std::int32_t m_Hour = 0;
    std::int32_t m_Minute = 0;
    std::int32_t m_Second = 0;
    std::int32_t m_DayNumber = 0;  // days since 1999-12-31 (earlier dates negative)
    std::int32_t m_DaySeconds = 0; // hour x 3600 + minute x 60 + second

    // The empty date: every field 0 (no dynamic initialisation, so modules
    // may keep static empty dates).
    constexpr krDate() = default;
    krDate(int year, int month, int day, int hour, int minute, int second);

    void Clear();

    // Two dates are equal when their day numbers and seconds of the day are.
    bool operator==(const krDate& other) const
    {
        return m_DayNumber == other.m_DayNumber && m_DaySeconds == other.m_DaySeconds;
    }
    bool operator!=(const krDate& other) const { return !(*this == other); }

    // Gregorian day number (integer arithmetic, divisions truncating).
    static std::int32_t ComputeDayNumber(int year, int month, int day);
};
