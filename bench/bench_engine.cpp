// Per-solve time of the engine on the three loans that bound its cost: a 30-year monthly loan
// solved for the payment; the same loan solved for the rate under daily compounding, where
// every day of the term is a step of every trial; and the number of weekly payments of a loan
// with a balloon, which rebuilds the schedule on every trial. The two floor benchmarks time the
// arithmetic of the first two alone.
#include <benchmark/benchmark.h>

#include "engine/calculation.h"
#include "engine/datesiterator.h"
#include "engine/headlesshooks.h"
#include "engine/solve.h"

#include "bench/benchloans.h"

namespace {

void runSolve(benchmark::State& bench, void (*prepare)(CalcState&), int variableId)
{
    Calculation calc;
    HeadlessHooks hooks(calc);
    for (auto _ : bench) {
        prepare(calc.state);
        hooks.clearRecords();
        const int16_t result = solveFor(calc, variableId);
        benchmark::DoNotOptimize(result);
        if (hooks.solveResults.empty() || hooks.solveResults.back().success != 1) {
            bench.SkipWithError("the solve failed");
            return;
        }
    }
}

void monthlyLoanPayment(CalcState& s)
{
    setThirtyYearLoan(s);
}

void dailyCompoundingRate(CalcState& s)
{
    setThirtyYearLoan(s);
    s.compoundFrequency = COMPOUND_DAILY;
    s.annualRate = 0;
}

void weeklyPaymentsWithBalloon(CalcState& s)
{
    setThirtyYearLoan(s);
    s.paymentFrequency = FREQ_WEEKLY;
    s.annualRate = 9;
    s.principal = 20000;
    s.payment = 166.25;
    s.balloon = 5000;
    s.periods = 0;
}

void BM_MonthlyLoanSolvedForPayment(benchmark::State& bench)
{
    runSolve(bench, monthlyLoanPayment, VAR_PAYMENT);
}

// The same loan with 100 more paid every month and a lump sum of 10,000 between two payment
// dates in its fifth year: the solve, then the extras applied to the plan and compared with it.
// It should take at most twice BM_MonthlyLoanSolvedForPayment.
void BM_MonthlyLoanWithExtrasSolvedAndCompared(benchmark::State& bench)
{
    Calculation calc;
    HeadlessHooks hooks(calc);
    calc.extras.amount = 100;
    calc.extras.lumps = {{dateToDayNumber(1, 6, 1997), 10000}};
    for (auto _ : bench) {
        setThirtyYearLoan(calc.state);
        hooks.clearRecords();
        const int16_t result = solveFor(calc, VAR_PAYMENT);
        benchmark::DoNotOptimize(result);
        if (!calc.extrasResult.comparison.present || calc.extrasResult.comparison.paymentsSaved <= 0) {
            bench.SkipWithError("the extras were not applied");
            return;
        }
    }
}

void BM_DailyCompoundingSolvedForRate(benchmark::State& bench)
{
    runSolve(bench, dailyCompoundingRate, VAR_RATE);
}

void BM_WeeklyPaymentsWithBalloonSolvedForNumber(benchmark::State& bench)
{
    runSolve(bench, weeklyPaymentsWithBalloon, VAR_PERIODS);
}

// The floor of the exact results: the additions and multiplications a solve cannot avoid, in
// the order its results need them, with nothing else. Every trial is a chain in which each
// step waits for the one before, so no reordering or second core shortens it.
//
// The rate search on the daily-compounding loan makes 8 computations of 10,950 days, each day
// x = rate × balance, balance + x, interest + x.
void BM_FloorDailyCompoundingRate(benchmark::State& bench)
{
    double dailyRate = 0.075 / 365;
    benchmark::DoNotOptimize(dailyRate);
    for (auto _ : bench) {
        double interest = 0;
        for (int trial = 0; trial < 8; ++trial) {
            double running = 200000;
            for (int day = 0; day < 10950; ++day) {
                const double x = dailyRate * running;
                running = running + x;
                interest = interest + x;
            }
            benchmark::DoNotOptimize(running);
        }
        benchmark::DoNotOptimize(interest);
    }
}

// The payment search on the monthly loan makes 3 computations of 361 entries, each entry
// accrued + share × balance, then (interest − payment) + (balance + principal added).
void BM_FloorMonthlyLoanPayment(benchmark::State& bench)
{
    double share = 0.075 / 12;
    double payment = 1398.43;
    double added = 0;
    benchmark::DoNotOptimize(share);
    benchmark::DoNotOptimize(payment);
    benchmark::DoNotOptimize(added);
    for (auto _ : bench) {
        for (int trial = 0; trial < 3; ++trial) {
            double balance = 200000;
            for (int entry = 0; entry < 361; ++entry) {
                double accrued = 0;
                accrued = accrued + share * balance;
                balance = (accrued - payment) + (balance + added);
            }
            benchmark::DoNotOptimize(balance);
        }
    }
}

}  // namespace

BENCHMARK(BM_FloorDailyCompoundingRate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorMonthlyLoanPayment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthlyLoanSolvedForPayment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthlyLoanWithExtrasSolvedAndCompared)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DailyCompoundingSolvedForRate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeeklyPaymentsWithBalloonSolvedForNumber)->Unit(benchmark::kMicrosecond);
