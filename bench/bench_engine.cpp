// Per-solve time of the engine on the three loans that bound its cost: a 30-year monthly loan
// solved for the payment; the same loan solved for the rate under daily compounding, where
// every day of the term is a step of every trial; and the number of weekly payments of a loan
// with a balloon, which rebuilds the schedule on every trial.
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

void BM_DailyCompoundingSolvedForRate(benchmark::State& bench)
{
    runSolve(bench, dailyCompoundingRate, VAR_RATE);
}

void BM_WeeklyPaymentsWithBalloonSolvedForNumber(benchmark::State& bench)
{
    runSolve(bench, weeklyPaymentsWithBalloon, VAR_PERIODS);
}

}  // namespace

BENCHMARK(BM_MonthlyLoanSolvedForPayment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DailyCompoundingSolvedForRate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeeklyPaymentsWithBalloonSolvedForNumber)->Unit(benchmark::kMicrosecond);
