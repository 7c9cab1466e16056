// Context help: F1 on a control of any dialog box or message box (through the message-filter
// hook), F1 on a highlighted menu item, and the Shift+F1 help mode in which the next menu
// command or click on the main window opens its help topic instead of acting. Help requests go
// to the program's help viewer with the help file next to the program.
#pragma once

#include "platform/types.h"

struct ShellState;
class HelpViewer;

// The WH_MSGFILTER hook: F1 (with or without Shift) in a dialog box or message box opens the
// topic of the control it was meant for, and is consumed.
LRESULT HELPFILTERPROC(int code, WPARAM wParam, LPARAM lParam);
void installHelpFilter(ShellState& shell);
void removeHelpFilter();

// Routes the platform's help requests (WinHelp) to the viewer.
void installHelpViewer(HelpViewer& viewer);

// Arms or ends help mode; while it is armed the cursor has the help shape.
void setHelpMode(ShellState& shell, bool armed);

// The main window's share. Each returns true when it took the event.
bool helpKeyDown(ShellState& shell, WPARAM key);           // F1, Shift+F1, Esc
bool helpModeClick(ShellState& shell);                      // a click while help mode is armed
void helpMenuIdle(ShellState& shell, WPARAM idleSource);    // WM_ENTERIDLE
bool helpModeCommand(ShellState& shell, int command);       // WM_COMMAND while help mode is armed
