#include "engine/calcstate.h"

#include <gtest/gtest.h>

TEST(CalcState, PaymentsPerYear)
{
    struct Row { int16_t frequency, perYear; } rows[] = {
        {FREQ_DAILY, 365}, {FREQ_WEEKLY, 52}, {FREQ_BIWEEKLY, 26}, {FREQ_SEMIMONTHLY, 24},
        {FREQ_MONTHLY, 12}, {FREQ_BIMONTHLY, 6}, {FREQ_QUARTERLY, 4}, {FREQ_SEMIANNUAL, 2},
        {FREQ_ANNUAL, 1}, {199, 1}, {209, 1}, {0, 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(paymentsPerYear(r.frequency), r.perYear) << r.frequency;
}

TEST(CalcState, StartsAsTheProgramDoes)
{
    const CalcState s;
    EXPECT_EQ(s.kind, KIND_LOAN_ANNUITY);
    EXPECT_EQ(s.paymentFrequency, FREQ_MONTHLY);
    EXPECT_EQ(s.paymentTiming, TIMING_ARREARS);
    EXPECT_EQ(s.compoundFrequency, COMPOUND_MONTHLY);
    EXPECT_EQ(s.dayCountMode, DAYS_ACTUAL);
    EXPECT_EQ(s.subtotalFrequency, SUBTOTAL_NONE);
    EXPECT_EQ(s.subtotalBase, SUBTOTAL_BASE_CALENDAR);
    EXPECT_EQ(s.interestMethodFlags, INTEREST_SIMPLE);
    EXPECT_EQ(s.startDay, 0);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.calcStatus, 0);
    EXPECT_EQ(s.title[0], '\0');
}
