#include "schedule/ui/fieldediting.h"

#include "input/datetext.h"
#include "platform/platform.h"
#include "uiservices/shellstate.h"

bool commitQuietDateField(HWND dialog, int controlId, std::string& out, int16_t& month, int16_t& day,
                          int16_t& year)
{
    ShellState& shell = shellState();
    shell.dateEntryPending = 0;
    char buffer[DATE_FIELD_READ_MAX + 1] = {};
    GetDlgItemText(dialog, controlId, buffer, sizeof buffer);
    const DateCommit commit = commitDateField(buffer, month, day, year,
                                              DATE_COMMIT_LONG_FORM | DATE_COMMIT_QUIET,
                                              shell.calc.state.startYear);
    out = commit.normalized;
    if (commit.rejected) {
        shell.dateEntryPending = 1;
        if (shell.mainWindow)
            PostMessage(shell.mainWindow, WM_USER, MAINREQ_DATE_REJECTED, 0);
    }
    if (commit.setField)
        SetDlgItemText(dialog, controlId, commit.fieldText.c_str());
    return !commit.rejected;
}
