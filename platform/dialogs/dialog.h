// Dialogs from templates, modal and modeless, and the dialog manager's work on input.
//
// DialogBox disables the owner, shows the dialog and runs a modal loop on the one queue until
// EndDialog; loops nest (a dialog opened from a dialog), and each returns its own EndDialog
// value. CreateDialog makes a modeless dialog (a view inside the main window when the template
// has WS_CHILD); the loop that owns it passes its messages through IsDialogMessage.
//
// IsDialogMessage(dialog, msg) takes a message meant for the dialog or one of its controls:
// first the WH_MSGFILTER hook with MSGF_DIALOGBOX, then the keys of the dialog manager — Tab and
// Shift+Tab move between WS_TABSTOP controls, Enter presses the focused push button or else
// the default one (or sends IDOK), Escape sends IDCANCEL, arrows move within a radio group.
// Other messages are dispatched by it. It returns FALSE for messages of other windows.
//
// The dialog manager keeps the default push button: the focused push button shows as default;
// when the focus is elsewhere the template's BS_DEFPUSHBUTTON does. BM_SETSTYLE changes the look
// of one button at once. WM_CLOSE that the procedure leaves posts WM_COMMAND IDCANCEL.
#pragma once

#include "platform/dialogs/dialogtemplate.h"
#include "platform/windows/window.h"
#include "platform/msgboxstyles.h"

#include <string>

int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DialogProc proc);
int DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DialogProc proc,
                   LPARAM initParam);
int DialogBoxIndirectParam(const DialogTemplate& dialog, HWND owner, DialogProc proc,
                           LPARAM initParam);
// Returns 0 when the template is missing. The dialog is shown when its style has WS_VISIBLE.
HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND parent, DialogProc proc);
HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND parent,
                       DialogProc proc, LPARAM initParam);
HWND CreateDialogIndirectParam(const DialogTemplate& dialog, HWND parent, DialogProc proc,
                               LPARAM initParam);
BOOL EndDialog(HWND dialog, int result);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
// The innermost running modal dialog or message box, 0 when none runs (test watchdogs use it).
HWND activeModalWindow();
// The name of the template a dialog was made from ("OPTIONS"), empty for any other window.
std::string dialogTemplateName(HWND dialog);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
std::string getDlgItemText(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks every other radio button with an id from first to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) enabled, visible WS_TABSTOP control after control, wrapping.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// Dialog units of a dialog to pixels; base units of the "System" font (x in the low word).
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();
