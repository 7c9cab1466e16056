// The calculator's fields as a user types into them: numbers and expressions are stored and
// shown in the field's form, a broken expression says "Formula error", a field left untouched
// keeps its full-precision value, the start date takes every typed form and refuses a bad
// date with message 355, and the keyboard walks the column of fields.
#include "test_panel_fixture.h"

#include <QApplication>
#include <QCursor>

#include <cmath>

TEST_F(PanelTest, TypedNumbersAndExpressionsAreStoredAndShownInTheFieldsForm)
{
    struct Case {
        int field;
        const char* typed;
        const char* shown;
        double stored;
    };
    const Case cases[] = {
        {CALC_PRINCIPAL_EDIT, "250000-40000", "$ 210,000.00", 210000},
        {CALC_PRINCIPAL_EDIT, "1,250.00+500", "$ 1,750.00", 1750},
        {CALC_PRINCIPAL_EDIT, "$ 1,234,567.891", "$ 1,234,567.89", 1234567.891},
        {CALC_PRINCIPAL_EDIT, "0.05", "$ 0.05", 0.05},
        {CALC_PRINCIPAL_EDIT, "(500)", "$ -500.00", -500},
        {CALC_PRINCIPAL_EDIT, "500-", "$ -500.00", -500},
        {CALC_PRINCIPAL_EDIT, "-(2+3)", "$ -5.00", -5},
        {CALC_PRINCIPAL_EDIT, "0.004", "", 0},
        {CALC_RATE_EDIT, "7.5", "7.500%", 7.5},
        {CALC_RATE_EDIT, "36/4", "9.000%", 9},
        {CALC_RATE_EDIT, "0.0004", "", 0},
        {CALC_PERIODS_EDIT, "30*12", "360", 360},
        {CALC_PERIODS_EDIT, "12.7", "12", 12},
        {CALC_PERIODS_EDIT, "12.996", "13", 13},
        {CALC_PAYMENT_EDIT, "10\\4", "$ 2.50", 2.5},
        {CALC_BALLOON_EDIT, "2^3^2", "$ 512.00", 512},
    };
    start();
    auto stored = [this](int field) {
        const CalcState& s = shell().calc.state;
        switch (field) {
        case CALC_PERIODS_EDIT: return s.periods;
        case CALC_RATE_EDIT: return s.annualRate;
        case CALC_PRINCIPAL_EDIT: return s.principal;
        case CALC_PAYMENT_EDIT: return s.payment;
        default: return s.balloon;
        }
    };
    for (const Case& c : cases) {
        typeInto(c.field, c.typed);
        EXPECT_EQ(shown(c.field), c.shown) << c.typed;
        EXPECT_NEAR(stored(c.field), c.stored, 1e-9) << c.typed;
    }
    EXPECT_EQ(statusText(), " Calculation required");
}

TEST_F(PanelTest, ABrokenExpressionShowsFormulaErrorUntilTheNextSolve)
{
    start();
    enterLoan();
    for (const char* typed : {"2*", "1/0", "2^30", "(2+3"}) {
        typeInto(CALC_PAYMENT_EDIT, "100");
        typeInto(CALC_PAYMENT_EDIT, typed);
        EXPECT_EQ(shown(CALC_PAYMENT_EDIT), "Formula error") << typed;
        EXPECT_EQ(shell().calc.state.payment, 0.0) << typed;
    }
    EXPECT_EQ(statusText(), " Calculation required");

    // Solving for the rate restores the field to its stored value (0, shown empty) first;
    // the rate solve then refuses a loan without a payment or balloon.
    answerBoxes({IDOK});
    solve(CALC_RATE_BUTTON);
    EXPECT_EQ(shown(CALC_PAYMENT_EDIT), "");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, std::string(loadString(807)));
}

TEST_F(PanelTest, AFieldLeftUntouchedKeepsItsValueInEveryNegativeLook)
{
    start();
    enterLoan();
    answerBoxes({});
    solve(CALC_PAYMENT_BUTTON);
    ASSERT_EQ(calcState(), CALCSTATE_VALID);
    const double payment = shell().calc.state.payment;

    // Tabbing through every field changes nothing.
    click(CALC_START_DATE);
    for (int i = 0; i < 6; ++i)
        key(focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(shell().calc.state.payment, payment);
    EXPECT_EQ(calcState(), CALCSTATE_VALID);

    // A negative amount in each look: clicking into the field and out again keeps the stored
    // value and the valid calculation, also where the look itself reads like an expression.
    typeInto(CALC_BALLOON_EDIT, "-1234.5678");
    SendMessage(shell().mainWindow, WM_CALCSTATE, CALCSTATE_VALID, 1);
    for (int style : {0x28, 0x24, 0x30, 0x2A, 0x26, 0x32, 0x0A}) {
        calculatorWindowsState().negativeStyle = style;
        redisplayFieldsForNegativeStyle();
        const std::string look = shown(CALC_BALLOON_EDIT);
        click(CALC_BALLOON_EDIT);
        key(focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(shell().calc.state.balloon, -1234.5678) << look;
        EXPECT_EQ(calcState(), CALCSTATE_VALID) << look;
        EXPECT_EQ(shown(CALC_BALLOON_EDIT), look);
    }
}

TEST_F(PanelTest, AnythingTypedOrPastedStaysWithinTheFieldsLimitAndReadsAsANumber)
{
    start();
    // Typing stops at 19 characters.
    typeInto(CALC_PRINCIPAL_EDIT, QString(40, QChar('9')));
    EXPECT_NEAR(shell().calc.state.principal, 9999999999999999999.0, 1e4);

    // Pasting a long text, control characters and letters of other scripts.
    const QString pastes[] = {
        QString(300, QChar('7')),
        QStringLiteral("12\t3\r\n4\x01\x1b"),
        QStringLiteral("€½ 1·2 日本 ٣"),
        QStringLiteral("\u202e5000"),
    };
    for (const QString& text : pastes) {
        paste(CALC_PAYMENT_EDIT, text);
        EXPECT_LE(editText(CALC_PAYMENT_EDIT).size(), 19) << text.toStdString();
        EXPECT_FALSE(editText(CALC_PAYMENT_EDIT).isEmpty()) << text.toStdString();
        key(focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(std::isfinite(shell().calc.state.payment)) << text.toStdString();
        const std::string after = shown(CALC_PAYMENT_EDIT);
        EXPECT_TRUE(after.empty() || after.rfind("$ ", 0) == 0 || after == "Formula error") << after;
    }
    EXPECT_EQ(shown(CALC_PAYMENT_EDIT), "$ 5,000.00");

    // The date field takes 18 characters, and what follows the year after a blank is ignored;
    // control characters do not enter, and other scripts are read without harm.
    answerBoxes({IDOK});
    paste(CALC_START_DATE, QStringLiteral("1/15/1992\x01\x1b"));
    key(focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(boxes().size(), 1u) << "a year glued to control characters is not a year";
    EXPECT_EQ(shown(CALC_START_DATE), "Jan 15, 1993");
    paste(CALC_START_DATE, QStringLiteral("1/15/1992 \x01\x1b trailing text beyond"));
    EXPECT_LE(editText(CALC_START_DATE).size(), 18);
    key(focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(shown(CALC_START_DATE), "Jan 15, 1992");
    paste(CALC_START_DATE, QStringLiteral("2/3/1994 日本"));
    key(focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(shown(CALC_START_DATE), "Feb  3, 1994");
    answerBoxes({IDOK});
    paste(CALC_START_DATE, QStringLiteral("日本語の日付です。二月三日"));
    key(focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(shown(CALC_START_DATE), "Feb  3, 1994");
}

TEST_F(PanelTest, TheStartDateTakesEveryTypedFormAndShowsTheLongForm)
{
    start();
    EXPECT_EQ(shown(CALC_START_DATE), "Jan 15, 1993") << "today at start";
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"7/22/1997", "Jul 22, 1997"}, {"7-22-97", "Jul 22, 1997"},
        {"12/31/50", "Dec 31, 2050"},  {"1/1/51", "Jan  1, 1951"},
        {"15 Jan 92", "Jan 15, 1992"}, {"JANUARY 15 1992", "Jan 15, 1992"},
        {"3/5", "Mar  5, 1992"},       {"2/29/2000", "Feb 29, 2000"},
    };
    for (const Case& c : cases) {
        typeInto(CALC_START_DATE, c.typed);
        EXPECT_EQ(shown(CALC_START_DATE), c.shown) << c.typed;
    }
    const CalcState& s = shell().calc.state;
    EXPECT_EQ(s.startMonth, 2);
    EXPECT_EQ(s.startDay, 29);
    EXPECT_EQ(s.startYear, 2000);
    EXPECT_EQ(s.paymentStartDay, 29);
    EXPECT_EQ(s.interestStartYear, 2000);
}

TEST_F(PanelTest, ABadDateIsRefusedWithMessage355AndTheFieldGetsTheDateBack)
{
    start();
    enterLoan();
    SendMessage(shell().mainWindow, WM_CALCSTATE, CALCSTATE_VALID, 1);

    // Leaving the date unchanged announces nothing; changing only the year does.
    click(CALC_START_DATE);
    key(focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(calcState(), CALCSTATE_VALID);

    for (const char* bad : {"2/29/1991", "13/1/1992", "4/31/1992", "1/15/199", "Jan 15", "Ja 15 1992"}) {
        answerBoxes({IDOK});
        typeInto(CALC_START_DATE, bad);
        ASSERT_EQ(boxes().size(), 1u) << bad;
        EXPECT_EQ(boxes()[0].text, std::string(loadString(355)));
        EXPECT_EQ(shown(CALC_START_DATE), "Jan 15, 1993") << bad;
        EXPECT_EQ(focusedId(), CALC_START_DATE) << "the date waits for correction";
        EXPECT_EQ(shell().dateEntryPending, 0);
        EXPECT_EQ(calcState(), CALCSTATE_VALID) << bad;
        boxes_.clear();
    }
    typeInto(CALC_START_DATE, "1/15/1994");
    EXPECT_EQ(calcState(), CALCSTATE_REQUIRED);
}

TEST_F(PanelTest, ASolveButtonClickedWhileADateErrorWaitsOnlyDismissesIt)
{
    start();
    enterLoan();
    shell().dateEntryPending = 1;
    click(CALC_PAYMENT_BUTTON);
    EXPECT_EQ(shell().dateEntryPending, 0);
    EXPECT_EQ(shown(CALC_PAYMENT_EDIT), "") << "nothing was solved";
    EXPECT_TRUE(messageBoxLog().empty());
    solve(CALC_PAYMENT_BUTTON);
    EXPECT_EQ(calcState(), CALCSTATE_VALID);
}

TEST_F(PanelTest, TheKeyboardWalksTheColumnOfFields)
{
    start();
    click(CALC_PERIODS_EDIT);
    ASSERT_EQ(focusedId(), CALC_PERIODS_EDIT);

    // Enter and Down move like Tab, field to field.
    key(focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focusedId(), CALC_RATE_EDIT);
    key(focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusedId(), CALC_PRINCIPAL_EDIT);
    key(focusWidget(), Qt::Key_Return);
    key(focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focusedId(), CALC_BALLOON_EDIT);
    // Enter in Balloon goes back up to the start date.
    key(focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focusedId(), CALC_START_DATE);

    // Escape does nothing: the panel and the program stay.
    key(focusWidget(), Qt::Key_Escape);
    EXPECT_NE(calculator(), nullptr);
    EXPECT_TRUE(IsWindowVisible(shell().mainWindow));
    EXPECT_EQ(focusedId(), CALC_START_DATE);

    // Up moves back; a button reached that way shows as the default one, and loses the look
    // when Up leaves it.
    key(focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focusedId(), CALC_MODE_BUTTON);
    EXPECT_TRUE(looksDefault(CALC_MODE_BUTTON));
    key(focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focusedId(), CALC_OPTIONS);
    EXPECT_TRUE(looksDefault(CALC_OPTIONS));
    EXPECT_FALSE(looksDefault(CALC_MODE_BUTTON));

    // Typing "?" into Payment Amt. empties it and solves for the payment; "=" does the same.
    enterLoan();
    typeInto(CALC_PAYMENT_EDIT, "?");
    for (int i = 0; i < 400 && (shell().computingDialog || shown(CALC_PAYMENT_EDIT).empty()); ++i) {
        QTest::qWait(10);
        pump();
    }
    EXPECT_EQ(calcState(), CALCSTATE_VALID);
    EXPECT_EQ(shown(CALC_PAYMENT_EDIT).rfind("$ 1,39", 0), 0u) << shown(CALC_PAYMENT_EDIT);
    typeInto(CALC_PRINCIPAL_EDIT, "=");
    for (int i = 0; i < 400 && (shell().computingDialog || shown(CALC_PRINCIPAL_EDIT).empty()); ++i) {
        QTest::qWait(10);
        pump();
    }
    EXPECT_NEAR(shell().calc.state.principal, 200000, 0.5);
}

// Regression: a click into a filled field placed the caret in the old text, so the typed value
// was appended ("$ 250,000.00200000", read as 250000.002) and the old value stayed.
TEST_F(PanelTest, AClickIntoAFilledFieldPreparesItAsTabDoes)
{
    start();
    typeInto(CALC_PRINCIPAL_EDIT, "250000");
    SetFocus(item(CALC_RATE_EDIT));
    pump();
    ASSERT_EQ(shown(CALC_PRINCIPAL_EDIT), "$ 250,000.00");
    QWidget* field = widget(CALC_PRINCIPAL_EDIT);
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() - 8, field->height() / 2));
    pump();
    ASSERT_EQ(focusedId(), CALC_PRINCIPAL_EDIT);
    EXPECT_EQ(fieldText(CALC_PRINCIPAL_EDIT), "$ 250,000.00") << "the centring blanks go";
    QTest::keyClicks(field, "200000");
    pump();
    key(field, Qt::Key_Tab);
    EXPECT_EQ(shell().calc.state.principal, 200000.0);
    EXPECT_EQ(shown(CALC_PRINCIPAL_EDIT), "$ 200,000.00");
}

TEST_F(PanelTest, PerScheduleStaysUntilTheUserTypesOverIt)
{
    start();
    enterLoan();
    // A calculation whose stored rows differ in rate and payment, as an opened file brings.
    CalcState& s = shell().calc.state;
    s.ratePerSchedule = 1;
    s.paymentPerSchedule = 1;
    showCalculatorValues();
    EXPECT_EQ(shown(CALC_RATE_EDIT), "Per schedule");
    EXPECT_EQ(shown(CALC_PAYMENT_EDIT), "Per schedule");

    click(CALC_RATE_EDIT);
    key(focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(shown(CALC_RATE_EDIT), "Per schedule") << "left unchanged";
    EXPECT_EQ(s.ratePerSchedule, 1);

    typeInto(CALC_RATE_EDIT, "6.25");
    EXPECT_EQ(shown(CALC_RATE_EDIT), "6.250%");
    EXPECT_EQ(s.ratePerSchedule, 0);
    EXPECT_EQ(s.paymentPerSchedule, 1);

    // A solve shows the payment's stored value again before it starts.
    answerBoxes({});
    solve(CALC_PRINCIPAL_BUTTON);
    EXPECT_EQ(s.paymentPerSchedule, 0);
    EXPECT_EQ(shown(CALC_PAYMENT_EDIT), "");
}

TEST_F(PanelTest, ShiftF1ArmsHelpModeAndTheNextClickOnThePanelOpensHelp)
{
    start();
    enterLoan();
    click(CALC_PERIODS_EDIT);
    auto cursorShape = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::ArrowCursor;
    };
    key(focusWidget(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(shell().helpMode, 1);
    EXPECT_EQ(cursorShape(), Qt::WhatsThisCursor) << "help mode shows no cue";
    clearHelpRequestLog();
    click(CALC_PAYMENT_BUTTON);
    EXPECT_EQ(shell().helpMode, 0);
    EXPECT_EQ(cursorShape(), Qt::ArrowCursor);
    ASSERT_EQ(helpRequests().size(), 1u);
    EXPECT_EQ(helpRequests()[0].command, HELP_CONTEXT);
    EXPECT_EQ(helpRequests()[0].data, 1101u);
    EXPECT_EQ(shown(CALC_PAYMENT_EDIT), "") << "the click did not solve";
    EXPECT_EQ(shell().computingDialog, nullptr);

    // Escape disarms it; the next click acts again.
    SetFocus(item(CALC_PERIODS_EDIT));   // back from the help window
    key(focusWidget(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(shell().helpMode, 1);
    EXPECT_EQ(cursorShape(), Qt::WhatsThisCursor);
    key(focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(shell().helpMode, 0);
    EXPECT_EQ(cursorShape(), Qt::ArrowCursor);
    click(CALC_PAYMENT_TIMING);
    EXPECT_EQ(label(CALC_PAYMENT_TIMING), "In Advance");
}

// Regression: a date typed over again after a menu command had committed the field was
// neither stored nor refused when the user left the field.
TEST_F(PanelTest, TextTypedAfterAMenuCommandCommittedTheFieldIsStoredOnLeaving)
{
    start();
    // Print Schedule, refused for the unfinished calculation, is the menu command here.
    const auto command = [this] {
        PostMessage(shell().mainWindow, WM_COMMAND, IDM_PRINT_SCHEDULE, 0);
        pump();
    };
    answerBoxes({IDOK, IDOK, IDOK});
    clickAndType(CALC_START_DATE, "7/22/97");
    command();
    EXPECT_EQ(shown(CALC_START_DATE), "Jul 22, 1997");
    ASSERT_EQ(focusedId(), CALC_START_DATE);
    QTest::keyClick(focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focusWidget(), "8/1/98");
    key(focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(shown(CALC_START_DATE), "Aug  1, 1998");
    EXPECT_EQ(shell().calc.state.startYear, 1998);

    clickAndType(CALC_PRINCIPAL_EDIT, "100");
    command();
    EXPECT_EQ(shell().calc.state.principal, 100.0);
    QTest::keyClick(focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focusWidget(), "250");
    pump();
    command();
    EXPECT_EQ(shell().calc.state.principal, 250.0) << "the next command stores it too";
}
