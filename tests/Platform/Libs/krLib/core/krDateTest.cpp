/*
 * Checks the day numbering of krDate against fixed dates and the standard calendar, then the
 * date's fields, comparison and clearing.
 */
#include "core/krDate.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(krDate, DayNumbersCountFromTheLastDayOf1999)
{
    // 2002-02-21 is 366 + 365 days for 2000 and 2001, plus 31 + 21, which makes 783. The 2000 and
    // 2100 rows cover a century year with a leap day and one without.
    const struct {
        int year, month, day, number;
    } cases[] = {
        {1999, 12, 31, 0},  {2000, 1, 1, 1},      {2000, 3, 1, 61},    {2002, 2, 21, 783},
        {1999, 12, 30, -1}, {1970, 1, 1, -10956}, {2100, 3, 1, 36585},
    };
    for (const auto& c : cases)
        EXPECT_EQ(krDate::ComputeDayNumber(c.year, c.month, c.day), c.number)
            << c.year << "-" << c.month << "-" << c.day;

    // Every day from 1600 to 2400 against the standard library's calendar.
    using namespace std::chrono;
    // Day 0 of the numbering, so the difference in days is the expected number, negative before
    // 2000.
    const sys_days origin = year{1999} / December / 31;
    for (sys_days d = year{1600} / January / 1; d <= sys_days(year{2400} / December / 31); d += days{1}) {
        const year_month_day ymd{d};
        const int n = krDate::ComputeDayNumber(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
        ASSERT_EQ(n, (d - origin).count()) << int(ymd.year()) << "-" << unsigned(ymd.month());
    }
}

TEST(krDate, FieldsEqualityAndClear)
{
    krDate date(2002, 2, 21, 13, 45, 7);
    EXPECT_EQ(date.m_Year, 2002);
    EXPECT_EQ(date.m_DayNumber, 783);
    EXPECT_EQ(date.m_DaySeconds, 13 * 3600 + 45 * 60 + 7);

    // Only the day number and the seconds of the day are compared.
    krDate same = date;
    same.m_Year = 1;
    EXPECT_TRUE(same == date);
    krDate later(2002, 2, 21, 13, 45, 8);
    EXPECT_TRUE(later != date);
    EXPECT_FALSE(krDate(2002, 2, 22, 13, 45, 7) == date);

    // Day number 0 is also that of 1999-12-31, so it is the zero year that marks a cleared date.
    date.Clear();
    EXPECT_EQ(date.m_Year, 0);
    EXPECT_EQ(date.m_Month, 0);
    EXPECT_EQ(date.m_DayNumber, 0);
    EXPECT_EQ(date.m_DaySeconds, 0);
    EXPECT_TRUE(date == krDate());
}

} // namespace
