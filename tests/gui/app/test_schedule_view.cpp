// The schedule view as a user meets it: opened from the calculator, its rows and captions,
// where the first fill selects and scrolls, the title, and the way back to the calculator.
#include "test_schedule_fixture.h"

#include <QDir>

TEST_F(ScheduleTest, TheScheduleButtonReplacesTheCalculatorWithTheSchedule)
{
    start();
    answerBoxes({});
    solveLoan();
    openSchedule();
    EXPECT_EQ(calculator(), nullptr);
    EXPECT_EQ(rowCount(), shell().calc.state.count);
    EXPECT_EQ(viewText(AMORT_PAYMENT_CAPTION), "Payment");
    EXPECT_EQ(viewText(AMORT_PRINCIPAL_CAPTION2), "Principal");
    EXPECT_EQ(viewText(AMORT_TITLE_EDIT), "Amortization Schedule");
    const QImage picture = grabWindowImage(shell().mainWindow);
    picture.save(QDir::temp().filePath("schedule-view.png"));
}
TEST_F(ScheduleTest, DebugEdges)
{
    start();
    answerBoxes({});
    solveLoan();
    openSchedule();
    const ScheduleColumns& c = shell().scheduleColumns;
    RECT r{0, 0, 100, 100};
    MapDialogRect(view(), &r);
    RECT lr; GetWindowRect(viewItem(AMORT_LIST), &lr);
    RECT vr; GetWindowRect(view(), &vr);
    printf("edges %d %d %d %d %d %d %d; 100DU=%ld x %ld; list at %ld (view %ld)\n", c.numberRight, c.dateLeft, c.amountRight, c.interestRight, c.rateRight, c.principalRight, c.balanceRight, r.right, r.bottom, lr.left, vr.left);
}
