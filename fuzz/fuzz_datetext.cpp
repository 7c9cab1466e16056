// Typed dates. The first two bytes give the start-date year a date without a year takes. A date
// that is accepted lies in 1600 to 9999, and its normalized text reads back as the same date.
// A typed text may hold any byte, NUL included.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/calendar.h"
#include "input/datetext.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto startYear = static_cast<int16_t>(data[0] | (data[1] << 8));
    const std::string typed(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string text = typed;
    int16_t month = 0, day = 0, year = 0;
    if (parseDateText(text, month, day, year, startYear)) {
        require(month >= 1 && month <= 12 && year >= 1600 && year <= 9999);
        require(day >= 1 && day <= daysInMonth(month, year));
        // The month and day stay as typed and a two-digit year grows by two, so a long typing
        // such as 0000007/000001/97 can normalize to more than the 18 characters read.
        if (text.size() <= DATE_TEXT_MAX) {
            std::string again = text;
            int16_t m = 0, d = 0, y = 0;
            require(parseDateText(again, m, d, y, startYear) == 1 && m == month && d == day && y == year);
        }
        require(formatDayNumberLong(dateToDayNumber(day, month, year)) == formatDateLong(month, day, year));
    }

    int16_t m = 7, d = 22, y = 1997;
    const DateCommit commit = commitDateField(typed, m, d, y, DATE_COMMIT_LONG_FORM, startYear);
    require(commit.setField == !typed.empty());
    require(!commit.rejected || (m == 7 && d == 22 && y == 1997));
    return 0;
}
