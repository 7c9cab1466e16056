// Extra payments and deposits from the window, as a user works them: Edit > Extra Payments from
// the keyboard, the dialog's fields, list and buttons, the calculation marked required, the solve
// that keeps the regular payment and then applies the extras, the schedule's rows and the
// assumptions panel with them, a file that brings its extras along, the savings wording, and
// the refusals of what is not an amount or a date.
#include "test_schedule_fixture.h"
#include "test_typed_file_dialogs.h"

#include "engine/calculation.h"
#include "input/datetext.h"
#include "resources/extrasdialogs.h"
#include "resources/stringids.h"
#include "schedule/extrastext.h"

#include <QAccessible>
#include <QListWidget>
#include <QMenu>

#include <cstdio>

namespace {

QWidget* field(HWND dialog, int id)
{
    return widgetOf(GetDlgItem(dialog, id));
}

// Clicks into a field of the dialog and types over its text.
void typeIn(HWND dialog, int id, const char* text)
{
    QWidget* w = field(dialog, id);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
}

// What the focused control of the application gets: the keys a user presses.
void keys(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

void typeKeys(const char* text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Clicks a row of the dialog's list.
void clickRow(HWND dialog, int row)
{
    auto* list = qobject_cast<QListWidget*>(field(dialog, EXTRAS_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->item(row), nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

std::vector<std::string> listRows(HWND dialog)
{
    std::vector<std::string> rows;
    HWND list = GetDlgItem(dialog, EXTRAS_LIST);
    const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(QString::fromLatin1(text).simplified().toStdString());
    }
    return rows;
}

std::string trimmed(const std::string& text)
{
    return QString::fromStdString(text).simplified().toStdString();
}

std::string accessibleName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).toStdString() : "(not accessible)";
}

std::string money(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

class ExtrasTest : public ScheduleTest {
protected:
    // Works the dialog with the steps, opened with Edit > Extra Payments.
    void extras(std::vector<std::function<void(HWND)>> steps)
    {
        inDialog(std::move(steps));
        choose(IDM_EXTRA_PAYMENTS);
        untilClosed();
    }

    // The menu item's text as the menu shows it when it opens.
    std::string menuText()
    {
        HMENU menu = GetMenu(shell().mainWindow);
        SendMessage(shell().mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        return menuItemAction(menu, IDM_EXTRA_PAYMENTS)->text().toStdString();
    }

    // The schedule's rows as a screen reader reads them, which is what the list draws.
    std::vector<std::string> scheduleReadings()
    {
        std::vector<std::string> rows;
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list());
        for (int i = 0; table && i < table->childCount(); ++i)
            if (QAccessibleInterface* cell = table->child(i); cell && cell->role() == QAccessible::ListItem)
                rows.push_back(cell->text(QAccessible::Name).toStdString());
        return rows;
    }

    int lastPaymentNumber()
    {
        int last = 0;
        for (int i = 0; i < shell().calc.state.count; ++i)
            last = std::max<int>(last, shell().calc.store.entries[size_t(i)].paymentNumber);
        return last;
    }

    std::string panelText(int id) { return trimmed(getWindowText(GetDlgItem(shell().assumptionsWindow, id))); }
    bool panelShows(int id) { return IsWindowVisible(GetDlgItem(shell().assumptionsWindow, id)) != 0; }
};

// The user's whole way: a loan solved, Edit > Extra Payments from the keyboard, an extra with
// every payment and a one-time amount between two payment dates, OK; the calculation is
// required; solving again keeps the payment and applies the extras, which the schedule and the
// assumptions panel show; back in the calculator the focus is in the calculator.
TEST_F(ExtrasTest, TheWholeWayFromTheMenuToTheScheduleAndBack)
{
    start();
    answerBoxes({});
    solveLoan("30", "20000");  // payments Feb 15, 1993 to Jul 15, 1995
    const double plainPayment = shell().calc.state.payment;
    shell().calculationSaved = 1;   // as after a save: the change must undo it

    QWidget* principal = widget(CALC_PRINCIPAL_EDIT);
    QTest::mouseClick(principal, Qt::LeftButton, Qt::NoModifier, principal->rect().center());
    pump();
    ASSERT_EQ(focusedId(), CALC_PRINCIPAL_EDIT);

    int focusAtStart = 0;
    std::string caption;
    inDialog({
        [&](HWND d) {
            focusAtStart = GetDlgCtrlID(GetFocus());
            caption = getWindowText(d);
            typeKeys("100");            // the recurring extra, where the dialog starts
            keys(Qt::Key_Tab);
        },
        [](HWND) { keys(Qt::Key_Tab); },   // past Starting from, left empty, and the list
        [](HWND) { keys(Qt::Key_Tab); },
        [](HWND) {
            typeKeys("1000");           // the one-time amount
            keys(Qt::Key_Tab);
        },
        [](HWND) {
            typeKeys("7/1/93");
            keys(Qt::Key_A, Qt::AltModifier);   // Add
        },
        [](HWND) { keys(Qt::Key_Return); },     // OK
    });
    // F10 opens the File menu, Right the Edit menu, E its Extra Payments item.
    key(principal, Qt::Key_F10);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    pump();
    QMenu* edit = popupMenuWidget(GetSubMenu(GetMenu(shell().mainWindow), 1));
    ASSERT_EQ(QApplication::activePopupWidget(), edit);
    QTest::keyClick(edit, Qt::Key_E);
    pump();
    untilClosed();

    EXPECT_EQ(focusAtStart, EXTRAS_AMOUNT);
    EXPECT_EQ(caption, "Extra Payments");
    const ExtraPayments& x = shell().calc.extras;
    EXPECT_EQ(x.amount, 100.0);
    EXPECT_EQ(x.from, 0);
    ASSERT_EQ(x.lumps.size(), 1u);
    EXPECT_EQ(x.lumps[0].date, dateToDayNumber(1, 7, 1993));
    EXPECT_EQ(x.lumps[0].amount, 1000.0);
    EXPECT_EQ(calcState(), CALCSTATE_REQUIRED);
    EXPECT_EQ(statusText(), " Calculation required");
    EXPECT_EQ(shell().calculationSaved, 0);
    // As after every dialog of the menu, the calculator takes the focus back in No. of Payments.
    EXPECT_EQ(focusedId(), CALC_PERIODS_EDIT);

    solve(CALC_PAYMENT_BUTTON);
    ASSERT_EQ(calcState(), CALCSTATE_VALID);
    EXPECT_NEAR(shell().calc.state.payment, plainPayment, 1e-9) << "solved on the plan without extras";
    ASSERT_TRUE(shell().calc.extrasResult.comparison.present);
    EXPECT_EQ(shell().calc.extrasResult.comparison.plan.payments, 30);
    EXPECT_LT(lastPaymentNumber(), 30);
    EXPECT_GT(shell().calc.extrasResult.comparison.paymentsSaved, 0);

    openSchedule();
    const std::vector<std::string> rows = scheduleReadings();
    ASSERT_GT(rows.size(), 2u);
    const std::string withExtra = money(plainPayment + 100);
    EXPECT_EQ(rows[1].rfind("1 Feb 15, 1993 " + withExtra + " ", 0), 0u) << rows[1];
    // The one-time amount on a row of its own, without a number, between June and July 15.
    size_t june = rows.size();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].rfind("5 Jun 15, 1993 ", 0) == 0)
            june = i;
    ASSERT_LT(june + 2, rows.size());
    EXPECT_EQ(rows[june + 1].rfind("Jul  1, 1993 1000.00 ", 0), 0u) << rows[june + 1];
    EXPECT_EQ(rows[june + 2].rfind("6 Jul 15, 1993 " + withExtra + " ", 0), 0u) << rows[june + 2];

    clickView(AMORT_ASSUMPTIONS);
    ASSERT_NE(shell().assumptionsWindow, nullptr);
    EXPECT_EQ(panelText(ASSUME_EXTRA_LABEL), "Extra Payment:");
    EXPECT_EQ(panelText(ASSUME_EXTRA), "$100.00");
    EXPECT_EQ(panelText(ASSUME_EXTRA_FROM), "Feb 15, 1993");
    EXPECT_EQ(panelText(ASSUME_ONE_TIME_LABEL), "One-time Extras:");
    EXPECT_EQ(panelText(ASSUME_ONE_TIME), "1");
    EXPECT_EQ(panelText(ASSUME_ONE_TIME_TOTAL), "$1000.00");
    const std::string comparison = extrasComparisonLine(shell().calc);
    EXPECT_EQ(comparison.rfind("Interest saved: $", 0), 0u) << comparison;
    EXPECT_EQ(getWindowText(GetDlgItem(shell().assumptionsWindow, ASSUME_EXTRAS_COMPARISON)), comparison);
    for (int id : {ASSUME_EXTRA, ASSUME_ONE_TIME, ASSUME_EXTRAS_COMPARISON})
        EXPECT_TRUE(panelShows(id)) << id;
    // The panel grew over the lines: the comparison's bottom is inside it.
    RECT panel;
    RECT line;
    GetWindowRect(shell().assumptionsWindow, &panel);
    GetWindowRect(GetDlgItem(shell().assumptionsWindow, ASSUME_EXTRAS_COMPARISON), &line);
    EXPECT_LE(line.bottom, panel.bottom);

    clickView(AMORT_CALCULATOR);
    ASSERT_NE(calculator(), nullptr);
    EXPECT_TRUE(IsChild(calculator(), GetFocus())) << "the focus is in the calculator";
    EXPECT_EQ(calcState(), CALCSTATE_VALID);
}

// Without extras the panel has none of their lines and keeps its height.
TEST_F(ExtrasTest, ThePanelShowsNoExtrasLinesWithoutExtras)
{
    start();
    answerBoxes({});
    solveLoan("30", "20000");
    openSchedule();
    clickView(AMORT_ASSUMPTIONS);
    ASSERT_NE(shell().assumptionsWindow, nullptr);
    for (int id : {ASSUME_EXTRA_LABEL, ASSUME_EXTRA, ASSUME_ONE_TIME, ASSUME_EXTRAS_COMPARISON})
        EXPECT_FALSE(panelShows(id)) << id;
    RECT client;
    GetClientRect(shell().assumptionsWindow, &client);
    RECT wanted{0, 0, assumptionsDialogTemplate().cx, assumptionsDialogTemplate().cy};
    MapDialogRect(shell().assumptionsWindow, &wanted);
    EXPECT_EQ(client.bottom, wanted.bottom);
}

// A saved calculation with extras, opened again, shows them in the dialog; OK without a change
// and Cancel leave the calculation valid and saved.
TEST_F(ExtrasTest, AFileWithExtrasShowsThemInTheDialog)
{
    start();
    answerBoxes({});
    solveLoan("30", "20000");
    shell().calc.extras.amount = 150;
    shell().calc.extras.from = dateToDayNumber(15, 3, 1993);
    shell().calc.extras.lumps = {{dateToDayNumber(1, 9, 1993), 2500}, {dateToDayNumber(20, 4, 1993), 100.0 / 3}};
    solve(CALC_PAYMENT_BUTTON);
    ASSERT_EQ(calcState(), CALCSTATE_VALID);
    answerFileDialogsTyping({"extras.nsb"});
    choose(IDM_SAVE_AS);
    setFileDialogAnswerer(nullptr);
    ASSERT_EQ(shell().currentFilePath, path("extras.nsb"));

    program_.reset();
    program_ = std::make_unique<Program>();
    start({"-i", path("extras.nsb")});
    answerBoxes({});
    ASSERT_EQ(calcState(), CALCSTATE_VALID);
    ASSERT_EQ(shell().calculationSaved, 1);

    std::string amount;
    std::string from;
    std::vector<std::string> rows;
    bool changeEnabled = true;
    extras({
        [&](HWND d) {
            amount = trimmed(getWindowText(GetDlgItem(d, EXTRAS_AMOUNT)));
            from = trimmed(getWindowText(GetDlgItem(d, EXTRAS_FROM)));
            rows = listRows(d);
            changeEnabled = IsWindowEnabled(GetDlgItem(d, EXTRAS_CHANGE)) != 0;
            clickControl(d, EXTRAS_OK);
        },
    });
    EXPECT_EQ(amount, "$ 150.00");
    EXPECT_EQ(from, "Mar 15, 1993");
    const std::vector<std::string> expected = {"Apr 20, 1993 $ 33.33", "Sep 1, 1993 $ 2,500.00"};
    EXPECT_EQ(rows, expected);
    EXPECT_FALSE(changeEnabled) << "no row is selected yet";
    EXPECT_EQ(calcState(), CALCSTATE_VALID) << "OK without a change";
    EXPECT_EQ(shell().calculationSaved, 1);
    EXPECT_NEAR(shell().calc.extras.lumps[0].amount + shell().calc.extras.lumps[1].amount, 2500 + 100.0 / 3, 1e-12)
        << "an amount left as shown keeps its fractions of a cent";

    // A change that Cancel throws away.
    extras({
        [](HWND d) { typeIn(d, EXTRAS_AMOUNT, "999"); },
        [](HWND d) { clickControl(d, EXTRAS_CANCEL); },
    });
    EXPECT_EQ(shell().calc.extras.amount, 150.0);
    EXPECT_EQ(calcState(), CALCSTATE_VALID);
    EXPECT_EQ(shell().calculationSaved, 1);
}

// The list from the keyboard and the mouse: rows kept by date, arrows select and show a row in
// the fields, Change and Remove act on the selected row and are grayed without one, and a
// one-time amount still in its fields at OK is not lost.
TEST_F(ExtrasTest, TheListIsWorkedWithAddChangeRemoveAndTheArrows)
{
    start();
    answerBoxes({});
    solveLoan("30", "20000");
    std::vector<std::string> afterAdds;
    std::string selectedAmount;
    std::vector<std::string> afterChange;
    std::vector<std::string> afterRemove;
    bool removeGrayedAfterRemove = false;
    extras({
        [](HWND d) {
            typeIn(d, EXTRAS_LUMP_AMOUNT, "500");
            typeIn(d, EXTRAS_LUMP_DATE, "Dec 1, 1993");
            clickControl(d, EXTRAS_ADD);
        },
        [](HWND d) {
            typeIn(d, EXTRAS_LUMP_AMOUNT, "$1,250.00");
            typeIn(d, EXTRAS_LUMP_DATE, "3/1");   // the start date's year
            clickControl(d, EXTRAS_ADD);
        },
        [](HWND d) {
            typeIn(d, EXTRAS_LUMP_AMOUNT, "100*3");
            typeIn(d, EXTRAS_LUMP_DATE, "6/10/1993");
            clickControl(d, EXTRAS_ADD);
        },
        [&](HWND d) {
            afterAdds = listRows(d);
            clickRow(d, 0);
            QTest::keyClick(field(d, EXTRAS_LIST), Qt::Key_Down);   // the second row
        },
        [&](HWND d) {
            selectedAmount = trimmed(getWindowText(GetDlgItem(d, EXTRAS_LUMP_AMOUNT)));
            typeIn(d, EXTRAS_LUMP_DATE, "Jan 10, 1994");
            clickControl(d, EXTRAS_CHANGE);
        },
        [&](HWND d) {
            afterChange = listRows(d);
            clickRow(d, 0);
        },
        [](HWND d) { clickControl(d, EXTRAS_REMOVE); },
        [&](HWND d) {
            afterRemove = listRows(d);
            removeGrayedAfterRemove = IsWindowEnabled(GetDlgItem(d, EXTRAS_REMOVE)) == 0;
            // Typed, not added: OK takes it.
            typeIn(d, EXTRAS_LUMP_AMOUNT, "75");
            typeIn(d, EXTRAS_LUMP_DATE, "8/15/1993");
            keys(Qt::Key_Return);
        },
    });
    const std::vector<std::string> added = {"Mar 1, 1993 $ 1,250.00", "Jun 10, 1993 $ 300.00", "Dec 1, 1993 $ 500.00"};
    EXPECT_EQ(afterAdds, added);
    EXPECT_EQ(selectedAmount, "$ 300.00");
    const std::vector<std::string> changed = {"Mar 1, 1993 $ 1,250.00", "Dec 1, 1993 $ 500.00", "Jan 10, 1994 $ 300.00"};
    EXPECT_EQ(afterChange, changed);
    const std::vector<std::string> removed = {"Dec 1, 1993 $ 500.00", "Jan 10, 1994 $ 300.00"};
    EXPECT_EQ(afterRemove, removed);
    EXPECT_TRUE(removeGrayedAfterRemove);
    ASSERT_EQ(shell().calc.extras.lumps.size(), 3u);
    EXPECT_EQ(shell().calc.extras.lumps[0].date, dateToDayNumber(15, 8, 1993));
    EXPECT_EQ(shell().calc.extras.lumps[0].amount, 75.0);
    EXPECT_EQ(shell().calc.extras.amount, 0.0);
    EXPECT_EQ(calcState(), CALCSTATE_REQUIRED);
}

// Savings and investments: the item reads "Extra Deposits...", the dialog "Extra Deposits";
// the item follows the kind back; it is grayed while the schedule is shown. The fields are
// named for a screen reader by their labels.
TEST_F(ExtrasTest, SavingsReadsExtraDepositsAndTheFieldsAreNamed)
{
    start();
    answerBoxes({});
    EXPECT_EQ(menuText(), "&Extra Payments...");
    click(CALC_MODE_BUTTON);
    ASSERT_EQ(shell().calc.state.kind, KIND_SAVINGS_INVESTMENT);
    EXPECT_EQ(menuText(), "&Extra Deposits...");

    const int stateBefore = calcState();
    std::string caption;
    std::vector<std::pair<std::string, std::string>> names;
    extras({
        [&](HWND d) {
            caption = getWindowText(d);
            for (int id : {EXTRAS_AMOUNT, EXTRAS_FROM, EXTRAS_LIST, EXTRAS_LUMP_AMOUNT, EXTRAS_LUMP_DATE, EXTRAS_HELP})
                names.emplace_back(std::to_string(id), accessibleName(field(d, id)));
            keys(Qt::Key_Escape);
        },
    });
    EXPECT_EQ(caption, "Extra Deposits");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {std::to_string(EXTRAS_AMOUNT), "Recurring extra:"}, {std::to_string(EXTRAS_FROM), "Starting from:"},
        {std::to_string(EXTRAS_LIST), "One-time amounts:"},  {std::to_string(EXTRAS_LUMP_AMOUNT), "Amount:"},
        {std::to_string(EXTRAS_LUMP_DATE), "Date:"},         {std::to_string(EXTRAS_HELP), "Help"},
    };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(calcState(), stateBefore) << "Esc changed nothing";
    EXPECT_FALSE(hasExtras(shell().calc.extras));

    click(CALC_MODE_BUTTON);
    EXPECT_EQ(menuText(), "&Extra Payments...");
    solveLoan("30", "20000");
    openSchedule();
    EXPECT_FALSE(menuItemEnabled(IDM_EXTRA_PAYMENTS));
}

// What is not an amount or a date is refused with a message, the dialog stays open with the
// focus on the field, and the calculation keeps its extras.
TEST_F(ExtrasTest, BadInputIsRefusedWithTheFocusOnTheField)
{
    start();
    solveLoan("30", "20000");
    struct Case {
        const char* what;
        int fieldId;
        const char* text;
        const char* lumpAmount;  // with the one-time fields, Add is pressed; else OK
        const char* lumpDate;
        int message;
    };
    const Case cases[] = {
        {"letters", EXTRAS_AMOUNT, "abc", nullptr, nullptr, IDS_EXTRA_AMOUNT_NOT_VALID},
        {"a guess at 1e6", EXTRAS_AMOUNT, "1e6", nullptr, nullptr, IDS_EXTRA_AMOUNT_NOT_VALID},
        {"negative", EXTRAS_AMOUNT, "-50", nullptr, nullptr, IDS_EXTRA_AMOUNT_NOT_VALID},
        {"above the limit", EXTRAS_AMOUNT, "1000000000", nullptr, nullptr, IDS_EXTRA_AMOUNT_NOT_VALID},
        {"a division by zero", EXTRAS_AMOUNT, "5/0", nullptr, nullptr, IDS_EXTRA_AMOUNT_NOT_VALID},
        {"a question mark", EXTRAS_AMOUNT, "?", nullptr, nullptr, IDS_EXTRA_AMOUNT_NOT_VALID},
        {"February 30", EXTRAS_FROM, "Feb 30, 1993", nullptr, nullptr, IDS_DATE_NOT_VALID},
        {"not a date", EXTRAS_FROM, "soon", nullptr, nullptr, IDS_DATE_NOT_VALID},
        {"a zero one-time amount", EXTRAS_LUMP_AMOUNT, nullptr, "0", "3/1/1993", IDS_ONE_TIME_AMOUNT_NOT_VALID},
        {"no one-time amount", EXTRAS_LUMP_AMOUNT, nullptr, "", "3/1/1993", IDS_ONE_TIME_AMOUNT_NOT_VALID},
        {"a one-time amount without a date", EXTRAS_LUMP_DATE, nullptr, "500", "", IDS_DATE_NOT_VALID},
        {"a one-time date of year 1500", EXTRAS_LUMP_DATE, nullptr, "500", "3/1/1500", IDS_DATE_NOT_VALID},
    };
    for (const Case& c : cases) {
        answerBoxes({IDOK});
        boxes_.clear();
        bool open = false;
        int focused = 0;
        extras({
            [&](HWND d) {
                if (c.text)
                    typeIn(d, c.fieldId, c.text);
                if (c.lumpAmount) {
                    typeIn(d, EXTRAS_LUMP_AMOUNT, c.lumpAmount);
                    typeIn(d, EXTRAS_LUMP_DATE, c.lumpDate);
                    clickControl(d, EXTRAS_ADD);
                } else {
                    clickControl(d, EXTRAS_OK);
                }
            },
            [&](HWND d) {
                open = activeModalWindow() == d;
                focused = GetDlgCtrlID(GetFocus());
                clickControl(d, EXTRAS_CANCEL);
            },
        });
        ASSERT_EQ(boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes()[0].text, loadString(c.message)) << c.what;
        EXPECT_EQ(boxes()[0].style & 0xF0, UINT(MB_ICONEXCLAMATION)) << c.what;
        EXPECT_TRUE(open) << c.what;
        EXPECT_EQ(focused, c.fieldId) << c.what;
        EXPECT_FALSE(hasExtras(shell().calc.extras)) << c.what;
        EXPECT_EQ(calcState(), CALCSTATE_VALID) << c.what;
    }

    // The 25th one-time amount.
    for (int i = 0; i < MAX_LUMP_SUMS; ++i)
        shell().calc.extras.lumps.push_back({dateToDayNumber(1, 3, 1993) + i, 10});
    answerBoxes({IDOK});
    boxes_.clear();
    size_t rows = 0;
    int focused = 0;
    extras({
        [](HWND d) {
            typeIn(d, EXTRAS_LUMP_AMOUNT, "10");
            typeIn(d, EXTRAS_LUMP_DATE, "4/1/1993");
            clickControl(d, EXTRAS_ADD);
        },
        [&](HWND d) {
            rows = listRows(d).size();
            focused = GetDlgCtrlID(GetFocus());
            clickControl(d, EXTRAS_CANCEL);
        },
    });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, loadString(IDS_TOO_MANY_ONE_TIME_AMOUNTS));
    EXPECT_EQ(rows, size_t(MAX_LUMP_SUMS));
    EXPECT_EQ(focused, EXTRAS_LUMP_AMOUNT);
    EXPECT_EQ(shell().calc.extras.lumps.size(), size_t(MAX_LUMP_SUMS));
}

// F1 on a field opens its topic, the Help button the dialog's.
TEST_F(ExtrasTest, HelpOpensTheDialogsTopics)
{
    start();
    answerBoxes({});
    clearHelpRequestLog();
    extras({
        [](HWND d) { QTest::keyClick(field(d, EXTRAS_LUMP_AMOUNT), Qt::Key_F1); },
        [](HWND d) { clickControl(d, EXTRAS_HELP); },
        [](HWND d) { clickControl(d, EXTRAS_CANCEL); },
    });
    std::vector<DWORD> contexts;
    for (const HelpRequest& r : helpRequests())
        if (r.command == HELP_CONTEXT)
            contexts.push_back(r.data);
    const std::vector<DWORD> expected = {IDH_EXTRAS_ONE_TIME, IDH_EXTRAS_DIALOG};
    EXPECT_EQ(contexts, expected);
}
