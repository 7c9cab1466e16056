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


void BM_ChartOfTheLargestSchedule(benchmark::State& bench)
{
    Calculation calc;
    if (!solveLargestWithExtras(calc)) {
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
    if (!solveLargestWithExtras(calc)) {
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
