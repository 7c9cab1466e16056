// What only the schedule windows keep for the whole run: the schedule list's column edges and
// the Subtotal Settings dialog's pending choices. No other window folder sees it.
//
// The program (shell/program.h) owns the one ScheduleWindowsState next to the shell state and
// installs it before the first window exists; the procedures of this folder, whose signatures
// carry no context, reach it through scheduleWindowsState(). Tests install a fresh one per test
// with the program they start.
#pragma once

#include "schedule/schedulerows.h"
#include "schedule/subtotalsettings.h"

struct ScheduleWindowsState {
    ScheduleColumns scheduleColumns;         // the schedule list's column edges, measured per refill
    PendingSubtotalSettings subtotalPending; // Subtotal Settings' choices until OK or Cancel
};

// The ScheduleWindowsState of the running program (or of the running test).
ScheduleWindowsState& scheduleWindowsState();
void installScheduleWindowsState(ScheduleWindowsState* state);
