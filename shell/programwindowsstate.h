// What only the program's own windows keep for the whole run: the main window's start-up and
// activation flags and its status bar, the intro, the About box and the Credits box. The
// window folders below the shell do not see it.
//
// The program (shell/program.h) owns the one ProgramWindowsState next to the shell state and
// installs it before the first window exists; the procedures of this folder, whose signatures
// carry no context, reach it through programWindowsState(). Tests install a fresh one per test
// with the program they start. Handles are 0 while their window does not exist.
#pragma once

#include "platform/types.h"
#include "uiservices/statusbar.h"

#include <string>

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

struct ProgramWindowsState {
    std::string mainClassName;    // string 672, also the menu's name

    int startedMinimized = 0;     // running as an icon since start, status bar not laid out yet
    int clicksAccepted = 0;       // 0: the next left-button press from the queue is dropped
    int mouseActivated = 0;       // the program was activated by a click in a client area
    int focusPaymentButton = 0;   // set by a fractional result, taken by the next WM_SETFOCUS
    StatusBar statusBar;

    // Where the chart view was opened from, for its Escape: the schedule (1) or the calculator
    // (0), and the id of the control of that view that had the focus (0: none).
    int chartFromSchedule = 0;
    int chartReturnFocusId = 0;

    HWND introWindow = nullptr;
    HBITMAP introBitmap = nullptr;
    HWND aboutDialog = nullptr;
    HFONT aboutFont = nullptr;
    CreditsState credits;
};

// The ProgramWindowsState of the running program (or of the running test).
ProgramWindowsState& programWindowsState();
void installProgramWindowsState(ProgramWindowsState* state);
