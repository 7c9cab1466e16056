#include "input/datetext.h"

#include <cstdio>

#include "engine/calcstate.h"

namespace {

constexpr const char* MONTH_NAMES[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr DayNumber LAST_DAY_NUMBER = 3652059;  // 31 December 9999

}  // namespace

std::string formatDateLong(int16_t month, int16_t day, int16_t year)
{
    const char* name = (month >= 1 && month <= 12) ? MONTH_NAMES[month - 1] : "   ";
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%3s %2i, %4i", name, day, year);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string formatDayNumberLong(DayNumber n)
{
    if (n < 1 || n > LAST_DAY_NUMBER)
        return std::string(12, ' ');
    int16_t day = 0, month = 0, year = 0;
    dayNumberToDate(n, day, month, year);
    return formatDateLong(month, day, year);
}

void trimLeadingSpaces(std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}
