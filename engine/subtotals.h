// Subtotal rows: entries of the schedule store, inserted and removed here.
//
// A schedule can be broken into periods — months, quarters or years of the calendar or of a
// fiscal year — with a subtotal row after each period and a grand total at the end, or it can
// carry one total row at the end. These rows are real entries of the schedule store whose whole
// flags word is ENTRY_SUBTOTAL, so the view, the text report and the calculation file carry them
// without knowing how they were made.
//
// A subtotal row sums its period: interest, the shown payment (payment, plus the balloon for a
// loan) and the principal added plus the balloon; its date is the period's end. The grand total
// (date 0) sums the subtotal rows; the end-of-schedule total (date 0) sums every entry.
//
// Period ends step from a base date (31 December, or the fiscal year end) by 1, 3 or 12 months,
// always returning to the base day where the month allows it: calendar quarters end on 31 March,
// 30 June, 30 September and 31 December; a fiscal year ending 30 June gives quarters ending on
// 30 September, 30 December, 30 March and 30 June. A payment on a period end belongs to the
// period that ends there.
//
// The solve's one call into this file is applySubtotals, at the end of solveFor
// (engine/solve.h): once a result stands, the rows the settings ask for are put into the store.
// The calculator panel's Options and the schedule view call applySubtotals and removeSubtotals
// when the settings change.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/calendar.h"

struct Calculation;

// Removes any subtotal rows and inserts the ones the settings ask for. Does nothing (result 1)
// while the calculation is not valid. 1 on success, 0 on failure.
int applySubtotals(Calculation& calc);

// Removes every subtotal, total and grand-total row. 1 on success, 0 on failure.
int removeSubtotals(Calculation& calc);

// The ascending period ends from the first on or after the first entry's date to the first on
// or after the last payment or compounding entry's date. Returns their number, 0 on failure
// (status 0x2000 when the list would exceed the block limit).
int buildSubtotalBoundaries(Calculation& calc, std::vector<DayNumber>& boundaries);

// The store must already hold count + n entries, the last n of them free (count is still the
// number of ordinary entries). Spreads the ordinary entries out, writes one subtotal row after
// each period and raises count by n.
int insertSubtotalRows(Calculation& calc, const std::vector<DayNumber>& boundaries);

// Appends the grand total over the subtotal rows (onlySubtotals) or the total over every entry.
int appendTotalRow(Calculation& calc, bool onlySubtotals);
