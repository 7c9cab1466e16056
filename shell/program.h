// The program as one object: the shell state with the calculation, the state each window
// folder keeps for its own windows, the help viewer and the engine's window hooks, the entry
// point's start-up steps and the main message loop.
//
// Start-up registers the window classes, creates the fixed-size main window, checks a file
// named on the command line, and shows either the intro (which then creates the calculator) or,
// with "-i", the calculator at once; started as an icon, the calculator is created by a posted
// request and the status bar is laid out when the icon is opened. The main loop gives the
// calculator's keyboard filter and then its dialog handling the first look at every message,
// and drops the one click that only brought the program forward.
#pragma once

#include "exchange/ui/ddeserver.h"
#include "exchange/ui/exchangewindowsstate.h"
#include "input/ui/calculatorwindowsstate.h"
#include "platform/system/system.h"
#include "schedule/ui/schedulewindowsstate.h"
#include "shell/programwindowsstate.h"
#include "shell/windowhooks.h"
#include "uiservices/helpviewer.h"
#include "uiservices/shellstate.h"

class Program {
public:
    // Installs the shell state, the window folders' states, the help viewer and the hooks, and
    // registers the templates, the menu and the pictures. The platform must be initialised.
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The entry point's steps up to the main loop: 0 when the program runs, else the exit code
    // (-1: the window classes could not be registered, 2: no main window).
    int start(const Startup& startup);
    // The main loop until WM_QUIT, then the clean-up; returns the exit code.
    int run();
    // Routes every waiting message through the main loop without blocking (tests, benchmarks).
    void pump();

    ShellState& shell() { return shell_; }
    HelpViewer& helpViewer() { return helpViewer_; }

private:
    void route(MSG& msg);
    void finish();

    ShellState shell_;
    DdeServerState dde_;
    CalculatorWindowsState calculator_;
    ExchangeWindowsState exchange_;
    ScheduleWindowsState schedule_;
    ProgramWindowsState windows_;
    HelpViewer helpViewer_;
    WindowHooks hooks_;
    bool finished_ = false;
};
