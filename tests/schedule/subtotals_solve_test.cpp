// Subtotal rows on schedules the engine solved, and on any settings a damaged file can bring.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "engine/solve.h"
#include "engine/statusreport.h"
#include "engine/subtotals.h"
#include "schedule/reporttext.h"

namespace {

// Puts all three start dates on 15 January 1993 and leaves the payment amount unset, because the
// tests solve for it with VAR_PAYMENT. The subtotal settings are left to the caller.
void monthlyLoan(CalcState& s, double periods)
{
    s.kind = KIND_LOAN_ANNUITY;
    s.startDay = s.paymentStartDay = s.interestStartDay = 15;
    s.startMonth = s.paymentStartMonth = s.interestStartMonth = 1;
    s.startYear = s.paymentStartYear = s.interestStartYear = 1993;
    s.periods = periods;
    s.annualRate = 12;
    s.principal = 10000;
    s.balloon = 0;
}

TEST(SubtotalsAfterASolve, EachRowSumsThePeriodBeforeIt)
{
    const int16_t frequencies[] = {SUBTOTAL_MONTHLY, SUBTOTAL_QUARTERLY, SUBTOTAL_ANNUAL};
    const int16_t bases[] = {SUBTOTAL_BASE_CALENDAR, SUBTOTAL_BASE_FISCAL};
    for (int16_t frequency : frequencies) {
        for (int16_t base : bases) {
            // Packs both settings into one number for the failure trace: frequency 552 with base
            // 256 prints as 552256.
            SCOPED_TRACE(frequency * 1000 + base);
            Calculation calc;
            HeadlessHooks hooks(calc);
            monthlyLoan(calc.state, 30);
            // The settings go in before the solve because applySubtotals is not called here: the
            // rows checked below have to come out of solveFor itself.
            calc.state.subtotalFrequency = frequency;
            calc.state.subtotalBase = base;
            calc.state.fiscalYearEndMonth = 9;
            calc.state.fiscalYearEndDay = 30;
            ASSERT_EQ(solveFor(calc, VAR_PAYMENT), 0);
            EXPECT_TRUE(hooks.messages.empty());
            EXPECT_EQ(calc.state.calcStatus, 0);

            // Walk the schedule: ordinary rows add up into the next subtotal row, subtotal
            // rows into the grand total, which is last.
            const CalcState& s = calc.state;
            // period gathers the ordinary rows since the last subtotal row, and all gathers the
            // subtotal rows themselves for comparison with the grand total.
            ScheduleEntry period{}, all{};
            int rows = 0;
            DayNumber lastEnd = 0;
            // Stops one short of the end. The grand total carries date 0, which would fail the
            // date checks, and adding it to all would count the amounts twice.
            for (int i = 0; i < s.count - 1; ++i) {
                const ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
                if (e.flags != ENTRY_SUBTOTAL) {
                    // Strictly later, because an entry dated on a period's end belongs in front of
                    // that period's row, not behind it.
                    EXPECT_GT(e.date, lastEnd) << i;
                    // A loan's subtotal row counts the balloon as paid, so it has to be added here
                    // for the sums to agree.
                    period.payment += e.payment + e.balloon;
                    period.interest += e.interest;
                    continue;
                }
                ++rows;
                EXPECT_GE(e.date, lastEnd);
                lastEnd = e.date;
                // The tolerance allows for rounding when solved amounts are added as doubles.
                EXPECT_NEAR(e.payment, period.payment, 1e-6) << i;
                EXPECT_NEAR(e.interest, period.interest, 1e-6) << i;
                all.payment += e.payment;
                all.interest += e.interest;
                // Without this reset the next row would be compared with a running total instead
                // of its own period.
                period = ScheduleEntry{};
            }
            const ScheduleEntry& grand = calc.store.entries[static_cast<size_t>(s.count - 1)];
            EXPECT_EQ(grand.flags, ENTRY_SUBTOTAL);
            EXPECT_EQ(grand.date, 0);
            EXPECT_NEAR(grand.payment, all.payment, 1e-6);
            EXPECT_NEAR(grand.interest, all.interest, 1e-6);
            EXPECT_GT(rows, 0);
            // Together with the strict check in the loop, this forces the row before the grand
            // total to be a subtotal. An ordinary row there would need a date later than lastEnd
            // and no later than lastEnd at once.
            EXPECT_GE(lastEnd, calc.store.entries[static_cast<size_t>(s.count - 2)].date);

            // The report writes every row.
            std::string text;
            ReportMemorySink sink(text);
            ASSERT_EQ(writeReportText(calc, sink, true), 1);
            EXPECT_NE(text.find("GRAND TOTAL:"), std::string::npos);
        }
    }
}

TEST(SubtotalsAfterASolve, NinetySevenYearsOfMonthlyRowsAreRefusedOnce)
{
    Calculation calc;
    HeadlessHooks hooks(calc);
    monthlyLoan(calc.state, 1159);
    calc.state.subtotalFrequency = SUBTOTAL_MONTHLY;
    // The solve still succeeds: losing the subtotal rows does not cost the solved schedule.
    ASSERT_EQ(solveFor(calc, VAR_PAYMENT), 0);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].stringId, 832);
    EXPECT_EQ(hooks.messages[0].helpContext, 2300);
    EXPECT_EQ(calc.state.subtotalFrequency, SUBTOTAL_NONE);
    EXPECT_EQ(calc.state.calcStatus, 0);
    EXPECT_EQ(hooks.calculationState(), CALCSTATE_VALID);
    // A refusal must leave no partial set of subtotal rows behind.
    for (int i = 0; i < calc.state.count; ++i)
        EXPECT_NE(calc.store.entries[static_cast<size_t>(i)].flags, ENTRY_SUBTOTAL);
}

TEST(SubtotalsOnAnySettings, NeverHangOrOverfillAndComeOutCleanly)
{
    // Settings as a damaged file could hold them, over schedules of every length.
    std::mt19937 random(1993);
    // The ranges reach past valid values on both sides, such as month -3 or day 40. Start days
    // stop at 28 so that the day exists in any month, and a start year of 9900 leaves room for
    // about 97 years of entries before year 10000.
    std::uniform_int_distribution<int> frequency(549, 557), base(255, 258), month(-3, 15),
        dayOfMonth(-3, 40), length(1, MAX_SCHEDULE_ENTRIES), startDay(1, 28), startMonth(1, 12),
        startYear(1600, 9900);
    for (int round = 0; round < 300; ++round) {
        Calculation calc;
        HeadlessHooks hooks(calc);
        hooks.sendCalcState(CALCSTATE_VALID, 1);
        CalcState& s = calc.state;
        s.subtotalFrequency = static_cast<int16_t>(frequency(random));
        s.subtotalBase = static_cast<int16_t>(base(random));
        s.fiscalYearEndMonth = static_cast<int16_t>(month(random));
        s.fiscalYearEndDay = static_cast<int16_t>(dayOfMonth(random));
        // The first ten rounds take a full block down to nine entries short of it, where there is
        // little or no room for rows. Random lengths would seldom land there.
        const int n = round < 10 ? MAX_SCHEDULE_ENTRIES - round : length(random);
        const int d = startDay(random), m = startMonth(random), y = startYear(random);
        calc.store.entries.assign(static_cast<size_t>(n), ScheduleEntry{});
        for (int i = 0; i < n; ++i) {
            ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
            // Carries months into years: start month 11 with i = 3 gives 13 % 12 + 1 = 2 and 13 /
            // 12 = 1, so February of the next year.
            const int mm = (m - 1 + i) % 12 + 1;
            const int yy = y + (m - 1 + i) / 12;
            e.date = dateToDayNumber(static_cast<int16_t>(d), static_cast<int16_t>(mm),
                                     static_cast<int16_t>(yy));
            e.flags = i == 0 ? ENTRY_PRINCIPAL : ENTRY_PAYMENT | ENTRY_COMPOUNDS;
            // A different amount in each entry makes a lost or swapped entry show up in the final
            // comparison.
            e.payment = i;
        }
        calc.store.present = true;
        s.count = static_cast<int16_t>(n);
        const std::vector<ScheduleEntry> original = calc.store.entries;

        SCOPED_TRACE(::testing::Message() << "frequency " << s.subtotalFrequency << " base "
                                          << s.subtotalBase << " fiscal " << s.fiscalYearEndMonth
                                          << "/" << s.fiscalYearEndDay << " entries " << n
                                          << " from " << m << "/" << d << "/" << y);
        // The result is not checked, since both success and refusal are acceptable for such
        // settings. What matters is the limit, the message count and a full restoration.
        applySubtotals(calc);
        EXPECT_LE(s.count, MAX_SCHEDULE_ENTRIES);
        EXPECT_LE(hooks.messages.size(), 1u);
        reportCalcStatus(calc);
        // Clearing the frequency first means removal cannot lean on the setting that added the
        // rows.
        s.subtotalFrequency = SUBTOTAL_NONE;
        ASSERT_EQ(removeSubtotals(calc), 1);
        ASSERT_EQ(s.count, n);
        EXPECT_EQ(std::memcmp(calc.store.entries.data(), original.data(),
                              original.size() * sizeof(ScheduleEntry)),
                  0);
    }
}

}  // namespace
