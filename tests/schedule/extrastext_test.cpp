// The extras' lines in the assumptions and the chart's content, for loans and savings.
#include "schedule/extrastext.h"

#include <gtest/gtest.h>

#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "engine/solve.h"
#include "tests/support/monthlyplan.h"
#include "schedule/chart.h"

namespace {

void solve(Calculation& calc, int16_t kind, const ExtraPayments& extras)
{
    CalcState& s = calc.state;
    setMonthlyPlan(s, kind);
    s.periods = 60;
    s.annualRate = 6;
    s.principal = kind == KIND_LOAN_ANNUITY ? 30000 : 1000;
    s.payment = 100;
    s.balloon = 0;
    calc.extras = extras;
    HeadlessHooks hooks(calc);
    ASSERT_EQ(solveFor(calc, kind == KIND_LOAN_ANNUITY ? VAR_PAYMENT : VAR_BALLOON), CALCSTATE_VALID);
}

}  // namespace

TEST(ExtrasText, LinesOnlyWithExtrasInTheReportsColumns)
{
    Calculation plain;
    solve(plain, KIND_LOAN_ANNUITY, {});
    EXPECT_TRUE(extrasAssumptionLines(plain).empty());
    EXPECT_EQ(extrasComparisonLine(plain), "");

    Calculation loan;
    solve(loan, KIND_LOAN_ANNUITY, {250, 0, {{dateToDayNumber(1, 7, 1994), 2000}, {dateToDayNumber(15, 3, 1995), 500}}});
    const ExtrasComparison& c = loan.extrasResult.comparison;
    ASSERT_TRUE(c.present);
    const std::vector<std::string> lines = extrasAssumptionLines(loan);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Extra Payment:       $250.00        Extras From:            Feb 15, 1993");
    EXPECT_EQ(lines[1], "One-time Extras:     2              Totalling:              $2500.00");
    char expected[100];
    std::snprintf(expected, sizeof expected, "Interest saved: $%.2f  Payments saved: %d", c.interestSaved,
                  c.paymentsSaved);
    EXPECT_EQ(lines[2], expected);

    Calculation savings;
    solve(savings, KIND_SAVINGS_INVESTMENT, {25, dateToDayNumber(15, 1, 1994), {}});
    const std::vector<std::string> s = extrasAssumptionLines(savings);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], "Extra Deposit:       $25.00         Extras From:            Jan 15, 1994");
    EXPECT_EQ(s[1].rfind("Interest earned: $", 0), 0u) << s[1];
    EXPECT_NE(s[1].find(" more  Deposits: 60"), std::string::npos) << s[1];
}

TEST(Chart, LinesAxesAndMarks)
{
    Calculation plain;
    solve(plain, KIND_LOAN_ANNUITY, {});
    const ChartModel p = buildChartModel(plain);
    EXPECT_EQ(p.balance.size(), 61u);
    EXPECT_TRUE(p.plan.empty());
    EXPECT_EQ(chartBalanceLabel(p), "Balance");

    Calculation loan;
    solve(loan, KIND_LOAN_ANNUITY, {300, 0, {}});
    const ChartModel m = buildChartModel(loan);
    ASSERT_FALSE(m.plan.empty());
    EXPECT_LT(m.balance.size(), m.plan.size());
    EXPECT_EQ(m.firstDate, dateToDayNumber(15, 1, 1993));
    EXPECT_EQ(m.lastDate, dateToDayNumber(15, 1, 1998));  // the plan's end
    EXPECT_EQ(m.low, 0);
    EXPECT_GE(m.high, 30000);
    EXPECT_EQ(chartBalanceLabel(m), "Balance with extra payments");
    // The marks lie within the axes, in order: the years 1994 to 1998, $0 up to the top.
    ASSERT_EQ(m.dateTicks.size(), 5u);
    EXPECT_EQ(m.dateTicks.front().label, "1994");
    EXPECT_EQ(m.dateTicks.back().label, "1998");
    ASSERT_GE(m.moneyTicks.size(), 3u);
    EXPECT_EQ(m.moneyTicks.front().label, "$0");
    EXPECT_EQ(m.moneyTicks.back().at, m.high);
    for (size_t i = 1; i < m.moneyTicks.size(); ++i)
        EXPECT_GT(m.moneyTicks[i].at, m.moneyTicks[i - 1].at);
    const ChartFrame frame {10, 20, 100, 50};
    EXPECT_DOUBLE_EQ(frame.x(m, m.firstDate), 10);
    EXPECT_DOUBLE_EQ(frame.x(m, m.lastDate), 110);
    EXPECT_DOUBLE_EQ(frame.y(m, m.high), 20);
    EXPECT_DOUBLE_EQ(frame.y(m, m.low), 70);

    // A short term is marked by months.
    Calculation shortLoan;
    shortLoan.state.periods = 6;
    CalcState& s = shortLoan.state;
    setMonthlyPlan(s, KIND_LOAN_ANNUITY);
    s.annualRate = 5;
    s.principal = 600;
    HeadlessHooks hooks(shortLoan);
    ASSERT_EQ(solveFor(shortLoan, VAR_PAYMENT), CALCSTATE_VALID);
    const ChartModel shortModel = buildChartModel(shortLoan);
    ASSERT_FALSE(shortModel.dateTicks.empty());
    EXPECT_EQ(shortModel.dateTicks.front().label, "Feb 1993");
}
