// The chart view on the largest schedule the store holds, 1161 entries (1159 weekly payments
// under daily compounding and one lump sum between two payment dates), with the plan's line:
// View > Chart from the calculator up to the picture painted, and the picture invalidated and
// painted again alone (what a resize or an expose costs: the model is built anew and drawn). Both run the program's windows on Qt's offscreen
// platform. The chart view must open in under 20 ms.
#include <benchmark/benchmark.h>

#include "engine/headlesshooks.h"
#include "engine/solve.h"
#include "input/ui/calculatorpanel.h"
#include "platform/platform.h"
#include "platform/windows/qtinterop.h"
#include "resources/menus.h"
#include "resources/scheduleids.h"
#include "shell/program.h"

#include "bench/benchloans.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace {

bool makeApplication()
{
    static bool made = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_chartview";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        initPlatform();
        return true;
    }();
    return made;
}

bool solveLargestWithExtras(Calculation& calc)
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
    calc.hooks = nullptr;
    return calc.extrasResult.comparison.present && calc.state.count == MAX_SCHEDULE_ENTRIES &&
           !calc.extrasResult.planLine.empty();
}

// The program with the calculator shown and the largest schedule solved and valid.
struct ProgramWithLargestSchedule {
    ProgramWithLargestSchedule()
    {
        setModuleFileNameForTesting(dir.filePath("nsumwisese").toStdString());
        setCurrentDirectoryForTesting(dir.path().toStdString());
        program.start(startupFromArguments({"nsumwisese", "-i"}));
        program.pump();
        ShellState& shell = program.shell();
        Calculation solved;
        ok = solveLargestWithExtras(solved);
        shell.calc.state = solved.state;
        shell.calc.store = solved.store;
        shell.calc.extras = solved.extras;
        shell.calc.extrasResult = solved.extrasResult;
        showCalculatorValues();  // the fields show the calculation, as after a solve
        SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_REQUIRED, 1);
        SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_VALID, 1);
        program.pump();
        // A message box would wait for a person: it is answered and spoils the figures.
        setMessageBoxAnswerer([this](const MessageBoxRecord& box) {
            std::fprintf(stderr, "unexpected message box: %s\n", box.text.c_str());
            ok = false;
            return IDOK;
        });
        ok = ok && SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_QUERY, 0) == CALCSTATE_VALID;
    }
    ~ProgramWithLargestSchedule()
    {
        setMessageBoxAnswerer(nullptr);
        setModuleFileNameForTesting(std::nullopt);
        setCurrentDirectoryForTesting(std::nullopt);
    }
    QWidget* picture()
    {
        HWND chart = program.shell().chartWindow;
        return chart ? widgetOf(GetDlgItem(chart, CHART_PICTURE)) : nullptr;
    }
    void command(int id)
    {
        SendMessage(program.shell().mainWindow, WM_COMMAND, WPARAM(id), 0);
        program.pump();
    }

    bool application = makeApplication();
    QTemporaryDir dir;
    Program program;
    bool ok = false;
};

void BM_OpenChartView1161(benchmark::State& bench)
{
    ProgramWithLargestSchedule p;
    if (!p.ok) {
        bench.SkipWithError("the solve did not make a valid 1161-entry schedule with extras");
        return;
    }
    for (auto _ : bench) {
        p.command(IDM_VIEW_CHART);
        QWidget* picture = p.picture();
        if (!picture || !p.ok) {
            bench.SkipWithError("the chart view did not open");
            return;
        }
        picture->repaint();
        bench.PauseTiming();
        p.command(IDM_VIEW_CALCULATOR);
        bench.ResumeTiming();
    }
}

void BM_RepaintChart1161(benchmark::State& bench)
{
    ProgramWithLargestSchedule p;
    if (!p.ok) {
        bench.SkipWithError("the solve did not make a valid 1161-entry schedule with extras");
        return;
    }
    p.command(IDM_VIEW_CHART);
    HWND chart = p.program.shell().chartWindow;
    HWND picture = chart ? GetDlgItem(chart, CHART_PICTURE) : nullptr;
    if (!picture) {
        bench.SkipWithError("the chart view did not open");
        return;
    }
    for (auto _ : bench) {
        InvalidateRect(picture, nullptr, TRUE);
        UpdateWindow(picture);
    }
}

}  // namespace

BENCHMARK(BM_OpenChartView1161)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintChart1161)->Unit(benchmark::kMillisecond);
