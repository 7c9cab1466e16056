#include "engine/schedulestore.h"

#include <cmath>
#include <new>

#include "engine/calculation.h"

namespace {

bool hasAny(uint16_t flags, uint16_t bits)
{
    return (flags & bits) != 0;
}

}  // namespace

bool entriesReachable(const Calculation& calc)
{
    const ScheduleStore& store = calc.store;
    return store.present && calc.state.count >= 0 &&
           static_cast<size_t>(calc.state.count) <= store.entries.size();
}

int allocateSchedule(Calculation& calc, int n)
{
    ScheduleStore& store = calc.store;
    // The block is kept for the next schedule: a search builds one per trial.
    store.entries.clear();
    store.present = false;
    // The size is computed in 32 bits; a negative count is no size at all.
    if (n < 0) {
        calc.state.calcStatus |= STATUS_OUT_OF_RANGE;
        return 0;
    }
    if (static_cast<int32_t>(n) * static_cast<int32_t>(sizeof(ScheduleEntry)) > SCHEDULE_BLOCK_LIMIT) {
        calc.state.calcStatus |= STATUS_TOO_MANY_ELEMENTS;
        return 0;
    }
    try {
        store.entries.resize(static_cast<size_t>(n));  // cleared above: every entry zero
    } catch (const std::bad_alloc&) {
        calc.state.calcStatus |= STATUS_NO_MEMORY;
        return 0;
    }
    store.present = true;
    return 1;
}

int walkEntries(Calculation& calc, int& p, uint16_t mask)
{
    if (!entriesReachable(calc)) {
        calc.state.calcStatus |= STATUS_NOT_REACHABLE;
        return 0;
    }
    const int count = calc.state.count;
    const bool backward = hasAny(mask, WALK_BACKWARD);
    const bool inRange = backward ? (p >= 1 && p <= count) : (p >= -1 && p <= count - 2);
    if (!inRange) {
        p = 0;
        calc.state.calcStatus |= STATUS_OUT_OF_RANGE;
        return 0;
    }
    const auto& entries = calc.store.entries;
    for (;;) {
        p += backward ? -1 : 1;
        const uint16_t f = entries[static_cast<size_t>(p)].flags;
        if (hasAny(f, ENTRY_PAYMENT) && (hasAny(mask, ENTRY_PAYMENT) || mask == 0))
            break;
        if (hasAny(f, ENTRY_MARKED) && hasAny(mask, ENTRY_MARKED))
            break;
        if (hasAny(f, ENTRY_PRINCIPAL) && hasAny(mask, ENTRY_PRINCIPAL))
            break;
        if (hasAny(f, ENTRY_COMPOUNDS) && (hasAny(mask, ENTRY_COMPOUNDS) || mask == 0))
            break;
        if (!backward && p == count - 1)
            break;
        if (p <= 0)
            break;
    }
    return 1;
}

bool tooFewPeriods(Calculation& calc)
{
    constexpr uint16_t walk = WALK_BACKWARD | ENTRY_PAYMENT | ENTRY_COMPOUNDS | ENTRY_PRINCIPAL;
    const uint16_t status = calc.state.calcStatus;
    int p = calc.state.count;
    walkEntries(calc, p, walk);
    calc.state.calcStatus = status;
    return (calc.state.paymentTiming == TIMING_ADVANCE && p < 2) ||
           (calc.state.paymentTiming == TIMING_ARREARS && p < 3);
}

int readEntry(Calculation& calc, int index, double& payment, double& ratePercent,
              int16_t& month, int16_t& day, int16_t& year, uint16_t& flags)
{
    if (!entriesReachable(calc)) {
        calc.state.calcStatus |= STATUS_NOT_REACHABLE;
        return 0;
    }
    if (index < 0 || index >= calc.state.count) {
        calc.state.calcStatus |= STATUS_OUT_OF_RANGE;
        return 0;
    }
    const ScheduleEntry& e = calc.store.entries[static_cast<size_t>(index)];
    payment = e.payment;
    ratePercent = e.rate * 100.0;
    dayNumberToDate(e.date, day, month, year);
    flags = e.flags;
    return 1;
}

int moveEntries(Calculation& calc, int d, int n, int s, uint16_t mask)
{
    if (!entriesReachable(calc)) {
        calc.state.calcStatus |= STATUS_NOT_REACHABLE;
        return 0;
    }
    const int count = calc.state.count;
    auto& entries = calc.store.entries;
    // A negative index lies outside the schedule in either direction.
    if (d < 0 || s < 0) {
        calc.state.calcStatus |= STATUS_OUT_OF_RANGE;
        return 0;
    }
    if (hasAny(mask, WALK_BACKWARD)) {
        for (int k = 0; k != n; ++k) {
            if (d + k >= count || s + k >= count) {
                calc.state.calcStatus |= STATUS_OUT_OF_RANGE;
                return 0;
            }
            entries[static_cast<size_t>(d + k)] = entries[static_cast<size_t>(s + k)];
        }
        return 1;
    }
    if (s + n - 1 > count - 1 || d + n - 1 > count - 1) {
        calc.state.calcStatus |= STATUS_OUT_OF_RANGE;
        return 0;
    }
    for (int k = n - 1; k >= 0; --k)
        entries[static_cast<size_t>(d + k)] = entries[static_cast<size_t>(s + k)];
    return 1;
}

uint16_t compareEntries(Calculation& calc, int fp, int fr, double refPayment, double refRate)
{
    if (!entriesReachable(calc))
        return 0;
    uint16_t r = 0;
    const auto& entries = calc.store.entries;
    for (int i = 0; i < calc.state.count; ++i) {
        const ScheduleEntry& e = entries[static_cast<size_t>(i)];
        if (hasAny(e.flags, ENTRY_MARKED))
            r |= ENTRY_PAYMENT;
        if (hasAny(e.flags, ENTRY_PAYMENT) && i >= fp && std::fabs(e.payment - refPayment) > 0.009)
            r |= ENTRY_PAYMENT;
        if (i > 0 && !hasAny(e.flags, ENTRY_SUBTOTAL | ENTRY_PRINCIPAL) && i >= fr &&
            std::fabs(e.rate * 100.0 - refRate) > 0.0009)
            r |= ENTRY_COMPOUNDS;
    }
    return r;
}

void updatePerScheduleFlags(Calculation& calc)
{
    CalcState& s = calc.state;
    if (!entriesReachable(calc)) {
        s.calcStatus |= STATUS_NOT_REACHABLE;
        return;
    }
    s.paymentPerSchedule = 0;
    s.ratePerSchedule = 0;
    const auto& entries = calc.store.entries;
    const int count = s.count;

    int fp = count;
    double refPayment = 0;
    for (int i = 0; i < count; ++i) {
        const ScheduleEntry& e = entries[static_cast<size_t>(i)];
        if (hasAny(e.flags, ENTRY_PAYMENT) && e.paymentNumber >= 1) {
            fp = i;
            refPayment = e.payment;
            break;
        }
    }
    int fr = count;
    double refRate = 0;
    for (int i = 0; i < count; ++i) {
        const ScheduleEntry& e = entries[static_cast<size_t>(i)];
        if (!hasAny(e.flags, ENTRY_SUBTOTAL | ENTRY_PRINCIPAL) && std::fabs(e.rate * 100.0) > 0.0009) {
            fr = i;
            refRate = e.rate * 100.0;
            break;
        }
    }
    const uint16_t r = compareEntries(calc, fp, fr, refPayment, refRate);
    // Extra payments make the rows' payments differ; the payment is still the one typed or
    // solved, and the rows do not speak for it.
    const bool extras = hasExtras(calc.extras);
    if (hasAny(r, ENTRY_PAYMENT) && !extras)
        s.paymentPerSchedule = 1;
    if (hasAny(r, ENTRY_COMPOUNDS))
        s.ratePerSchedule = 1;
    if (!extras && s.paymentPerSchedule == 0 && fp < count - 1 && std::fabs(s.payment - refPayment) > 0.009)
        s.payment = refPayment;
    if (s.ratePerSchedule == 0 && std::fabs(s.annualRate - refRate) > 0.009)
        s.annualRate = refRate;
}

void resetCalculationBlocks(Calculation& calc)
{
    ScheduleStore& store = calc.store;
    store.entries.clear();
    store.paymentEvents.clear();
    store.savedPaymentEvents.clear();
    store.compoundDates.clear();
    store.eventEntries.clear();
    store.present = false;
}

void freeCalculationBlocks(Calculation& calc)
{
    ScheduleStore& store = calc.store;
    store.entries = {};
    store.paymentEvents = {};
    store.savedPaymentEvents = {};
    store.compoundDates = {};
    store.eventEntries = {};
    store.present = false;
}
