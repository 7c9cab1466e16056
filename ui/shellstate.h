// The shell state: what the program keeps about its windows for the whole run, next to the
// one calculation. main() owns the one ShellState and installs it before the first window
// exists; the window and dialog procedures (whose signatures carry no context) reach it
// through shellState(). Tests install a fresh one per test.
//
// Handles are 0 while their window does not exist. calculationState is kept by the state
// machine and is read and changed only through the calculation-state message WM_CALCSTATE to
// the main window.
#pragma once

#include "engine/calcstatemachine.h"
#include "engine/calculation.h"
#include "engine/hooks.h"
#include "platform/printer.h"
#include "platform/types.h"
#include "ui/computing.h"
#include "ui/statusbar.h"

#include <optional>
#include <string>

// Private messages of the program.
constexpr UINT WM_CALCSTATE = 0x8401;            // to the main window, always sent
constexpr UINT WM_REFILL_SCHEDULE = 0x8402;      // to the schedule view
constexpr UINT WM_REFRESH_ASSUMPTIONS = 0x8406;  // to the assumptions panel

// Requests to the main window: WM_USER with one of these in wParam.
constexpr WPARAM MAINREQ_DATE_REJECTED = 3;
constexpr WPARAM MAINREQ_PERIODS_UNREACHABLE = 11;
constexpr WPARAM MAINREQ_CREATE_CALCULATOR = 20;
constexpr WPARAM MAINREQ_LAYOUT_STATUS_BAR = 21;

class HelpViewer;
class WindowHooks;

// The Credits box (shell/aboutdialogs.cpp) while it is up.
struct CreditsState {
    HWND dialog = nullptr;
    HBITMAP ballFrames[8] = {};
    bool animated = false;
    int frame = 0;
    POINT ballOrigin;
    HWND disabled[3] = {};       // the main window, the About box and the view
    bool wasDisabled[3] = {};    // which of them were disabled already
};

struct ShellState {
    Calculation calc;             // the one calculation: CalcState and the schedule store
    CalcStateMachine calcStates;  // calculationState

    HINSTANCE hInstance = nullptr;
    HWND mainWindow = nullptr;
    HWND calculatorWindow = nullptr;   // "SUMWISE", 0 while the schedule is shown
    HWND scheduleWindow = nullptr;     // "AMORT", 0 while the calculator is shown
    HWND assumptionsWindow = nullptr;
    HWND subtotalDialog = nullptr;
    HWND computingDialog = nullptr;    // "COMPDLG" while a computation runs
    HWND meterDialog = nullptr;
    HWND introWindow = nullptr;
    HWND wordServerWindow = nullptr;
    HWND aboutDialog = nullptr;

    std::string mainClassName;         // string 672, also the menu's name
    std::string helpFilePath;          // "nsse.hlp" beside the program or in its data folder

    int startedMinimized = 0;     // running as an icon since start, status bar not laid out yet
    int clicksAccepted = 0;       // 0: the next left-button press from the queue is dropped
    int mouseActivated = 0;       // the program was activated by a click in a client area
    int focusPaymentButton = 0;   // set by a fractional result, taken by the next WM_SETFOCUS
    int dateEntryPending = 0;     // a rejected date waits for correction; blocks menu commands
    int includeAssumptions = 1;   // report text starts with the title and assumptions
    int loadDefaultsOnCreate = 1; // the calculator loads the defaults file when created
    int openCommandLineFile = 0;  // the calculator opens the command-line file when created
    int clearingForNew = 0;       // File New is clearing the calculator
    int newCalculationStarted = 0;// the user began a calculation of his own with File New
    int calculationSaved = 0;     // the calculation as it stands is in its file
    int helpMode = 0;             // Shift+F1: the next command or click shows help
    int editWithFocus = 0;        // the calculator edit being typed in and not yet committed
    int transmitArmed = 0;        // a word processor waits in a TRANSMIT conversation
    int negativeStyle = 0x28;     // how the calculator fields show negative numbers

    // Printing: the chosen printer (none until known), Print Setup open (1) or open with a
    // printer change waiting (2), the Printing dialog's Cancel, and the dialog while it is up.
    std::optional<PrinterSettings> printerSettings;
    int printSetupActive = 0;
    int printAborted = 0;
    HWND printDialog = nullptr;

    std::string currentFilePath;
    std::string currentFileName;
    std::string currentDirectory;

    StatusBar statusBar;
    ComputingState computing;       // COMPDLG's animation, timer and the windows it disabled
    CreditsState credits;
    HFONT aboutFont = nullptr;
    HBITMAP introBitmap = nullptr;
    WindowHooks* hooks = nullptr;   // the engine's hooks, backed by these windows
    HelpViewer* helpViewer = nullptr;
};

// The ShellState of the running program (or of the running test).
ShellState& shellState();
void installShellState(ShellState* state);
