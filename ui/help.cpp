/*
 * Turns F1, Shift+F1 and menu picks into help requests, and passes help commands on to the viewer.
 * In dialogs a message hook catches F1 and looks up the topic of the control. Elsewhere the
 * handlers share shell.helpMode: Shift+F1, or F1 over an open menu, sets it, and the next click or
 * command clears it and shows help instead of acting. Escape clears it without showing any.
 */
#include "ui/help.h"

#include "platform/platform.h"
#include "ui/helpcontexts.h"
#include "ui/helpviewer.h"
#include "ui/messageboxes.h"
#include "ui/shellstate.h"

#include <string>

namespace {

// Null while no hook is set, which makes repeated installing or removing harmless.
HHOOK helpHook = nullptr;

// The template a dialog was made from, for the dialogs whose controls have topics of their own.
std::string dialogTemplateName(ShellState& shell, HWND dialog)
{
    if (!dialog)
        return {};
    if (dialog == shell.calculatorWindow)
        return "SUMWISE";
    if (dialog == shell.scheduleWindow)
        return "AMORT";
    // Other dialogs are recognised by comparing their title with the template's caption, so one
    // whose title is changed at run time is no longer found.
    const std::string caption = getWindowText(dialog);
    for (const char* name : {"OPTIONS", "NEGATIVE"}) {
        const DialogTemplate* dialogTemplate = findDialogTemplate(name);
        if (dialogTemplate && !dialogTemplate->caption.empty() && dialogTemplate->caption == caption)
            return name;
    }
    return {};
}

}  // namespace

LRESULT HELPFILTERPROC(int code, WPARAM wParam, LPARAM lParam)
{
    // Windows requires a hook to pass negative codes on without handling them.
    if (code < 0)
        return CallNextHookEx(helpHook, code, wParam, lParam);
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        ShellState& shell = shellState();
        HWND control = msg->hwnd;
        const uint32_t context = controlHelpContext(dialogTemplateName(shell, GetParent(control)),
                                                    GetDlgCtrlID(control), shell.calc.state.kind);
        requestHelp(shell, HELP_CONTEXT, context);
        // TRUE stops the message here, so the dialog never sees this F1.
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
    // The handler keeps a reference, so the viewer must outlive every help request.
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

bool helpKeyDown(ShellState& shell, WPARAM key)
{
    if (key == VK_F1) {
        if (GetKeyState(VK_SHIFT) < 0)
            shell.helpMode = 1;
        else
            requestHelp(shell, HELP_INDEX, 0);
        return true;
    }
    // Escape is taken only in help mode; otherwise false leaves it to the caller.
    if (key == VK_ESCAPE && shell.helpMode) {
        shell.helpMode = 0;
        return true;
    }
    return false;
}

bool helpModeClick(ShellState& shell)
{
    if (!shell.helpMode)
        return false;
    shell.helpMode = 0;
    requestHelp(shell, HELP_CONTEXT, IDH_GENERAL);
    return true;
}

void helpMenuIdle(ShellState& shell, WPARAM idleSource)
{
    // An open menu runs its own message loop, so F1 is polled while it idles. The posted Enter
    // picks the highlighted item, whose command then arrives with helpMode set.
    if (idleSource == WPARAM(MSGF_MENU) && GetKeyState(VK_F1) < 0) {
        shell.helpMode = 1;
        PostMessage(shell.mainWindow, WM_KEYDOWN, VK_RETURN, 0);
    }
}

bool helpModeCommand(ShellState& shell, int command)
{
    if (!shell.helpMode)
        return false;
    shell.helpMode = 0;
    if (!helpMemoryLow(shell))
        requestHelp(shell, HELP_CONTEXT, menuHelpContext(command));
    // The command counts as handled even when low memory kept help from showing, so it isn't
    // carried out.
    return true;
}
