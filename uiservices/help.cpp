#include "uiservices/help.h"

#include "platform/platform.h"
#include "uiservices/helpcontexts.h"
#include "uiservices/helpviewer.h"
#include "uiservices/messageboxes.h"
#include "uiservices/shellstate.h"

#include <string>

namespace {

HHOOK helpHook = nullptr;

}  // namespace

LRESULT HELPFILTERPROC(int code, WPARAM wParam, LPARAM lParam)
{
    if (code < 0)
        return CallNextHookEx(helpHook, code, wParam, lParam);
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        ShellState& shell = shellState();
        HWND control = msg->hwnd;
        const uint32_t context = controlHelpContext(dialogTemplateName(GetParent(control)),
                                                    GetDlgCtrlID(control), shell.calc.state.kind);
        requestHelp(shell, HELP_CONTEXT, context);
        return TRUE;
    }
    return CallNextHookEx(helpHook, code, wParam, lParam);
}

void installHelpFilter(ShellState&)
{
    if (!helpHook)
        helpHook = SetWindowsHookEx(WH_MSGFILTER, HELPFILTERPROC, programInstance(), 0);
}

void removeHelpFilter()
{
    if (helpHook)
        UnhookWindowsHookEx(helpHook);
    helpHook = nullptr;
}

void installHelpViewer(HelpViewer& viewer)
{
    setHelpHandler([&viewer](const HelpRequest& request) -> BOOL {
        switch (request.command) {
        case HELP_CONTEXT:
            return viewer.showContext(request.file, request.data) ? TRUE : FALSE;
        case HELP_INDEX:
            return viewer.showContents(request.file) ? TRUE : FALSE;
        case HELP_HELPONHELP:
            return viewer.showHelpOnHelp(request.file) ? TRUE : FALSE;
        case HELP_QUIT:
            viewer.close();
            return TRUE;
        default:
            return FALSE;
        }
    });
}

void setHelpMode(ShellState& shell, bool armed)
{
    const int wanted = armed ? 1 : 0;
    if (shell.helpMode == wanted)
        return;
    shell.helpMode = wanted;
    SetCursor(LoadCursor(nullptr, armed ? IDC_HELP : IDC_ARROW));
}

bool helpKeyDown(ShellState& shell, WPARAM key)
{
    if (key == VK_F1) {
        if (GetKeyState(VK_SHIFT) < 0)
            setHelpMode(shell, true);
        else
            requestHelp(shell, HELP_INDEX, 0);
        return true;
    }
    if (key == VK_ESCAPE && shell.helpMode) {
        setHelpMode(shell, false);
        return true;
    }
    return false;
}

bool helpModeClick(ShellState& shell)
{
    if (!shell.helpMode)
        return false;
    setHelpMode(shell, false);
    requestHelp(shell, HELP_CONTEXT, IDH_GENERAL);
    return true;
}

void helpMenuIdle(ShellState& shell, WPARAM idleSource)
{
    if (idleSource == WPARAM(MSGF_MENU) && GetKeyState(VK_F1) < 0) {
        setHelpMode(shell, true);
        PostMessage(shell.mainWindow, WM_KEYDOWN, VK_RETURN, 0);
    }
}

bool helpModeCommand(ShellState& shell, int command)
{
    if (!shell.helpMode)
        return false;
    setHelpMode(shell, false);
    if (!helpMemoryLow(shell))
        requestHelp(shell, HELP_CONTEXT, menuHelpContext(command));
    return true;
}
