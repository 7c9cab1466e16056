// nsumwise-cli batch: 30-year monthly loans solved for the payment, one JSON request in and one
// JSON result out per loan, without the entries. items_per_second is solves per second.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sstream>
#include <string>

#include "cli/clirun.h"

namespace {

constexpr int LOANS = 1000;

std::string thirtyYearLoans()
{
    std::string lines;
    char line[200];
    for (int i = 0; i < LOANS; ++i) {
        std::snprintf(line, sizeof line,
                      R"({"solve":"payment","principal":%d,"rate":"%.3f","periods":360,"start":"%d/15/2027"})"
                      "\n",
                      50000 + 850 * i, 2.0 + (i % 97) * 0.1, 1 + i % 12);
        lines += line;
    }
    return lines;
}

void BM_BatchPaymentThirtyYears(benchmark::State& state)
{
    const std::string input = thirtyYearLoans();
    const Today today {7, 22, 1997};
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        const int status = runBatch(in, out, today, false);
        if (status != EXIT_RESULT)
            state.SkipWithError("a loan was not solved");
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetItemsProcessed(state.iterations() * LOANS);
}
BENCHMARK(BM_BatchPaymentThirtyYears)->Unit(benchmark::kMillisecond);

}  // namespace
