// The assumptions panel's texts: labels by kind, the left-aligned number forms, the option
// words and the end date read from the schedule.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/calculation.h"
#include "schedule/assumptionstext.h"

namespace {

std::map<int, std::string> byId(const std::vector<AssumptionText>& texts)
{
    std::map<int, std::string> out;
    for (const AssumptionText& t : texts)
        out[t.controlId] = t.text;
    return out;
}

struct Assumptions : ::testing::Test {
    Calculation calc;

    void SetUp() override
    {
        CalcState& s = calc.state;
        s.startMonth = 1;
        s.startDay = 15;
        s.startYear = 1993;
        s.periods = 360;
        s.annualRate = 8.5;
        s.principal = 100000;
        s.payment = 768.91;
        s.compoundFrequency = COMPOUND_QUARTERLY;
        ScheduleEntry first{};
        first.date = dateToDayNumber(15, 1, 1993);
        first.flags = ENTRY_PRINCIPAL;
        ScheduleEntry paid = first;
        paid.date = dateToDayNumber(15, 2, 1993);
        paid.flags = ENTRY_PAYMENT;
        ScheduleEntry subtotal{};
        subtotal.date = dateToDayNumber(31, 12, 1993);
        subtotal.flags = ENTRY_SUBTOTAL;
        calc.store.entries = {first, paid, subtotal};
        calc.store.present = true;
        s.count = 3;
    }
};

TEST_F(Assumptions, FullFillOfALoan)
{
    const std::map<int, std::string> v = byId(assumptionValues(calc));
    EXPECT_EQ(v.at(ASSUME_START_DATE), "Jan 15, 1993");
    EXPECT_EQ(v.at(ASSUME_END_DATE), "Feb 15, 1993");  // the subtotal row is no payment
    EXPECT_EQ(v.at(ASSUME_PERIODS), "360    ");
    EXPECT_EQ(v.at(ASSUME_RATE), "8.500  %");
    EXPECT_EQ(v.at(ASSUME_PRINCIPAL), "$100000.00    ");
    EXPECT_EQ(v.at(ASSUME_PAYMENT), "$768.91       ");
    EXPECT_EQ(v.at(ASSUME_BALLOON), "$0.00         ");
    EXPECT_EQ(v.at(ASSUME_FREQUENCY), "Monthly");
    EXPECT_EQ(v.at(ASSUME_COMPOUNDING), "Quarterly");
    EXPECT_EQ(v.at(ASSUME_DAY_COUNT), "Actual no.");
    EXPECT_EQ(v.at(ASSUME_MODE), "In Arrears");

    const std::map<int, std::string> l = byId(assumptionLabels(calc));
    EXPECT_EQ(l.at(ASSUME_PERIODS_LABEL), "No. of Payments:");
    EXPECT_EQ(l.at(ASSUME_PRINCIPAL_LABEL), "Initial Principal:");
}

// The panel shows money and the rate as the report and the fields do: exact halves away from
// zero.
TEST_F(Assumptions, ExactHalvesRoundAwayFromZero)
{
    calc.state.principal = 1000.125;
    calc.state.payment = -0.375;
    calc.state.balloon = 0.625;
    calc.state.annualRate = 12.0625;
    const std::map<int, std::string> v = byId(assumptionValues(calc));
    EXPECT_EQ(v.at(ASSUME_PRINCIPAL), "$1000.13      ");
    EXPECT_EQ(v.at(ASSUME_PAYMENT), "$-0.38        ");
    EXPECT_EQ(v.at(ASSUME_BALLOON), "$0.63         ");
    EXPECT_EQ(v.at(ASSUME_RATE), "12.063 %");
}

TEST_F(Assumptions, OptionWordsAndVaryingValues)
{
    CalcState& s = calc.state;
    s.annualRate = 12.25;
    s.compoundFrequency = COMPOUND_ANNUALLY;
    s.dayCountMode = DAYS_30_360;
    s.paymentFrequency = FREQ_SEMIANNUAL;
    s.paymentTiming = TIMING_ADVANCE;
    std::map<int, std::string> v = byId(assumptionValues(calc));
    EXPECT_EQ(v.at(ASSUME_RATE), "12.250 %");
    EXPECT_EQ(v.at(ASSUME_COMPOUNDING), "Annually");
    EXPECT_EQ(v.at(ASSUME_DAY_COUNT), "30/360");
    EXPECT_EQ(v.at(ASSUME_FREQUENCY), "Semiannual");
    EXPECT_EQ(v.at(ASSUME_MODE), "In Advance");

    s.ratePerSchedule = 1;
    s.paymentPerSchedule = 1;
    v = byId(refreshedAssumptionValues(calc));
    EXPECT_EQ(v.at(ASSUME_RATE), "Per schedule");
    EXPECT_EQ(v.at(ASSUME_PAYMENT), "Per schedule");
    EXPECT_EQ(v.count(ASSUME_START_DATE), 0u);  // a refresh leaves the start date alone
}

TEST_F(Assumptions, SavingsLabels)
{
    calc.state.kind = KIND_SAVINGS_INVESTMENT;
    const std::map<int, std::string> l = byId(assumptionLabels(calc));
    EXPECT_EQ(l.at(ASSUME_PERIODS_LABEL), "No. of Deposits:");
    EXPECT_EQ(l.at(ASSUME_PRINCIPAL_LABEL), "Beginning Balance:");
    EXPECT_EQ(l.at(ASSUME_PAYMENT_LABEL), "Deposit Amount:");
    EXPECT_EQ(l.at(ASSUME_FREQUENCY_LABEL), "Deposit Freq.:");
    EXPECT_EQ(l.at(ASSUME_MODE_LABEL), "Deposit Mode:");
    EXPECT_EQ(l.at(ASSUME_BALLOON_LABEL), "Future Value:");
}

TEST_F(Assumptions, AnUnreadableScheduleLeavesTheEndDateOutQuietly)
{
    calc.store.present = false;
    EXPECT_EQ(byId(assumptionValues(calc)).count(ASSUME_END_DATE), 0u);
    calc.store.present = true;
    calc.state.count = 0;
    EXPECT_EQ(byId(refreshedAssumptionValues(calc)).count(ASSUME_END_DATE), 0u);
    EXPECT_EQ(calc.state.calcStatus, 0);
}

}  // namespace
