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

// The keyboard focus for the view just made in place of the other one: the field or button the
// main window's WM_SETFOCUS chooses. Nothing while the program is not the active one (an
// iconic start): the activation places the focus then.
void focusShownView(ShellState& shell);

// Asks about an unsaved or unsavable calculation before it is discarded; true = go on.
bool confirmDiscard(ShellState& shell);

