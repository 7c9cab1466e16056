#include "shell/exportmenu.h"

#include "exchange/ui/exportcommands.h"
#include "platform/platform.h"
#include "resources/menus.h"
#include "resources/stringtable.h"
#include "shell/mainwindow.h"
#include "shell/messageboxes.h"
#include "shell/shellstate.h"

namespace {

constexpr int MSG_NOT_VALID = 950;
constexpr int PROMPT_WRITE = 700;
constexpr int PROMPT_WORD = 701;
constexpr int CALC_PERIODS_EDIT = 104;

ExportTarget targetOf(ShellState& shell)
{
    return ExportTarget{shell.mainWindow, shell.calc, shell.includeAssumptions,
                        shell.currentDirectory, shell.meterDialog};
}

}  // namespace

void runExportCommand(ShellState& shell, int command)
{
    const int state = int(SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_QUERY, 0));
    if (state != CALCSTATE_VALID) {
        showMessage(shell, MSG_NOT_VALID, MB_ICONEXCLAMATION);
        return;
    }
    switch (command) {
    case IDM_EXPORT_CLIPBOARD: {
        shell.includeAssumptions = 1;
        ExportTarget target = targetOf(shell);
        exportToClipboard(target);
        // The No. of Payments field is announced as focused again.
        if (shell.calculatorWindow)
            SendMessage(shell.calculatorWindow, WM_COMMAND, CALC_PERIODS_EDIT, MAKELPARAM(0, EN_SETFOCUS));
        break;
    }
    case IDM_EXPORT_WRITE:
    case IDM_EXPORT_WORD: {
        const std::string prompt(loadString(command == IDM_EXPORT_WRITE ? PROMPT_WRITE : PROMPT_WORD));
        if (MessageBox(shell.mainWindow, prompt.c_str(), "Export", MB_OKCANCEL) != IDOK)
            return;
        shell.includeAssumptions = 1;
        ExportTarget target = targetOf(shell);
        exportToWordProcessor(target, command == IDM_EXPORT_WRITE ? EXPORT_TO_WRITE : EXPORT_TO_WORD);
        break;
    }
    default:
        break;
    }
}
