#include "engine/datesiterator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "enginetestsupport.h"

namespace {

struct Ymd { int16_t d, m, y; };

DayNumber dn(Ymd v) { return dateToDayNumber(v.d, v.m, v.y); }

// The first date of a stream and the next `steps` dates.
std::vector<DayNumber> walk(Calculation& calc, uint16_t stream, int steps)
{
    std::vector<DayNumber> dates;
    DayNumber out = 0;
    CalculationDates(calc, out, DATES_RESET_DATE | stream);
    dates.push_back(out);
    for (int i = 0; i < steps; ++i) {
        CalculationDates(calc, out, DATES_GET_NEXT | stream);
        dates.push_back(out);
    }
    return dates;
}

Calculation calcFrom(Ymd start, int16_t paymentFrequency, int16_t compoundFrequency = COMPOUND_MONTHLY)
{
    Calculation calc;
    LoanTerms terms;
    terms.day = start.d;
    terms.month = start.m;
    terms.year = start.y;
    terms.paymentFrequency = paymentFrequency;
    terms.compoundFrequency = compoundFrequency;
    applyTerms(calc, terms);
    return calc;
}

}  // namespace

TEST(CalculationDates, MonthBasedSequencesKeepThePreferredDay)
{
    struct Row {
        const char* name;
        Ymd start;
        int16_t paymentFrequency;
        std::vector<Ymd> expected;  // after the start date
    } rows[] = {
        {"monthly from 31 Jan 1993", {31, 1, 1993}, FREQ_MONTHLY,
         {{28, 2, 1993}, {31, 3, 1993}, {30, 4, 1993}, {31, 5, 1993}}},
        {"monthly from 30 Jan 1992", {30, 1, 1992}, FREQ_MONTHLY, {{29, 2, 1992}, {30, 3, 1992}, {30, 4, 1992}}},
        {"monthly from 31 Jan 1992", {31, 1, 1992}, FREQ_MONTHLY, {{29, 2, 1992}, {31, 3, 1992}}},
        {"monthly from 28 Jan", {28, 1, 1993}, FREQ_MONTHLY, {{28, 2, 1993}, {28, 3, 1993}, {28, 4, 1993}}},
        {"annual from 29 Feb 1992", {29, 2, 1992}, FREQ_ANNUAL,
         {{28, 2, 1993}, {28, 2, 1994}, {28, 2, 1995}, {29, 2, 1996}}},
        {"quarterly across a year end", {30, 11, 1993}, FREQ_QUARTERLY, {{28, 2, 1994}, {30, 5, 1994}}},
        {"semiannual", {31, 8, 1993}, FREQ_SEMIANNUAL, {{28, 2, 1994}, {31, 8, 1994}}},
        {"bimonthly", {31, 12, 1993}, FREQ_BIMONTHLY, {{28, 2, 1994}, {30, 4, 1994}, {30, 6, 1994}}},
        {"semimonthly from 10 Jan", {10, 1, 1993}, FREQ_SEMIMONTHLY,
         {{25, 1, 1993}, {10, 2, 1993}, {25, 2, 1993}, {10, 3, 1993}}},
        {"semimonthly from 20 Jan", {20, 1, 1993}, FREQ_SEMIMONTHLY, {{5, 2, 1993}, {20, 2, 1993}, {5, 3, 1993}}},
        {"semimonthly from 31 Jan", {31, 1, 1993}, FREQ_SEMIMONTHLY,
         {{15, 2, 1993}, {28, 2, 1993}, {15, 3, 1993}, {31, 3, 1993}}},
        {"semimonthly from 28 Feb", {28, 2, 1993}, FREQ_SEMIMONTHLY, {{15, 3, 1993}, {31, 3, 1993}, {15, 4, 1993}}},
        {"semimonthly from 29 Jan, pair (14, 29)", {29, 1, 1993}, FREQ_SEMIMONTHLY,
         {{14, 2, 1993}, {28, 2, 1993}, {14, 3, 1993}, {29, 3, 1993}}},
        {"semimonthly from 28 Mar, pair (13, 28)", {28, 3, 1993}, FREQ_SEMIMONTHLY, {{13, 4, 1993}, {28, 4, 1993}}},
    };
    for (const auto& row : rows) {
        Calculation calc = calcFrom(row.start, row.paymentFrequency);
        const auto dates = walk(calc, DATES_PAYMENT, static_cast<int>(row.expected.size()));
        EXPECT_EQ(dates[0], dn(row.start)) << row.name;
        for (size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_EQ(dates[i + 1], dn(row.expected[i])) << row.name << ", date " << i + 1;
    }
}

TEST(CalculationDates, SemimonthlyDayPairs)
{
    struct Row { Ymd start; int16_t first, second; } rows[] = {
        {{10, 1, 1993}, 10, 25}, {{15, 1, 1993}, 15, 30}, {{20, 1, 1993}, 5, 20}, {{29, 1, 1993}, 14, 29},
        {{30, 1, 1993}, 15, 31}, {{28, 2, 1993}, 15, 31}, {{29, 2, 1992}, 15, 31}, {{28, 3, 1993}, 13, 28},
    };
    for (const auto& r : rows) {
        Calculation calc = calcFrom(r.start, FREQ_SEMIMONTHLY);
        EXPECT_EQ(calc.dates.semiFirstDay, r.first) << r.start.d << "/" << r.start.m;
        EXPECT_EQ(calc.dates.semiSecondDay, r.second) << r.start.d << "/" << r.start.m;
    }
}

TEST(CalculationDates, DayBasedStepsIgnoreTheCalendar)
{
    struct Row { int16_t frequency; int days; } rows[] = {
        {FREQ_DAILY, 1}, {FREQ_WEEKLY, 7}, {FREQ_BIWEEKLY, 14},
    };
    for (const auto& r : rows) {
        Calculation calc = calcFrom({28, 12, 1992}, r.frequency);
        const auto dates = walk(calc, DATES_PAYMENT, 60);
        for (size_t i = 1; i < dates.size(); ++i)
            ASSERT_EQ(dates[i] - dates[i - 1], r.days) << "frequency " << r.frequency;
    }
    Calculation calc = calcFrom({1, 1, 1993}, FREQ_MONTHLY, COMPOUND_WEEKLY);
    EXPECT_EQ(walk(calc, DATES_COMPOUND, 3).back(), dn({22, 1, 1993}));
}

TEST(CalculationDates, TheCursorIsSharedAndGetFirstLeavesIt)
{
    Calculation calc = calcFrom({31, 1, 1993}, FREQ_MONTHLY, COMPOUND_QUARTERLY);
    DayNumber out = 0;
    walk(calc, DATES_PAYMENT, 2);  // cursor on 31 March
    CalculationDates(calc, out, DATES_GET_FIRST | DATES_START);
    EXPECT_EQ(out, dn({31, 1, 1993}));
    CalculationDates(calc, out, DATES_GET_NEXT | DATES_PAYMENT);
    EXPECT_EQ(out, dn({30, 4, 1993})) << "the walk goes on where it was";

    // Resetting the compounding stream moves the one cursor: a payment step now starts there.
    CalculationDates(calc, out, DATES_RESET_DATE | DATES_COMPOUND);
    CalculationDates(calc, out, DATES_GET_NEXT | DATES_PAYMENT);
    EXPECT_EQ(out, dn({28, 2, 1993}));
}

TEST(CalculationDates, IllegalCodesChangeNothing)
{
    Calculation calc = calcFrom({31, 1, 1993}, FREQ_MONTHLY);
    struct Recorder : HeadlessHooks {
        using HeadlessHooks::HeadlessHooks;
        std::vector<std::string> texts;
        void showDebugMessage(const char* text) override { texts.emplace_back(text); }
    } recorder(calc);
    DayNumber out = 0;
    walk(calc, DATES_PAYMENT, 1);
    const DatesIterator before = calc.dates;
    struct Row { uint16_t code; const char* text; } rows[] = {
        {DATES_GET_NEXT | DATES_START, "ILLEGAL PARAMETER CalculationDates GET_NEXT"},
        {DATES_GET_NEXT | 3, "ILLEGAL PARAMETER CalculationDates GET_NEXT"},
        {DATES_GET_FIRST | 8, "ILLEGAL PARAMETER CalculationDates GET_FIRST"},
        {DATES_RESET_DATE | DATES_START, "ILLEGAL PARAMETER CalculationDates RESET_DATE"},
        {0x3002, "ILLEGAL PARAMETER FOR ACTION IN: CalculationDates"},
        {0x0002, "ILLEGAL PARAMETER FOR ACTION IN: CalculationDates"},
    };
    for (const auto& r : rows) {
        out = 12345;
        EXPECT_EQ(CalculationDates(calc, out, r.code), 1);
        EXPECT_EQ(out, 12345) << std::hex << r.code;
        EXPECT_EQ(std::memcmp(&before, &calc.dates, sizeof before), 0) << std::hex << r.code;
        ASSERT_FALSE(recorder.texts.empty());
        EXPECT_EQ(recorder.texts.back(), r.text) << std::hex << r.code;
    }
    EXPECT_EQ(recorder.texts.size(), std::size(rows));
}

// Subtotal boundaries step their own month-based cursor with the same primitive.
TEST(CalculationDates, AdvanceDateByMonthsClampsAndCrossesYears)
{
    Calculation calc;
    int16_t d = 31, m = 12, y = 1992;
    DayNumber date = 0;
    advanceDate(calc, d, m, y, date, 3);
    EXPECT_EQ(date, dn({31, 3, 1993}));
    advanceDate(calc, d, m, y, date, 12);
    EXPECT_EQ(date, dn({31, 3, 1994}));
    d = 31;
    advanceDate(calc, d, m, y, date, 11);
    EXPECT_EQ(date, dn({28, 2, 1995})) << "31 March 1994 + 11 months is February 1995";
}
