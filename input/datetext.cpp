#include "input/datetext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/calcstate.h"
#include "input/moneyformat.h"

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
    char text[DAY_NUMBER_LONG_SIZE];
    writeDayNumberLong(n, text);
    return std::string(text, sizeof text);
}

void writeDayNumberLong(DayNumber n, char (&out)[DAY_NUMBER_LONG_SIZE])
{
    std::memset(out, ' ', sizeof out);
    if (n < 1 || n > LAST_DAY_NUMBER)
        return;
    int16_t day = 0, month = 0, year = 0;
    dayNumberToDate(n, day, month, year);
    // "%3s %2i, %4i" of a date within the range: the month's name, the day and the year
    // right-aligned.
    std::memcpy(out, MONTH_NAMES[month - 1], 3);
    if (day >= 10)
        out[4] = static_cast<char>('0' + day / 10);
    out[5] = static_cast<char>('0' + day % 10);
    out[6] = ',';
    char* digit = out + 11;
    int y = year;
    do {
        *digit-- = static_cast<char>('0' + y % 10);
        y /= 10;
    } while (y > 0);
}

void trimLeadingSpaces(std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

namespace {

constexpr std::string_view SEPARATORS = ". ,/-\\";
constexpr std::size_t CLASSIFY_COPY_MAX = 24;
constexpr const char* MONTH_PREFIXES[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Takes the parts of a text one by one, as the C library's strtok does: a run of delimiters
// before a part is skipped, and the one delimiter after it is consumed.
class PartReader {
public:
    explicit PartReader(std::string_view text) : text_(text) {}

    std::string_view next(std::string_view delimiters)
    {
        while (pos_ < text_.size() && delimiters.find(text_[pos_]) != std::string_view::npos)
            ++pos_;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && delimiters.find(text_[pos_]) == std::string_view::npos)
            ++pos_;
        const std::string_view part = text_.substr(start, pos_ - start);
        if (pos_ < text_.size())
            ++pos_;
        return part;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The decimal integer a part starts with; 0 when it does not start with a digit.
int readInteger(std::string_view part)
{
    int value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9')
            break;
        value = std::min(value * 10 + (c - '0'), 100000);
    }
    return value;
}

bool validDay(int day, int month, int year)
{
    return day >= 1 && day <= daysInMonth(static_cast<int16_t>(month), static_cast<int16_t>(year));
}

std::string fourDigitYear(int year)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04i", year);
    return buffer;
}

int parseWithoutYear(std::string& text, int16_t& month, int16_t& day, int16_t& year, int16_t startYear)
{
    if (text.size() > DATE_TEXT_MAX)
        return 0;
    PartReader parts(text);
    const int m = readInteger(parts.next(SEPARATORS));
    const int d = readInteger(parts.next(SEPARATORS));
    month = static_cast<int16_t>(m);
    day = static_cast<int16_t>(d);
    year = startYear;
    if (m < 1 || m > 12 || startYear < 1600 || startYear > 9999 || !validDay(d, m, startYear))
        return 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02i/%02i/%04i", m, d, static_cast<int>(startYear));
    text = buffer;
    return 1;
}

int parseWithYear(std::string& text, int16_t& month, int16_t& day, int16_t& year)
{
    if (text.size() > DATE_TEXT_MAX)
        return 0;
    PartReader parts(text);
    const std::string_view monthPart = parts.next(SEPARATORS);
    const std::string_view dayPart = parts.next(SEPARATORS);
    const std::string_view yearPart = parts.next(SEPARATORS);
    const int m = readInteger(monthPart);
    month = static_cast<int16_t>(m);
    if (m < 1 || m > 12)
        return 0;
    int y = readInteger(yearPart);
    if (yearPart.size() == 2)
        y += y > 50 ? 1900 : 2000;
    else if (yearPart.size() != 4 || y < 1600 || y > 9999)
        return 0;
    year = static_cast<int16_t>(y);
    const int d = readInteger(dayPart);
    day = static_cast<int16_t>(d);
    if (!validDay(d, m, y))
        return 0;
    text = std::string(monthPart) + "/" + std::string(dayPart) + "/" + fourDigitYear(y);
    return 1;
}

int monthFromName(std::string_view part)
{
    if (part.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        if (part.substr(0, 3) == MONTH_PREFIXES[m])
            return m + 1;
    }
    return 0;
}

}  // namespace

int parseDateText(std::string& text, int16_t& month, int16_t& day, int16_t& year, int16_t startYear)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }

    // Also a date that names its month is refused at 19 characters, though its rewritten form
    // would be shorter.
    if (text.size() > DATE_TEXT_MAX)
        return 0;

    const std::string copy = text.substr(0, CLASSIFY_COPY_MAX);
    PartReader parts(copy);
    const std::string_view part1 = parts.next(SEPARATORS);
    const std::string_view part2 = parts.next(SEPARATORS);
    const std::string_view part3 = parts.next(" ");

    if (part1.size() < 3 && part2.size() < 3) {
        if (part3.empty())
            return parseWithoutYear(text, month, day, year, startYear);
        return parseWithYear(text, month, day, year);
    }

    // A month named by its first three letters, before or after the day.
    const bool monthFirst = part1.size() >= 3;
    const int named = monthFromName(monthFirst ? part1 : part2);
    const int dayNumber = readInteger(monthFirst ? part2 : part1);
    if (named == 0 || dayNumber < 1 || dayNumber > 31)
        return parseWithYear(text, month, day, year);
    if (part3.empty())
        return parseWithoutYear(text, month, day, year, startYear);
    if (part3.size() != 2 && part3.size() != 4)
        return parseWithYear(text, month, day, year);
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02i/", named);
    text = std::string(prefix) + std::string(monthFirst ? part2 : part1) + "/" + std::string(part3);
    return parseWithYear(text, month, day, year);
}

DateCommit commitDateField(std::string_view fieldText, int16_t& month, int16_t& day, int16_t& year,
                           int flags, int16_t startYear)
{
    DateCommit commit;
    const int16_t previousMonth = month, previousDay = day, previousYear = year;
    std::string text(fieldText.substr(0, DATE_FIELD_READ_MAX));
    if (text.empty())
        return commit;

    trimLeadingSpaces(text);
    int16_t newMonth = 0, newDay = 0, newYear = 0;
    if (parseDateText(text, newMonth, newDay, newYear, startYear)) {
        commit.normalized = text;
        month = newMonth;
        day = newDay;
        year = newYear;
    } else {
        commit.rejected = true;
    }

    if (day == 0)
        return commit;
    commit.fieldText = formatDateLong(month, day, year);
    padForCentring(commit.fieldText, DATE_FIELD_WIDTH);
    commit.setField = true;
    const bool changed = month != previousMonth || day != previousDay || year != previousYear;
    commit.announce = changed && !(flags & DATE_COMMIT_QUIET);
    return commit;
}

std::string setStartDateToday(CalcState& state, int16_t todayMonth, int16_t todayDay, int16_t todayYear)
{
    const int twoDigits = ((todayYear % 100) + 100) % 100;
    const int year = twoDigits >= 80 ? 1900 + twoDigits : 2000 + twoDigits;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02i/%02i/%04i", static_cast<int>(todayMonth) % 100,
                  static_cast<int>(todayDay) % 100, year);
    std::string text = buffer;
    int16_t month = 0, day = 0, parsedYear = 0;
    if (!parseWithYear(text, month, day, parsedYear))
        return {};
    state.startMonth = month;
    state.startDay = day;
    state.startYear = parsedYear;
    return text;
}
