// Extra payments and deposits on a solved plan, checked against runs written here from the
// rules a lender would state: month by month with 30-day months, day by day with actual days.
#include "engine/extras.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "engine/solve.h"
#include "enginetestsupport.h"

namespace {

DayNumber day(int d, int m, int y)
{
    return dateToDayNumber(static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y));
}

// The same day of the month, n months after a date (the test dates are all on days every
// month has).
DayNumber monthsAfter(int d, int m, int y, int n)
{
    const int months = (m - 1) + n;
    return day(d, months % 12 + 1, y + months / 12);
}

int yearDays(DayNumber d)
{
    int16_t dd = 0, mm = 0, yy = 0;
    dayNumberToDate(d, dd, mm, yy);
    return (yy % 4 == 0 && yy % 100 != 0) || yy % 400 == 0 ? 366 : 365;
}

struct Figures {
    int payments = 0;
    DayNumber lastDate = 0;
    double totalInterest = 0;
    double lastPayment = 0;
    double balance = 0;
};

// Solves the terms for the payment (or the future value) with the extras given.
void solveWith(Calculation& calc, const LoanTerms& terms, const ExtraPayments& extras, int variable = VAR_PAYMENT)
{
    applyTerms(calc, terms);
    calc.extras = extras;
    ASSERT_EQ(solveFor(calc, variable), CALCSTATE_VALID) << describe(terms);
}

void expectFigures(const PlanFigures& f, const Figures& run, const char* what)
{
    EXPECT_EQ(f.payments, run.payments) << what;
    EXPECT_EQ(f.lastDate, run.lastDate) << what;
    EXPECT_NEAR(f.totalInterest, run.totalInterest, 0.005) << what;
}

}  // namespace

// 30-day months, monthly payments and compounding: each month earns rate / 12 of the balance.
TEST(ExtraPayments, MonthByMonthWithThirtyDayMonths)
{
    LoanTerms terms;
    terms.periods = 360;
    terms.annualRate = 6.5;
    terms.principal = 200000;
    terms.dayCountMode = DAYS_30_360;
    struct Case {
        const char* name;
        double extra;
        int fromPayment;  // 0: from the first
        int lumpPayment;  // the payment whose date a lump shares, 0 for none
        double lump;
    };
    const Case cases[] = {
        {"150 with every payment", 150, 0, 0, 0},
        {"400 from the 13th payment", 400, 13, 0, 0},
        {"a lump of 25,000 with the 24th payment", 0, 0, 24, 25000},
        {"both", 150, 0, 60, 10000},
    };
    for (const Case& c : cases) {
        Calculation calc;
        HeadlessHooks hooks(calc);
        ExtraPayments extras;
        extras.amount = c.extra;
        if (c.fromPayment > 0)
            extras.from = monthsAfter(15, 1, 1993, c.fromPayment);
        if (c.lumpPayment > 0)
            extras.lumps.push_back({monthsAfter(15, 1, 1993, c.lumpPayment), c.lump});
        solveWith(calc, terms, extras);
        const double payment = calc.state.payment;

        auto run = [&](bool withExtras) {
            Figures r;
            double balance = terms.principal;
            for (int n = 1; n <= 360; ++n) {
                const double interest = balance * terms.annualRate / 100 / 12;
                double pay = payment;
                if (withExtras && n >= (c.fromPayment > 0 ? c.fromPayment : 1))
                    pay += c.extra;
                if (withExtras && n == c.lumpPayment)
                    pay += c.lump;
                r.payments = n;
                r.lastDate = monthsAfter(15, 1, 1993, n);
                r.totalInterest += interest;
                if (balance + interest - pay < 0.005) {
                    r.lastPayment = balance + interest;
                    balance = 0;
                    break;
                }
                balance = balance + interest - pay;
            }
            r.balance = balance;
            return r;
        };
        const Figures plan = run(false);
        const Figures with = run(true);
        const ExtrasComparison& cmp = calc.extrasResult.comparison;
        ASSERT_TRUE(cmp.present) << c.name;
        expectFigures(cmp.plan, plan, c.name);
        expectFigures(cmp.withExtras, with, c.name);
        EXPECT_NEAR(cmp.interestSaved, plan.totalInterest - with.totalInterest, 0.005) << c.name;
        EXPECT_EQ(cmp.paymentsSaved, plan.payments - with.payments) << c.name;
        EXPECT_LT(with.payments, 360) << c.name;

        // The schedule in the store is the one with the extras: it ends on the paying payment,
        // smaller than the others, with nothing left owing.
        const ScheduleEntry& last = lastEntry(calc);
        EXPECT_EQ(last.paymentNumber, with.payments) << c.name;
        EXPECT_EQ(last.date, with.lastDate) << c.name;
        EXPECT_EQ(last.balance, 0.0) << c.name;
        EXPECT_NEAR(last.payment, with.lastPayment, 0.005) << c.name;
        EXPECT_LT(last.payment, payment + c.extra) << c.name;
        // The regular payment stays the plan's.
        EXPECT_EQ(calc.state.payment, payment) << c.name;
        EXPECT_EQ(static_cast<int>(calc.extrasResult.planLine.size()), 361) << c.name;
    }
}

// Daily compounding with actual days, over a leap year: each day earns rate / (days of its
// year) of the balance as it stands, interest included; a payment comes off after its day's
// interest. A lump sum between two payment dates comes off on its own day.
TEST(ExtraPayments, DayByDayWithActualDays)
{
    LoanTerms terms;
    terms.day = 20;
    terms.month = 11;
    terms.year = 1995;
    terms.periods = 36;
    terms.annualRate = 9;
    terms.principal = 10000;
    terms.compoundFrequency = COMPOUND_DAILY;
    Calculation calc;
    HeadlessHooks hooks(calc);
    ExtraPayments extras;
    extras.amount = 100;
    extras.from = monthsAfter(20, 11, 1995, 6);
    extras.lumps.push_back({day(3, 6, 1996), 2000});
    solveWith(calc, terms, extras);
    const double payment = calc.state.payment;

    auto run = [&](bool withExtras) {
        Figures r;
        double balance = terms.principal;
        int n = 1;
        for (DayNumber d = day(20, 11, 1995) + 1; n <= 36; ++d) {
            const double interest = balance * 0.09 / yearDays(d);
            balance += interest;
            r.totalInterest += interest;
            double pay = 0;
            const bool paymentDay = d == monthsAfter(20, 11, 1995, n);
            if (paymentDay) {
                pay = payment + (withExtras && n >= 6 ? 100 : 0);
                r.payments = n;
            }
            if (withExtras && d == day(3, 6, 1996))
                pay += 2000;
            if (pay > 0) {
                r.lastDate = d;
                if (balance - pay < 0.005) {
                    r.lastPayment = balance;
                    balance = 0;
                    break;
                }
                balance -= pay;
            }
            if (paymentDay)
                ++n;
        }
        r.balance = balance;
        return r;
    };
    const Figures plan = run(false);
    const Figures with = run(true);
    const ExtrasComparison& cmp = calc.extrasResult.comparison;
    ASSERT_TRUE(cmp.present);
    expectFigures(cmp.plan, plan, "plan");
    expectFigures(cmp.withExtras, with, "with extras");
    EXPECT_NEAR(cmp.interestSaved, plan.totalInterest - with.totalInterest, 0.005);
    EXPECT_NEAR(lastEntry(calc).payment, with.lastPayment, 0.005);
    EXPECT_GT(cmp.paymentsSaved, 0);

    // The lump has an entry of its own, unnumbered, between the 6th and 7th payments.
    int lumpEntries = 0;
    for (int i = 0; i < calc.state.count; ++i) {
        const ScheduleEntry& e = entryAt(calc, i);
        if (e.date == day(3, 6, 1996)) {
            ++lumpEntries;
            EXPECT_EQ(e.payment, 2000);
            EXPECT_EQ(e.paymentNumber, 0);
            EXPECT_EQ(e.flags & ENTRY_PAYMENT, ENTRY_PAYMENT);
            EXPECT_EQ(entryAt(calc, i - 1).paymentNumber, 6);
            EXPECT_EQ(entryAt(calc, i + 1).paymentNumber, 7);
        }
    }
    EXPECT_EQ(lumpEntries, 1);
}

// Monthly compounding with actual days: interest accrues simply over each stretch between two
// entries, at the days of the stretch over the length of the year the stretch ends in, and is
// credited on the compounding dates; a lump between payment dates ends one stretch and starts
// the next, so the balance after it earns less. The lump of 3 January 1996 splits a stretch that
// starts in 1995.
TEST(ExtraPayments, LumpBetweenPaymentDatesWithActualDays)
{
    LoanTerms terms;
    terms.day = 10;
    terms.month = 9;
    terms.year = 1995;
    terms.periods = 24;
    terms.annualRate = 8;
    terms.principal = 20000;
    struct Case {
        const char* name;
        std::vector<LumpSum> lumps;
    };
    const Case cases[] = {
        {"one lump", {{day(3, 1, 1996), 3000}}},
        {"two lumps, one on a payment date, given out of order",
         {{day(27, 2, 1997), 1500}, {day(3, 1, 1996), 3000}, {day(10, 4, 1996), 800}}},
    };
    for (const Case& c : cases) {
        Calculation calc;
        HeadlessHooks hooks(calc);
        ExtraPayments extras;
        extras.lumps = c.lumps;
        solveWith(calc, terms, extras);
        const double payment = calc.state.payment;

        Figures r;
        double balance = terms.principal;
        double accrued = 0;
        DayNumber previous = day(10, 9, 1995);
        for (int n = 1; n <= 24; ++n) {
            const DayNumber due = monthsAfter(10, 9, 1995, n);
            std::vector<LumpSum> within;
            for (const LumpSum& l : c.lumps)
                if (l.date > previous && l.date < due)
                    within.push_back(l);
            std::sort(within.begin(), within.end(), [](auto& a, auto& b) { return a.date < b.date; });
            bool paid = false;
            for (const LumpSum& l : within) {
                accrued += balance * 0.08 * (l.date - previous) / yearDays(l.date);
                previous = l.date;
                if (balance + accrued - l.amount < 0.005) {
                    r.totalInterest += accrued;
                    r.lastDate = l.date;
                    paid = true;
                    break;
                }
                balance -= l.amount;
            }
            if (paid)
                break;
            accrued += balance * 0.08 * (due - previous) / yearDays(due);
            previous = due;
            balance += accrued;
            r.totalInterest += accrued;
            accrued = 0;
            double pay = payment;
            for (const LumpSum& l : c.lumps)
                if (l.date == due)
                    pay += l.amount;
            r.payments = n;
            r.lastDate = due;
            if (balance - pay < 0.005) {
                r.lastPayment = balance;
                break;
            }
            balance -= pay;
        }
        const ExtrasComparison& cmp = calc.extrasResult.comparison;
        ASSERT_TRUE(cmp.present) << c.name;
        expectFigures(cmp.withExtras, r, c.name);
        EXPECT_NEAR(lastEntry(calc).payment, r.lastPayment, 0.005) << c.name;
        EXPECT_EQ(lastEntry(calc).balance, 0.0) << c.name;
    }
}

// A lump that pays everything owed ends the loan on its own entry, the payment being exactly
// the balance and the interest accrued to that day; later lumps and payments are dropped.
TEST(ExtraPayments, AnExtraThatPaysTheLoanOffAtOnce)
{
    LoanTerms terms;
    terms.periods = 12;
    terms.annualRate = 10;
    terms.principal = 5000;
    struct Case {
        const char* name;
        int16_t timing;
        DayNumber lumpDate;
        int payments;
        double interest;
        int count;
    };
    const Case cases[] = {
        {"with the first payment", TIMING_ARREARS, day(15, 2, 1993), 1, 5000 * 0.10 * 31 / 365, 2},
        {"between the start and the first payment", TIMING_ARREARS, day(1, 2, 1993), 0,
         5000 * 0.10 * 17 / 365, 2},
        {"on the start date, in advance", TIMING_ADVANCE, day(15, 1, 1993), 1, 0, 1},
    };
    for (const Case& c : cases) {
        terms.paymentTiming = c.timing;
        Calculation calc;
        HeadlessHooks hooks(calc);
        ExtraPayments extras;
        extras.lumps = {{c.lumpDate, 9000}, {day(15, 6, 1993), 100}};
        solveWith(calc, terms, extras);
        const ExtrasComparison& cmp = calc.extrasResult.comparison;
        ASSERT_TRUE(cmp.present) << c.name;
        EXPECT_EQ(cmp.withExtras.payments, c.payments) << c.name;
        EXPECT_EQ(cmp.withExtras.lastDate, c.lumpDate) << c.name;
        EXPECT_EQ(cmp.paymentsSaved, 12 - c.payments) << c.name;
        EXPECT_NEAR(cmp.withExtras.totalInterest, c.interest, 1e-9) << c.name;
        ASSERT_EQ(calc.state.count, c.count) << c.name;
        EXPECT_NEAR(lastEntry(calc).payment, 5000 + c.interest, 1e-9) << c.name;
        EXPECT_EQ(lastEntry(calc).balance, 0.0) << c.name;
    }
}

// Savings: extra deposits go in with the deposits; the plan's term stays and the balance grows.
TEST(ExtraPayments, SavingsWithExtraDeposits)
{
    LoanTerms terms;
    terms.kind = KIND_SAVINGS_INVESTMENT;
    terms.periods = 24;
    terms.annualRate = 6;
    terms.principal = 1000;
    terms.payment = 100;
    terms.dayCountMode = DAYS_30_360;
    Calculation calc;
    HeadlessHooks hooks(calc);
    ExtraPayments extras;
    extras.amount = 50;
    extras.lumps.push_back({monthsAfter(15, 1, 1993, 12), 500});
    solveWith(calc, terms, extras, VAR_BALLOON);

    double plan = 1000, with = 1000, planInterest = 0, withInterest = 0;
    for (int n = 1; n <= 24; ++n) {
        planInterest += plan * 0.005;
        withInterest += with * 0.005;
        plan += plan * 0.005 + 100;
        with += with * 0.005 + 150 + (n == 12 ? 500 : 0);
    }
    EXPECT_NEAR(calc.state.balloon, plan, 0.005);
    EXPECT_NEAR(lastEntry(calc).balance, with, 0.005);
    const ExtrasComparison& cmp = calc.extrasResult.comparison;
    ASSERT_TRUE(cmp.present);
    EXPECT_EQ(cmp.plan.payments, 24);
    EXPECT_EQ(cmp.withExtras.payments, 24);
    EXPECT_EQ(cmp.paymentsSaved, 0);
    EXPECT_EQ(cmp.withExtras.lastDate, monthsAfter(15, 1, 1993, 24));
    EXPECT_NEAR(cmp.withExtras.totalInterest, withInterest, 0.005);
    EXPECT_NEAR(cmp.interestSaved, planInterest - withInterest, 0.005);
    EXPECT_LT(cmp.interestSaved, 0);
}

// Taking the extras away again gives exactly the plan a calculation without them has, bit for
// bit; and the comparison goes with them.
TEST(ExtraPayments, WithoutExtrasTheScheduleIsThePlan)
{
    LoanTerms terms;
    terms.periods = 60;
    terms.annualRate = 7.25;
    terms.principal = 15000;
    Calculation plain;
    HeadlessHooks plainHooks(plain);
    solveWith(plain, terms, ExtraPayments {});
    EXPECT_FALSE(plain.extrasResult.comparison.present);

    Calculation calc;
    HeadlessHooks hooks(calc);
    ExtraPayments extras;
    extras.amount = 75;
    extras.lumps.push_back({day(2, 3, 1994), 1000});
    solveWith(calc, terms, extras);
    ASSERT_TRUE(calc.extrasResult.comparison.present);
    calc.extras = ExtraPayments {};
    applyTerms(calc, terms);
    ASSERT_EQ(solveFor(calc, VAR_PAYMENT), CALCSTATE_VALID);
    EXPECT_FALSE(calc.extrasResult.comparison.present);
    EXPECT_TRUE(calc.extrasResult.planLine.empty());
    ASSERT_EQ(calc.state.count, plain.state.count);
    EXPECT_EQ(std::memcmp(calc.store.entries.data(), plain.store.entries.data(),
                          sizeof(ScheduleEntry) * static_cast<size_t>(plain.state.count)),
              0);
    EXPECT_EQ(std::memcmp(&calc.state.payment, &plain.state.payment, sizeof(double)), 0);
}

// The schedule with extras keeps to 1161 entries: lumps between payment dates that would pass
// it are refused with the message about too many elements, and the plan stays.
TEST(ExtraPayments, TheEntryLimitHoldsWithExtras)
{
    LoanTerms terms;
    terms.paymentFrequency = FREQ_WEEKLY;
    terms.compoundFrequency = COMPOUND_DAILY;
    terms.periods = 1159;
    terms.annualRate = 5;
    terms.principal = 100000;
    Calculation calc;
    HeadlessHooks hooks(calc);
    ExtraPayments extras;
    extras.lumps = {{day(17, 1, 1993), 1}, {day(18, 1, 1993), 1}};
    applyTerms(calc, terms);
    calc.extras = extras;
    solveFor(calc, VAR_PAYMENT);
    EXPECT_EQ(calc.state.count, 1160);
    EXPECT_FALSE(calc.extrasResult.comparison.present);
    ASSERT_FALSE(hooks.messages.empty());
    EXPECT_EQ(hooks.messages.front().stringId, 871);
    EXPECT_EQ(hooks.messages.front().secondId, 872);

    // One lump fits: 1161 entries.
    extras.lumps.pop_back();
    calc.extras = extras;
    applyTerms(calc, terms);
    solveFor(calc, VAR_PAYMENT);
    EXPECT_TRUE(calc.extrasResult.comparison.present);
}

// Extras a damaged file or a careless caller could bring are refused before anything is solved.
TEST(ExtraPayments, UnsoundExtrasAreRefused)
{
    const double inf = INFINITY;
    struct Case {
        const char* name;
        ExtraPayments extras;
    };
    std::vector<Case> cases = {
        {"a negative amount", {-1, 0, {}}},
        {"an amount too large", {1e9, 0, {}}},
        {"an infinite amount", {inf, 0, {}}},
        {"a start that is no day", {10, 5, {}}},
        {"a lump of 0", {0, 0, {{day(1, 3, 1993), 0}}}},
        {"a lump on no day", {0, 0, {{-4, 10}}}},
        {"a lump that is not a number", {0, 0, {{day(1, 3, 1993), NAN}}}},
        {"25 lumps", {0, 0, std::vector<LumpSum>(25, LumpSum {day(1, 3, 1993), 1})}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(extrasAreSound(c.extras)) << c.name;
        Calculation calc;
        HeadlessHooks hooks(calc);
        applyTerms(calc, LoanTerms {});
        calc.extras = c.extras;
        EXPECT_EQ(solveFor(calc, VAR_PAYMENT), 1) << c.name;
        ASSERT_EQ(hooks.messages.size(), 1u) << c.name;
        EXPECT_EQ(hooks.messages[0].stringId, 333) << c.name;
    }
    EXPECT_TRUE(extrasAreSound({0, 0, std::vector<LumpSum>(24, LumpSum {day(1, 3, 1993), 1})}));
}

// Weekly payments with monthly compounding: interest accrues simply over each stretch between
// two dates (a payment or a compounding date), at its days over the length of the year it ends
// in, and is credited on the compounding dates. The paying payment falls between compounding
// dates, so what has accrued since the last one is credited with it.
TEST(ExtraPayments, WeeklyPaymentsPaidOffBetweenCompoundingDates)
{
    LoanTerms terms;
    terms.day = 1;
    terms.month = 12;
    terms.year = 1995;
    terms.paymentFrequency = FREQ_WEEKLY;
    terms.periods = 104;
    terms.annualRate = 10;
    terms.principal = 8000;
    Calculation calc;
    HeadlessHooks hooks(calc);
    ExtraPayments extras;
    extras.amount = 35;
    solveWith(calc, terms, extras);
    const double payment = calc.state.payment;

    const DayNumber start = day(1, 12, 1995);
    std::vector<DayNumber> compounding;
    for (int n = 1; n <= 30; ++n)
        compounding.push_back(monthsAfter(1, 12, 1995, n));
    Figures r;
    double balance = 8000, accrued = 0;
    DayNumber previous = start;
    size_t c = 0;
    for (int n = 1; n <= 104; ++n) {
        const DayNumber due = start + 7 * n;
        // The compounding dates before this payment (one on the payment's own day comes with it).
        for (; c < compounding.size() && compounding[c] < due; ++c) {
            accrued += balance * 0.10 * (compounding[c] - previous) / yearDays(compounding[c]);
            previous = compounding[c];
            balance += accrued;
            r.totalInterest += accrued;
            accrued = 0;
        }
        accrued += balance * 0.10 * (due - previous) / yearDays(due);
        previous = due;
        const double pay = payment + 35;
        r.payments = n;
        r.lastDate = due;
        if (balance + accrued - pay < 0.005) {
            r.lastPayment = balance + accrued;
            r.totalInterest += accrued;
            break;
        }
        if (c < compounding.size() && compounding[c] == due) {
            balance += accrued;
            r.totalInterest += accrued;
            accrued = 0;
            ++c;
        }
        balance -= pay;
    }
    const ExtrasComparison& cmp = calc.extrasResult.comparison;
    ASSERT_TRUE(cmp.present);
    expectFigures(cmp.withExtras, r, "weekly");
    ASSERT_LT(r.payments, 104);
    EXPECT_NEAR(lastEntry(calc).payment, r.lastPayment, 0.005);
    EXPECT_EQ(lastEntry(calc).balance, 0.0);
    EXPECT_EQ(lastEntry(calc).flags & ENTRY_COMPOUNDS, ENTRY_COMPOUNDS);
}
