#include "input/ui/datefield.h"

#include "engine/hooks.h"
#include "input/datetext.h"
#include "platform/platform.h"
#include "resources/calculatordialogs.h"
#include "uiservices/shellstate.h"

bool commitDateField(HWND dialog, int controlId, std::string& out, int16_t& month, int16_t& day,
                     int16_t& year, int flags)
{
    ShellState& shell = shellState();
    shell.dateEntryPending = 0;
    char buffer[DATE_FIELD_READ_MAX + 1] = {};
    GetDlgItemText(dialog, controlId, buffer, sizeof buffer);
    const DateCommit commit =
        commitDateField(buffer, month, day, year, flags, shell.calc.state.startYear);
    out = commit.normalized;
    if (commit.rejected) {
        shell.dateEntryPending = 1;
        if (shell.mainWindow)
            PostMessage(shell.mainWindow, WM_USER, MAINREQ_DATE_REJECTED, 0);
    }
    if (commit.announce && shell.mainWindow)
        SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_REQUIRED,
                    shell.calculatorWindow ? 1 : 0);
    if (commit.setField)
        SetDlgItemText(dialog, controlId, commit.fieldText.c_str());
    return !commit.rejected;
}

void setStartDateToday(HWND dialog)
{
    CalcState& state = shellState().calc.state;
    const LocalDate today = localToday();
    const std::string text =
        setStartDateToday(state, static_cast<int16_t>(today.month), static_cast<int16_t>(today.day),
                          static_cast<int16_t>(today.year));
    if (!text.empty())
        SetDlgItemText(dialog, CALC_START_DATE, text.c_str());
}
