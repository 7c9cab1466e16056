// nsumwise-cli batch on 30-year monthly loans solved for the payment, one JSON request in and
// one JSON result out per loan, without the entries. items_per_second is solves per second.
//
// BM_CliBatchThirtyYearLoans runs the program itself, as a user does, and counts the CPU time
// the program used (it runs on one core); BM_CliBatchJobs runs it with --jobs 1 and 2 by the
// clock; BM_BatchInProcess runs the same batch through the core library inside this process,
// the way to see where the time goes; BM_BatchLineRead, BM_BatchLineBuild and BM_BatchLineWrite
// time the three parts of a line outside the engine one at a time.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cli/clibatchline.h"
#include "cli/clirun.h"
#include "engine/calculation.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string thirtyYearLoans(int loans)
{
    std::string lines;
    char line[200];
    for (int i = 0; i < loans; ++i) {
        std::snprintf(line, sizeof line,
                      R"({"solve":"payment","principal":%d,"rate":"%.3f","periods":360,"start":"%d/15/2027"})"
                      "\n",
                      50000 + 85 * (i % 10000), 2.0 + (i % 97) * 0.1, 1 + i % 12);
        lines += line;
    }
    return lines;
}

// Runs nsumwise-cli batch with the given options on the input file, output to /dev/null. The
// CPU time the program used in cpu, its wall time in wall; false when it failed.
bool runBatchProgram(const fs::path& input, const std::vector<std::string>& options, double& cpu, double& wall)
{
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "nsumwise-cli";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("batch")};
    for (const std::string& option : options)
        argv.push_back(const_cast<char*>(option.c_str()));
    argv.push_back(nullptr);
    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    struct rusage usage {};
    if (spawned != 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return false;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    return true;
}

constexpr int LOANS = 20000;

fs::path loansFile()
{
    const fs::path input = fs::temp_directory_path() / ("ns-bench-cli-" + std::to_string(::getpid()));
    std::ofstream(input) << thirtyYearLoans(LOANS);
    return input;
}

void BM_CliBatchThirtyYearLoans(benchmark::State& state)
{
    const fs::path input = loansFile();
    for (auto _ : state) {
        double cpu = 0, wall = 0;
        if (!runBatchProgram(input, {}, cpu, wall)) {
            state.SkipWithError("nsumwise-cli batch did not solve every loan");
            break;
        }
        state.SetIterationTime(cpu);
    }
    state.SetItemsProcessed(state.iterations() * LOANS);
    fs::remove(input);
}
BENCHMARK(BM_CliBatchThirtyYearLoans)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same batch with --jobs N, by the clock: items_per_second is the solves a second the
// batch delivers, which with N jobs on N idle cores should come near N times one core's.
// cpu_share is the program's CPU time over its wall time (about N when the cores are its own).
void BM_CliBatchJobs(benchmark::State& state)
{
    const fs::path input = loansFile();
    const std::string jobs = std::to_string(state.range(0));
    double cpuTotal = 0;
    double wallTotal = 0;
    for (auto _ : state) {
        double cpu = 0, wall = 0;
        if (!runBatchProgram(input, {"--jobs", jobs}, cpu, wall)) {
            state.SkipWithError("nsumwise-cli batch --jobs did not solve every loan");
            break;
        }
        cpuTotal += cpu;
        wallTotal += wall;
        state.SetIterationTime(wall);
    }
    state.SetItemsProcessed(state.iterations() * LOANS);
    state.counters["cpu_share"] = wallTotal > 0 ? cpuTotal / wallTotal : 0;
    fs::remove(input);
}
BENCHMARK(BM_CliBatchJobs)->Arg(1)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Output that goes nowhere, as to /dev/null: only counted, so that the time is the batch's and
// not a growing string's.
class CountingBuffer : public std::streambuf {
public:
    size_t count = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        count += static_cast<size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override
    {
        ++count;
        return traits_type::not_eof(c);
    }
};

void BM_BatchInProcess(benchmark::State& state)
{
    constexpr int LOANS = 1000;
    const std::string input = thirtyYearLoans(LOANS);
    BatchOptions options;
    options.today = {7, 22, 1997};
    for (auto _ : state) {
        std::istringstream in(input);
        CountingBuffer sink;
        std::ostream out(&sink);
        bool outputFailed = false;
        if (runBatch(in, out, options, outputFailed) != EXIT_RESULT)
            state.SkipWithError("a loan was not solved");
        benchmark::DoNotOptimize(sink.count);
    }
    state.SetItemsProcessed(state.iterations() * LOANS);
}
BENCHMARK(BM_BatchInProcess)->Unit(benchmark::kMillisecond);

// The parts of a batch line outside the engine, one at a time, on the first loan: reading the
// JSON line, building the calculation from its texts, and writing the result.
const std::string& firstLoan()
{
    static const std::string line = [] {
        std::string first = thirtyYearLoans(1);
        first.pop_back();  // the line end
        return first;
    }();
    return line;
}

void BM_BatchLineRead(benchmark::State& state)
{
    SolveRequest request;
    RequestError error;
    for (auto _ : state) {
        if (!parseBatchLine(firstLoan(), request, error))
            state.SkipWithError("the line was not read");
        benchmark::DoNotOptimize(request);
    }
}
BENCHMARK(BM_BatchLineRead);

void BM_BatchLineBuild(benchmark::State& state)
{
    SolveRequest request;
    RequestError error;
    parseBatchLine(firstLoan(), request, error);
    const StartDate today = startDateOf({7, 22, 1997});
    Calculation calc;
    HeadlessHooks hooks(calc);
    for (auto _ : state) {
        hooks.clearRecords();
        if (!buildCalculation(request, today, calc, error))
            state.SkipWithError("the calculation was not built");
        benchmark::DoNotOptimize(calc.state);
    }
}
BENCHMARK(BM_BatchLineBuild);

void BM_BatchLineWrite(benchmark::State& state)
{
    SolveRequest request;
    RequestError error;
    parseBatchLine(firstLoan(), request, error);
    Calculation calc;
    Outcome outcome;
    runSolve(request, Today {7, 22, 1997}, calc, outcome, error);
    std::string text;
    for (auto _ : state) {
        text.clear();
        appendOutcomeJson(text, calc, outcome, false, 1);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_BatchLineWrite);

}  // namespace
