// The loan the benchmarks solve: 200,000 over 360 monthly payments in arrears from 15 January
// 1993 at 7.5 % a year, actual days, monthly compounding, paying 1398.43.
#pragma once

#include "engine/calcstate.h"
#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "engine/solve.h"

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

// The largest schedule the store holds with extras, 1161 entries: the loan as 1159 weekly
// payments of 100,000 at 5 % under daily compounding, with a one-time amount between two payment
// dates. True when it came out so, with the plan's line kept.
inline bool solveLargestWithExtras(Calculation& calc)
{
    HeadlessHooks hooks(calc);
    setThirtyYearLoan(calc.state);
    calc.state.paymentFrequency = FREQ_WEEKLY;
    calc.state.compoundFrequency = COMPOUND_DAILY;
    calc.state.periods = 1159;
    calc.state.annualRate = 5;
    calc.state.principal = 100000;
    calc.extras.lumps = {{dateToDayNumber(17, 1, 1993), 1}};
    solveFor(calc, VAR_PAYMENT);
    calc.hooks = nullptr;
    return calc.extrasResult.comparison.present && calc.state.count == MAX_SCHEDULE_ENTRIES &&
           !calc.extrasResult.planLine.empty();
}
