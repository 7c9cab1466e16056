// Typed dates, the long display form, and what leaving a date field does.
#include <gtest/gtest.h>

#include <string>

#include "engine/calcstate.h"
#include "engine/calendar.h"
#include "input/datetext.h"

namespace {

constexpr int16_t START_YEAR = 2024;  // the calculator's start-date year in these cases

struct Accepted {
    const char* typed;
    int16_t month, day, year;
    const char* normalized;
};

TEST(ParseDateText, AcceptedDates)
{
    const Accepted cases[] = {
        {"7/22/1997", 7, 22, 1997, "7/22/1997"},
        {"7-22-97", 7, 22, 1997, "7/22/1997"},
        {"07.22.2050", 7, 22, 2050, "07/22/2050"},
        {"2/29/1992", 2, 29, 1992, "2/29/1992"},
        {"3/15", 3, 15, START_YEAR, "03/15/2024"},
        {"6/30", 6, 30, START_YEAR, "06/30/2024"},
        {"2/29", 2, 29, START_YEAR, "02/29/2024"},
        {"Jan 15, 1992", 1, 15, 1992, "01/15/1992"},
        {"15 JAN 92", 1, 15, 1992, "01/15/1992"},
        {"15 Jan 92", 1, 15, 1992, "01/15/1992"},
        {"Jan 15 92", 1, 15, 1992, "01/15/1992"},
        {"JANUARY 15 1992", 1, 15, 1992, "01/15/1992"},
        {"15-Jan-1992", 1, 15, 1992, "01/15/1992"},
        {"dec 31 1999", 12, 31, 1999, "12/31/1999"},
        {"2/29/2000", 2, 29, 2000, "2/29/2000"},
        {"12/31/50", 12, 31, 2050, "12/31/2050"},
        {"1/1/51", 1, 1, 1951, "1/1/1951"},
        {"1/1/00", 1, 1, 2000, "1/1/2000"},
        {"1/15/1992 x", 1, 15, 1992, "1/15/1992"},  // trailing text after a space is ignored
        {"1\\15\\1992", 1, 15, 1992, "1/15/1992"},
        {"1 // 15 ,, 1992", 1, 15, 1992, "1/15/1992"},  // a run of separators is one
        {"001/15/1992", 1, 15, 1992, "001/15/1992"},    // a three-digit month is still a number
        {"1/1/1600", 1, 1, 1600, "1/1/1600"},
        {"12/31/9999", 12, 31, 9999, "12/31/9999"},
    };
    for (const auto& c : cases) {
        std::string text = c.typed;
        int16_t month = 0, day = 0, year = 0;
        EXPECT_EQ(parseDateText(text, month, day, year, START_YEAR), 1) << c.typed;
        EXPECT_EQ(month, c.month) << c.typed;
        EXPECT_EQ(day, c.day) << c.typed;
        EXPECT_EQ(year, c.year) << c.typed;
        EXPECT_EQ(text, c.normalized) << c.typed;
    }
}

TEST(ParseDateText, RejectedDates)
{
    const char* rejected[] = {
        "2/29/1991",   "13/1/1992",  "4/31/1992",  "1/15/199",  "1/15/1599", "Jan 15",
        "2/29/1900",   "6/31",       "Ja 15 1992", "0/15/1992", "1/0/1992",  "1/32/1992",
        "1/15/19920",  "1/15/1",     "",           "/",         "7",         "Jan 32 1992",
        "Foo 15 1992", "Jan 15 199", "+7/22/1997", "1/15/10000",
        "1/15/1992 123456789",   // 19 characters
        "01/15/1992         ",   // 19 characters, the last ones spaces
        "January 15, 1992 ok",   // 19 characters
    };
    for (const char* typed : rejected) {
        std::string text = typed;
        int16_t month = 0, day = 0, year = 0;
        EXPECT_EQ(parseDateText(text, month, day, year, START_YEAR), 0) << '"' << typed << '"';
    }
}

TEST(ParseDateText, EighteenCharactersAreTheLimit)
{
    std::string text = "1/15/1992 12345678";
    ASSERT_EQ(text.size(), 18u);
    int16_t month = 0, day = 0, year = 0;
    EXPECT_EQ(parseDateText(text, month, day, year, START_YEAR), 1);
    EXPECT_EQ(text, "1/15/1992");
}

TEST(ParseDateText, TextIsTurnedToUpperCase)
{
    std::string text = "jan 15";
    int16_t month = 0, day = 0, year = 0;
    EXPECT_EQ(parseDateText(text, month, day, year, START_YEAR), 0);
    EXPECT_EQ(text, "JAN 15");
}

TEST(ParseDateText, DateWithoutYearNeedsAStartYear)
{
    // Without a start date a date typed without a year would land in year 0.
    std::string text = "3/15";
    int16_t month = 0, day = 0, year = 0;
    EXPECT_EQ(parseDateText(text, month, day, year, 0), 0);
}

TEST(FormatDate, LongForm)
{
    EXPECT_EQ(formatDateLong(1, 15, 1992), "Jan 15, 1992");
    EXPECT_EQ(formatDateLong(3, 5, 2001), "Mar  5, 2001");
    EXPECT_EQ(formatDateLong(12, 31, 9999), "Dec 31, 9999");
    EXPECT_EQ(formatDayNumberLong(dateToDayNumber(15, 1, 1993)), "Jan 15, 1993");
    EXPECT_EQ(formatDayNumberLong(dateToDayNumber(29, 2, 2000)), "Feb 29, 2000");
    EXPECT_EQ(formatDayNumberLong(dateToDayNumber(1, 1, 1600)), "Jan  1, 1600");
    EXPECT_EQ(formatDayNumberLong(dateToDayNumber(31, 12, 9999)), "Dec 31, 9999");
}

TEST(FormatDate, DamagedDatesShowBlankNotGarbage)
{
    EXPECT_EQ(formatDateLong(13, 1, 1992), "     1, 1992");
    for (const DayNumber n : {0, -1, -2147483647 - 1, 2147483647, dateToDayNumber(31, 12, 9999) + 1})
        EXPECT_EQ(formatDayNumberLong(n), std::string(12, ' ')) << n;
}

TEST(TrimLeadingSpaces, RemovesOnlyLeadingSpaces)
{
    std::string text = "   Jan 15, 1992  ";
    trimLeadingSpaces(text);
    EXPECT_EQ(text, "Jan 15, 1992  ");
    text = "    ";
    trimLeadingSpaces(text);
    EXPECT_EQ(text, "");
}

struct Date {
    int16_t month, day, year;
};

TEST(CommitDateField, NewDateIsStoredShownLongAndAnnounced)
{
    Date date{1, 15, 1992};
    const DateCommit commit = commitDateField("   7/22/97", date.month, date.day, date.year,
                                              DATE_COMMIT_LONG_FORM, START_YEAR);
    EXPECT_FALSE(commit.rejected);
    EXPECT_TRUE(commit.announce);
    EXPECT_TRUE(commit.setField);
    EXPECT_EQ(commit.normalized, "7/22/1997");
    EXPECT_EQ(commit.fieldText, "       Jul 22, 1997");  // 12 characters in 22: (22 - 12) / 2 = 5, and 3 * 5 / 2 = 7 spaces
    EXPECT_EQ(date.month, 7);
    EXPECT_EQ(date.day, 22);
    EXPECT_EQ(date.year, 1997);
}

TEST(CommitDateField, UnchangedDateIsNotAnnouncedButAYearChangeIs)
{
    Date date{1, 15, 1992};
    EXPECT_FALSE(commitDateField("      Jan 15, 1992", date.month, date.day, date.year, 1, START_YEAR).announce);
    EXPECT_TRUE(commitDateField("1/15/1993", date.month, date.day, date.year, 1, START_YEAR).announce);
    EXPECT_EQ(date.year, 1993);
}

TEST(CommitDateField, QuietFlagStoresWithoutAnnouncing)
{
    Date date{3, 31, 2024};
    const DateCommit commit = commitDateField("6/30", date.month, date.day, date.year,
                                              DATE_COMMIT_LONG_FORM | DATE_COMMIT_QUIET, START_YEAR);
    EXPECT_FALSE(commit.announce);
    EXPECT_EQ(date.month, 6);
    EXPECT_EQ(commit.fieldText, "       Jun 30, 2024");
}

TEST(CommitDateField, RejectedDateKeepsThePreviousOne)
{
    Date date{1, 15, 1992};
    const DateCommit commit = commitDateField("2/29/1991", date.month, date.day, date.year, 1, START_YEAR);
    EXPECT_TRUE(commit.rejected);
    EXPECT_FALSE(commit.announce);
    EXPECT_TRUE(commit.setField);
    EXPECT_EQ(commit.fieldText, "       Jan 15, 1992");
    EXPECT_EQ(commit.normalized, "");
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 15);
    EXPECT_EQ(date.year, 1992);
}

TEST(CommitDateField, RejectedWithNoDateLeavesTheFieldAsTyped)
{
    Date date{0, 0, 0};
    const DateCommit commit = commitDateField("hello", date.month, date.day, date.year, 1, START_YEAR);
    EXPECT_TRUE(commit.rejected);
    EXPECT_FALSE(commit.setField);
    EXPECT_EQ(date.day, 0);
}

TEST(CommitDateField, EmptyFieldChangesNothing)
{
    Date date{1, 15, 1992};
    const DateCommit commit = commitDateField("", date.month, date.day, date.year, 1, START_YEAR);
    EXPECT_FALSE(commit.rejected);
    EXPECT_FALSE(commit.setField);
    EXPECT_FALSE(commit.announce);
    EXPECT_EQ(date.year, 1992);
}

TEST(CommitDateField, ReadsOnlyNineteenCharacters)
{
    // The field hands over 19 characters, which is one too many for a date.
    Date date{1, 15, 1992};
    EXPECT_TRUE(commitDateField("1/15/1993 123456789", date.month, date.day, date.year, 1, START_YEAR).rejected);
    EXPECT_EQ(date.year, 1992);
}

TEST(SetStartDateToday, FoldsTheClockYearInto1980To2079)
{
    struct Row {
        int16_t year, expected;
    };
    for (const Row row : {Row{2024, 2024}, Row{1980, 1980}, Row{2079, 2079}, Row{2080, 1980}, Row{1979, 2079}}) {
        CalcState state;
        const std::string text = setStartDateToday(state, 7, 4, row.year);
        EXPECT_EQ(state.startYear, row.expected) << row.year;
        EXPECT_EQ(state.startMonth, 7);
        EXPECT_EQ(state.startDay, 4);
        EXPECT_EQ(text, "07/04/" + std::to_string(row.expected));
    }
}

TEST(SetStartDateToday, InvalidClockDateChangesNothing)
{
    CalcState state;
    state.startDay = 1;
    state.startMonth = 2;
    state.startYear = 2003;
    EXPECT_EQ(setStartDateToday(state, 13, 1, 2024), "");
    EXPECT_EQ(state.startMonth, 2);
}

}  // namespace
