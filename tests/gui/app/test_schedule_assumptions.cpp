// The assumptions panel beside the schedule: what it shows, Escape between it and the list,
// and the ways it closes.
#include "test_schedule_fixture.h"

#include "schedule/assumptionstext.h"

namespace {

bool focusIn(HWND window)
{
    HWND focus = GetFocus();
    return focus && (focus == window || IsChild(window, focus));
}

}  // namespace

TEST_F(ScheduleTest, AssumptionsShowsTheInputsBehindTheSchedule)
{
    start();
    answerBoxes({});
    solveLoan("30", "20000");
    openSchedule();
    clickView(AMORT_ASSUMPTIONS);
    HWND panel = shell().assumptionsWindow;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(getWindowText(panel), "Norvale Sumwise Assumptions      ");
    const std::pair<int, const char*> expected[] = {
        {ASSUME_PERIODS_LABEL, "No. of Payments:"},
        {ASSUME_PRINCIPAL_LABEL, "Initial Principal:"},
        {ASSUME_START_DATE, "Jan 15, 1993"},
        {ASSUME_END_DATE, "Jul 15, 1995"},
        {ASSUME_PERIODS, "30     "},
        {ASSUME_RATE, "7.500  %"},
        {ASSUME_PRINCIPAL, "$20000.00     "},
        {ASSUME_BALLOON, "$0.00         "},
        {ASSUME_FREQUENCY, "Monthly"},
        {ASSUME_COMPOUNDING, "Monthly"},
        {ASSUME_DAY_COUNT, "Actual no."},
        {ASSUME_MODE, "In Arrears"},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(getWindowText(GetDlgItem(panel, id)), text) << id;
    char payment[32];
    std::snprintf(payment, sizeof payment, "$%-13.2f", shell().calc.state.payment);
    EXPECT_EQ(getWindowText(GetDlgItem(panel, ASSUME_PAYMENT)), payment);
}

TEST_F(ScheduleTest, EscapeMovesBetweenListAndPanelWhileThePanelIsOpen)
{
    start();
    answerBoxes({});
    solveLoan();
    openSchedule();
    HWND list = viewItem(AMORT_LIST);
    clickView(AMORT_ASSUMPTIONS);
    HWND panel = shell().assumptionsWindow;
    ASSERT_NE(panel, nullptr);
    SetFocus(list);
    pump();

    key(viewWidget(AMORT_LIST), Qt::Key_Escape);
    EXPECT_TRUE(focusIn(panel));
    EXPECT_NE(view(), nullptr);
    key(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_NE(shell().assumptionsWindow, nullptr);

    // The button closes it again; then Escape goes back to the calculator.
    clickView(AMORT_ASSUMPTIONS);
    EXPECT_EQ(shell().assumptionsWindow, nullptr);
    EXPECT_FALSE(IsWindow(panel));
    key(viewWidget(AMORT_LIST), Qt::Key_Escape);
    EXPECT_EQ(view(), nullptr);
    EXPECT_NE(calculator(), nullptr);
}

TEST_F(ScheduleTest, ThePanelClosesWithItsOwnCloseAndWithTheView)
{
    start();
    answerBoxes({});
    solveLoan();
    openSchedule();
    clickView(AMORT_ASSUMPTIONS);
    HWND panel = shell().assumptionsWindow;
    SendMessage(panel, WM_CLOSE, 0, 0);  // the close box of its caption
    pump();
    EXPECT_EQ(shell().assumptionsWindow, nullptr);
    EXPECT_FALSE(IsWindow(panel));

    clickView(AMORT_ASSUMPTIONS);
    panel = shell().assumptionsWindow;
    choose(IDM_VIEW_CALCULATOR);
    EXPECT_EQ(shell().assumptionsWindow, nullptr);
    EXPECT_FALSE(IsWindow(panel));

    openSchedule();
    clickView(AMORT_ASSUMPTIONS);
    panel = shell().assumptionsWindow;
    clickView(AMORT_CALCULATOR);
    EXPECT_EQ(shell().assumptionsWindow, nullptr);
    EXPECT_FALSE(IsWindow(panel));
}

TEST_F(ScheduleTest, SavingsLabelsInThePanel)
{
    start();
    answerBoxes({});
    click(CALC_MODE_BUTTON);
    typeInto(CALC_PERIODS_EDIT, "24");
    typeInto(CALC_RATE_EDIT, "6");
    typeInto(CALC_PRINCIPAL_EDIT, "0");
    typeInto(CALC_BALLOON_EDIT, "5000");
    solve(CALC_PAYMENT_BUTTON);
    openSchedule();
    clickView(AMORT_ASSUMPTIONS);
    HWND panel = shell().assumptionsWindow;
    ASSERT_NE(panel, nullptr);
    const std::pair<int, const char*> labels[] = {
        {ASSUME_PERIODS_LABEL, "No. of Deposits:"}, {ASSUME_PRINCIPAL_LABEL, "Beginning Balance:"},
        {ASSUME_PAYMENT_LABEL, "Deposit Amount:"},  {ASSUME_FREQUENCY_LABEL, "Deposit Freq.:"},
        {ASSUME_MODE_LABEL, "Deposit Mode:"},       {ASSUME_BALLOON_LABEL, "Future Value:"},
    };
    for (const auto& [id, text] : labels)
        EXPECT_EQ(getWindowText(GetDlgItem(panel, id)), text) << id;
    EXPECT_EQ(getWindowText(GetDlgItem(panel, ASSUME_BALLOON)), "$5000.00      ");
}
