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

int16_t isLeapYear(int16_t year);
// Length of a month; 0 for a month outside 1 to 12.
int16_t daysInMonth(int16_t month, int16_t year);
// Days of the months before this one in its year (0 for month 1 or less).
int16_t daysBeforeMonth(int16_t month, int16_t year);
// Days of all years before this one (0 for a year below 1).
int32_t daysBeforeYear(int16_t year);
int16_t daysInYear(int16_t year);
// No validation: a day past the month's end counts on into the next month.
DayNumber dateToDayNumber(int16_t day, int16_t month, int16_t year);
int16_t yearOfDayNumber(DayNumber n);
void dayNumberToDate(DayNumber n, int16_t& day, int16_t& month, int16_t& year);
