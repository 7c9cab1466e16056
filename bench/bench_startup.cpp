// The program's start with "-i" up to a calculator that takes keys, and the cost of the
// COMPUTING dialog and its pump to a solve: the 30-year loan solved for the rate under daily
// compounding, once with the program's windows (the dialog's 750 ms minimum display left out:
// no timer) and once headless, and one call of the pump while the dialog is up, which is what
// grows with the length of a computation. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include "engine/headlesshooks.h"
#include "engine/solve.h"
#include "input/ui/calculatorpanel.h"
#include "platform/platform.h"
#include "platform/windows/qtinterop.h"
#include "uiservices/computing.h"
#include "shell/program.h"

#include "bench/benchloans.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The application and the platform, made once; what it took is reported with each figure.
double applicationMilliseconds()
{
    static double elapsed = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QElapsedTimer clock;
        clock.start();
        static int argc = 1;
        static char name[] = "bench_startup";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        initPlatform();
        return double(clock.nsecsElapsed()) / 1e6;
    }();
    return elapsed;
}

// The program's folder with its help file; the current directory has no defaults file.
struct Folder {
    Folder()
    {
        setModuleFileNameForTesting(dir.filePath("nsumwisese").toStdString());
        setCurrentDirectoryForTesting(dir.path().toStdString());
    }
    QTemporaryDir dir;
};

Startup dashI()
{
    return startupFromArguments({"nsumwisese", "-i"});
}

void BM_StartToCalculatorTakingKeys(benchmark::State& bench)
{
    bench.counters["application_ms"] = applicationMilliseconds();
    Folder folder;
    for (auto _ : bench) {
        auto program = std::make_unique<Program>();
        program->start(dashI());
        program->pump();
        // The first key reaches the No. of Payments field.
        QWidget* field = widgetOf(GetFocus());
        QTest::keyClick(field, Qt::Key_3);
        program->pump();
        auto* edit = qobject_cast<QLineEdit*>(field);
        if (!edit || !edit->text().contains('3')) {
            bench.SkipWithError("the calculator did not take the key");
            return;
        }
        bench.PauseTiming();
        program.reset();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        bench.ResumeTiming();
    }
}

// The benchmarks' loan under daily compounding, its rate to be solved for.
void dailyCompoundingLoan(CalcState& s)
{
    setThirtyYearLoan(s);
    s.compoundFrequency = COMPOUND_DAILY;
    s.annualRate = 0;
}

void BM_RateSolveUnderComputingDialog(benchmark::State& bench)
{
    applicationMilliseconds();
    Folder folder;
    Program program;
    program.start(dashI());
    program.pump();
    setTimerLimitForTesting(0);  // no minimum display time
    Calculation& calc = program.shell().calc;
    double pumpCalls = 0;
    for (auto _ : bench) {
        // The fields show what the solve starts from, as after typing them.
        bench.PauseTiming();
        dailyCompoundingLoan(calc.state);
        showCalculatorValues();
        program.pump();
        bench.ResumeTiming();
        solveFor(calc, VAR_RATE);
        pumpCalls = program.shell().computing.pumpCalls;
        program.pump();  // the calculator repainted with the result
    }
    setTimerLimitForTesting(std::nullopt);
    if (calc.state.annualRate < 7.0 || calc.state.annualRate > 8.0)
        bench.SkipWithError("the solve did not find the rate");
    bench.counters["pump_calls"] = pumpCalls;
}

void BM_PumpCallWhileComputing(benchmark::State& bench)
{
    applicationMilliseconds();
    Folder folder;
    Program program;
    program.start(dashI());
    program.pump();
    setTimerLimitForTesting(0);
    ShellState& shell = program.shell();
    beginComputing(shell);
    for (auto _ : bench)
        benchmark::DoNotOptimize(pumpMessages(shell));
    endComputing(shell);
    setTimerLimitForTesting(std::nullopt);
}

void BM_RateSolveHeadless(benchmark::State& bench)
{
    Calculation calc;
    HeadlessHooks hooks(calc);
    for (auto _ : bench) {
        bench.PauseTiming();
        dailyCompoundingLoan(calc.state);
        hooks.clearRecords();
        bench.ResumeTiming();
        solveFor(calc, VAR_RATE);
    }
    if (calc.state.annualRate < 7.0 || calc.state.annualRate > 8.0)
        bench.SkipWithError("the solve did not find the rate");
}

}  // namespace

BENCHMARK(BM_StartToCalculatorTakingKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateSolveUnderComputingDialog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RateSolveHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PumpCallWhileComputing)->Unit(benchmark::kNanosecond);
