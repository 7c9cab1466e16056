#include "exchange/ui/ddetransmittopic.h"

#include "exchange/ddetext.h"
#include "exchange/ui/ddeserver.h"
#include "platform/platform.h"
#include "resources/menus.h"
#include "uiservices/shellstate.h"

using namespace ddeserver_internal;

namespace {

void grayTransmit(ShellState& shell)
{
    if (shell.mainWindow)
        EnableMenuItem(GetMenu(shell.mainWindow), IDM_DDE_TRANSMIT,
                       MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

// The waiting macro's answer: the schedule after DDE Transmit, a blank after a deactivation
// or a close request.
void answerTransmit(HWND wordServer)
{
    ShellState& shell = shellState();
    DdeServerState& dde = ddeServerState();
    std::string text = " ";
    if (shell.transmitArmed)
        text = clipboardText(shell);
    putOnClipboard(wordServer, text);
    dde.transmitAnswered = 1;
    if (!dde.transmitCommand) {
        dde.transmitEarlyAnswer = text;
        dde.transmitAnsweredEarly = 1;
        return;
    }
    if (!postAck(wordServer, clientOf(wordServer), STATUS_ACK, dde.transmitCommand))
        GlobalFree(dde.transmitCommand);
    dde.transmitCommand = 0;
}

void endTransmit(HWND wordServer, HWND client)
{
    ShellState& shell = shellState();
    DdeServerState& dde = ddeServerState();
    PostMessage(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(wordServer), 0);
    if (dde.transmitAbandoned) {
        dde.transmitAbandoned = 0;
    } else if (dde.transmitAnswered) {
        if (shell.transmitArmed)
            ShowWindow(shell.mainWindow, SW_MINIMIZE);
        else
            PostMessage(shell.mainWindow, WM_CLOSE, 0, 0);
    }
    // A macro that gave up before any answer leaves the program as it is.
    shell.transmitArmed = 0;
    grayTransmit(shell);
    DestroyWindow(wordServer);
}

} // namespace

LRESULT NSWORDSERVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ShellState& shell = shellState();
    DdeServerState& dde = ddeServerState();
    HWND client = reinterpret_cast<HWND>(wParam);
    switch (message) {
    case WM_CREATE:
        shell.wordServerWindow = hwnd;
        shell.transmitArmed = 1;
        dde.transmitAbandoned = 0;
        dde.transmitAnswered = 0;
        dde.transmitCommand = 0;
        dde.transmitAnsweredEarly = 0;
        dde.transmitEarlyAnswer.clear();
        return 0;
    case WM_DDE_EXECUTE: {
        const HGLOBAL command = highWord(lParam);
        const bool clipboard = ddeCommandName(blockText(command)) == "CLIPBOARD";
        if (clipboard && !dde.transmitCommand && !dde.transmitAnswered) {
            dde.transmitCommand = command;
            return 0;
        }
        WORD status = 0;
        if (clipboard && dde.transmitAnsweredEarly) {
            putOnClipboard(hwnd, dde.transmitEarlyAnswer);
            dde.transmitAnsweredEarly = 0;
            dde.transmitEarlyAnswer.clear();
            status = STATUS_ACK;
        }
        if (!postAck(hwnd, client, status, command))
            GlobalFree(command);
        return 0;
    }
    case WM_DDE_ADVISE:
    case WM_DDE_POKE:
        refuseItem(hwnd, client, highWord(lParam), lowWord(lParam));
        return 0;
    case WM_DDE_UNADVISE:
    case WM_DDE_REQUEST:
        refuseItem(hwnd, client, highWord(lParam), 0);
        return 0;
    case WM_USER:
        answerTransmit(hwnd);
        return 0;
    case WM_DDE_TERMINATE:
        endTransmit(hwnd, client);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        if (shell.wordServerWindow == hwnd)
            shell.wordServerWindow = nullptr;
        if (dde.transmitCommand)
            GlobalFree(dde.transmitCommand);
        dde.transmitCommand = 0;
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void ddeTransmitChosen(ShellState& shell)
{
    shell.includeAssumptions = 1;
    grayTransmit(shell);
    if (shell.wordServerWindow)
        PostMessage(shell.wordServerWindow, WM_USER, 0, 0);
}

void ddeProgramDeactivated(ShellState& shell)
{
    if (!shell.transmitArmed)
        return;
    ddeServerState().transmitAbandoned = 1;
    shell.transmitArmed = 0;
    grayTransmit(shell);
    if (shell.wordServerWindow)
        PostMessage(shell.wordServerWindow, WM_USER, 1, 0);
}
