// The schedule view as a user meets it: opened from the calculator or the menu, its rows and
// captions by kind, where the first fill selects and scrolls, the title and its default, the
// menu while it is shown, the refusals 326 and 354, and the way back to the calculator.
#include "test_schedule_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

TEST_F(ScheduleTest, TheScheduleButtonReplacesTheCalculatorWithOneRowPerEntry)
{
    start();
    answerBoxes({});
    solveLoan("30");
    openSchedule();
    EXPECT_EQ(calculator(), nullptr);
    const int count = shell().calc.state.count;
    ASSERT_EQ(count, 31);  // the start date and 30 payments
    ASSERT_EQ(rowCount(), count);
    for (int row : {0, 15, 30})
        EXPECT_EQ(SendMessage(viewItem(AMORT_LIST), LB_GETITEMDATA, row, 0), row);
    EXPECT_EQ(viewText(AMORT_PAYMENT_CAPTION), "Payment");
    EXPECT_EQ(viewText(AMORT_PRINCIPAL_CAPTION1), "");
    EXPECT_EQ(viewText(AMORT_PRINCIPAL_CAPTION2), "Principal");
    EXPECT_EQ(viewText(AMORT_TITLE_EDIT), "Amortization Schedule");

    // The first fill selects the seventh-last row and scrolls it 7 rows from the top.
    EXPECT_EQ(selectedRow(), count - 7);
    EXPECT_EQ(topRow(), count - 7 - 7);
    EXPECT_EQ(GetFocus(), viewItem(AMORT_LIST));
}

TEST_F(ScheduleTest, AThirtyRowScheduleOpensAtRow23WithRow16AtTheTopAndTheLastRowWhole)
{
    start();
    answerBoxes({});
    solveLoan("29");
    openSchedule();
    ASSERT_EQ(rowCount(), 30);
    EXPECT_EQ(selectedRow(), 23);
    EXPECT_EQ(topRow(), 16);
    // Fourteen whole rows: the last, row 29, ends at the list's bottom edge, nothing is cut.
    QListWidget* l = list();
    EXPECT_EQ(visibleRows(), 14);
    EXPECT_EQ(l->viewport()->height() % l->visualItemRect(l->item(0)).height(), 0);
    EXPECT_EQ(l->visualItemRect(l->item(29)).bottom() + 1, l->viewport()->height());
}

TEST_F(ScheduleTest, AShortScheduleOpensAtItsFirstRow)
{
    start();
    answerBoxes({});
    solveLoan("7");
    choose(IDM_VIEW_SCHEDULE);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(rowCount(), 8);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(topRow(), 0);
}

TEST_F(ScheduleTest, MenuWhileTheScheduleIsShown)
{
    start();
    answerBoxes({});
    solveLoan();
    EXPECT_TRUE(menuItemEnabled(IDM_VIEW_SCHEDULE));
    EXPECT_FALSE(menuItemEnabled(IDM_VIEW_CALCULATOR));
    openSchedule();
    for (UINT grayed : {IDM_NEW, IDM_VIEW_SCHEDULE, IDM_CLEAR_CALCULATOR, IDM_NEGATIVE_NUMBERS})
        EXPECT_FALSE(menuItemEnabled(grayed)) << grayed;
    for (UINT enabled : {IDM_VIEW_CALCULATOR, IDM_SAVE, IDM_SUBTOTAL_SETTING, IDM_PRINT_SCHEDULE})
        EXPECT_TRUE(menuItemEnabled(enabled)) << enabled;
}

TEST_F(ScheduleTest, AltSShowsTheScheduleAndAltCGoesBackFromTheKeyboard)
{
    start();
    answerBoxes({});
    solveLoan();
    const std::vector<std::string> before = calculatorFields();
    // A mnemonic presses its button as a click does: down at once, up and clicked a moment
    // later, so the keys are given time to act, and the windows they replaced to go.
    auto pressAlt = [this](Qt::Key letter, const std::function<bool()>& done) {
        key(widgetOf(GetFocus()), letter, Qt::AltModifier);
        for (int i = 0; i < 100 && !done(); ++i) {
            QTest::qWait(10);
            pump();
        }
        QTest::qWait(10);
        pump();
    };
    // From a field and from a button of the calculator, as the focus happens to lie.
    for (int from : {CALC_RATE_EDIT, CALC_PAYMENT_BUTTON}) {
        SCOPED_TRACE(from);
        SetFocus(item(from));
        pump();
        pressAlt(Qt::Key_S, [this] { return view() != nullptr; });
        ASSERT_NE(view(), nullptr) << "Alt+S did not show the schedule";
        EXPECT_EQ(calculator(), nullptr);
        EXPECT_EQ(rowCount(), shell().calc.state.count);
        EXPECT_EQ(GetFocus(), viewItem(AMORT_LIST));

        pressAlt(Qt::Key_C, [this] { return view() == nullptr; });
        EXPECT_EQ(view(), nullptr) << "Alt+C did not leave the schedule";
        ASSERT_NE(calculator(), nullptr);
        EXPECT_EQ(calculatorFields(), before);
        EXPECT_EQ(calcState(), CALCSTATE_VALID);
    }
}

TEST_F(ScheduleTest, EveryWayBackGivesTheSameCalculator)
{
    start();
    answerBoxes({});
    solveLoan();
    const std::vector<std::string> before = calculatorFields();

    struct Way {
        const char* what;
        std::function<void()> act;
    };
    const Way ways[] = {
        {"the Calculator button", [this] { clickView(AMORT_CALCULATOR); }},
        {"Escape in the list", [this] { key(viewWidget(AMORT_LIST), Qt::Key_Escape); }},
        {"View > Calculator", [this] { choose(IDM_VIEW_CALCULATOR); }},
    };
    for (const Way& way : ways) {
        openSchedule();
        way.act();
        pump();
        ASSERT_EQ(view(), nullptr) << way.what;
        ASSERT_NE(calculator(), nullptr) << way.what;
        EXPECT_EQ(calculatorFields(), before) << way.what;
        EXPECT_EQ(calcState(), CALCSTATE_VALID) << way.what;
        EXPECT_EQ(statusText(), " Registers valid ") << way.what;
        EXPECT_TRUE(enabled(CALC_SCHEDULE)) << way.what;
    }
}

TEST_F(ScheduleTest, TheTitleTypedInTheViewIsKept)
{
    start();
    answerBoxes({});
    solveLoan();
    openSchedule();
    QWidget* title = viewWidget(AMORT_TITLE_EDIT);
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
    pump();
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(title, "Cottage on the lake");
    key(title, Qt::Key_Tab);
    EXPECT_STREQ(shell().calc.state.title, "Cottage on the lake");

    // Typed and left with Escape at once, without leaving the edit first.
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
    pump();
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(title, "Boat");
    key(title, Qt::Key_Escape);
    ASSERT_EQ(view(), nullptr);
    EXPECT_STREQ(shell().calc.state.title, "Boat");
    openSchedule();
    EXPECT_EQ(viewText(AMORT_TITLE_EDIT), "Boat");

    // At most 49 characters go in.
    title = viewWidget(AMORT_TITLE_EDIT);
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(title, QString(60, QChar('x')));
    key(title, Qt::Key_Tab);
    EXPECT_EQ(std::string(shell().calc.state.title), std::string(49, 'x'));
}

// A title pasted with control characters is refused with a message; the title stays.
TEST_F(ScheduleTest, ATitleWithControlCharactersIsRefused)
{
    start();
    answerBoxes({IDOK});
    solveLoan();
    openSchedule();
    QWidget* title = viewWidget(AMORT_TITLE_EDIT);
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
    pump();
    QGuiApplication::clipboard()->setText(QString("Boat"));
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    key(title, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(viewText(AMORT_TITLE_EDIT), "Boat") << "plain paste did not land";
    QGuiApplication::clipboard()->setText(QString("Boat\x1b]0;owned\x07"));
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    key(title, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(viewText(AMORT_TITLE_EDIT), "Boat\x1b]0;owned\x07") << "the paste did not land";
    key(title, Qt::Key_Tab);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "The title cannot hold control characters. The title is unchanged.");
    EXPECT_STREQ(shell().calc.state.title, "Amortization Schedule");
    EXPECT_EQ(viewText(AMORT_TITLE_EDIT), "Amortization Schedule");
}

TEST_F(ScheduleTest, SavingsCaptionsAndTheDefaultTitleFollowTheKind)
{
    start();
    answerBoxes({});
    solveLoan();
    openSchedule();
    EXPECT_EQ(viewText(AMORT_TITLE_EDIT), "Amortization Schedule");
    clickView(AMORT_CALCULATOR);

    // A savings plan: 24 monthly deposits reaching 5,000.
    click(CALC_MODE_BUTTON);
    typeInto(CALC_PERIODS_EDIT, "24");
    typeInto(CALC_PRINCIPAL_EDIT, "0");
    typeInto(CALC_BALLOON_EDIT, "5000");
    solve(CALC_PAYMENT_BUTTON);
    ASSERT_EQ(calcState(), CALCSTATE_VALID);
    openSchedule();
    EXPECT_EQ(viewText(AMORT_PAYMENT_CAPTION), "Deposit");
    EXPECT_EQ(viewText(AMORT_PRINCIPAL_CAPTION1), "Deposit");
    EXPECT_EQ(viewText(AMORT_PRINCIPAL_CAPTION2), "+ Interest");
    EXPECT_EQ(viewText(AMORT_TITLE_EDIT), "Accumulation Schedule");

    // A title of the user's own survives the switch back.
    QWidget* title = viewWidget(AMORT_TITLE_EDIT);
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(title, "College fund");
    key(title, Qt::Key_Tab);
    clickView(AMORT_CALCULATOR);
    click(CALC_MODE_BUTTON);
    solve(CALC_PAYMENT_BUTTON);
    openSchedule();
    EXPECT_EQ(viewText(AMORT_PAYMENT_CAPTION), "Payment");
    EXPECT_EQ(viewText(AMORT_TITLE_EDIT), "College fund");
}

TEST_F(ScheduleTest, AnInvalidCalculationOrTooFewPaymentsKeepTheCalculator)
{
    start();
    answerBoxes({IDOK, IDOK});
    solveLoan("2");
    // Two payments in arrears are too few to show.
    click(CALC_SCHEDULE);
    EXPECT_EQ(view(), nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, loadString(354));
    EXPECT_NE(calculator(), nullptr);

    // A changed field makes the calculation invalid; a Schedule command that still arrives is
    // refused with 326 and the Schedule button is grayed.
    typeInto(CALC_PERIODS_EDIT, "12");
    PostMessage(shell().mainWindow, WM_COMMAND, IDM_VIEW_SCHEDULE, 0);
    pump();
    EXPECT_EQ(view(), nullptr);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].text, loadString(326));
    EXPECT_FALSE(enabled(CALC_SCHEDULE));
}

TEST_F(ScheduleTest, ThreePaymentsInArrearsAreEnoughToShow)
{
    start();
    answerBoxes({});
    solveLoan("3");
    openSchedule();
    EXPECT_EQ(rowCount(), 4);
}

// The pictures of the README: a loan with quarterly subtotals scrolled to its end, and the
// assumptions panel. With NS_SCREENSHOT_DIR set they are saved there as screenshot-schedule.png
// and screenshot-assumptions.png.
TEST_F(ScheduleTest, QuarterlySubtotalsToTheGrandTotal)
{
    start();
    answerBoxes({});
    solveLoan("36", "25000");
    openSchedule();
    inDialog({
        [](HWND d) { QTest::keyClick(widgetOf(GetDlgItem(d, SUBTOTAL_FREQUENCY)), Qt::Key_Down); },
        [](HWND d) { QTest::keyClick(widgetOf(GetDlgItem(d, SUBTOTAL_FREQUENCY)), Qt::Key_Down); },
        [](HWND d) { clickControl(d, SUBTOTAL_OK); },
    });
    choose(IDM_SUBTOTAL_SETTING);
    untilClosed();
    // 36 payments from February 1993 and the start date: 13 quarter ends and a grand total.
    ASSERT_EQ(rowCount(), 37 + 14);
    EXPECT_EQ(shell().calc.store.entries[size_t(rowCount() - 1)].date, 0);
    key(viewWidget(AMORT_LIST), Qt::Key_End);
    EXPECT_EQ(selectedRow(), rowCount() - 1);
    const QImage schedule = grabWindowImage(shell().mainWindow);
    clickView(AMORT_ASSUMPTIONS);
    ASSERT_NE(shell().assumptionsWindow, nullptr);
    const QImage assumptions = grabWindowImage(shell().assumptionsWindow);

    const QByteArray folder = qgetenv("NS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    const QDir dir(QString::fromLocal8Bit(folder));
    EXPECT_TRUE(schedule.save(dir.filePath("screenshot-schedule.png")));
    EXPECT_TRUE(assumptions.save(dir.filePath("screenshot-assumptions.png")));
}
