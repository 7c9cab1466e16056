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
// 3. The merge (engine/merge.h): both lists in date order become entries, one per date; the
//    last entry carries the balloon and is always a compounding point.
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

// The steps of a build, in order, before the count and the merge (engine/merge.h); each gives
// 1, or 0 when the build is to stop.
int sizePaymentEvents(Calculation& calc, int variableId);
int fillPaymentEvents(Calculation& calc);
int countCompoundDates(Calculation& calc);
int fillCompoundDates(Calculation& calc);

// A number of periods within 0.005 below a whole number counts as that number.
double wholePart(double x);
double roundHalfUp(double x);

