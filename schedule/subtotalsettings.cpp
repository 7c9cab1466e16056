#include "schedule/subtotalsettings.h"

#include "engine/calculation.h"
#include "resources/stringids.h"
#include "engine/subtotals.h"

namespace {

bool moreFrequentThanPayments(int16_t frequency, int16_t paymentFrequency)
{
    const bool fewPayments = paymentFrequency == FREQ_SEMIANNUAL || paymentFrequency == FREQ_ANNUAL;
    const bool someMonthsApart = paymentFrequency == FREQ_BIMONTHLY || paymentFrequency == FREQ_QUARTERLY;
    return ((frequency == SUBTOTAL_MONTHLY || frequency == SUBTOTAL_QUARTERLY) && fewPayments) ||
           (frequency == SUBTOTAL_MONTHLY && someMonthsApart);
}

}  // namespace

PendingSubtotalSettings openSubtotalSettings(CalcState& s)
{
    PendingSubtotalSettings pending;
    if (s.subtotalBase == SUBTOTAL_BASE_FISCAL && s.fiscalYearEnd != 0) {
        pending.endDate = s.fiscalYearEnd;
        pending.endMonth = s.fiscalYearEndMonth;
        pending.endDay = s.fiscalYearEndDay;
    } else {
        s.fiscalYearEnd = 0;
        s.subtotalBase = SUBTOTAL_BASE_CALENDAR;
        pending.base = SUBTOTAL_BASE_CALENDAR;
    }
    return pending;
}

int checkSubtotalSettings(const CalcState& s, const PendingSubtotalSettings& p)
{
    if (p.frequency != 0 && moreFrequentThanPayments(p.frequency, s.paymentFrequency))
        return IDS_SUBTOTALS_TOO_FREQUENT;
    const int16_t base = p.base != 0 ? p.base : s.subtotalBase;
    const int16_t frequency = p.frequency != 0 ? p.frequency : s.subtotalFrequency;
    const DayNumber endDate = p.endDate != 0 ? p.endDate : s.fiscalYearEnd;
    if (base == SUBTOTAL_BASE_FISCAL && endDate == 0)
        return IDS_FISCAL_NEEDS_END_DATE;
    if (base == SUBTOTAL_BASE_FISCAL &&
        (frequency == SUBTOTAL_MONTHLY || frequency == SUBTOTAL_END))
        return IDS_FISCAL_QUARTERLY_ANNUAL_ONLY;
    return 0;
}

int storeSubtotalSettings(Calculation& calc, PendingSubtotalSettings& p)
{
    if (!p.any())
        return 1;
    CalcState& s = calc.state;
    removeSubtotals(calc);
    if (p.frequency != 0)
        s.subtotalFrequency = p.frequency;
    if (p.base != 0)
        s.subtotalBase = p.base;
    if (p.endDate != 0) {
        s.fiscalYearEnd = p.endDate;
        s.fiscalYearEndMonth = p.endMonth;
        s.fiscalYearEndDay = p.endDay;
    }
    p = PendingSubtotalSettings{};
    return applySubtotals(calc);
}
