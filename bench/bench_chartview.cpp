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
#include "bench/benchprogram.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace {

// The program with the calculator shown and the largest schedule solved and valid.
struct ProgramWithLargestSchedule : ProgramWithCalculation {
    ProgramWithLargestSchedule() : ProgramWithCalculation(solveLargestWithExtras) {}
    QWidget* picture()
    {
        HWND chart = program.shell().chartWindow;
        return chart ? widgetOf(GetDlgItem(chart, CHART_PICTURE)) : nullptr;
    }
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
