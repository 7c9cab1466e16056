// The choices of the Subtotal Settings dialog, kept pending until OK: the frequency (None,
// Monthly, Quarterly, Annual, End of Schedule), the base (calendar or fiscal year) and the
// fiscal year's end date. A zero means "unchanged". OK checks them, then stores them in the
// calculation and rebuilds the subtotal rows; Cancel forgets them.
//
// The checks, in order, each with the message that refuses the choices:
//   831  subtotals more frequent than the payments: Monthly or Quarterly subtotals with
//        semiannual or annual payments, Monthly with bimonthly or quarterly payments;
//   830  a fiscal base without an end date;
//   829  a fiscal base with Monthly or End of Schedule subtotals (fiscal subtotals are
//        quarterly or annual).
// The frequency is checked against the payments only when it was chosen in the dialog (a
// setting already in force has passed the solve's own check). The base, the end date and the
// frequency are checked together as they will be in force after OK, the unchanged ones taken
// from the calculation: choosing Monthly while a fiscal base is already set is refused as
// choosing both at once is.
#pragma once

#include <cstdint>

#include "engine/calendar.h"

struct Calculation;
struct CalcState;

struct PendingSubtotalSettings {
    int16_t frequency = 0;   // SUBTOTAL_NONE ... SUBTOTAL_END, 0 unchanged
    int16_t base = 0;        // SUBTOTAL_BASE_CALENDAR or SUBTOTAL_BASE_FISCAL, 0 unchanged
    DayNumber endDate = 0;   // the fiscal year end, 0 unchanged
    int16_t endMonth = 0;
    int16_t endDay = 0;

    bool any() const { return frequency != 0 || base != 0 || endDate != 0; }
};

// What the dialog starts with. A fiscal base with an end date keeps both (the end date is
// pending from the start); a fiscal base without one falls back to the calendar year, in the
// calculation too.
PendingSubtotalSettings openSubtotalSettings(CalcState& state);

// The string id of the message refusing the choices, 0 when they may be applied.
int checkSubtotalSettings(const CalcState& state, const PendingSubtotalSettings& pending);

// Removes the subtotal rows, stores the pending choices in the calculation and applies the
// subtotals they ask for; the pending choices are then cleared. Nothing is done while none is
// pending. Returns what applying the subtotals gave (1 when nothing was pending).
int storeSubtotalSettings(Calculation& calc, PendingSubtotalSettings& pending);
