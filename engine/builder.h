// The schedule builder lays out which dates carry an entry and what each entry holds besides
// interest and balance, from the calculation's variables and options, in three stages:
//
// 1. The payment events: the principal on the start date D0, then one event per payment or
//    deposit from D0 on, one period apart. In advance there are n of them; in arrears n + 1, the
//    first of amount 0, which only opens the first period. While the number of periods is being
//    solved a fractional part f adds one more payment of f × the payment, one period after the
//    last whole one; every other solve first makes the number of periods whole.
// 2. The compounding dates: D0 and every compounding date up to the last payment date, then the
//    last payment date once more, so the schedule always ends on a compounding point. Under
//    daily compounding the list is D0 and the payment dates; the computation compounds the days
//    between them.
// 3. The merge: both lists in date order (a payment before a compounding date of the same day)
//    become entries, one per date. Entry 0 combines the principal, the first payment date and
//    the first compounding date; a payment on a compounding date gives one entry with both
//    flags; compounding dates between payments give entries of their own. The rate of an entry
//    belongs to the period that ends there, so entry 0 has none. The last entry carries the
//    balloon and is always a compounding point.
//
// A schedule holds at most 1161 entries; a larger one is refused with one message (871 and 872,
// help 2300) before anything is allocated. Overflowing the event or compounding list only sets
// the too-many-elements bit, which the status report shows with the same message.
#pragma once

#include <cstdint>

struct Calculation;

int buildSchedule(Calculation& calc, int variableId);
// The same build, except that a schedule larger than the block is only measured: entriesNeeded
// gets the number of entries it would have had (0 after any other failure), the
// too-many-elements bit is set and nothing is shown, so a search can try a shorter schedule.
int buildScheduleWithin(Calculation& calc, int variableId, int& entriesNeeded);

// A schedule whose lists cannot open more entries than the block holds is counted and merged in
// one walk, which a trial of the search for the number of periods starts after the entries the
// last trial made from the same events and dates; the pumps come as with the steps below.

// The steps of a build, in order; each gives 1, or 0 when the build is to stop.
int sizePaymentEvents(Calculation& calc, int variableId);
int fillPaymentEvents(Calculation& calc);
int countCompoundDates(Calculation& calc);
int fillCompoundDates(Calculation& calc);
// The number of entries the merge fills, or -1 after a cancel.
int countEntries(Calculation& calc);
// Rewrites the entries from the two lists with the count of the last full build (the payment
// solver calls it alone after it changed the amounts).
int mergeEntries(Calculation& calc);
// The same as mergeEntries when only the amounts of the payment events changed since the last
// merge: writes them into the entries they landed on.
int mergePaymentAmounts(Calculation& calc);

// A number of periods within 0.005 below a whole number counts as that number.
double wholePart(double x);
double roundHalfUp(double x);

