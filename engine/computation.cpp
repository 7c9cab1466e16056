#include "engine/computation.h"

#include <cmath>

#include "engine/builder.h"
#include "engine/calculation.h"
#include "engine/hookcalls.h"

namespace {

constexpr double ONE_THIRTIETH = 0.03333333333333333;
constexpr double ONE_TWELFTH = 0.08333333333333333;
constexpr double SHORTEST_PERIOD = 0.002054794520547945;  // 0.75 / 365
constexpr int PUMP_INTERVAL = 60;

// The year lengths of a run of consecutive days, without a year search per day.
class YearLengths {
public:
    explicit YearLengths(const Calculation& calc) : thirtyDay_(calc.state.dayCountMode == DAYS_30_360) {}

    double at(DayNumber d)
    {
        if (thirtyDay_)
            return 360.0;
        if (d < yearFirst_ || d > yearLast_) {
            const int16_t year = yearOfDayNumber(d);
            yearFirst_ = daysBeforeYear(year) + 1;
            length_ = daysInYear(year);
            yearLast_ = yearFirst_ + static_cast<DayNumber>(length_) - 1;
        }
        return length_;
    }

private:
    bool thirtyDay_;
    DayNumber yearFirst_ = 1;
    DayNumber yearLast_ = 0;
    double length_ = 365.0;
};

// Counts steps and lets messages run every PUMP_INTERVAL of them; false once to stop.
class Pacer {
public:
    explicit Pacer(Calculation& calc) : calc_(calc) {}
    bool step()
    {
        ++counter_;
        return counter_ % PUMP_INTERVAL != 0 || engineui::pump(calc_);
    }

private:
    Calculation& calc_;
    uint16_t counter_ = 0;
};

}  // namespace

double yearLength(const Calculation& calc, DayNumber date)
{
    if (calc.state.dayCountMode == DAYS_30_360)
        return 360.0;
    return daysInYear(yearOfDayNumber(date));
}

double dayCount(const Calculation& calc, DayNumber from, DayNumber to)
{
    const double span = static_cast<double>(to - from);
    if (calc.state.dayCountMode != DAYS_30_360)
        return span;
    double q = roundHalfUp(span * ONE_THIRTIETH);
    if (q < 25)
        return 30 * q;
    const double years = wholePart(q * ONE_TWELFTH);
    const double leap4 = wholePart(years * 0.25);
    const double leap100 = wholePart(years * 0.01);
    const double leap400 = wholePart(years * 0.0025);
    q = roundHalfUp((span - 5 * years - leap400 - leap4 + leap100) * ONE_THIRTIETH);
    return 30 * q;
}

int computeSchedule(Calculation& calc, double& residual)
{
    CalcState& s = calc.state;
    if (!entriesReachable(calc) || s.count < 1) {
        s.calcStatus |= STATUS_NOT_REACHABLE;
        return 0;
    }
    ScheduleEntry* entries = calc.store.entries.data();
    const int count = s.count;
    const bool savings = s.kind == KIND_SAVINGS_INVESTMENT;
    const bool daily = s.compoundFrequency == COMPOUND_DAILY;
    YearLengths years(calc);
    Pacer pacer(calc);

    double balance = 0;
    double accrued = 0;
    DayNumber previous = entries[0].date;
    for (int i = 0; i < count; ++i) {
        ScheduleEntry& e = entries[i];
        if (!pacer.step())
            return 0;
        if (daily) {
            double running = balance;
            double interest = 0;
            const DayNumber end = e.date;
            // rate ÷ year length changes only where a year ends; the quotient is the same double
            // whether it is taken once or every day.
            double yearOfQuotient = 0;
            double dailyRate = 0;
            for (DayNumber d = previous + 1; d <= end; ++d) {
                if (!pacer.step()) {
                    e.interest = interest;
                    return 0;
                }
                const double length = years.at(d);
                if (length != yearOfQuotient) {
                    yearOfQuotient = length;
                    dailyRate = e.rate / length;
                }
                const double x = dailyRate * running;
                running = running + x;
                interest = interest + x;
            }
            e.interest = interest;
            previous = end;
        } else {
            const double f = dayCount(calc, previous, e.date) / years.at(e.date);
            previous = e.date;
            if (f > SHORTEST_PERIOD)
                accrued = accrued + e.rate * f * balance;
            if ((e.flags & ENTRY_COMPOUNDS) && i > 0) {
                e.interest = accrued;
                accrued = 0;
            }
            if (!pacer.step())
                return 0;
        }
        balance = balance + e.principalAdded;
        if (savings)
            balance = (e.payment + e.interest) + balance;
        else
            balance = (e.interest - e.payment) + balance;
        e.balance = balance;
        if (std::fabs(balance) > BALANCE_LIMIT) {
            s.calcStatus |= STATUS_BALANCE_OVERFLOW;
            return 0;
        }
    }
    const ScheduleEntry& last = entries[count - 1];
    residual = last.balance - last.balloon;
    return 1;
}
