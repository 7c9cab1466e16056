// The loan the benchmarks solve: 200,000 over 360 monthly payments in arrears from 15 January
// 1993 at 7.5 % a year, actual days, monthly compounding, paying 1398.43.
#pragma once

#include "engine/calcstate.h"

inline void setThirtyYearLoan(CalcState& s)
{
    s = CalcState{};
    s.startDay = s.paymentStartDay = s.interestStartDay = 15;
    s.startMonth = s.paymentStartMonth = s.interestStartMonth = 1;
    s.startYear = s.paymentStartYear = s.interestStartYear = 1993;
    s.kind = KIND_LOAN_ANNUITY;
    s.paymentFrequency = FREQ_MONTHLY;
    s.paymentTiming = TIMING_ARREARS;
    s.compoundFrequency = COMPOUND_MONTHLY;
    s.dayCountMode = DAYS_ACTUAL;
    s.periods = 360;
    s.annualRate = 7.5;
    s.principal = 200000;
    s.payment = 1398.43;
}
