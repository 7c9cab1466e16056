// The main window: the menu, one view at a time (the calculator or the schedule) as a child
// dialog, the status bar along the bottom, and the calculation's state.
//
// The state (valid, calculation required, fractional, cleared) is read and changed only with
// WM_CALCSTATE sent to this window; the state machine decides, and this window enables and
// disables the controls around it and shows the state in the status bar. Closing asks about an
// unsaved calculation first; closing while a computation runs only stops the computation.
#pragma once

#include "platform/types.h"

struct ShellState;

LRESULT WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CLOSEENUMPROC(HWND hwnd, LPARAM lParam);

// Commits the calculator field being typed in, as if it had lost the focus; false while a
// rejected date waits for correction (then no command may run).
bool commitPendingEdit(ShellState& shell);
// Asks about an unsaved or unsavable calculation before it is discarded; true = go on.
bool confirmDiscard(ShellState& shell);
bool isButton(HWND window);

// Creates the calculator view "SUMWISE" in the main window and shows it.
HWND createCalculatorView(ShellState& shell);
// Disables (or enables again) every calculator control but the four solve buttons that remain
// possible after a fractional result, Payment Amt., Interest Rate, Principal, Balloon and Clear.
void enableCalculatorInputs(ShellState& shell, bool on);
