// The main of the window tests: a QApplication on the offscreen platform, the platform layer,
// and a watchdog. A message box nobody expected fails the test and is answered at once (Cancel,
// No or OK), and a modal dialog left open for 20 seconds fails the test and is ended, so a
// test never hangs; so is a file dialog nobody expected (cancelled). A test that expects boxes
// or file dialogs installs its own answerer (setMessageBoxAnswerer, setFileDialogAnswerer);
// every test starts with the watchdog's answerers, empty logs, the system's free memory and
// disk, no timer limit and no simulated dialog failure.
#include "platform/dialogs/commdlg.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/messagebox.h"
#include "platform/system/system.h"

#include <QApplication>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

int unexpectedBox(const MessageBoxRecord& box)
{
    ADD_FAILURE() << "unexpected message box \"" << box.caption << "\": " << box.text;
    switch (box.style & 0x0F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

void unexpectedFileDialog(FileDialogRecord& dialog)
{
    ADD_FAILURE() << "unexpected file dialog \"" << dialog.title << "\"";
    dialog.dialog->reject();
}

class FreshState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        setMessageBoxAnswerer(unexpectedBox);
        clearMessageBoxLog();
        clearHelpRequestLog();
        setFreeSpaceForTesting(std::nullopt);
        setTimerLimitForTesting(std::nullopt);
        setTodayForTesting(std::nullopt);
        setFileDialogAnswerer(unexpectedFileDialog);
        clearFileDialogLog();
        setFileDialogFailureForTesting(std::nullopt);
        setDiskSpaceForTesting(std::nullopt);
    }
};

void watchModalLoops()
{
    static QElapsedTimer open;
    static HWND watched = nullptr;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        HWND modal = activeModalWindow();
        if (modal != watched) {
            watched = modal;
            open.restart();
            return;
        }
        if (modal && open.elapsed() > 20000) {
            ADD_FAILURE() << "a modal dialog stayed open for 20 seconds; ending it";
            EndDialog(modal, -1);
            open.restart();
        }
    });
    timer->start(200);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initPlatform();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    watchModalLoops();
    return RUN_ALL_TESTS();
}
