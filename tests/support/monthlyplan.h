// The plan the extras tests start from: monthly payments (or deposits) in arrears from 15
// January 1993, actual days, monthly compounding, no subtotals; the amounts are the test's own.
#pragma once

#include "engine/calcstate.h"

inline void setMonthlyPlan(CalcState& s, int16_t kind)
{
    s.kind = kind;
    s.startDay = s.paymentStartDay = s.interestStartDay = 15;
    s.startMonth = s.paymentStartMonth = s.interestStartMonth = 1;
    s.startYear = s.paymentStartYear = s.interestStartYear = 1993;
    s.paymentFrequency = FREQ_MONTHLY;
    s.paymentTiming = TIMING_ARREARS;
    s.compoundFrequency = COMPOUND_MONTHLY;
    s.dayCountMode = DAYS_ACTUAL;
    s.subtotalFrequency = SUBTOTAL_NONE;
    s.subtotalBase = SUBTOTAL_BASE_CALENDAR;
}
