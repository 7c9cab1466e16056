// The engine's failure report. Engine operations return 1 or 0 and OR the reason of a failure
// into calcStatus (engine/calcstate.h); reportCalcStatus is the one routine that turns those
// bits into a message: at most one message, for the first bit of this order that is set:
// already reported or cancelled (none), the trial limit (840), too many elements (871/872 with
// help), no memory or a schedule that cannot be reached (332), a value out of range (333),
// subtotals that do not fit (832 with help; the subtotals are removed and set to None), a
// balance too large (325), anything else (333). Then calcStatus is 0.
#pragma once

struct Calculation;

// Shows at most one message for the bits of calcStatus, tells the main window a calculation is
// required when there was a failure, and clears calcStatus. Returns the code of the failure
// reported (0 when there was none, or for subtotals that did not fit).
int reportCalcStatus(Calculation& calc);
