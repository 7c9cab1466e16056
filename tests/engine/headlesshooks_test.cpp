// The windowless user interface: message boxes are recorded as they would be shown, the
// COMPUTING dialog opens and closes as the program's does, and solve results reach the
// calculation as the calculator's fields would leave them.
#include <gtest/gtest.h>

#include "engine/calculation.h"
#include "engine/headlesshooks.h"

namespace {

struct Headless : ::testing::Test {
    Calculation calc;
    HeadlessHooks hooks{calc};
};

TEST_F(Headless, InstallsItselfAsTheCalculationsHooks)
{
    EXPECT_EQ(calc.hooks, &hooks);
}

TEST_F(Headless, RecordsMessageBoxesWithTheirTexts)
{
    hooks.showMessage(333, MB_ICONEXCLAMATION);
    hooks.showMessageWithHelp(871, 872, 2300);
    hooks.showMessageWithHelp(333, 332, 0);
    ASSERT_EQ(hooks.messages.size(), 3u);

    const MessageRecord& plain = hooks.messages[0];
    EXPECT_EQ(plain.call, MessageCall::Show);
    EXPECT_EQ(plain.stringId, 333);
    EXPECT_EQ(plain.style, MB_ICONEXCLAMATION);
    EXPECT_EQ(plain.answer, IDOK);
    EXPECT_EQ(plain.text, "Norvale Sumwise cannot complete this operation.");

    // With a help context the box asks whether to open help; the headless user says No.
    const MessageRecord& help = hooks.messages[1];
    EXPECT_EQ(help.secondId, 872);
    EXPECT_EQ(help.helpContext, 2300);
    EXPECT_EQ(help.style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(help.answer, IDNO);
    EXPECT_EQ(help.text.rfind("The number of elements Norvale Sumwise can handle", 0), 0u);
    EXPECT_NE(help.text.find("1) Selecting different compounding and payment frequencies\n2) Inserting"), std::string::npos);
    EXPECT_NE(help.text.find("4) Adding lump-sum transactions\n\nAccess Help for more information?"),
              std::string::npos);

    const MessageRecord& noHelp = hooks.messages[2];
    EXPECT_EQ(noHelp.style, MB_ICONINFORMATION);
    EXPECT_EQ(noHelp.helpContext, 0);
    EXPECT_EQ(noHelp.text, "Norvale Sumwise cannot complete this operation.Norvale Sumwise is "
                           "unable to obtain sufficient memory to complete this operation.");
}

TEST_F(Headless, QuestionsGetTheFirstButtonUnlessToldOtherwise)
{
    EXPECT_EQ(hooks.askMessage(977, 0, MB_YESNOCANCEL | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(hooks.askMessage(978, 0, MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2), IDOK);
    hooks.askAnswer = IDCANCEL;
    EXPECT_EQ(hooks.askMessage(978, 0, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(hooks.messages.back().answer, IDCANCEL);
    hooks.helpAnswer = IDYES;
    EXPECT_EQ(hooks.showMessageWithHelp(873, 0, 1607), IDYES);
}

TEST_F(Headless, AMessageBoxClosesTheComputingDialog)
{
    calc.state.cancelRequested = 1;
    hooks.beginComputing();
    EXPECT_TRUE(hooks.computingDialogUp());
    EXPECT_EQ(calc.state.computing, 1);
    EXPECT_EQ(calc.state.cancelRequested, 0);
    EXPECT_TRUE(hooks.pumpMessages());

    hooks.showMessage(840, MB_ICONEXCLAMATION);
    EXPECT_FALSE(hooks.computingDialogUp());
    EXPECT_EQ(calc.state.computing, 0);
    EXPECT_EQ(calc.state.cancelRequested, 1);
    EXPECT_FALSE(hooks.pumpMessages());
    // Closing by a message box is not a cancel by the user.
    EXPECT_EQ(calc.state.calcStatus, 0);
}

TEST_F(Headless, CancelDuringAComputationStopsThePump)
{
    hooks.onPump = [](HeadlessHooks& h) {
        if (h.pumpCount == 3)
            h.pressCancel();
    };
    hooks.beginComputing();
    EXPECT_TRUE(hooks.pumpMessages());
    EXPECT_TRUE(hooks.pumpMessages());
    EXPECT_FALSE(hooks.pumpMessages());
    EXPECT_EQ(calc.state.calcStatus, STATUS_CANCELLED);
    EXPECT_EQ(calc.state.computing, 0);
    EXPECT_FALSE(hooks.computingDialogUp());
    EXPECT_FALSE(hooks.pumpMessages());
    EXPECT_EQ(hooks.pumpCount, 3);  // a stopped pump lets nothing through
}

TEST_F(Headless, ClosingTheMainWindowDuringAComputationAsksItToQuit)
{
    hooks.closeMainWindow();
    EXPECT_EQ(calc.state.quitRequested, 0);
    hooks.beginComputing();
    hooks.closeMainWindow();
    EXPECT_EQ(calc.state.quitRequested, 1);
    EXPECT_TRUE(hooks.computingDialogUp());
}

TEST_F(Headless, ASuccessfulResultEndsTheComputation)
{
    hooks.beginComputing();
    EXPECT_EQ(hooks.sendCalcState(CALCSTATE_VALID, 1), 1);
    hooks.showSolveResult(1, 109, 0x0400, 88.85);
    ASSERT_EQ(hooks.solveResults.size(), 1u);
    EXPECT_EQ(hooks.solveResults[0].fieldId, 109);
    EXPECT_EQ(hooks.solveResults[0].kindFlags, 0x0400u);
    EXPECT_DOUBLE_EQ(hooks.solveResults[0].value, 88.85);
    EXPECT_FALSE(hooks.computingDialogUp());
    EXPECT_EQ(calc.state.computing, 0);
    EXPECT_EQ(calc.state.cancelRequested, 1);
    EXPECT_FALSE(hooks.calculationSaved);
    EXPECT_EQ(hooks.calculationState(), CALCSTATE_VALID);
}

TEST_F(Headless, AFailedResultShowsCancelledAndZeroesItsVariable)
{
    struct Field {
        int id;
        double CalcState::*variable;
    };
    const Field fields[] = {{104, &CalcState::periods}, {105, &CalcState::annualRate},
                            {108, &CalcState::principal}, {109, &CalcState::payment},
                            {110, &CalcState::balloon}};
    for (const Field& f : fields) {
        SCOPED_TRACE(f.id);
        calc.state.periods = calc.state.annualRate = calc.state.principal = 5;
        calc.state.payment = calc.state.balloon = 5;
        hooks.sendCalcState(CALCSTATE_VALID, 1);
        hooks.beginComputing();
        hooks.showSolveResult(0, f.id, 0x0400, 0);
        EXPECT_EQ(calc.state.*f.variable, 0);
        double sum = calc.state.periods + calc.state.annualRate + calc.state.principal +
                     calc.state.payment + calc.state.balloon;
        EXPECT_EQ(sum, 20);  // only the solved variable
        EXPECT_EQ(hooks.calculationState(), CALCSTATE_REQUIRED);
        EXPECT_FALSE(hooks.computingDialogUp());
        EXPECT_EQ(calc.state.cancelRequested, 1);
    }
}

TEST_F(Headless, RequestElevenShowsTheUnreachablePeriodsMessage)
{
    hooks.requestMainWindow(11);
    hooks.requestMainWindow(3);
    EXPECT_EQ(hooks.mainWindowRequests, (std::vector<int>{11, 3}));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].stringId, 323);
    EXPECT_EQ(hooks.messages[0].style, MB_ICONEXCLAMATION);
}

TEST_F(Headless, KeepsTheCalculationStateAndEveryMessageSent)
{
    EXPECT_EQ(hooks.calculationState(), CALCSTATE_NONE);
    hooks.sendCalcState(CALCSTATE_FRACTIONAL, 1);
    EXPECT_TRUE(hooks.lastEffects.focusPaymentButton);
    EXPECT_EQ(hooks.sendCalcState(CALCSTATE_QUERY, 1), CALCSTATE_FRACTIONAL);
    ASSERT_EQ(hooks.calcStateMessages.size(), 2u);
    EXPECT_EQ(hooks.calcStateMessages[0].code, CALCSTATE_FRACTIONAL);
    EXPECT_EQ(hooks.calcStateMessages[1].result, CALCSTATE_FRACTIONAL);
    hooks.calculatorShown = false;
    EXPECT_FALSE(hooks.calculatorExists());
}

}  // namespace
