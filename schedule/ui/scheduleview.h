// The schedule's windows, as the program's top uses them: the schedule view "AMORT" that takes
// the calculator's place in the main window, its assumptions panel, and the Subtotal Settings
// dialog.
//
// The view shows one list row per schedule entry, drawn by the view itself from the entry's
// index: the list holds no texts, only indices, and a row is formatted only when it is painted.
// The column edges come from sample texts measured once per refill. A refill keeps the
// selected row and the scroll position where it can (schedule/schedulerows.h says how).
// Calculator, Escape and View > Calculator hand back to a new calculator panel; the title typed
// in the view is part of the calculation once the title edit is left.
#pragma once

#include "platform/types.h"

struct ShellState;

LRESULT AMORT_MSGPROC(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ASSUMPMSGPROC(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SUBTOTAL_MSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// After a calculation file was opened while the view is shown: captions, default title and
// title edit, the per-schedule marks, a refill from the first row, and a full refill of an
// open assumptions panel.
void refreshScheduleView();
// The scan that decides whether the rate and the payment vary along the schedule, then the
// values of an open assumptions panel that follow the schedule. Called when the view is made.
void refreshScheduleBasis();

// The main loop's look at a message while the schedule is shown: with the assumptions panel
// open, Escape moves the focus between the list and the panel (true: the key was taken).
bool scheduleKeyFilter(const MSG* msg);

// Takes the title from its edit if the user is in it, then destroys the assumptions panel and
// the view and clears their handles. The caller makes the calculator panel.
void closeScheduleWindows(ShellState& shell);
