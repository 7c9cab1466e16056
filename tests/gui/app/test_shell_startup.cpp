// Start-up: the intro or "-i", the command line's file name, the iconic start, the main
// window's fixed size and title, and the click that only activates the program.
#include "test_shell_fixture.h"

#include "resources/stringtable.h"
#include "exchange/commandline.h"
#include "tests/support/sizedfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdint>
#include <fstream>

// Starts the program through the fixture with different argument lists and checks what the user
// meets: windows, sizes, titles, message boxes and the remembered file path. Conditions such as a
// queued box answer, a timer limit or files on disk are set up before start(), because the start
// itself runs into them. Results are read back through shell(), programWindowsState() and
// calculator(), and boxes through boxes() and messageBoxLog(). The display test instead runs the
// built executable as a child process, since it needs a separate environment, an exit status and
// standard error.
TEST_F(ShellTest, DashIStartsWithTheCalculatorAtOnce)
{
    start({"-i"});
    EXPECT_EQ(programWindowsState().introWindow, nullptr);
    ASSERT_NE(calculator(), nullptr);
    EXPECT_TRUE(IsWindowVisible(shell().mainWindow));
    EXPECT_TRUE(IsWindowVisible(calculator()));
    EXPECT_EQ(getWindowText(shell().mainWindow), "Norvale Sumwise Special Edition");
    // Nothing has been computed: the status pane is empty, the calculator takes keys.
    EXPECT_EQ(statusText().find_first_not_of(' '), std::string::npos) << statusText();
    EXPECT_TRUE(IsChild(calculator(), GetFocus()));
}

TEST_F(ShellTest, TheMainWindowIsSizedFromTheDialogBaseUnitsAndHoldsTheStatusBarBelowTheView)
{
    start();
    const LONG units = GetDialogBaseUnits();
    const int bx = LOWORD(DWORD(units));
    const int by = HIWORD(DWORD(units));
    RECT frame;
    GetWindowRect(shell().mainWindow, &frame);
    EXPECT_EQ(frame.right - frame.left, bx * 65);
    // The product is taken before the division, so the eighths are not lost: with a unit height of
    // 16, 16 * 189 / 8 + 30 is 378 + 30 = 408, while 189 / 8 taken first would give 398.
    EXPECT_EQ(frame.bottom - frame.top, by * 189 / 8 + 30);
    RECT client;
    GetClientRect(shell().mainWindow, &client);
    RECT view;
    GetWindowRect(calculator(), &view);
    // GetWindowRect answers in screen coordinates but the status bar's rectangle is in client
    // coordinates, so the view's bottom must be converted before the two are compared.
    POINT viewBottom{view.left, view.bottom};
    ScreenToClient(shell().mainWindow, &viewBottom);
    // The calculator is not cut off by the status bar, and the bar runs along the bottom.
    EXPECT_LE(viewBottom.y, programWindowsState().statusBar.bar().top);
    EXPECT_EQ(programWindowsState().statusBar.bar().bottom, client.bottom);
}

TEST_F(ShellTest, TheIntroShowsUntilAKeyIsPressedThenTheCalculator)
{
    start({});
    ASSERT_NE(programWindowsState().introWindow, nullptr);
    EXPECT_EQ(calculator(), nullptr);
    EXPECT_FALSE(IsWindowVisible(shell().mainWindow));
    RECT intro;
    GetWindowRect(programWindowsState().introWindow, &intro);
    EXPECT_EQ(intro.right - intro.left, 300);
    EXPECT_EQ(intro.bottom - intro.top, 153);

    key(widgetOf(programWindowsState().introWindow), Qt::Key_Space);
    EXPECT_EQ(programWindowsState().introWindow, nullptr);
    ASSERT_NE(calculator(), nullptr);
    EXPECT_TRUE(IsWindowVisible(shell().mainWindow));
}

TEST_F(ShellTest, TheIntroGoesByItselfAfterASecond)
{
    start({});
    ASSERT_NE(programWindowsState().introWindow, nullptr);
    // The predicate pumps the program's messages on each poll and the wait ends as soon as the
    // calculator exists; 5000 ms is only the upper limit, leaving a slow machine room beyond the
    // one second.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            pump();
            return calculator() != nullptr;
        },
        5000));
    EXPECT_EQ(programWindowsState().introWindow, nullptr);
}

TEST_F(ShellTest, WithoutATimerTheIntroEndsAtOnce)
{
    // The limit has to stand before start(), which is where the intro asks for its timer. It needs
    // no reset here, because the listener in main.cpp lifts it when the next test starts.
    setTimerLimitForTesting(0);
    start({});
    EXPECT_EQ(programWindowsState().introWindow, nullptr);
    EXPECT_NE(calculator(), nullptr);
}

TEST_F(ShellTest, DdeTopicNamesAndASingleDigitAreNotFileNames)
{
    for (const char* argument : {"TRANSMIT", "ddedata", "DdeData", "7"}) {
        CommandLineFile file;
        // Counts the reports: these arguments are refused silently, whereas a bad file name also
        // returns false but hands a message to the callback.
        int shown = 0;
        EXPECT_FALSE(checkCommandLineFile(argument, path(""), file,
                                          [&](const std::string&) { ++shown; }))
            << argument;
        EXPECT_EQ(shown, 0) << argument;
    }
    start({"-i", "TRANSMIT"});
    EXPECT_EQ(shell().openCommandLineFile, 0);
    EXPECT_TRUE(shell().currentFilePath.empty());
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(ShellTest, BadCommandLineFilesAreReportedAndTheProgramStartsWithoutThem)
{
    writeSizedFile(path("short.nsb"), 100);
    {
        // The inner block closes the stream, so the text is on disk before the check opens the
        // file.
        std::ofstream out(path("wrong.nsb"), std::ios::binary);
        out << "this is not a calculation";
    }
    // A directory with a calculation file's extension: the name alone must not get it accepted,
    // and it has a message of its own.
    QDir(folder_.path()).mkdir("folder.nsb");
    struct Case {
        std::string argument;
        std::string message;
    };
    // The order of the parts differs: strings 976 and 961 come before the path, string 962 follows
    // it.
    const std::vector<Case> cases = {
        {path("missing.nsb"), std::string(loadString(976)) + path("missing.nsb")},
        {path("wrong.nsb"), path("wrong.nsb") + std::string(loadString(962))},
        {path("folder.nsb"), std::string(loadString(961)) + path("folder.nsb")},
    };
    for (const Case& c : cases) {
        CommandLineFile file;
        std::string shown;
        EXPECT_FALSE(checkCommandLineFile(c.argument, path(""), file,
                                          [&](const std::string& text) { shown = text; }));
        EXPECT_EQ(shown, c.message);
        // A refused file must leave no path behind in the result.
        EXPECT_TRUE(file.path.empty());
    }
    // A file too short to hold its length is not a calculation file either.
    {
        std::ofstream out(path("tiny.nsb"), std::ios::binary);
        out << "ab";
    }
    CommandLineFile file;
    std::string shown;
    EXPECT_FALSE(checkCommandLineFile(path("tiny.nsb"), path(""), file,
                                      [&](const std::string& text) { shown = text; }));
    EXPECT_EQ(shown, path("tiny.nsb") + std::string(loadString(962)));

    // In the program: the box, then the calculator with the defaults.
    answerBoxes({IDOK});
    // The box comes up inside start(), so its answer had to be queued beforehand.
    start({"-i", path("wrong.nsb")});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, path("wrong.nsb") + std::string(loadString(962)));
    EXPECT_EQ(boxes()[0].caption, "Norvale Sumwise");
    EXPECT_EQ(boxes()[0].style, MB_ICONEXCLAMATION);
    EXPECT_NE(calculator(), nullptr);
    EXPECT_TRUE(shell().currentFilePath.empty());
    EXPECT_EQ(shell().openCommandLineFile, 0);
}

TEST_F(ShellTest, StartedAsAnIconTheStatusBarIsLaidOutWhenTheIconIsOpened)
{
    std::vector<std::string> arguments = {"nsumwisese", "-iconic"};
    // Goes to the program directly with a whole argument list, the program's name first, and
    // without "-i".
    ASSERT_EQ(program_->start(startupFromArguments(arguments)), 0);
    EXPECT_TRUE(IsIconic(shell().mainWindow));
    EXPECT_EQ(programWindowsState().startedMinimized, 1);
    pump();
    // The calculator exists although no key was sent to an intro, and the main window is still an
    // icon.
    ASSERT_NE(calculator(), nullptr);
    EXPECT_TRUE(IsIconic(shell().mainWindow));
    // The layout is put off while the window is an icon; restoring it below both lays out the bar
    // and clears startedMinimized.
    EXPECT_FALSE(programWindowsState().statusBar.laidOut());

    ShowWindow(shell().mainWindow, SW_RESTORE);
    pump();
    EXPECT_EQ(programWindowsState().startedMinimized, 0);
    EXPECT_TRUE(programWindowsState().statusBar.laidOut());
}

TEST_F(ShellTest, TheClickThatActivatesTheProgramDoesNotPressAButton)
{
    start();
    // An input makes Clear available. Were the button disabled, the first click would do nothing
    // anyway and the test would prove nothing.
    typeInto(108, "1000");
    ASSERT_TRUE(IsWindowEnabled(item(115)));
    // The program loses the activation; the user clicks Clear to bring it back.
    SendMessage(shell().mainWindow, WM_ACTIVATEAPP, FALSE, 0);
    // Sent between the loss and the return of the activation, as with a real click on an inactive
    // program; the low word says the client area was hit, the high word that the left button went
    // down.
    SendMessage(shell().mainWindow, WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    SendMessage(shell().mainWindow, WM_ACTIVATEAPP, TRUE, 0);
    click(115);
    EXPECT_TRUE(messageBoxLog().empty()) << "Clear asked its question";
    // The next click acts.
    answerBoxes({IDNO});
    // Exactly one box after two clicks shows that only the activating click was swallowed.
    // Answering No declines the clearing.
    click(115);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(ShellTest, TheEnginesRequestsReachTheMainWindow)
{
    start();
    answerBoxes({IDOK});
    // The request shows its box before it returns, so the answer is queued first and the log can
    // be read straight afterwards.
    shell().calc.hooks->requestMainWindow(11);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, std::string(loadString(323)));
    EXPECT_EQ(boxes()[0].caption, "Norvale Sumwise");
    EXPECT_EQ(boxes()[0].style, MB_ICONEXCLAMATION);
    // Unknown requests are ignored.
    shell().calc.hooks->requestMainWindow(99);
    // The count stays at the one box from request 11.
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(shell().calc.hooks->calculatorExists());
    EXPECT_EQ(shell().calc.hooks->sendCalcState(CALCSTATE_QUERY, 0), int16_t(CALCSTATE_CLEARED));
}

TEST_F(ShellTest, TheWindowsCarryTheNSIconAndTheLaunchersName)
{
    start({"-i"});
    // Task bars group the windows under the launcher nsumwisese.desktop and show its icon.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "nsumwisese");
    EXPECT_EQ(QGuiApplication::applicationName(), "nsumwisese");
    QWidget* main = widgetOf(shell().mainWindow);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->windowIcon().isNull());
    // A QIcon can be non-null and still have no picture to give, so a pixmap is requested as well.
    EXPECT_FALSE(main->windowIcon().pixmap(32, 32).isNull());
}

// Without a display the program says so in plain words, names the command-line tool and ends
// with status 1, whether no display is named or the named one cannot be reached.
TEST_F(ShellTest, WithoutADisplayTheProgramSaysSoAndNamesTheCommandLineTool)
{
    struct Case {
        const char* display;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {":1999", "none could be reached (DISPLAY=:1999, WAYLAND_DISPLAY=unset)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "no DISPLAY");
        // The child would inherit this process's environment, where main.cpp sets QT_QPA_PLATFORM
        // to "offscreen" if it was empty. With that the program would start without a display, so
        // the variables that choose a platform are removed first.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(name);
        if (c.display)
            environment.insert("DISPLAY", c.display);
        QProcess program;
        program.setProcessEnvironment(environment);
        // The executable is expected in the same directory as the test program.
        program.start(QCoreApplication::applicationDirPath() + "/nsumwisese", {"-i"});
        // A program that did open its window would keep running and fail here after 30 seconds.
        ASSERT_TRUE(program.waitForFinished(30000));
        const std::string err = program.readAllStandardError().toStdString();
        // Tells an orderly exit from an abort, which is how Qt itself ends when no platform plugin
        // can be loaded.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(program.exitCode(), 1) << err;
        EXPECT_NE(err.find("nsumwisese: Norvale Sumwise opens a window and needs a display"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_NE(err.find("nsumwise-cli solve payment"), std::string::npos) << err;
        // "Reinstalling" belongs to Qt's own message about a missing platform plugin; the user
        // should see the program's plain words instead.
        EXPECT_EQ(err.find("Reinstalling"), std::string::npos) << err;
    }
}
