#include "uiservices/messageboxes.h"

#include "platform/platform.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"
#include "uiservices/shellstate.h"

namespace {

constexpr size_t CAPTION_LIMIT = 50;
constexpr DWORD HELP_MEMORY_NEEDED = 50000;

void closeComputingDialog(ShellState& shell)
{
    if (shell.computingDialog)
        SendMessage(shell.computingDialog, WM_COMMAND, IDCANCEL, 0);
}

// A box always has an owner, which it keeps disabled while it is up: the program's active
// window (a dialog the user works in), else the main window. The focus cannot tell: it is
// nowhere right after a file dialog closed.
HWND ownerFor(ShellState& shell)
{
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active))
        return active;
    return shell.mainWindow;
}

void restoreFocus(ShellState& shell, HWND focus)
{
    if (!shell.dateEntryPending && focus && IsWindow(focus))
        SetFocus(focus);
}

int boxWithFocusKept(ShellState& shell, const std::string& text, UINT style)
{
    closeComputingDialog(shell);
    HWND focus = GetFocus();
    const std::string caption(loadString(IDS_CAPTION).substr(0, CAPTION_LIMIT));
    const int answer = MessageBox(ownerFor(shell), text.c_str(), caption.c_str(), style);
    restoreFocus(shell, focus);
    return answer;
}

}  // namespace

int showMessage(ShellState& shell, int stringId, UINT style)
{
    return boxWithFocusKept(shell, messageText(stringId, 0), style);
}

int askMessage(ShellState& shell, int stringId, int secondId, UINT style)
{
    return boxWithFocusKept(shell, messageText(stringId, secondId), style);
}

int showMessageText(ShellState& shell, const std::string& text, UINT style)
{
    return boxWithFocusKept(shell, text, style);
}

int showMessageWithHelp(ShellState& shell, int stringId, int secondId, uint32_t helpContext)
{
    if (helpContext == 0)
        return boxWithFocusKept(shell, messageText(stringId, secondId), MB_ICONINFORMATION);

    closeComputingDialog(shell);
    HWND focus = GetFocus();
    const std::string caption(loadString(IDS_CAPTION).substr(0, CAPTION_LIMIT));
    const std::string text = messageText(stringId, secondId) + std::string(loadString(IDS_ACCESS_HELP));
    const int answer =
        MessageBox(ownerFor(shell), text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        if (!helpMemoryLow(shell))
            requestHelp(shell, HELP_CONTEXT, helpContext);
        return answer;
    }
    restoreFocus(shell, focus);
    return answer;
}

bool helpMemoryLow(ShellState& shell)
{
    if (GetFreeSpace(0) >= HELP_MEMORY_NEEDED)
        return false;
    showMessage(shell, IDS_HELP_MEMORY_LOW, MB_ICONHAND);
    return true;
}

BOOL requestHelp(ShellState& shell, UINT command, DWORD data)
{
    return WinHelp(shell.mainWindow, shell.helpFilePath.c_str(), command, data);
}
