// The COMPUTING dialog as a user meets it: it comes up for every solve and stays at least
// 750 ms, its Cancel (or Escape) stops a running solve at once, closing the main window during
// a solve stops the solve and leaves the program running, a message box raised by the solve
// closes it first, and with little memory the ball stands still or is not drawn.
#include "test_shell_fixture.h"

#include "resources/shelldialogs.h"
#include "resources/stringtable.h"
#include "uiservices/computing.h"

namespace {

constexpr int RATE_BUTTON = 102;
constexpr int PAYMENT_BUTTON = 101;

}  // namespace

class ComputingTest : public ShellTest {
protected:
    // A 30-year loan of daily payments with daily compounding, ready to be solved for the rate:
    // the longest kind of solve.
    void enterDailyLoan()
    {
        typeInto(104, "360");
        typeInto(108, "200000");
        typeInto(109, "1398.43");
        for (int i = 0; i < 3; ++i)
            click(122);  // Compound Monthly → Quarterly → Annually → Daily
        ASSERT_EQ(shell().calc.state.compoundFrequency, COMPOUND_DAILY);
    }

    void enterMonthlyLoan()
    {
        typeInto(104, "360");
        typeInto(105, "7.5");
        typeInto(108, "200000");
    }

    // Runs action once, from inside the solve, as soon as the COMPUTING dialog is up and
    // (when afterResult) once the result is in and the dialog only keeps its minimum time.
    void whenComputing(std::function<void()> action, bool afterResult = false)
    {
        pending_ = std::move(action);
        afterResult_ = afterResult;
        watch();
    }

    void watch()
    {
        later(0, [this] {
            if (!pending_)
                return;
            const bool up = shell().computingDialog != nullptr;
            const bool phase = afterResult_ ? shell().calc.state.computing == 0 : shell().calc.state.computing == 1;
            if (up && phase) {
                sawDialog_ = IsWindowVisible(shell().computingDialog) != 0;
                mainEnabledDuringSolve_ = IsWindowEnabled(shell().mainWindow) != 0;
                calculatorEnabledDuringSolve_ = IsWindowEnabled(calculator()) != 0;
                auto action = std::move(pending_);
                pending_ = nullptr;
                action();
                return;
            }
            watch();
        });
    }

    QWidget* cancelButton() { return widgetOf(GetDlgItem(shell().computingDialog, COMP_CANCEL)); }

    std::function<void()> pending_;
    bool afterResult_ = false;
    bool sawDialog_ = false;
    bool mainEnabledDuringSolve_ = true;
    bool calculatorEnabledDuringSolve_ = true;
};

TEST_F(ComputingTest, AQuickSolveKeepsComputingUpForItsMinimumTimeThenShowsTheResult)
{
    start();
    enterMonthlyLoan();
    int framesSeen = 0;
    whenComputing([&] { framesSeen = shell().computing.ballFrame; });
    click(PAYMENT_BUTTON);
    EXPECT_TRUE(sawDialog_);
    EXPECT_FALSE(mainEnabledDuringSolve_);
    EXPECT_FALSE(calculatorEnabledDuringSolve_);
    EXPECT_GE(framesSeen, 1);
    // 15 ticks of 50 ms passed before the dialog went.
    EXPECT_EQ(shell().computing.minimumTicks, COMPUTING_MINIMUM_TICKS);
    EXPECT_EQ(shell().computingDialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(shell().mainWindow));
    EXPECT_TRUE(IsWindowEnabled(calculator()));
    EXPECT_NE(fieldText(109).find("$ 1,39"), std::string::npos) << fieldText(109);
    EXPECT_EQ(statusText(), " Registers valid ");
    EXPECT_TRUE(IsWindowEnabled(item(204))) << "the Schedule button";
}

TEST_F(ComputingTest, CancelStopsALongDailyCompoundingRateSolve)
{
    start();
    enterDailyLoan();
    whenComputing([&] { QTest::mouseClick(cancelButton(), Qt::LeftButton); });
    click(RATE_BUTTON);
    EXPECT_TRUE(sawDialog_);
    EXPECT_EQ(shell().computingDialog, nullptr);
    EXPECT_LT(shell().computing.minimumTicks, COMPUTING_MINIMUM_TICKS) << "the minimum time was waited";
    EXPECT_TRUE(IsWindowEnabled(shell().mainWindow));
    EXPECT_TRUE(IsWindowEnabled(calculator()));
    EXPECT_EQ(fieldText(105).find("Cancelled") != std::string::npos, true) << fieldText(105);
    EXPECT_EQ(shell().calc.state.annualRate, 0.0);
    EXPECT_EQ(statusText(), " Calculation required");
    EXPECT_TRUE(messageBoxLog().empty()) << "a cancel is not reported";
    // The next solve runs normally.
    whenComputing([] {});
    click(PAYMENT_BUTTON);
    EXPECT_TRUE(sawDialog_);
}

TEST_F(ComputingTest, EscapeInComputingCancelsLikeItsButton)
{
    start();
    enterDailyLoan();
    whenComputing([&] { QTest::keyClick(cancelButton(), Qt::Key_Escape); });
    click(RATE_BUTTON);
    EXPECT_EQ(shell().computingDialog, nullptr);
    EXPECT_NE(fieldText(105).find("Cancelled"), std::string::npos) << fieldText(105);
    EXPECT_EQ(statusText(), " Calculation required");
}

// Regression: a Cancel after the result was in left the new value in the field while the
// status bar said "Calculation required" and Schedule was grayed.
TEST_F(ComputingTest, CancelWhileTheDialogKeepsItsMinimumTimeClosesItAndKeepsTheValidResult)
{
    start();
    enterMonthlyLoan();
    whenComputing([&] { QTest::mouseClick(cancelButton(), Qt::LeftButton); }, true);
    click(PAYMENT_BUTTON);
    EXPECT_TRUE(sawDialog_);
    EXPECT_EQ(shell().computingDialog, nullptr);
    EXPECT_LT(shell().computing.minimumTicks, COMPUTING_MINIMUM_TICKS);
    EXPECT_TRUE(IsWindowEnabled(shell().mainWindow));
    EXPECT_NE(fieldText(109).find("$ 1,39"), std::string::npos) << fieldText(109);
    EXPECT_GT(shell().calc.state.payment, 1390.0) << "the solved payment was dropped";
    EXPECT_EQ(statusText(), " Registers valid ");
    EXPECT_TRUE(IsWindowEnabled(item(204))) << "the Schedule button";
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(ComputingTest, ClosingTheMainWindowDuringASolveStopsTheSolveAndTheProgramRuns)
{
    start();
    enterDailyLoan();
    whenComputing([&] { widgetOf(shell().mainWindow)->window()->close(); });
    click(RATE_BUTTON);
    EXPECT_EQ(shell().calc.state.quitRequested, 1);
    EXPECT_EQ(shell().computingDialog, nullptr);
    ASSERT_TRUE(IsWindow(shell().mainWindow));
    EXPECT_TRUE(IsWindowVisible(shell().mainWindow));
    EXPECT_TRUE(IsWindowEnabled(shell().mainWindow));
    EXPECT_NE(calcState(), CALCSTATE_VALID);
}

TEST_F(ComputingTest, AMessageBoxDuringASolveClosesComputingFirst)
{
    start();
    // 1159 weekly payments with monthly compounding need more schedule rows than a
    // calculation can hold.
    typeInto(104, "1159");
    typeInto(105, "8");
    typeInto(108, "100000");
    for (int i = 0; i < 6; ++i)
        click(118);  // Monthly → ... → Annual → Daily → Weekly
    ASSERT_EQ(shell().calc.state.paymentFrequency, FREQ_WEEKLY);
    bool computingUpAtTheBox = true;
    setMessageBoxAnswerer([&](const MessageBoxRecord& box) {
        computingUpAtTheBox = shell().computingDialog != nullptr;
        boxes_.push_back(box);
        return IDNO;
    });
    click(PAYMENT_BUTTON);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text.rfind(std::string(loadString(871)), 0), 0u) << boxes()[0].text;
    EXPECT_FALSE(computingUpAtTheBox);
    EXPECT_EQ(shell().computingDialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(shell().mainWindow));
    EXPECT_EQ(statusText(), " Calculation required");
}

TEST_F(ComputingTest, LittleFreeMemoryStillsTheBallOrLeavesItOut)
{
    struct Case {
        DWORD freeBytes;
        AnimationMode mode;
        bool framesDiffer;
    };
    const Case cases[] = {
        {1000000, AnimationMode::Full, true},
        {20000, AnimationMode::Still, false},
        {3000, AnimationMode::None, false},
    };
    start();
    enterMonthlyLoan();
    for (const Case& c : cases) {
        setFreeSpaceForTesting(c.freeBytes);
        AnimationMode seen = AnimationMode::Full;
        QImage first;
        QImage second;
        whenComputing(
            [&] {
                seen = shell().computing.animationMode;
                HWND dialog = shell().computingDialog;
                SendMessage(dialog, WM_USER, COMPREQ_FRAME, 0);
                first = grabWindowImage(dialog);
                SendMessage(dialog, WM_USER, COMPREQ_FRAME, 0);
                second = grabWindowImage(dialog);
            },
            true);
        click(PAYMENT_BUTTON);
        EXPECT_EQ(int(seen), int(c.mode)) << c.freeBytes;
        EXPECT_EQ(first != second, c.framesDiffer) << c.freeBytes;
        if (c.mode == AnimationMode::None) {
            // No ball at all: the dialog face is plain where the ball would be.
            const QColor face = first.pixelColor(first.width() / 2, first.height() / 2 + 4);
            EXPECT_LT(std::abs(face.red() - face.blue()), 30) << "a red ball was drawn";
        }
    }
}

TEST_F(ComputingTest, WithoutATimerComputingHasNoMinimumTime)
{
    start();
    enterMonthlyLoan();
    setTimerLimitForTesting(0);
    whenComputing([] {});
    click(PAYMENT_BUTTON);
    EXPECT_TRUE(sawDialog_);
    EXPECT_EQ(shell().computing.minimumTicks, 0);
    EXPECT_EQ(shell().computingDialog, nullptr);
    EXPECT_EQ(statusText(), " Registers valid ");
}
