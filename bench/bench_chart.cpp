// The chart of the largest schedule, 1161 entries (1159 weekly payments under daily
// compounding and one lump sum between two payment dates), with the plan's line: its content
// (the lines, the axes and their marks), and the whole SVG document the command-line tool
// writes. The chart must be ready well within 20 ms.
#include <benchmark/benchmark.h>

#include "cli/clichart.h"
#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "engine/solve.h"
#include "schedule/chart.h"

#include "bench/benchloans.h"

namespace {

bool largestScheduleWithExtras(Calculation& calc)
{
    HeadlessHooks hooks(calc);
    setThirtyYearLoan(calc.state);
    calc.state.paymentFrequency = FREQ_WEEKLY;
    calc.state.compoundFrequency = COMPOUND_DAILY;
    calc.state.periods = 1159;
    calc.state.annualRate = 5;
    calc.state.principal = 100000;
    calc.extras.lumps = {{dateToDayNumber(17, 1, 1993), 1}};
    solveFor(calc, VAR_PAYMENT);
    return calc.extrasResult.comparison.present && calc.state.count == MAX_SCHEDULE_ENTRIES &&
           !calc.extrasResult.planLine.empty();
}

void BM_ChartOfTheLargestSchedule(benchmark::State& bench)
{
    Calculation calc;
    if (!largestScheduleWithExtras(calc)) {
        bench.SkipWithError("the schedule is not the largest");
        return;
    }
    for (auto _ : bench) {
        ChartModel model = buildChartModel(calc);
        benchmark::DoNotOptimize(model);
    }
}

void BM_ChartSvgOfTheLargestSchedule(benchmark::State& bench)
{
    Calculation calc;
    if (!largestScheduleWithExtras(calc)) {
        bench.SkipWithError("the schedule is not the largest");
        return;
    }
    for (auto _ : bench) {
        std::string svg = chartSvg(calc);
        benchmark::DoNotOptimize(svg);
    }
}

}  // namespace

BENCHMARK(BM_ChartOfTheLargestSchedule)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartSvgOfTheLargestSchedule)->Unit(benchmark::kMicrosecond);
