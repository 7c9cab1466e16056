#include "engine/extras.h"

#include <algorithm>
#include <cmath>

#include "engine/calculation.h"
#include "engine/computation.h"
#include "engine/hookcalls.h"
#include "resources/stringids.h"

namespace {

constexpr double SHORTEST_PERIOD = 0.002054794520547945;  // 0.75 / 365, as the computation
// A loan is paid off by a payment that leaves less than half a cent owing.
constexpr double PAID_OFF = 0.005;

bool isRow(const ScheduleEntry& e)
{
    return e.flags != ENTRY_SUBTOTAL;
}

bool isNumberedPayment(const ScheduleEntry& e)
{
    return (e.flags & ENTRY_PAYMENT) && e.paymentNumber >= 1;
}

bool soundAmount(double amount)
{
    return std::isfinite(amount) && amount >= 0 && amount <= EXTRA_AMOUNT_LIMIT;
}

bool soundDay(DayNumber n)
{
    return n >= dateToDayNumber(1, 1, 1600) && n <= dateToDayNumber(31, 12, 9999);
}

// The plan's entries with the extras put in: the recurring amount on every numbered payment
// from its start, each one-time amount on its date's entry or on an entry of its own.
std::vector<ScheduleEntry> entriesWithExtras(const ExtraPayments& extras, const ScheduleEntry* plan, int count)
{
    std::vector<ScheduleEntry> v(plan, plan + count);
    v.reserve(static_cast<size_t>(count) + extras.lumps.size());
    if (extras.amount != 0) {
        DayNumber from = extras.from;
        if (from == 0) {
            const auto first = std::find_if(v.begin(), v.end(), isNumberedPayment);
            from = first == v.end() ? 0 : first->date;
        }
        for (ScheduleEntry& e : v)
            if (isNumberedPayment(e) && e.date >= from)
                e.payment = e.payment + extras.amount;
    }
    std::vector<LumpSum> lumps = extras.lumps;
    std::stable_sort(lumps.begin(), lumps.end(),
                     [](const LumpSum& a, const LumpSum& b) { return a.date < b.date; });
    for (const LumpSum& lump : lumps) {
        if (v.empty() || lump.date < v.front().date || lump.date > v.back().date)
            continue;
        const auto at = std::find_if(v.begin(), v.end(), [&](const ScheduleEntry& e) { return e.date >= lump.date; });
        if (at->date == lump.date) {
            at->payment = at->payment + lump.amount;
            at->flags |= ENTRY_PAYMENT;
            continue;
        }
        // Between two entries: a payment of its own, in the period of the entry after it.
        ScheduleEntry e {};
        e.date = lump.date;
        e.rate = at->rate;
        e.flags = ENTRY_PAYMENT;
        e.payment = lump.amount;
        v.insert(at, e);
    }
    return v;
}

// Where a loan with these entries is paid off: the index of the payment that leaves less than
// half a cent owing, and that payment's amount; -1 when no payment does. The walk counts days
// and accrues interest by the calculation's rules, as the computation does, crediting at the
// paying entry whatever has accrued since the last compounding point.
int payoffEntry(const Calculation& calc, const std::vector<ScheduleEntry>& v, double& finalPayment)
{
    const bool daily = calc.state.compoundFrequency == COMPOUND_DAILY;
    double balance = 0;
    double accrued = 0;
    DayNumber previous = v.empty() ? 0 : v.front().date;
    for (size_t i = 0; i < v.size(); ++i) {
        const ScheduleEntry& e = v[i];
        double interest = 0;
        double pending = 0;
        if (daily) {
            double running = balance;
            for (DayNumber d = previous + 1; d <= e.date; ++d) {
                const double x = e.rate / yearLength(calc, d) * running;
                running = running + x;
                interest = interest + x;
            }
            pending = interest;
        } else {
            const double f = dayCount(calc, previous, e.date) / yearLength(calc, e.date);
            if (f > SHORTEST_PERIOD)
                accrued = accrued + e.rate * f * balance;
            pending = i > 0 ? accrued : 0;
            if ((e.flags & ENTRY_COMPOUNDS) && i > 0) {
                interest = accrued;
                accrued = 0;
            }
        }
        previous = e.date;
        const double carried = balance + e.principalAdded;
        if ((e.flags & ENTRY_PAYMENT) && e.payment > 0) {
            const double owed = carried + pending;
            if (owed - e.payment < PAID_OFF) {
                finalPayment = owed;
                return static_cast<int>(i);
            }
        }
        balance = (interest - e.payment) + carried;
    }
    return -1;
}

void installEntries(Calculation& calc, const std::vector<ScheduleEntry>& v)
{
    calc.store.entries.assign(v.begin(), v.end());
    calc.store.present = true;
    calc.store.eventEntries.clear();
    calc.state.count = static_cast<int16_t>(v.size());
    calc.store.lastEntryIndex = static_cast<int16_t>(v.size() - 1);
}

}  // namespace

bool hasExtras(const ExtraPayments& extras)
{
    return extras.amount != 0 || !extras.lumps.empty();
}

bool extrasAreSound(const ExtraPayments& extras)
{
    if (!soundAmount(extras.amount) || (extras.from != 0 && !soundDay(extras.from)))
        return false;
    if (extras.lumps.size() > static_cast<size_t>(MAX_LUMP_SUMS))
        return false;
    return std::all_of(extras.lumps.begin(), extras.lumps.end(), [](const LumpSum& l) {
        return soundAmount(l.amount) && l.amount > 0 && soundDay(l.date);
    });
}

PlanFigures scheduleFigures(const Calculation& calc)
{
    PlanFigures figures;
    const int count = entriesReachable(calc) ? calc.state.count : 0;
    for (int i = 0; i < count; ++i) {
        const ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
        if (!isRow(e))
            continue;
        if (isNumberedPayment(e))
            figures.payments = std::max(figures.payments, e.paymentNumber);
        figures.lastDate = e.date;
        figures.totalInterest = figures.totalInterest + e.interest;
    }
    return figures;
}

std::vector<BalancePoint> balanceLine(const Calculation& calc)
{
    std::vector<BalancePoint> line;
    const int count = entriesReachable(calc) ? calc.state.count : 0;
    line.reserve(static_cast<size_t>(count));
    double interest = 0;
    for (int i = 0; i < count; ++i) {
        const ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
        if (!isRow(e))
            continue;
        interest = interest + e.interest;
        line.push_back({e.date, e.balance, interest});
    }
    return line;
}

int applyExtras(Calculation& calc)
{
    calc.extrasResult.comparison = ExtrasComparison {};
    calc.extrasResult.planLine.clear();
    if (!hasExtras(calc.extras))
        return 1;
    CalcState& s = calc.state;
    if (!entriesReachable(calc) || s.count < 1) {
        s.calcStatus |= STATUS_NOT_REACHABLE;
        return 0;
    }
    const std::vector<ScheduleEntry> plan(calc.store.entries.begin(), calc.store.entries.begin() + s.count);
    const PlanFigures planFigures = scheduleFigures(calc);

    std::vector<ScheduleEntry> v = entriesWithExtras(calc.extras, plan.data(), s.count);
    const bool loan = s.kind == KIND_LOAN_ANNUITY;
    double finalPayment = 0;
    const int end = loan ? payoffEntry(calc, v, finalPayment) : -1;
    if (end >= 0) {
        v.resize(static_cast<size_t>(end) + 1);
        ScheduleEntry& last = v.back();
        last.payment = finalPayment;
        last.flags |= ENTRY_COMPOUNDS;
        last.balloon = 0;
    }
    if (v.size() > static_cast<size_t>(MAX_SCHEDULE_ENTRIES)) {
        s.calcStatus |= STATUS_TOO_MANY_ELEMENTS;
        engineui::showMessageWithHelp(calc, IDS_TOO_MANY_ELEMENTS, IDS_TOO_MANY_ELEMENTS_CAUSES,
                                      IDH_TOO_MANY_ELEMENTS);
        s.calcStatus |= STATUS_REPORTED;
        return 0;
    }

    installEntries(calc, v);
    double residual = 0;
    if (!computeSchedule(calc, residual)) {
        installEntries(calc, plan);
        return 0;
    }
    if (end >= 0) {
        // The computation's own interest decides the last payment to the last bit: it pays
        // exactly what is owed.
        ScheduleEntry& last = calc.store.entries.back();
        last.payment = last.payment + last.balance;
        last.balance = 0.0;
    }

    ExtrasComparison& c = calc.extrasResult.comparison;
    c.present = true;
    c.plan = planFigures;
    c.withExtras = scheduleFigures(calc);
    c.interestSaved = c.plan.totalInterest - c.withExtras.totalInterest;
    c.paymentsSaved = c.plan.payments - c.withExtras.payments;
    calc.extrasResult.planLine.reserve(plan.size());
    double interest = 0;
    for (const ScheduleEntry& e : plan) {
        interest = interest + e.interest;
        calc.extrasResult.planLine.push_back({e.date, e.balance, interest});
    }
    return 1;
}
