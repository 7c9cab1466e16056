// Subtotal rows: where the periods end, what the rows sum, how they come out again, the block
// limit, and the one message reportCalcStatus gives for each failure.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "engine/statusreport.h"
#include "engine/subtotals.h"

namespace {

// Takes plain ints in day, month, year order, so the tests can pass literals without a cast at
// each call.
DayNumber day(int d, int m, int y)
{
    return dateToDayNumber(static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y));
}

// n monthly entries from the given date, the day kept where the month allows it. The first
// entry is the start date with the principal and the first payment (in advance); entry i pays
// 100 and is credited i of interest; a loan's last entry carries a balloon of 500.
std::vector<ScheduleEntry> monthlySchedule(int d, int m, int y, int n)
{
    std::vector<ScheduleEntry> rows;
    for (int i = 0; i < n; ++i) {
        ScheduleEntry e{};
        // Counts months from zero so the year carries over: m = 11 and i = 2 give 12 % 12 + 1 = 1,
        // with the year one higher.
        int16_t mm = static_cast<int16_t>((m - 1 + i) % 12 + 1);
        int16_t yy = static_cast<int16_t>(y + (m - 1 + i) / 12);
        // Clamps from the original day each time, not from the previous entry. Starting on 31
        // January 1993 gives 28 February and then 31 March again, not 28 March.
        int16_t dd = static_cast<int16_t>(std::min<int>(d, daysInMonth(mm, yy)));
        e.date = dateToDayNumber(dd, mm, yy);
        e.flags = ENTRY_PAYMENT | ENTRY_COMPOUNDS;
        e.payment = 100;
        // Interest equal to the index makes each sum tell which entries went into it: the second
        // quarter of a January start is 3 + 4 + 5 = 12.
        e.interest = i;
        // Rate and balance are nonzero so that a subtotal row which copied them from an entry
        // would fail the checks for zero.
        e.rate = 0.105;
        e.balance = 10000 - 100.0 * i;
        e.paymentNumber = static_cast<int16_t>(i + 1);
        rows.push_back(e);
    }
    // Needs n of at least 1, as an empty vector has no first or last element. With n = 1 the same
    // entry carries both the principal and the balloon.
    rows[0].flags |= ENTRY_PRINCIPAL;
    rows[0].principalAdded = 10000;
    rows.back().balloon = 500;
    return rows;
}

// Holds a calculation with its hooks for tests that supply a schedule by hand instead of solving
// one. calc is declared before hooks because members are built in declaration order and hooks is
// built from calc. A test calls load, then settings, then the function under test.
struct Subtotals : ::testing::Test {
    Calculation calc;
    HeadlessHooks hooks{calc};

    // Makes the given rows look like a finished calculation: stored, counted and marked valid. The
    // records are cleared last so that the state message sent here is not counted by the test.
    // Settings, kind and status word are left as they were.
    void load(std::vector<ScheduleEntry> rows)
    {
        calc.store.entries = std::move(rows);
        calc.store.present = true;
        calc.state.count = static_cast<int16_t>(calc.store.entries.size());
        hooks.sendCalcState(CALCSTATE_VALID, 1);
        hooks.clearRecords();
    }
    // Overwrites all four settings, so a fiscal date from an earlier case in a loop cannot leak
    // into the next one.
    void settings(int16_t frequency, int16_t base = SUBTOTAL_BASE_CALENDAR, int16_t fyMonth = 0,
                  int16_t fyDay = 0)
    {
        calc.state.subtotalFrequency = frequency;
        calc.state.subtotalBase = base;
        calc.state.fiscalYearEndMonth = fyMonth;
        calc.state.fiscalYearEndDay = fyDay;
    }
    // The index is not checked against the store, so tests assert the count before reading rows.
    const ScheduleEntry& at(int i) const { return calc.store.entries[i]; }
    // The grand total is included, and shows up as a final date of 0.
    std::vector<DayNumber> subtotalDates() const
    {
        std::vector<DayNumber> dates;
        for (int i = 0; i < calc.state.count; ++i)
            if (at(i).flags == ENTRY_SUBTOTAL)
                dates.push_back(at(i).date);
        return dates;
    }
};

TEST_F(Subtotals, BoundariesOfCalendarAndFiscalPeriods)
{
    struct Case {
        const char* what;
        int16_t frequency, base, fyMonth, fyDay;
        int firstDay, firstMonth, firstYear, entries;
        std::vector<DayNumber> expected;
    };
    // Calendar periods end on the last day of a month, while fiscal ones keep the day of the year
    // end: 30 June gives 30 March, not 31. The last boundary is the first one on or after the last
    // entry. Payments from 15 November 1993 to 15 February 1994 therefore need 31 December 1994 as
    // well.
    const Case cases[] = {
        {"calendar quarters, payments 15 Jan to 15 Dec 1993", SUBTOTAL_QUARTERLY,
         SUBTOTAL_BASE_CALENDAR, 0, 0, 15, 1, 1993, 12,
         {day(31, 3, 1993), day(30, 6, 1993), day(30, 9, 1993), day(31, 12, 1993)}},
        {"fiscal year ending 30 June: quarters end on the 30th", SUBTOTAL_QUARTERLY,
         SUBTOTAL_BASE_FISCAL, 6, 30, 15, 1, 1993, 12,
         {day(30, 3, 1993), day(30, 6, 1993), day(30, 9, 1993), day(30, 12, 1993)}},
        {"calendar months keep the 31st where the month has one", SUBTOTAL_MONTHLY,
         SUBTOTAL_BASE_CALENDAR, 0, 0, 15, 1, 1992, 4,
         {day(31, 1, 1992), day(29, 2, 1992), day(31, 3, 1992), day(30, 4, 1992)}},
        {"calendar years", SUBTOTAL_ANNUAL, SUBTOTAL_BASE_CALENDAR, 0, 0, 15, 11, 1993, 4,
         {day(31, 12, 1993), day(31, 12, 1994)}},
        {"fiscal years ending 31 March", SUBTOTAL_ANNUAL, SUBTOTAL_BASE_FISCAL, 3, 31, 15, 1,
         1993, 12, {day(31, 3, 1993), day(31, 3, 1994)}},
        {"a first date on a period end starts there", SUBTOTAL_QUARTERLY, SUBTOTAL_BASE_CALENDAR,
         0, 0, 31, 3, 1993, 4, {day(31, 3, 1993), day(30, 6, 1993)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(monthlySchedule(c.firstDay, c.firstMonth, c.firstYear, c.entries));
        settings(c.frequency, c.base, c.fyMonth, c.fyDay);
        std::vector<DayNumber> boundaries;
        // The return value is the number of boundaries and has to agree with the vector filled in.
        EXPECT_EQ(buildSubtotalBoundaries(calc, boundaries), static_cast<int>(c.expected.size()));
        EXPECT_EQ(boundaries, c.expected);
    }
}

TEST_F(Subtotals, QuarterlyRowsSumTheirPeriodsAndAGrandTotalEnds)
{
    load(monthlySchedule(15, 1, 1993, 12));
    settings(SUBTOTAL_QUARTERLY);
    ASSERT_EQ(applySubtotals(calc), 1);
    // Twelve entries, four quarter rows and one grand total.
    ASSERT_EQ(calc.state.count, 17);
    // The view is refilled once for the whole operation, not once per row.
    EXPECT_EQ(hooks.refillCount, 1);
    EXPECT_TRUE(hooks.messages.empty());

    // Three months, then the quarter's row; the grand total last.
    const int subtotalAt[] = {3, 7, 11, 15};
    const double interest[] = {0 + 1 + 2, 3 + 4 + 5, 6 + 7 + 8, 9 + 10 + 11};
    // The first quarter takes the 10000 from the opening entry. The last one shows the balloon of
    // 500 as principal, although the same 500 is also in its payment.
    const double principal[] = {10000, 0, 0, 500};
    const double payment[] = {300, 300, 300, 300 + 500};  // a loan's balloon is paid
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        const ScheduleEntry& row = at(subtotalAt[q]);
        EXPECT_EQ(row.flags, ENTRY_SUBTOTAL);
        EXPECT_DOUBLE_EQ(row.interest, interest[q]);
        EXPECT_DOUBLE_EQ(row.payment, payment[q]);
        EXPECT_DOUBLE_EQ(row.principalAdded, principal[q]);
        EXPECT_EQ(row.rate, 0);
        EXPECT_EQ(row.balance, 0);
        // The balloon has gone into the payment, so the row's own balloon field stays zero.
        EXPECT_EQ(row.balloon, 0);
        EXPECT_EQ(row.paymentNumber, 0);
    }
    EXPECT_EQ(subtotalDates().front(), day(31, 3, 1993));
    EXPECT_EQ(at(4).paymentNumber, 4);  // April follows the first quarter's row
    const ScheduleEntry& grand = at(16);
    EXPECT_EQ(grand.flags, ENTRY_SUBTOTAL);
    EXPECT_EQ(grand.date, 0);
    // Interest is 0 + 1 + ... + 11 = 66, the payment is 12 x 100 + 500, and the principal is 10000
    // + 500.
    EXPECT_DOUBLE_EQ(grand.interest, 66);
    EXPECT_DOUBLE_EQ(grand.payment, 1700);
    EXPECT_DOUBLE_EQ(grand.principalAdded, 10500);
}

TEST_F(Subtotals, APaymentOnAPeriodEndBelongsToThatPeriod)
{
    load(monthlySchedule(31, 1, 1993, 6));  // 31 Jan, 28 Feb, 31 Mar, 30 Apr, 31 May, 30 Jun
    settings(SUBTOTAL_QUARTERLY);
    ASSERT_EQ(applySubtotals(calc), 1);
    // Six entries, two quarter rows and the grand total.
    ASSERT_EQ(calc.state.count, 9);
    // The entry and its subtotal row share a date, and the entry comes first. Were the boundary
    // exclusive, the March payment would fall into the second quarter and the first would sum to
    // 200.
    EXPECT_EQ(at(2).date, day(31, 3, 1993));
    EXPECT_EQ(at(3).flags, ENTRY_SUBTOTAL);
    EXPECT_EQ(at(3).date, day(31, 3, 1993));
    EXPECT_DOUBLE_EQ(at(3).payment, 300);
    EXPECT_EQ(at(7).date, day(30, 6, 1993));
    EXPECT_DOUBLE_EQ(at(7).payment, 300 + 500);
}

TEST_F(Subtotals, APeriodWithoutEntriesGetsARowOfZeros)
{
    // Annual payments: 15 Jan 1993 and 15 Jan 1994, with quarters between.
    std::vector<ScheduleEntry> rows = monthlySchedule(15, 1, 1993, 2);
    // monthlySchedule dates the second entry 15 February 1993; moving it eleven months on leaves
    // three quarters with no entry in them.
    rows[1].date = day(15, 1, 1994);
    load(rows);
    settings(SUBTOTAL_QUARTERLY);
    ASSERT_EQ(applySubtotals(calc), 1);
    ASSERT_EQ(calc.state.count, 2 + 5 + 1);
    EXPECT_EQ(subtotalDates().size(), 6u);  // five quarter ends and the grand total
    // Starts at 2 because row 1, for the quarter ending 31 March 1993, holds the January payment.
    // Rows 2 to 4 are the June, September and December quarters.
    for (int i = 2; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(i).flags, ENTRY_SUBTOTAL);
        EXPECT_EQ(at(i).payment, 0);
        EXPECT_EQ(at(i).interest, 0);
    }
    EXPECT_EQ(at(4).date, day(31, 12, 1993));
    EXPECT_EQ(at(5).date, day(15, 1, 1994));
    EXPECT_EQ(at(6).date, day(31, 3, 1994));
}

TEST_F(Subtotals, RemovalRestoresTheScheduleByteForByte)
{
    const std::vector<ScheduleEntry> original = monthlySchedule(15, 1, 1993, 30);
    const int16_t frequencies[] = {SUBTOTAL_MONTHLY, SUBTOTAL_QUARTERLY, SUBTOTAL_ANNUAL,
                                   SUBTOTAL_END};
    for (int16_t frequency : frequencies) {
        SCOPED_TRACE(frequency);
        load(original);
        settings(frequency);
        ASSERT_EQ(applySubtotals(calc), 1);
        // Proves that rows were really added; otherwise the removal below would pass by doing
        // nothing.
        ASSERT_GT(calc.state.count, 30);
        ASSERT_EQ(removeSubtotals(calc), 1);
        ASSERT_EQ(calc.state.count, 30);
        // The vector itself must shrink along with the count, and the byte comparison below relies
        // on both having the same length.
        ASSERT_EQ(calc.store.entries.size(), original.size());
        EXPECT_EQ(std::memcmp(calc.store.entries.data(), original.data(),
                              original.size() * sizeof(ScheduleEntry)),
                  0);
    }
}

TEST_F(Subtotals, ReapplyingReplacesTheRows)
{
    load(monthlySchedule(15, 1, 1993, 12));
    settings(SUBTOTAL_MONTHLY);
    ASSERT_EQ(applySubtotals(calc), 1);
    EXPECT_EQ(calc.state.count, 12 + 12 + 1);
    // The monthly rows are not removed by the test. applySubtotals has to take them out first, or
    // the annual run would treat them as entries and the count would exceed 14.
    settings(SUBTOTAL_ANNUAL);
    ASSERT_EQ(applySubtotals(calc), 1);
    EXPECT_EQ(calc.state.count, 12 + 1 + 1);
    EXPECT_EQ(subtotalDates(), (std::vector<DayNumber>{day(31, 12, 1993), 0}));
}

TEST_F(Subtotals, EndOfScheduleAddsOneTotalAndNoneTakesItAway)
{
    load(monthlySchedule(15, 1, 1993, 12));
    settings(SUBTOTAL_END);
    ASSERT_EQ(applySubtotals(calc), 1);
    ASSERT_EQ(calc.state.count, 13);
    const ScheduleEntry& total = at(12);
    EXPECT_EQ(total.flags, ENTRY_SUBTOTAL);
    EXPECT_EQ(total.date, 0);
    EXPECT_DOUBLE_EQ(total.interest, 66);
    EXPECT_DOUBLE_EQ(total.payment, 1200 + 500);
    // Unlike the quarterly case, where the same schedule totals 10500, a single end total shows
    // the principal without the 500.
    EXPECT_DOUBLE_EQ(total.principalAdded, 10000);  // the balloon is not principal here

    // Applying with no frequency is a valid request that succeeds and just takes the old rows out.
    settings(SUBTOTAL_NONE);
    ASSERT_EQ(applySubtotals(calc), 1);
    EXPECT_EQ(calc.state.count, 12);
    EXPECT_TRUE(subtotalDates().empty());
}

TEST_F(Subtotals, ASavingsPaymentLeavesTheFutureValueOut)
{
    load(monthlySchedule(15, 1, 1993, 12));
    calc.state.kind = KIND_SAVINGS_INVESTMENT;
    settings(SUBTOTAL_END);
    ASSERT_EQ(applySubtotals(calc), 1);
    // The last entry still carries its balloon of 500, yet for this kind the total stays at 12 x
    // 100 instead of 1700.
    EXPECT_DOUBLE_EQ(at(12).payment, 1200);
}

TEST_F(Subtotals, NothingChangesWhileACalculationIsRequired)
{
    load(monthlySchedule(15, 1, 1993, 12));
    // Sent after load, because load marks the calculation valid.
    hooks.sendCalcState(CALCSTATE_REQUIRED, 1);
    settings(SUBTOTAL_QUARTERLY);
    // Doing nothing here counts as success, not as a failure to report.
    EXPECT_EQ(applySubtotals(calc), 1);
    EXPECT_EQ(calc.state.count, 12);
    EXPECT_EQ(hooks.refillCount, 0);
}

TEST_F(Subtotals, RowsBeyondTheBlockAreRefusedWithMessage832)
{
    struct Case {
        const char* what;
        int16_t frequency;
        int entries;
    };
    // The limit is 1161 rows. 1150 monthly entries touch 96 calendar years, so annual rows alone
    // would make 1150 + 96 = 1246. In the last two cases the total would be row 1162.
    const Case cases[] = {
        // 1159 months from January 1993 reach 2089: 97 calendar years of monthly boundaries.
        {"monthly subtotals over 97 calendar years", SUBTOTAL_MONTHLY, 1159},
        {"annual rows that would take the schedule past 1161", SUBTOTAL_ANNUAL, 1150},
        // 1071 entries and 90 annual rows fill the block exactly; the grand total does not fit.
        {"a grand total one past the block", SUBTOTAL_ANNUAL, 1071},
        {"an end-of-schedule total on a full block", SUBTOTAL_END, 1161},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ScheduleEntry> original = monthlySchedule(15, 1, 1993, c.entries);
        load(original);
        settings(c.frequency);
        EXPECT_EQ(applySubtotals(calc), 0);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].stringId, 832);
        EXPECT_EQ(hooks.messages[0].helpContext, 2300);
        // The setting is dropped along with the rows, so that it matches the schedule actually
        // held.
        EXPECT_EQ(calc.state.subtotalFrequency, SUBTOTAL_NONE);
        // The status word is already clear, so a later reportCalcStatus has nothing left to show a
        // second time.
        EXPECT_EQ(calc.state.calcStatus, 0);
        ASSERT_EQ(calc.state.count, c.entries);
        // A refusal has to leave the entries exactly as they were, even when many rows would have
        // fitted before the limit.
        EXPECT_EQ(std::memcmp(calc.store.entries.data(), original.data(),
                              original.size() * sizeof(ScheduleEntry)),
                  0);
        EXPECT_EQ(hooks.calculationState(), CALCSTATE_VALID);  // the schedule itself stands
    }
}

TEST_F(Subtotals, AFailureAfterTheOldRowsWentStillRefillsTheView)
{
    // Regression: the 832 path returned before the refill, so an open view went on showing
    // the quarterly rows the store no longer held.
    load(monthlySchedule(15, 1, 1993, 800));
    // 800 months touch 267 quarters, so with the grand total the schedule has 1068 rows and still
    // fits.
    settings(SUBTOTAL_QUARTERLY);
    ASSERT_EQ(applySubtotals(calc), 1);
    ASSERT_GT(calc.state.count, 800);
    // Both are reset so that the checks below see the second call alone.
    hooks.refillCount = 0;
    hooks.clearRecords();

    settings(SUBTOTAL_MONTHLY);  // 801 more rows do not fit
    EXPECT_EQ(applySubtotals(calc), 0);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].stringId, 832);
    EXPECT_EQ(calc.state.count, 800);
    // The refill is due although the call failed, because the quarterly rows had already been
    // taken out.
    EXPECT_EQ(hooks.refillCount, 1);
}

TEST_F(Subtotals, AnEndTotalOnlyDropsALastRowThatIsOne)
{
    // A damaged file: subtotal rows inside, "End of Schedule" named, an ordinary last entry.
    std::vector<ScheduleEntry> rows = monthlySchedule(15, 1, 1993, 4);
    ScheduleEntry sub{};
    sub.flags = ENTRY_SUBTOTAL;
    sub.date = day(31, 1, 1993);
    // The store now holds five rows with the subtotal at index 1, while the last one is an
    // ordinary payment.
    rows.insert(rows.begin() + 1, sub);
    load(rows);
    settings(SUBTOTAL_END);
    // The row to drop is found by its flag. Cutting off the last row because the setting says
    // there is an end total would lose payment 4 and its balloon, and keep the subtotal inside.
    ASSERT_EQ(removeSubtotals(calc), 1);
    ASSERT_EQ(calc.state.count, 4);
    EXPECT_EQ(at(3).paymentNumber, 4);
    EXPECT_EQ(at(3).balloon, 500);
}

// One status word with the message and return value expected for it. The result need not repeat
// the bits given: 0x0002 comes back as 0x0001, and 0x4000 as 0x0800.
struct StatusCase {
    const char* what;
    uint16_t status;
    int stringId;  // 0: no message
    int secondId;
    int helpContext;
    int result;
};

// Cases with several bits set fix which one wins. For example, 0x0040 beats 0x0001 and 0x0080, and
// 0x0100 beats 0x2000, which in turn beats 0x0080. Reordering the tests in reportCalcStatus would
// change these results.
const StatusCase statusCases[] = {
    {"nothing to report", 0, 0, 0, 0, 0},
    {"already reported wins over everything", 0x8000 | 0x0040 | 0x0001, 0, 0, 0, 0x8000},
    {"a cancel is not reported", 0x0010 | 0x0040, 0, 0, 0, 0x0010},
    {"iteration limit not yet shown", 0x0020, 840, 0, 0, 0x0020},
    {"too many elements", 0x0040 | 0x0001 | 0x0080, 871, 872, 2300, 0x0040},
    {"no memory", 0x0001, 332, 0, 0, 0x0001},
    {"not reachable", 0x0002 | 0x0100, 332, 0, 0, 0x0001},
    {"index out of range", 0x0100 | 0x2000 | 0x0080, 333, 0, 0, 0x0100},
    {"subtotals did not fit", 0x2000 | 0x0080, 832, 0, 2300, 0},
    {"values too large", 0x0080 | 0x0800, 325, 0, 0, 0x0080},
    {"no starting estimate", 0x0800, 333, 0, 0, 0x0800},
    {"any other bit", 0x4000, 333, 0, 0, 0x0800},
};

TEST_F(Subtotals, ReportCalcStatusShowsOneMessageAndClearsTheWord)
{
    for (const StatusCase& c : statusCases) {
        SCOPED_TRACE(c.what);
        // Reloading restores the valid state and empties the message list, both of which the
        // previous case may have changed.
        load(monthlySchedule(15, 1, 1993, 3));
        // Set again for each case because the 832 case resets the frequency to none.
        settings(SUBTOTAL_QUARTERLY);
        calc.state.calcStatus = c.status;
        EXPECT_EQ(reportCalcStatus(calc), c.result);
        // The word is cleared in the silent cases too, so an old status cannot be reported later.
        EXPECT_EQ(calc.state.calcStatus, 0);
        if (c.stringId == 0) {
            EXPECT_TRUE(hooks.messages.empty());
        } else {
            ASSERT_EQ(hooks.messages.size(), 1u);
            const MessageRecord& m = hooks.messages[0];
            EXPECT_EQ(m.stringId, c.stringId);
            EXPECT_EQ(m.secondId, c.secondId);
            EXPECT_EQ(m.helpContext, c.helpContext);
            if (c.helpContext == 0) {
                EXPECT_EQ(m.call, MessageCall::Show);
                EXPECT_EQ(m.style, MB_ICONEXCLAMATION);
            }
        }
        // Every failure reported leaves a calculation required.
        const bool required = c.result != 0;
        // Follows the return value, not the message: a cancel shows nothing yet still requires a
        // calculation, while subtotals that did not fit show 832, return 0 and leave the schedule
        // valid.
        EXPECT_EQ(hooks.calculationState(), required ? CALCSTATE_REQUIRED : CALCSTATE_VALID);
        EXPECT_EQ(calc.state.subtotalFrequency,
                  c.stringId == 832 ? SUBTOTAL_NONE : SUBTOTAL_QUARTERLY);
    }
}

TEST_F(Subtotals, ReportedFailuresAnswerTheViewThatIsShown)
{
    load(monthlySchedule(15, 1, 1993, 3));
    // Set after load, so that just the report below runs with the calculator hidden.
    hooks.calculatorShown = false;
    calc.state.calcStatus = STATUS_BALANCE_OVERFLOW;
    reportCalcStatus(calc);
    ASSERT_EQ(hooks.calcStateMessages.size(), 1u);
    EXPECT_EQ(hooks.calcStateMessages[0].code, CALCSTATE_REQUIRED);
    // load sends its state with 1 as the second argument; with the calculator hidden, the report
    // must send 0.
    EXPECT_EQ(hooks.calcStateMessages[0].lParam, 0);
    EXPECT_EQ(hooks.lastEffects.printButton, Toggle::Disable);
}

TEST_F(Subtotals, SubtotalsThatDidNotFitAreTakenOut)
{
    load(monthlySchedule(15, 1, 1993, 12));
    settings(SUBTOTAL_QUARTERLY);
    ASSERT_EQ(applySubtotals(calc), 1);
    ASSERT_EQ(calc.state.count, 17);
    // Set by hand after a successful apply, so the five extra rows are really there and
    // reportCalcStatus itself has to take them out.
    calc.state.calcStatus = STATUS_SUBTOTALS_FAILED;
    EXPECT_EQ(reportCalcStatus(calc), 0);
    EXPECT_EQ(calc.state.count, 12);
    EXPECT_TRUE(subtotalDates().empty());
}

}  // namespace
