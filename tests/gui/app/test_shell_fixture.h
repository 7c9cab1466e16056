// The program under test: a Program started with a command line in a temporary folder that
// holds the help file and serves as the program's folder and the current directory, with
// today fixed at January 15, 1993, and the XDG configuration folders inside that folder
// (config/ for the user, site/ for the system), so no test reads or writes the real ones. Helpers act as a user does — clicks and key presses on the
// real widgets — and then let the main loop run, and read what a person sees.
#pragma once

#include "platform/platform.h"
#include "platform/windows/qtinterop.h"
#include "shell/program.h"
#include "whenmodal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(NS_SOURCE_DIR "/resources/nsse.hlp"),
                                folder_.filePath("nsse.hlp")));
        setModuleFileNameForTesting(path("nsumwisese"));
        setCurrentDirectoryForTesting(folder_.path().toStdString());
        setTodayForTesting(LocalDate{15, 1, 1993});
        qputenv("XDG_CONFIG_HOME", folder_.filePath("config").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", folder_.filePath("site").toLocal8Bit());
        program_ = std::make_unique<Program>();
    }

    void TearDown() override
    {
        setMessageBoxAnswerer(nullptr);
        program_.reset();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        setModuleFileNameForTesting(std::nullopt);
        setCurrentDirectoryForTesting(std::nullopt);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
    }

    std::string path(const char* name) const { return folder_.filePath(name).toStdString(); }

    // Starts the program with these arguments (after the program's name) and lets it settle;
    // the program is then the active application, as after a start from the desktop.
    void start(std::vector<std::string> arguments = {"-i"})
    {
        arguments.insert(arguments.begin(), "nsumwisese");
        ASSERT_EQ(program_->start(startupFromArguments(arguments)), 0);
        pump();
        SendMessage(shell().mainWindow, WM_ACTIVATEAPP, TRUE, 0);
        pump();
    }

    void pump() { program_->pump(); }

    ShellState& shell() { return program_->shell(); }
    HWND calculator() { return shell().calculatorWindow; }
    HWND item(int id) { return GetDlgItem(calculator(), id); }
    QWidget* widget(int id) { return widgetOf(item(id)); }

    void click(int id)
    {
        QWidget* w = widget(id);
        ASSERT_NE(w, nullptr) << "no control " << id;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        pump();
    }

    // Clicks into the field, replaces its text by typing and leaves it with Tab.
    void typeInto(int id, const QString& text)
    {
        QWidget* w = widget(id);
        ASSERT_NE(w, nullptr) << "no field " << id;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        pump();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
        pump();
        QTest::keyClick(w, Qt::Key_Tab);
        pump();
    }

    void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w, k, modifiers);
        pump();
    }

    std::string fieldText(int id) { return getWindowText(item(id)); }
    std::string statusText() { return std::string(programWindowsState().statusBar.shownText()); }
    int calcState() { return int(SendMessage(shell().mainWindow, WM_CALCSTATE, CALCSTATE_QUERY, 0)); }

    // Whether a menu item can be chosen when its menu opens.
    bool menuItemEnabled(UINT id)
    {
        HMENU menu = GetMenu(shell().mainWindow);
        SendMessage(shell().mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }

    // Chooses a menu command as the menu does: WM_COMMAND posted to the main window.
    void choose(UINT id)
    {
        ASSERT_TRUE(menuItemEnabled(id)) << "menu item " << id << " is grayed";
        PostMessage(shell().mainWindow, WM_COMMAND, id, 0);
        pump();
    }

    // Answers the message boxes that come, in order; a box beyond the list fails the test.
    void answerBoxes(std::vector<int> answers)
    {
        answers_ = std::deque<int>(answers.begin(), answers.end());
        setMessageBoxAnswerer([this](const MessageBoxRecord& box) {
            boxes_.push_back(box);
            if (answers_.empty()) {
                ADD_FAILURE() << "unexpected message box: " << box.text;
                return (box.style & 0x0F) == MB_OK ? IDOK : IDCANCEL;
            }
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    const std::vector<MessageBoxRecord>& boxes() const { return boxes_; }
    size_t unansweredCount() const { return answers_.size(); }

    std::vector<HelpRequest> helpRequests() { return helpRequestLog(); }

    // Runs f from the event loop after ms milliseconds, while whatever runs then pumps
    // messages (a computation, a modal dialog).
    static void later(int ms, std::function<void()> f) { QTimer::singleShot(ms, qApp, std::move(f)); }

    std::unique_ptr<Program> program_;
    QTemporaryDir folder_;
    std::deque<int> answers_;
    std::vector<MessageBoxRecord> boxes_;
};
