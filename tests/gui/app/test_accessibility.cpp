// What a screen reader reads of the program, through Qt's accessibility interfaces (what AT-SPI
// hands on): the fields named after their buttons and labels, following a change of kind, the
// schedule's rows as they read on screen, radio buttons as radio buttons, dialogs as dialogs
// named without their padding, and a message box as an alert with its text.
#include "test_schedule_fixture.h"

#include "resources/calculatordialogs.h"
#include "schedule/reporttext.h"

#include <QAccessible>

namespace {

QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

std::string nameOf(QObject* object)
{
    QAccessibleInterface* a = accessibleOf(object);
    return a ? a->text(QAccessible::Name).toStdString() : "(not accessible)";
}

// A line with its runs of blanks made one, without blanks at its ends.
std::string simplified(const std::string& line)
{
    return QString::fromStdString(line).simplified().toStdString();
}

TEST_F(ScheduleTest, TheFieldsAreNamedAfterTheirButtonsAndLabels)
{
    start();
    answerBoxes({});
    const std::pair<int, const char*> fields[] = {
        {CALC_START_DATE, "Start Date:"},       {CALC_PERIODS_EDIT, "No. of Payments"},
        {CALC_RATE_EDIT, "Interest Rate"},      {CALC_PRINCIPAL_EDIT, "Principal"},
        {CALC_PAYMENT_EDIT, "Payment Amt."},    {CALC_BALLOON_EDIT, "Balloon"},
    };
    for (const auto& [id, name] : fields) {
        QAccessibleInterface* a = accessibleOf(widget(id));
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->role(), QAccessible::EditableText) << id;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), name) << id;
    }
    EXPECT_EQ(nameOf(widget(CALC_OPTIONS)), "Options...");

    // A savings plan renames the buttons, and the fields follow.
    click(CALC_MODE_BUTTON);
    ASSERT_EQ(label(CALC_PERIODS_BUTTON), "&No. of Deposits");
    EXPECT_EQ(nameOf(widget(CALC_PERIODS_EDIT)), "No. of Deposits");
    EXPECT_EQ(nameOf(widget(CALC_MODE_BUTTON)), "Savings and Investments");
}

TEST_F(ScheduleTest, EveryScheduleRowReadsAsTheReportLineOfItsEntry)
{
    start();
    answerBoxes({});
    solveLoan("30", "20000");
    openSchedule();
    QAccessibleInterface* table = accessibleOf(list());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(rowCount(), shell().calc.state.count);
    int read = 0;
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* cell = table->child(i);
        if (!cell || cell->role() != QAccessible::ListItem)
            continue;
        // The report's line of the same entry holds the same texts in the same order.
        char line[REPORT_ROW_SIZE];
        const size_t n = formatReportRow(shell().calc, line, read);
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), simplified(std::string(line, n))) << "row " << read;
        ++read;
    }
    EXPECT_EQ(read, rowCount());
}

TEST_F(ScheduleTest, DialogsRadioButtonsAndMessageBoxesHaveTheirRoles)
{
    start();
    answerBoxes({});
    bool seen = false;
    later(100, [&] {
        HWND options = activeModalWindow();
        ASSERT_NE(options, nullptr);
        seen = true;
        QWidget* top = widgetOf(options)->window();
        QAccessibleInterface* dialog = accessibleOf(top);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->role(), QAccessible::Dialog);
        EXPECT_EQ(dialog->text(QAccessible::Name).toStdString(), "Options");
        for (const auto& [id, name] : {std::pair<int, const char*>{OPT_ADVANCE, "Advance:"},
                                       {OPT_ARREARS, "Arrears:"}, {OPT_30_360, "30/360"}, {OPT_ACTUAL, "Actual"}}) {
            QAccessibleInterface* radio = accessibleOf(widgetOf(GetDlgItem(options, id)));
            ASSERT_NE(radio, nullptr) << id;
            EXPECT_EQ(radio->role(), QAccessible::RadioButton) << id;
            EXPECT_EQ(radio->text(QAccessible::Name).toStdString(), name) << id;
            EXPECT_TRUE(radio->state().checkable) << id;
            EXPECT_EQ(radio->state().checked, IsDlgButtonChecked(options, id) != 0) << id;
        }
        EXPECT_EQ(nameOf(widgetOf(GetDlgItem(options, OPT_SAVE_DEFAULTS))), "Save as Defaults");
        PostMessage(options, WM_COMMAND, OPT_CANCEL, 0);
    });
    click(CALC_OPTIONS);
    EXPECT_TRUE(seen);

    // A solve without its inputs says what is missing in a message box: an alert with its text.
    std::vector<std::string> alerts;
    setMessageBoxAnswerer([&](const MessageBoxRecord& box) {
        QAccessibleInterface* alert = accessibleOf(widgetOf(box.box)->window());
        EXPECT_NE(alert, nullptr);
        if (alert) {
            EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
            EXPECT_EQ(alert->text(QAccessible::Name).toStdString(), simplified(box.caption));
            alerts.push_back(alert->text(QAccessible::Description).toStdString());
            EXPECT_EQ(alerts.back(), simplified(box.text));
        }
        return IDOK;
    });
    click(CALC_PAYMENT_BUTTON);
    EXPECT_FALSE(alerts.empty());
    EXPECT_FALSE(alerts.empty() || alerts[0].empty());
}

// The main window's status bar, as a screen reader finds it among the window's parts.
QAccessibleInterface* statusBarOf(QWidget* window)
{
    QAccessibleInterface* top = accessibleOf(window);
    for (int i = 0; top && i < top->childCount(); ++i)
        if (QAccessibleInterface* child = top->child(i); child && child->role() == QAccessible::StatusBar)
            return child;
    return nullptr;
}

// The status bar the main window draws is read as its status bar, and follows each change of
// the calculation's state. (The change is also sent as a name-change event, which reaches a
// screen reader through the desktop's accessibility bus; Qt's offscreen platform has none.)
TEST_F(ScheduleTest, TheStatusBarIsReadAndFollowsTheCalculationsState)
{
    start();
    answerBoxes({});
    QAccessibleInterface* status = statusBarOf(widgetOf(shell().mainWindow));
    ASSERT_NE(status, nullptr) << "the main window shows no status bar to a screen reader";
    EXPECT_EQ(status->text(QAccessible::Name).toStdString(), simplified(statusText()));
    const std::string before = status->text(QAccessible::Name).toStdString();
    solveLoan("30", "20000");
    status = statusBarOf(widgetOf(shell().mainWindow));
    ASSERT_NE(status, nullptr);
    EXPECT_NE(status->text(QAccessible::Name).toStdString(), before);
    EXPECT_EQ(status->text(QAccessible::Name).toStdString(), simplified(statusText()));
    EXPECT_EQ(status->text(QAccessible::Name).toStdString(), "Registers valid");
}

}  // namespace
