// The schedule view on the longest schedule the store holds, 1161 entries (a monthly loan of
// 1159 payments, the most a loan may have, with its start date and an end-of-schedule total): View > Schedule up to the list drawn on screen, and one page of scrolling
// (Page Down, or Page Up once the end is reached) up to the rows drawn. Both run the program's
// windows on Qt's offscreen platform; a list row is formatted only when it is drawn, so a page
// costs the same whatever the schedule's length. The formatting of one row is measured alone.
#include <benchmark/benchmark.h>

#include "engine/headlesshooks.h"
#include "engine/solve.h"
#include "input/ui/calculatorpanel.h"
#include "platform/platform.h"
#include "platform/windows/qtinterop.h"
#include "resources/menus.h"
#include "resources/scheduledialogs.h"
#include "schedule/schedulerows.h"
#include "engine/subtotals.h"
#include "shell/program.h"

#include "bench/benchloans.h"
#include "bench/benchprogram.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

// The benchmarks' loan stretched to 1159 monthly payments, with a total row: 1161 entries.
bool solveLongestLoan(Calculation& calc)
{
    HeadlessHooks hooks(calc);
    setThirtyYearLoan(calc.state);
    calc.state.periods = 1159;
    calc.state.subtotalFrequency = SUBTOTAL_END;
    solveFor(calc, VAR_PAYMENT);
    applySubtotals(calc);
    calc.hooks = nullptr;
    return calc.state.count == 1161;
}

// The program with the calculator shown and the long loan solved and valid.
struct ProgramWithLongLoan : ProgramWithCalculation {
    ProgramWithLongLoan() : ProgramWithCalculation(solveLongestLoan) {}
    QWidget* list() { return widgetOf(GetDlgItem(program.shell().scheduleWindow, AMORT_LIST)); }
};

void BM_OpenScheduleView1161(benchmark::State& bench)
{
    ProgramWithLongLoan p;
    if (!p.ok) {
        bench.SkipWithError("the 1159-payment loan did not make a valid 1161-entry schedule");
        return;
    }
    for (auto _ : bench) {
        p.command(IDM_VIEW_SCHEDULE);
        QWidget* list = p.list();
        if (!list || !p.ok) {
            bench.SkipWithError("the schedule view did not open");
            return;
        }
        list->repaint();
        bench.PauseTiming();
        p.command(IDM_VIEW_CALCULATOR);
        bench.ResumeTiming();
    }
}

void BM_ScrollOnePage1161(benchmark::State& bench)
{
    ProgramWithLongLoan p;
    if (!p.ok) {
        bench.SkipWithError("the 1159-payment loan did not make a valid 1161-entry schedule");
        return;
    }
    p.command(IDM_VIEW_SCHEDULE);
    auto* list = qobject_cast<QListWidget*>(p.list());
    if (!list) {
        bench.SkipWithError("the schedule view did not open");
        return;
    }
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    p.program.pump();
    Qt::Key page = Qt::Key_PageDown;
    for (auto _ : bench) {
        const int before = list->currentRow();
        QTest::keyClick(list, page);
        p.program.pump();
        list->viewport()->repaint();
        if (list->currentRow() == before)
            page = page == Qt::Key_PageDown ? Qt::Key_PageUp : Qt::Key_PageDown;
    }
}

void BM_FormatOneRow(benchmark::State& bench)
{
    Calculation calc;
    if (!solveLongestLoan(calc)) {
        bench.SkipWithError("the 1159-payment loan did not make 1161 entries");
        return;
    }
    int i = 0;
    ScheduleRowText row;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(formatScheduleRow(calc, i, row));
        i = (i + 1) % calc.state.count;
    }
}

}  // namespace

BENCHMARK(BM_OpenScheduleView1161)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOnePage1161)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatOneRow)->Unit(benchmark::kNanosecond);
