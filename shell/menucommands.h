// The main menu's commands and the rules that enable and gray its items each time it opens.
//
// Every command first commits the field being typed in and does nothing while a rejected date
// waits for correction. Commands of parts not built yet (the exports and DDE Transmit) do nothing.
#pragma once

#include "platform/types.h"

#include <string>

struct ShellState;

// WM_INITMENU: enables and grays the items for the calculation's state and the view shown.
void enableMenuItems(ShellState& shell, HMENU menu);
// WM_COMMAND: false for an id that is not a menu command.
bool runMenuCommand(ShellState& shell, int command, LPARAM lParam);
// Sizes the chart view to the main window's client area above the status bar.
void placeChartView(ShellState& shell);
// The chart view's Escape: back to the view it was opened from (the schedule only while the
// calculation is still valid), with the focus on the control that had it there.
void leaveChart(ShellState& shell);
// Save (to the current file) or Save As: only a valid calculation whose schedule has enough
// periods (else messages 950 and 353). True when the calculation is now in its file.
bool saveCurrentCalculation(ShellState& shell, bool throughDialog);
// A calculation file dropped on the window: opened as File > Open opens the chosen file, after
// the same question about the calculation shown.
void openDroppedCalculation(ShellState& shell, const std::string& path);
