#include "schedule/subtotals.h"

#include <new>

#include "engine/calculation.h"
#include "engine/datesiterator.h"
#include "engine/hookcalls.h"
#include "engine/hooks.h"
#include "engine/schedulestore.h"
#include "resources/stringids.h"

namespace {


// Subtotal rows and the boundary list share the schedule's block limit. (The check is against
// 65,017 bytes, one more than the entries' own limit, as the rows have always been counted.)
constexpr int32_t SUBTOTAL_BLOCK_LIMIT = 65017;
constexpr int32_t ENTRY_SIZE = static_cast<int32_t>(sizeof(ScheduleEntry));

// The walk to the last event: backward, stopping on a payment, a marked or a compounding entry.
constexpr uint16_t LAST_EVENT_MASK = WALK_BACKWARD | ENTRY_PAYMENT | ENTRY_MARKED | ENTRY_COMPOUNDS;

// A boundary walk from a base date never needs more than two years of steps to reach the first
// date; a damaged fiscal year end that does not move the boundary forward is stopped here.
constexpr int MAX_STEPS_TO_FIRST_DATE = 64;

bool exceedsBlock(int32_t elements)
{
    return elements * ENTRY_SIZE > SUBTOTAL_BLOCK_LIMIT;
}

bool isSubtotalRow(const ScheduleEntry& e)
{
    return e.flags == ENTRY_SUBTOTAL;
}

bool flaggedSubtotal(const ScheduleEntry& e)
{
    return (e.flags & ENTRY_SUBTOTAL) != 0;
}

// Resizes the entries; new ones are zero-filled. Sets 0x0001 when memory runs out.
bool resizeEntries(Calculation& calc, int n)
{
    try {
        calc.store.entries.resize(static_cast<size_t>(n));
        calc.store.present = true;
        return true;
    } catch (const std::bad_alloc&) {
        calc.state.calcStatus |= STATUS_NO_MEMORY;
        return false;
    }
}

int stepMonths(int16_t frequency)
{
    switch (frequency) {
    case SUBTOTAL_MONTHLY: return 1;
    case SUBTOTAL_QUARTERLY: return 3;
    case SUBTOTAL_ANNUAL: return 12;
    default: return 0;
    }
}

// Adds one row's amounts into a subtotal or total row: the interest, the payment as shown
// (with the balloon for a loan) and the principal added (a period's subtotal counts the
// balloon there too; the end-of-schedule total does not).
void addRow(ScheduleEntry& sum, const ScheduleEntry& e, bool loan, bool balloonAsPrincipal)
{
    sum.interest += e.interest;
    sum.payment += e.payment + (loan ? e.balloon : 0.0);
    sum.principalAdded += e.principalAdded + (balloonAsPrincipal ? e.balloon : 0.0);
}

ScheduleEntry totalRow(DayNumber date)
{
    ScheduleEntry row{};
    row.date = date;
    row.flags = ENTRY_SUBTOTAL;
    return row;
}

// The period end after the given one: the base day, in the month step months on, reduced to
// that month's length.
DayNumber stepBoundary(Calculation& calc, int16_t baseDay, int16_t& month, int16_t& year,
                       DayNumber date, int step)
{
    int16_t day = baseDay;
    advanceDate(calc, day, month, year, date, static_cast<int16_t>(step));
    return date;
}

}  // namespace

int buildSubtotalBoundaries(Calculation& calc, std::vector<DayNumber>& boundaries)
{
    CalcState& s = calc.state;
    boundaries.clear();
    const int step = stepMonths(s.subtotalFrequency);
    if (step == 0)
        return 0;
    const int stepsPerYear = 12 / step;

    double payment, rate;
    uint16_t flags;
    int16_t lastDay, lastMonth, lastYear, firstDay, firstMonth, firstYear;
    int p = s.count;
    if (!walkEntries(calc, p, LAST_EVENT_MASK) ||
        !readEntry(calc, p, payment, rate, lastMonth, lastDay, lastYear, flags) ||
        !readEntry(calc, 0, payment, rate, firstMonth, firstDay, firstYear, flags))
        return 0;
    const DayNumber lastDate = dateToDayNumber(lastDay, lastMonth, lastYear);
    const DayNumber firstDate = calc.store.entries[0].date;
    if (lastDate == 0 || firstDate == 0)
        return 0;

    const bool fiscal = s.subtotalBase == SUBTOTAL_BASE_FISCAL;
    const int16_t baseDay = fiscal ? s.fiscalYearEndDay : 31;
    int16_t month = fiscal ? s.fiscalYearEndMonth : 12;
    int16_t year = static_cast<int16_t>(firstYear - 1);
    DayNumber boundary = dateToDayNumber(baseDay, month, year);
    for (int steps = 0; boundary < firstDate; ++steps) {
        if (steps == MAX_STEPS_TO_FIRST_DATE) {
            s.calcStatus |= STATUS_SUBTOTALS_FAILED;
            return 0;
        }
        boundary = stepBoundary(calc, baseDay, month, year, boundary, step);
    }

    int32_t room = stepsPerYear * (yearOfDayNumber(lastDate) - yearOfDayNumber(boundary) + 1) + 1;
    if (room < 1)
        room = 1;
    if (exceedsBlock(room)) {
        s.calcStatus |= STATUS_SUBTOTALS_FAILED;
        return 0;
    }
    boundaries.reserve(static_cast<size_t>(room));
    boundaries.push_back(boundary);
    while (boundary < lastDate) {
        if (static_cast<int32_t>(boundaries.size()) == room) {
            room += stepsPerYear;
            if (exceedsBlock(room)) {
                s.calcStatus |= STATUS_SUBTOTALS_FAILED;
                boundaries.clear();
                return 0;
            }
        }
        boundary = stepBoundary(calc, baseDay, month, year, boundary, step);
        boundaries.push_back(boundary);
    }
    return static_cast<int>(boundaries.size());
}

int insertSubtotalRows(Calculation& calc, const std::vector<DayNumber>& b)
{
    CalcState& s = calc.state;
    const int n = static_cast<int>(b.size());
    const int ordinary = s.count;
    if (n == 0)
        return 1;
    if (static_cast<int>(calc.store.entries.size()) < ordinary + n) {
        s.calcStatus |= STATUS_OUT_OF_RANGE;
        return 0;
    }
    const bool loan = s.kind == KIND_LOAN_ANNUITY;
    s.count = static_cast<int16_t>(ordinary + n);

    // From the last period to the first: the period's entries move up so that they end right
    // before slot, and its subtotal row goes into slot.
    int slot = ordinary + n - 1;
    int last = ordinary - 1;  // the last entry not yet taken
    for (int k = n - 1; k >= 0; --k) {
        int first = last + 1;
        while (first > 0) {
            const DayNumber date = calc.store.entries[first - 1].date;
            if (k > 0 && date != 0 && date <= b[k - 1])
                break;
            --first;
        }
        const int length = last - first + 1;
        ScheduleEntry row = totalRow(b[k]);
        for (int i = first; i <= last; ++i)
            addRow(row, calc.store.entries[i], loan, true);
        if (length > 0 && slot - length != first &&
            !moveEntries(calc, slot - length, length, first, 0))
            return 0;
        calc.store.entries[slot] = row;
        slot -= length + 1;
        last = first - 1;
    }
    return 1;
}

int appendTotalRow(Calculation& calc, bool onlySubtotals)
{
    CalcState& s = calc.state;
    if (exceedsBlock(s.count + 1)) {
        engineui::showMessageWithHelp(calc, IDS_SUBTOTALS_DO_NOT_FIT, 0, IDH_TOO_MANY_ELEMENTS);
        s.subtotalFrequency = SUBTOTAL_NONE;
        removeSubtotals(calc);
        return 0;
    }
    if (!entriesReachable(calc)) {
        s.calcStatus |= STATUS_NOT_REACHABLE;
        return 0;
    }
    const int count = s.count;
    if (!resizeEntries(calc, count + 1))
        return 0;
    const bool loan = s.kind == KIND_LOAN_ANNUITY;
    ScheduleEntry row = totalRow(0);
    for (int i = 0; i < count; ++i) {
        const ScheduleEntry& e = calc.store.entries[i];
        if (!onlySubtotals || isSubtotalRow(e))
            addRow(row, e, loan, false);
    }
    calc.store.entries[count] = row;
    s.count = static_cast<int16_t>(count + 1);
    return 1;
}

int removeSubtotals(Calculation& calc)
{
    CalcState& s = calc.state;
    if (s.count <= 0)
        return 1;
    if (!entriesReachable(calc)) {
        s.calcStatus |= STATUS_NOT_REACHABLE;
        return 0;
    }
    std::vector<ScheduleEntry>& entries = calc.store.entries;
    auto anyFlagged = [&] {
        for (int i = 1; i < s.count; ++i)
            if (flaggedSubtotal(entries[i]))
                return true;
        return false;
    };
    if (!anyFlagged())
        return 1;

    // The end-of-schedule total is the last entry. (Only a row that is one is dropped: a damaged
    // file may name this frequency over a schedule whose last entry is an ordinary one.)
    if (s.subtotalFrequency == SUBTOTAL_END && flaggedSubtotal(entries[s.count - 1])) {
        s.count = static_cast<int16_t>(s.count - 1);
        if (!resizeEntries(calc, s.count))
            return 0;
        if (!anyFlagged())
            return 1;
    }

    int i = 1;
    while (i < s.count) {
        if (!flaggedSubtotal(entries[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end < s.count && flaggedSubtotal(entries[end]))
            ++end;
        const int run = end - i;
        if (end < s.count && !moveEntries(calc, i, s.count - end, end, WALK_BACKWARD))
            return 0;
        s.count = static_cast<int16_t>(s.count - run);
    }
    if (exceedsBlock(s.count)) {
        s.calcStatus |= STATUS_SUBTOTALS_FAILED;
        return 0;
    }
    return resizeEntries(calc, s.count) ? 1 : 0;
}

int applySubtotals(Calculation& calc)
{
    CalcState& s = calc.state;
    if (engineui::sendCalcState(calc, CALCSTATE_QUERY) != CALCSTATE_VALID)
        return 1;
    // Rows left behind by a failed removal would be counted twice.
    if (!removeSubtotals(calc))
        return 0;
    int result = 1;

    if (s.subtotalFrequency == SUBTOTAL_END) {
        if (!appendTotalRow(calc, false)) {
            reportCalcStatus(calc);
            result = 0;
        }
    } else if (stepMonths(s.subtotalFrequency) != 0) {
        std::vector<DayNumber> boundaries;
        const int n = buildSubtotalBoundaries(calc, boundaries);
        if (n == 0 || exceedsBlock(s.count + n)) {
            s.calcStatus |= STATUS_SUBTOTALS_FAILED;
            reportCalcStatus(calc);
            return 0;
        }
        if (!resizeEntries(calc, s.count + n))
            return 0;
        if (!insertSubtotalRows(calc, boundaries) || !appendTotalRow(calc, true))
            result = 0;
    }

    if (calc.hooks)
        calc.hooks->refillSchedule();
    return result;
}

int reportCalcStatus(Calculation& calc)
{
    CalcState& s = calc.state;
    const uint16_t status = s.calcStatus;
    int result = 0;
    if (status == 0)
        return 0;

    if (status & STATUS_REPORTED) {
        result = STATUS_REPORTED;
    } else if (status & STATUS_CANCELLED) {
        result = STATUS_CANCELLED;
    } else if (status & STATUS_ITERATION_LIMIT) {
        engineui::showMessage(calc, IDS_UNABLE_TO_COMPLETE, MB_ICONEXCLAMATION);
        result = STATUS_ITERATION_LIMIT;
    } else if (status & STATUS_TOO_MANY_ELEMENTS) {
        engineui::showMessageWithHelp(calc, IDS_TOO_MANY_ELEMENTS, IDS_TOO_MANY_ELEMENTS_CAUSES,
                                      IDH_TOO_MANY_ELEMENTS);
        result = STATUS_TOO_MANY_ELEMENTS;
    } else if (status & (STATUS_NO_MEMORY | STATUS_NOT_REACHABLE)) {
        engineui::showMessage(calc, IDS_NO_MEMORY, MB_ICONEXCLAMATION);
        result = STATUS_NO_MEMORY;
    } else if (status & STATUS_OUT_OF_RANGE) {
        engineui::showMessage(calc, IDS_CANNOT_COMPLETE_OPERATION, MB_ICONEXCLAMATION);
        result = STATUS_OUT_OF_RANGE;
    } else if (status & STATUS_SUBTOTALS_FAILED) {
        engineui::showMessageWithHelp(calc, IDS_SUBTOTALS_DO_NOT_FIT, 0, IDH_TOO_MANY_ELEMENTS);
        removeSubtotals(calc);
        s.subtotalFrequency = SUBTOTAL_NONE;
    } else if (status & STATUS_BALANCE_OVERFLOW) {
        engineui::showMessage(calc, IDS_VALUES_TOO_LARGE, MB_ICONEXCLAMATION);
        result = STATUS_BALANCE_OVERFLOW;
    } else {
        engineui::showMessage(calc, IDS_CANNOT_COMPLETE_OPERATION, MB_ICONEXCLAMATION);
        result = STATUS_NO_ESTIMATE;
    }

    if (result != 0)
        engineui::sendCalcState(calc, CALCSTATE_REQUIRED);
    s.calcStatus = 0;
    return result;
}
