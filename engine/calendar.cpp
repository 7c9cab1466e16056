#include "engine/calendar.h"

namespace {

// daysBeforeYear for any 32-bit year, so the year search below cannot overflow.
int64_t daysBeforeYearWide(int64_t year)
{
    if (year < 1)
        return 0;
    const int64_t a = year - 1;
    return 365 * a + a / 4 - a / 100 + a / 400;
}

int64_t daysInYearWide(int64_t year)
{
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 366 : 365;
}

constexpr int64_t LAST_YEAR = 32767;  // the largest year a 16-bit year can hold

}  // namespace

int16_t yearOfDayNumber(DayNumber n)
{
    // The search runs in 64 bits; for the day numbers of 16-bit years it gives the same years
    // as the 16-bit arithmetic, and beyond them it ends on the last such year instead of
    // looping.
    int64_t y = n / 365;
    for (;;) {
        y = (n + y / 100 - y / 400 - y / 4) / 365;
        int64_t r = n - daysBeforeYearWide(y);
        if (r > daysInYearWide(y)) {
            r -= daysInYearWide(y);
            ++y;
        }
        if (r <= daysInYearWide(y))
            break;
    }
    return static_cast<int16_t>(y > LAST_YEAR ? LAST_YEAR : y);
}

void dayNumberToDate(DayNumber n, int16_t& day, int16_t& month, int16_t& year)
{
    year = yearOfDayNumber(n);
    int32_t r = n - daysBeforeYear(year);
    month = 1;
    while (r > 0) {
        r -= daysInMonth(month, year);
        if (r < 1)
            break;
        // Only a day number past the last 16-bit year runs beyond December.
        if (month == 12)
            break;
        ++month;
    }
    day = static_cast<int16_t>(daysInMonth(month, year) + r);
}
