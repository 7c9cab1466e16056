// Calculation files opened while the schedule is shown, and the way back to the calculator, as
// a user walks them: File > Open from the view shows the opened calculation's rows, title and
// assumptions; going back puts the keyboard into the calculator; a title or subtotal setting
// changed after Open is a change the program asks about before it is lost.
#include "test_schedule_fixture.h"

#include "test_typed_file_dialogs.h"

#include "schedule/assumptionstext.h"

class ScheduleOpenTest : public ScheduleTest {
protected:
    void answerFileDialogs(std::vector<std::string> typed) { answerFileDialogsTyping(std::move(typed)); }

    void typeTitle(const char* text)
    {
        QWidget* title = viewWidget(AMORT_TITLE_EDIT);
        QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
        pump();
        QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
        // Letters beyond ASCII come as a keyboard layout sends them: a key with its text.
        for (QChar c : QString::fromUtf8(text)) {
            if (c.unicode() < 0x80)
                QTest::keyClick(title, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, title, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        key(title, Qt::Key_Tab);
    }

    // A loan solved for its payment, shown with this title and saved under this name; then back
    // to the calculator.
    void saveLoan(const char* periods, const char* title, const char* name)
    {
        solveLoan(periods);
        openSchedule();
        typeTitle(title);
        answerFileDialogs({name});
        choose(IDM_SAVE_AS);
        ASSERT_EQ(shell().calculationSaved, 1) << name;
        clickView(AMORT_CALCULATOR);
    }

    std::string panelText(int id) { return getWindowText(GetDlgItem(shell().assumptionsWindow, id)); }

    // The keys typed go wherever the keyboard focus is.
    void typeAtFocus(const QString& text)
    {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr) << "nothing has the keyboard focus";
        QTest::keyClicks(at, text);
        pump();
    }
};

TEST_F(ScheduleOpenTest, OpeningFromTheScheduleShowsTheOpenedCalculation)
{
    start();
    answerBoxes({});
    saveLoan("30", "Short loan", "short.nsb");
    saveLoan("360", "Long loan", "long.nsb");
    openSchedule();
    clickView(AMORT_ASSUMPTIONS);
    ASSERT_NE(shell().assumptionsWindow, nullptr);

    struct Step {
        const char* file;
        const char* title;
        const char* periods;
    };
    // From 361 rows to 31 and back: the list, the title box and the panel follow each file.
    for (const Step& step : {Step {"short.nsb", "Short loan", "30     "},
                             Step {"long.nsb", "Long loan", "360    "},
                             Step {"short.nsb", "Short loan", "30     "}}) {
        SCOPED_TRACE(step.file);
        answerFileDialogs({step.file});
        choose(IDM_OPEN);
        ASSERT_NE(view(), nullptr);
        EXPECT_EQ(getWindowText(shell().mainWindow),
                  std::string("Norvale Sumwise Special Edition - ") + step.file);
        EXPECT_EQ(rowCount(), shell().calc.state.count);
        EXPECT_EQ(viewText(AMORT_TITLE_EDIT), step.title);
        EXPECT_EQ(panelText(ASSUME_PERIODS), step.periods);

        // End goes to the last row of this schedule; into the title box and out with Tab
        // leaves this calculation's title as it is.
        SetFocus(viewItem(AMORT_LIST));
        pump();
        key(viewWidget(AMORT_LIST), Qt::Key_End);
        EXPECT_EQ(selectedRow(), shell().calc.state.count - 1);
        QWidget* title = viewWidget(AMORT_TITLE_EDIT);
        QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
        pump();
        key(title, Qt::Key_Tab);
        EXPECT_STREQ(shell().calc.state.title, step.title);
        EXPECT_EQ(shell().calculationSaved, 1) << "nothing was changed";
    }

    // Back in the calculator, the keys typed go into No. of Payments.
    clickView(AMORT_CALCULATOR);
    ASSERT_NE(calculator(), nullptr);
    EXPECT_EQ(shown(CALC_PERIODS_EDIT), "30");
    typeAtFocus("48");
    key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(shown(CALC_PERIODS_EDIT), "48");
    EXPECT_EQ(shell().calc.state.periods, 48.0);
}

TEST_F(ScheduleOpenTest, EveryWayBackToTheCalculatorPutsTheKeyboardInNoOfPayments)
{
    start();
    answerBoxes({});
    struct Way {
        const char* what;
        std::function<void()> act;
    };
    const Way ways[] = {
        {"the Calculator button", [this] { clickView(AMORT_CALCULATOR); }},
        {"Alt+C", [this] {
             key(viewWidget(AMORT_LIST), Qt::Key_C, Qt::AltModifier);
             for (int i = 0; i < 100 && view(); ++i) {
                 QTest::qWait(10);
                 pump();
             }
         }},
        {"Escape in the list", [this] { key(viewWidget(AMORT_LIST), Qt::Key_Escape); }},
        {"View > Calculator", [this] { choose(IDM_VIEW_CALCULATOR); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        solveLoan();
        openSchedule();
        way.act();
        pump();
        ASSERT_EQ(view(), nullptr);
        ASSERT_NE(calculator(), nullptr);
        EXPECT_EQ(focusedId(), CALC_PERIODS_EDIT);
        typeAtFocus("24");
        key(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(shown(CALC_PERIODS_EDIT), "24");
        EXPECT_EQ(shell().calc.state.periods, 24.0);
    }
}

TEST_F(ScheduleOpenTest, ATitleOrSubtotalChangedAfterOpenIsNotLostWithoutAQuestion)
{
    start();
    answerBoxes({});
    saveLoan("30", "Short loan", "short.nsb");
    struct Change {
        const char* what;
        std::function<void()> act;
    };
    const Change changes[] = {
        {"the title", [this] { typeTitle("Lake house"); }},
        {"the subtotal setting", [this] {
             inDialog({
                 [](HWND d) {
                     QTest::keyClick(control(d, SUBTOTAL_FREQUENCY), Qt::Key_Home);
                     QTest::keyClick(control(d, SUBTOTAL_FREQUENCY), Qt::Key_Down);
                 },
                 [](HWND d) { clickControl(d, SUBTOTAL_OK); },
             });
             choose(IDM_SUBTOTAL_SETTING);
             untilClosed();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        answerFileDialogs({"short.nsb"});
        choose(IDM_OPEN);
        openSchedule();
        ASSERT_EQ(shell().calculationSaved, 1);
        // Leaving the title box without a change changes nothing.
        typeTitle("Short loan");
        EXPECT_EQ(shell().calculationSaved, 1);

        change.act();
        EXPECT_EQ(shell().calculationSaved, 0);
        // Exit asks; Cancel keeps the program and the change.
        boxes_.clear();
        answerBoxes({IDCANCEL});
        choose(IDM_EXIT);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, std::string(loadString(977)));
        EXPECT_TRUE(IsWindow(shell().mainWindow));
        answerBoxes({});
        clickView(AMORT_CALCULATOR);
        // The next file is opened without keeping the change.
        boxes_.clear();
        answerBoxes({IDNO});
    }
}

// The title box takes 49 characters, accented or not, and the report centres them by
// characters; a typed character a calculation file cannot keep is named and left out.
TEST_F(ScheduleOpenTest, TitlesWithAccentsAreKeptWholeAndCharactersWithoutAPlaceAreSaid)
{
    start();
    answerBoxes({});
    solveLoan();
    openSchedule();
    const QString e = QString::fromUtf8("\xc3\xa9");
    typeTitle(e.repeated(60).toUtf8().constData());
    EXPECT_EQ(std::string(shell().calc.state.title), e.repeated(49).toStdString());

    std::vector<MessageBoxRecord> seen;
    setMessageBoxAnswerer([&seen](const MessageBoxRecord& box) {
        seen.push_back(box);
        return IDOK;
    });
    typeTitle("Resistor \xce\xa9 and \xe2\x82\xac price");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, std::string(loadString(990)) + "\xce\xa9");
    EXPECT_EQ(std::string(shell().calc.state.title), "Resistor  and \xe2\x82\xac price");
    EXPECT_EQ(viewText(AMORT_TITLE_EDIT), "Resistor  and \xe2\x82\xac price");

    // Saved and opened again, the title is the same.
    answerBoxes({});
    answerFileDialogs({"resistor.nsb"});
    choose(IDM_SAVE_AS);
    clickView(AMORT_CALCULATOR);
    choose(IDM_NEW);
    answerFileDialogs({"resistor.nsb"});
    choose(IDM_OPEN);
    EXPECT_EQ(std::string(shell().calc.state.title), "Resistor  and \xe2\x82\xac price");
}
