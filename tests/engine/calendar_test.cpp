#include "engine/calendar.h"

#include <gtest/gtest.h>

TEST(Calendar, LeapYears)
{
    struct Row { int16_t year; int16_t leap; } rows[] = {
        {1600, 1}, {1700, 0}, {1800, 0}, {1900, 0}, {1992, 1}, {1993, 0}, {2000, 1}, {2100, 0}, {2400, 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(isLeapYear(r.year), r.leap) << r.year;
}

TEST(Calendar, MonthLengthsAndDaysBefore)
{
    struct Row { int16_t month, year, length, before; } rows[] = {
        {1, 1993, 31, 0},    {2, 1900, 28, 31},   {2, 2000, 29, 31},   {3, 1993, 31, 59},
        {3, 1992, 31, 60},   {4, 1992, 30, 91},   {6, 1993, 30, 151},  {9, 1993, 30, 243},
        {11, 1993, 30, 304}, {12, 1992, 31, 335}, {13, 1992, 0, 366},  {0, 1992, 0, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(daysInMonth(r.month, r.year), r.length) << r.month << "/" << r.year;
        EXPECT_EQ(daysBeforeMonth(r.month, r.year), r.before) << r.month << "/" << r.year;
    }
    EXPECT_EQ(daysInYear(1992), 366);
    EXPECT_EQ(daysInYear(1900), 365);
    EXPECT_EQ(daysBeforeYear(0), 0);
    EXPECT_EQ(daysBeforeYear(1), 0);
}

TEST(Calendar, ReferenceDayNumbers)
{
    struct Row { int16_t day, month, year; DayNumber number; } rows[] = {
        {1, 1, 1600, 584023},  {1, 1, 1992, 727198},  {29, 2, 1992, 727257}, {1, 3, 1992, 727258},
        {1, 3, 1900, 693655},  {31, 12, 2000, 730485}, {1, 1, 2001, 730486}, {31, 12, 9999, 3652059},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(dateToDayNumber(r.day, r.month, r.year), r.number) << r.day << "/" << r.month << "/" << r.year;
        int16_t d = 0, m = 0, y = 0;
        dayNumberToDate(r.number, d, m, y);
        EXPECT_EQ(d, r.day) << r.number;
        EXPECT_EQ(m, r.month) << r.number;
        EXPECT_EQ(y, r.year) << r.number;
        EXPECT_EQ(yearOfDayNumber(r.number), r.year) << r.number;
    }
}

TEST(Calendar, DayPastMonthEndCountsOn)
{
    EXPECT_EQ(dateToDayNumber(31, 4, 1992), dateToDayNumber(1, 5, 1992));
    EXPECT_EQ(dateToDayNumber(1, 3, 1993) - dateToDayNumber(1, 1, 1993), 59);
    EXPECT_EQ(dateToDayNumber(1, 3, 1992) - dateToDayNumber(1, 1, 1992), 60);
}

// Every date of the years the user may enter goes to its day number and back unchanged, and
// consecutive dates are consecutive numbers.
TEST(Calendar, RoundTripOverTheWholeRange)
{
    DayNumber expected = dateToDayNumber(1, 1, 1600);
    for (int16_t y = 1600; y <= 9999; ++y)
        for (int16_t m = 1; m <= 12; ++m)
            for (int16_t d = 1; d <= daysInMonth(m, y); ++d) {
                const DayNumber n = dateToDayNumber(d, m, y);
                ASSERT_EQ(n, expected) << d << "/" << m << "/" << y;
                int16_t dd = 0, mm = 0, yy = 0;
                dayNumberToDate(n, dd, mm, yy);
                ASSERT_TRUE(dd == d && mm == m && yy == y) << n << " gave " << dd << "/" << mm << "/" << yy;
                ++expected;
            }
}

// A damaged file can hold any 32-bit date; converting it must end, whatever it gives.
TEST(Calendar, AnyDayNumberConvertsWithoutHanging)
{
    const DayNumber samples[] = {INT32_MIN, -1000000, -1, 0, 11967535, 11967900, 11967901,
                                 12000000, 100000000, INT32_MAX};
    for (DayNumber n : samples) {
        int16_t d = 0, m = 0, y = 0;
        dayNumberToDate(n, d, m, y);
        EXPECT_LE(m, 12) << n;
        EXPECT_GE(m, 1) << n;
    }
    EXPECT_EQ(yearOfDayNumber(11967900), 32767);  // 31 December 32767
}
