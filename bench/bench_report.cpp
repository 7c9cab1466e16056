// The text report of the largest schedule, 1161 entries: written to a file (one write per
// line, as the text export does) and built in memory (as for the clipboard).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "engine/calculation.h"
#include "schedule/reporttext.h"

namespace {

// A monthly loan of 1161 entries (the start and 1160 payments) with its assumptions, built
// directly.
void largestSchedule(Calculation& calc)
{
    CalcState& s = calc.state;
    s.kind = KIND_LOAN_ANNUITY;
    s.startDay = s.paymentStartDay = s.interestStartDay = 15;
    s.startMonth = s.paymentStartMonth = s.interestStartMonth = 1;
    s.startYear = s.paymentStartYear = s.interestStartYear = 1993;
    s.periods = 1160;
    // The state holds the rate in percent, while the entries below hold it as a fraction, 0.0725.
    s.annualRate = 7.25;
    s.principal = 250000;
    s.payment = 1512.34;
    // Sizes the vector before the loop indexes it, and leaves default values in the fields the
    // loop doesn't set.
    calc.store.entries.assign(MAX_SCHEDULE_ENTRIES, ScheduleEntry{});
    calc.store.present = true;
    s.count = MAX_SCHEDULE_ENTRIES;
    double balance = s.principal;
    for (int i = 0; i < MAX_SCHEDULE_ENTRIES; ++i) {
        ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
        // Entry 0 falls in January 1993, entry 12 in January 1994 and entry 1160 in September
        // 2089.
        const int month = i % 12 + 1;
        const int year = 1993 + i / 12;
        e.date = dateToDayNumber(15, static_cast<int16_t>(month), static_cast<int16_t>(year));
        if (i == 0) {
            e.flags = ENTRY_PRINCIPAL;
            e.principalAdded = balance;
        } else {
            e.flags = ENTRY_PAYMENT | ENTRY_COMPOUNDS;
            e.rate = 0.0725;
            // Interest is taken on the balance before this payment: the first is 250000 * 0.0725 /
            // 12 = 1510.42, so paying 1512.34 leaves 249,998.08.
            e.interest = balance * 0.0725 / 12;
            e.payment = s.payment;
            e.paymentNumber = static_cast<int16_t>(i);
            balance += e.interest - e.payment;
        }
        e.balance = balance;
    }
}

void BM_ReportToFile(benchmark::State& state)
{
    Calculation calc;
    largestSchedule(calc);
    // A writable array, because mkstemp replaces the X's in place and unlink needs the resulting
    // name.
    char path[] = "/tmp/nsbenchreportXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    for (auto _ : state) {
        // Both calls are needed: truncating doesn't move the file offset, so without the seek the
        // next report would start after a gap of zero bytes. Their cost is part of the timing.
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
            state.SkipWithError("cannot rewind");
            break;
        }
        ReportFileSink sink = ReportFileSink::forDescriptor(fd);
        if (!writeReportText(calc, sink, true))
            state.SkipWithError("write failed");
    }
    ::close(fd);
    ::unlink(path);
}
BENCHMARK(BM_ReportToFile)->Unit(benchmark::kMillisecond);

void BM_ReportToMemory(benchmark::State& state)
{
    Calculation calc;
    largestSchedule(calc);
    std::string text;
    for (auto _ : state) {
        // Clearing normally keeps the capacity, so passes after the first mostly avoid the cost of
        // growing the string.
        text.clear();
        ReportMemorySink sink(text);
        writeReportText(calc, sink, true);
        benchmark::DoNotOptimize(text.data());
    }
    // The text is cleared at the start of each pass, so this is the size of one report.
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReportToMemory)->Unit(benchmark::kMillisecond);

}  // namespace
