#include "shell/program.h"

#include "controls/nsdll.h"
#include "desktop/places.h"
#include "exchange/commandline.h"
#include "exchange/ui/printing.h"
#include "input/ui/calculatorpanel.h"
#include "platform/windows/accessible.h"
#include "platform/datalink/ddetransport.h"
#include "platform/platform.h"
#include "platform/system/shellapi.h"
#include "platform/windows/qtinterop.h"
#include "resources/calculatordialogs.h"
#include "resources/extrasdialogs.h"
#include "resources/menus.h"
#include "resources/pictures.h"
#include "resources/scheduledialogs.h"
#include "resources/printdialogs.h"
#include "resources/shelldialogs.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"
#include "schedule/ui/chartview.h"
#include "schedule/ui/scheduleview.h"
#include "shell/intro.h"
#include "shell/mainwindow.h"
#include "uiservices/help.h"
#include "uiservices/messageboxes.h"

#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <string>

namespace {

constexpr const char* CONTROL_LIBRARY_FAILED =
    "Norvale Sumwise cannot start: its controls library (libnsdll.so) could not register the "
    "meter bar and spin control window classes.";

bool registerWindowClasses(ShellState& shell)
{
    ProgramWindowsState& own = programWindowsState();
    // The DDE server classes come with the DDE server; their registration failing would be
    // ignored in any case.
    WNDCLASS main;
    main.style = CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW;
    main.lpfnWndProc = WNDPROC;
    main.hInstance = shell.hInstance;
    main.hIcon = LoadIcon(shell.hInstance, "NS");
    main.hCursor = LoadCursor(nullptr, IDC_ARROW);
    main.hbrBackground = sysColorBrush(COLOR_WINDOW);
    main.lpszMenuName = own.mainClassName;
    main.lpszClassName = own.mainClassName;
    if (!RegisterClass(&main))
        return false;

    WNDCLASS intro;
    intro.style = CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW;
    intro.lpfnWndProc = INTROWNDPROC;
    intro.hInstance = shell.hInstance;
    intro.hCursor = LoadCursor(nullptr, IDC_ARROW);
    intro.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    intro.lpszClassName = std::string(loadString(IDS_INTRO_CLASS));
    if (!RegisterClass(&intro)) {
        UnregisterClass(own.mainClassName.c_str(), shell.hInstance);
        return false;
    }
    return true;
}

// The main window is sized from the dialog base units and cannot be resized or maximized.
HWND createMainWindow(ShellState& shell)
{
    ProgramWindowsState& own = programWindowsState();
    const LONG units = GetDialogBaseUnits();
    const int16_t bx = int16_t(LOWORD(DWORD(units)));
    const int16_t by = int16_t(HIWORD(DWORD(units)));
    const int16_t x = int16_t(bx * 33 / 4);
    const int16_t y = int16_t(by * 12 / 8);
    const int16_t width = int16_t(bx * 65);
    const int16_t height = int16_t(by * 189 / 8 + 30);
    const std::string title(loadString(IDS_PRODUCT_NAME));
    return CreateWindow(own.mainClassName.c_str(), title.c_str(),
                        WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, width,
                        height, nullptr, nullptr, shell.hInstance, nullptr);
}

void takeCommandLineFile(ShellState& shell, const std::string& name)
{
    CommandLineFile file;
    const auto showError = [&shell](const std::string& text) {
        const std::string caption(loadString(IDS_CAPTION));
        MessageBox(shell.mainWindow, text.c_str(), caption.c_str(), MB_ICONEXCLAMATION);
    };
    if (!checkCommandLineFile(name, currentDirectory(), file, showError))
        return;
    shell.currentDirectory = file.directory;
    shell.currentFilePath = file.path;
    shell.currentFileName = file.fileName;
    shell.loadDefaultsOnCreate = 0;
    shell.openCommandLineFile = 1;
}

// Next to the program in the build tree, in the data folder of the install tree.
std::string helpFilePathFor(const std::string& moduleFile)
{
    return programDataFile(moduleFile, std::string(loadString(IDS_HELP_FILE))).string();
}

// The names a desktop groups the program's windows by (the X11 class, the Wayland app id) are
// those of its launcher, nsumwisese.desktop; every window carries the NS icon, the installed
// theme's when there is one.
void setDesktopIdentity()
{
    QGuiApplication::setApplicationName(QStringLiteral("nsumwisese"));
    QGuiApplication::setDesktopFileName(QStringLiteral("nsumwisese"));
    const QIcon own(QStringLiteral(":/pictures/NS.png"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("nsumwisese"), own));
}

}  // namespace

Program::Program() : hooks_(shell_)
{
    setDesktopIdentity();
    installShellState(&shell_);
    installDdeServerState(&dde_);
    installCalculatorWindowsState(&calculator_);
    installExchangeWindowsState(&exchange_);
    installScheduleWindowsState(&schedule_);
    installProgramWindowsState(&windows_);
    installHelpViewer(helpViewer_);
    registerShellDialogTemplates();
    registerCalculatorDialogTemplates();
    registerExtrasDialogTemplates();
    registerScheduleDialogTemplates();
    registerMenuTemplates();
    registerPrintDialogTemplates();
    registerPictures();
}

Program::~Program()
{
    for (HWND* window : {&windows_.introWindow, &shell_.computingDialog, &shell_.mainWindow}) {
        if (*window && IsWindow(*window))
            DestroyWindow(*window);
        *window = nullptr;
    }
    // A quit the main window posted as it went ends nothing more.
    MSG quit;
    PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    finish();
    setHelpHandler(nullptr);
    installProgramWindowsState(nullptr);
    installScheduleWindowsState(nullptr);
    installExchangeWindowsState(nullptr);
    installCalculatorWindowsState(nullptr);
    installDdeServerState(nullptr);
    installShellState(nullptr);
}

int Program::start(const Startup& startup)
{
    ShellState& shell = shell_;
    ProgramWindowsState& own = windows_;
    own.mainClassName = std::string(loadString(IDS_MAIN_CLASS));
    shell.hInstance = startup.instance ? startup.instance : programInstance();
    shell.calc.state.interestMethodFlags = INTEREST_SIMPLE;
    loadDefaultPrinter(shell);

    // The controls library registered its classes as it was loaded; without them no dialog
    // that uses the meter bar could be made.
    if (!controlLibraryLoaded()) {
        MessageBox(nullptr, CONTROL_LIBRARY_FAILED, "Norvale Sumwise", MB_ICONHAND);
        return -1;
    }
    if (!startup.previousInstance && !registerWindowClasses(shell)) {
        const std::string text(loadString(IDS_CLASS_REGISTRATION_FAILED));
        MessageBox(nullptr, text.c_str(), nullptr, MB_ICONEXCLAMATION);
        return -1;
    }
    // Without its server classes the program answers no DDE conversation, and runs on.
    registerDdeServerClasses(shell.hInstance);
    shell.mainWindow = createMainWindow(shell);
    if (!shell.mainWindow) {
        const std::string text(loadString(IDS_WINDOW_CREATION_FAILED));
        MessageBox(nullptr, text.c_str(), nullptr, MB_ICONEXCLAMATION);
        return 2;
    }
    // A calculation file dropped from the file manager opens as File > Open would open it.
    DragAcceptFiles(shell.mainWindow, TRUE, "nsb");
    std::string linkReason;
    if (!ddeStartListening(&linkReason))
        std::fprintf(stderr, "nsumwisese: other programs cannot reach this one: %s\n",
                     linkReason.c_str());

    const CommandLine line = parseCommandLine(startup.arguments);
    takeCommandLineFile(shell, line.fileName);
    shell.helpFilePath = helpFilePathFor(moduleFileName());

    if (line.skipIntro) {
        ShowWindow(shell.mainWindow, SW_HIDE);
        own.statusBar.layout(shell.mainWindow);
        setAccessibleStatus(shell.mainWindow, own.statusBar.bar(), own.statusBar.text());
        createCalculatorView(shell);
        own.startedMinimized = 0;
        InvalidateRect(shell.mainWindow, nullptr, TRUE);
        ShowWindow(shell.mainWindow, SW_SHOW);
    } else if (startup.cmdShow == SW_SHOWMINNOACTIVE) {
        own.startedMinimized = 1;
        ShowWindow(shell.mainWindow, SW_SHOWMINNOACTIVE);
        PostMessage(shell.mainWindow, WM_USER, MAINREQ_CREATE_CALCULATOR, 0);
    } else {
        own.startedMinimized = 0;
        ShowWindow(shell.mainWindow, SW_HIDE);
        own.statusBar.layout(shell.mainWindow);
        setAccessibleStatus(shell.mainWindow, own.statusBar.bar(), own.statusBar.text());
        InvalidateRect(shell.mainWindow, nullptr, TRUE);
        own.introWindow = CreateWindow(std::string(loadString(IDS_INTRO_CLASS)).c_str(), "",
                                       WS_POPUP | WS_VISIBLE, 0, 0, INTRO_WIDTH, INTRO_HEIGHT,
                                       shell.mainWindow, nullptr, shell.hInstance, nullptr);
    }
    if (QWidget* main = widgetOf(shell.mainWindow))
        helpViewer_.setAnchor(main->window());
    installHelpFilter(shell);
    return 0;
}

void Program::route(MSG& msg)
{
    ShellState& shell = shell_;
    ProgramWindowsState& own = windows_;
    // The click that only brought the program forward does nothing more.
    if (msg.message == WM_LBUTTONDOWN && !own.clicksAccepted) {
        own.clicksAccepted = 1;
        return;
    }
    if (shell.calculatorWindow && calculatorKeyFilter(&msg))
        return;
    if (shell.scheduleWindow && scheduleKeyFilter(&msg))
        return;
    if (shell.calculatorWindow && IsDialogMessage(shell.calculatorWindow, &msg))
        return;
    if (shell.scheduleWindow && IsDialogMessage(shell.scheduleWindow, &msg))
        return;
    if (shell.chartWindow && IsDialogMessage(shell.chartWindow, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

int Program::run()
{
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0))
        route(msg);
    finish();
    return int(msg.wParam);
}

void Program::pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            finish();
            return;
        }
        route(msg);
    }
}

void Program::finish()
{
    if (finished_)
        return;
    finished_ = true;
    removeHelpFilter();
    ddeStopListening();
    UnregisterClass("NSSE_ServerClass", shell_.hInstance);
    UnregisterClass("NSSE_WordServerClass", shell_.hInstance);
    if (!windows_.mainClassName.empty()) {
        unregisterChartClass(shell_.hInstance);
        UnregisterClass(windows_.mainClassName.c_str(), shell_.hInstance);
        UnregisterClass(std::string(loadString(IDS_INTRO_CLASS)).c_str(), shell_.hInstance);
    }
}
