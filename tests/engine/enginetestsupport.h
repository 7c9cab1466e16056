// Calculations for the engine's tests: a record with all three start dates on one day, as the
// calculator hands it to a solve, and small readers of the schedule.
#pragma once

#include <string>

#include "engine/calculation.h"
#include "engine/datesiterator.h"

struct LoanTerms {
    int16_t kind = KIND_LOAN_ANNUITY;
    int16_t day = 15, month = 1, year = 1993;
    int16_t paymentFrequency = FREQ_MONTHLY;
    int16_t paymentTiming = TIMING_ARREARS;
    int16_t compoundFrequency = COMPOUND_MONTHLY;
    int16_t dayCountMode = DAYS_ACTUAL;
    double periods = 12;
    double annualRate = 12;
    double principal = 1000;
    double payment = 0;
    double balloon = 0;
};

inline void setAllDates(CalcState& s, int16_t day, int16_t month, int16_t year)
{
    s.startDay = s.paymentStartDay = s.interestStartDay = day;
    s.startMonth = s.paymentStartMonth = s.interestStartMonth = month;
    s.startYear = s.paymentStartYear = s.interestStartYear = year;
}

inline void applyTerms(Calculation& calc, const LoanTerms& terms)
{
    CalcState& s = calc.state;
    s.kind = terms.kind;
    setAllDates(s, terms.day, terms.month, terms.year);
    s.paymentFrequency = terms.paymentFrequency;
    s.paymentTiming = terms.paymentTiming;
    s.compoundFrequency = terms.compoundFrequency;
    s.dayCountMode = terms.dayCountMode;
    s.periods = terms.periods;
    s.annualRate = terms.annualRate;
    s.principal = terms.principal;
    s.payment = terms.payment;
    s.balloon = terms.balloon;
    DayNumber unused = 0;
    CalculationDates(calc, unused, DATES_INITIALIZE);
}

inline const ScheduleEntry& entryAt(const Calculation& calc, int i)
{
    return calc.store.entries.at(static_cast<size_t>(i));
}

inline const ScheduleEntry& lastEntry(const Calculation& calc)
{
    return entryAt(calc, calc.state.count - 1);
}

inline std::string describe(const LoanTerms& s)
{
    return "kind " + std::to_string(s.kind) + ", " + std::to_string(s.day) + "/" +
           std::to_string(s.month) + "/" + std::to_string(s.year) + ", freq " +
           std::to_string(s.paymentFrequency) + ", timing " + std::to_string(s.paymentTiming) +
           ", compound " + std::to_string(s.compoundFrequency) + ", days " +
           std::to_string(s.dayCountMode) + ", N " + std::to_string(s.periods) + ", r " +
           std::to_string(s.annualRate) + ", P " + std::to_string(s.principal) + ", M " +
           std::to_string(s.payment) + ", B " + std::to_string(s.balloon);
}
