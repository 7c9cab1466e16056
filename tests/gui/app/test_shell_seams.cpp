// Where one window hands over to another: the owner of a message box that follows a closed file
// dialog, the default-button look after Clear, and the status bar of a program started as an
// icon.
#include "test_panel_fixture.h"

#include "test_typed_file_dialogs.h"

#include "resources/stringtable.h"
#include "uiservices/messageboxes.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include <fstream>

namespace {

struct SeenBox {
    std::string text;
    HWND owner = nullptr;
    bool mainEnabled = true;
};

}  // namespace

// A box always has an owner it keeps disabled: after Save As onto a full disk the file dialog
// has closed and nothing has the focus, and message 966 belongs to the main window, whose menu
// cannot be used while it is up.
TEST_F(PanelTest, AMessageBoxAfterAFileDialogBelongsToTheMainWindowAndBlocksIt)
{
    start();
    answerBoxes({});
    enterLoan();
    solve(CALC_PAYMENT_BUTTON);
    ASSERT_EQ(calcState(), CALCSTATE_VALID);

    setDiskSpaceForTesting(500);
    std::vector<SeenBox> seen;
    // The box stays up a moment, as for a person reading it; then it is answered.
    setMessageBoxAnswerer([this, &seen](const MessageBoxRecord& box) {
        seen.push_back({box.text, box.owner, true});
        HWND up = box.box;
        later(50, [this, &seen, up] {
            seen.back().mainEnabled = IsWindowEnabled(shell().mainWindow) != 0;
            EndDialog(up, IDOK);
        });
        return 0;
    });
    answerFileDialogsTyping({"loan.nsb"});
    choose(IDM_SAVE_AS);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, std::string(loadString(966)));
    EXPECT_EQ(seen[0].owner, shell().mainWindow);
    EXPECT_FALSE(seen[0].mainEnabled) << "the main window took input while the box was up";
    EXPECT_TRUE(IsWindowEnabled(shell().mainWindow));

    // A box asked from a dialog the user works in belongs to that dialog.
    seen.clear();
    HWND dialog = nullptr;
    setMessageBoxAnswerer([&seen](const MessageBoxRecord& box) {
        seen.push_back({box.text, box.owner, true});
        return IDOK;
    });
    inModal([this, &dialog](HWND d) {
        dialog = d;
        showMessage(shell(), 332, MB_ICONHAND);
        EndDialog(d, 0);
    });
    choose(IDM_ABOUT);
    untilClosed();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, dialog);
}

// After a fractional result the focus is on Payment Amt., drawn as the default button. Clear
// moves the keyboard to No. of Payments; no solve button keeps the default look.
TEST_F(PanelTest, ClearLeavesNoSolveButtonDrawnAsTheDefault)
{
    start();
    answerBoxes({});
    click(CALC_DAY_COUNT);
    typeInto(CALC_RATE_EDIT, "12");
    typeInto(CALC_PRINCIPAL_EDIT, "1000");
    typeInto(CALC_PAYMENT_EDIT, "100");
    solve(CALC_PERIODS_BUTTON);
    ASSERT_EQ(calcState(), CALCSTATE_FRACTIONAL);
    pump();
    ASSERT_EQ(focusedId(), CALC_PAYMENT_BUTTON);
    ASSERT_TRUE(looksDefault(CALC_PAYMENT_BUTTON));

    answerBoxes({IDYES});
    click(CALC_CLEAR);
    pump();
    EXPECT_EQ(calcState(), int16_t(CALCSTATE_CLEARED));
    EXPECT_EQ(focusedId(), CALC_PERIODS_EDIT);
    for (int id : {CALC_PERIODS_BUTTON, CALC_RATE_BUTTON, CALC_PRINCIPAL_BUTTON, CALC_PAYMENT_BUTTON,
                   CALC_BALLOON_BUTTON, CALC_CLEAR})
        EXPECT_FALSE(looksDefault(id)) << id;
}

// Started as an icon with a file, the status bar is laid out only when the icon is opened; it
// then shows the calculation's state as after any other start.
TEST_F(PanelTest, StartedAsAnIconTheStatusBarShowsTheStateWhenOpened)
{
    start();
    answerBoxes({});
    enterLoan();
    solve(CALC_PAYMENT_BUTTON);
    answerFileDialogsTyping({"loan.nsb"});
    choose(IDM_SAVE_AS);
    ASSERT_EQ(shell().calculationSaved, 1);
    const std::string shownAtAnyStart = " Registers valid ";

    program_.reset();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    program_ = std::make_unique<Program>();
    ASSERT_EQ(program_->start(startupFromArguments({"nsumwisese", "-iconic", path("loan.nsb")})), 0);
    pump();
    ASSERT_TRUE(IsIconic(shell().mainWindow));
    ASSERT_EQ(calcState(), CALCSTATE_VALID);
    ShowWindow(shell().mainWindow, SW_RESTORE);
    pump();
    ASSERT_TRUE(programWindowsState().statusBar.laidOut());
    EXPECT_EQ(statusText(), shownAtAnyStart);
}

// The Open dialog names each filter's pattern once, lists the calculation files, and gives the
// size, type and date columns the room their texts need.
TEST_F(PanelTest, TheOpenDialogNamesItsPatternOnceAndShowsWholeColumns)
{
    start();
    answerBoxes({});
    {
        std::ofstream(path("a loan with a long name of its own.nsb")) << "not a calculation";
        std::ofstream(path("notes.txt")) << "text";
    }
    QStringList filters;
    QStringList listed;
    std::vector<std::pair<int, int>> columns;  // width, width its texts need
    setFileDialogAnswerer([&](FileDialogRecord& record) {
        QFileDialog* dialog = record.dialog;
        filters = dialog->nameFilters();
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        QAbstractItemModel* model = details->model();
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) > 0; }, 5000))
            << "the dialog listed no files";
        QTest::qWait(50);
        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row)
            listed << model->index(row, 0, details->rootIndex()).data().toString();
        const QFontMetrics metrics(details->font());
        for (int column = 1; column < model->columnCount(details->rootIndex()); ++column) {
            if (details->isColumnHidden(column))
                continue;
            int needed = details->header()->sectionSizeHint(column);
            for (int row = 0; row < model->rowCount(details->rootIndex()); ++row)
                needed = std::max(needed, metrics.horizontalAdvance(
                                              model->index(row, column, details->rootIndex()).data().toString()));
            columns.emplace_back(details->header()->sectionSize(column), needed);
        }
        dialog->reject();
    });
    choose(IDM_OPEN);
    EXPECT_EQ(filters, QStringList({QStringLiteral("Norvale Sumwise (*.nsb)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_TRUE(listed.contains(QStringLiteral("a loan with a long name of its own.nsb"))) << listed.join(',').toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("notes.txt")));
    ASSERT_FALSE(columns.empty());
    for (const auto& [width, needed] : columns)
        EXPECT_GE(width, needed);
}
