// Calendar arithmetic. Dates travel in two forms: a calendar date of three integers (day,
// month, year in full) and a DayNumber, a signed 32-bit count of days where day 1 is
// 1 January of year 1 of the proleptic Gregorian calendar. The number of days between two
// dates is the difference of their day numbers.
//
// A year is a leap year when it divides by 4 and not by 100, or when it divides by 400.
// The operations are exact for the years 1600 to 9999, keep no state and allocate nothing.
#pragma once

#include <cstdint>

using DayNumber = int32_t;

// The year in which a day lies, and its calendar date. Day numbers beyond the last 16-bit year
// give that year; nothing loops, whatever the number.
int16_t yearOfDayNumber(DayNumber n);
void dayNumberToDate(DayNumber n, int16_t& day, int16_t& month, int16_t& year);

// The small operations are defined here so the engine's date walks inline them.
inline int16_t isLeapYear(int16_t year)
{
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

// Length of a month; 0 for a month outside 1 to 12.
inline int16_t daysInMonth(int16_t month, int16_t year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

// Days of the months before this one in its year (0 for month 1 or less).
inline int16_t daysBeforeMonth(int16_t month, int16_t year)
{
    // Cumulative lengths of the months of a common year.
    static constexpr int16_t BEFORE[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (month <= 1)
        return 0;
    if (month > 12)
        return static_cast<int16_t>(365 + isLeapYear(year));
    return static_cast<int16_t>(BEFORE[month] + (month > 2 ? isLeapYear(year) : 0));
}

// Days of all years before this one (0 for a year below 1).
inline int32_t daysBeforeYear(int16_t year)
{
    if (year < 1)
        return 0;
    const int32_t a = year - 1;
    return 365 * a + a / 4 - a / 100 + a / 400;
}

inline int16_t daysInYear(int16_t year)
{
    return isLeapYear(year) ? 366 : 365;
}

// No validation: a day past the month's end counts on into the next month.
inline DayNumber dateToDayNumber(int16_t day, int16_t month, int16_t year)
{
    const auto inner = static_cast<int16_t>(daysBeforeMonth(month, year) + day);
    return daysBeforeYear(year) + inner;
}
