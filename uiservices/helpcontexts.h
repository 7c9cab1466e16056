// Which help topic belongs to a menu command or to a control of a dialog box.
//
// A menu command has its own topic; any command without one opens the general topic. A control
// of the calculator, the schedule, the chart, the Options, the Negative Numbers or the Extra
// Payments dialog has the topic of the table below, some with one topic for loans and annuities and another for
// savings and investments; every other control, in those dialogs or in any other dialog box or
// message box, opens the general topic. The dialog is named by its template, because the same
// control ids mean different things in different dialogs.
#pragma once

#include "resources/stringids.h"

#include <cstdint>
#include <string_view>

uint32_t menuHelpContext(int command);
// kind: the calculation kind (KIND_LOAN_ANNUITY or KIND_SAVINGS_INVESTMENT).
uint32_t controlHelpContext(std::string_view dialogTemplate, int controlId, int kind);
