#include "shell/aboutdialogs.h"

#include "platform/platform.h"
#include "resources/shelldialogs.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"
#include "shell/programwindowsstate.h"
#include "uiservices/computing.h"
#include "uiservices/shellstate.h"
#include "uiservices/windowservices.h"

#include <string>

namespace {

constexpr UINT CREDITS_TIMER_ID = 2;
constexpr UINT CREDITS_TICK_MS = 100;
constexpr DWORD CREDITS_ANIMATION_MEMORY = 25000;

bool clickInside(HWND dialog, int controlId, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, controlId);
    if (!control)
        return false;
    RECT place;
    GetWindowRect(control, &place);
    POINT click{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(dialog, &click);
    return PtInRect(&place, click);
}

HWND currentView(ShellState& shell)
{
    if (shell.calculatorWindow)
        return shell.calculatorWindow;
    return shell.scheduleWindow ? shell.scheduleWindow : shell.chartWindow;
}

// Disables the main window, the About box and the view while Credits is up, and afterwards
// enables again only those that were enabled before: the main window stays disabled for as long
// as the About box is up.
void disableAroundCredits(ShellState& shell)
{
    ProgramWindowsState& own = programWindowsState();
    CreditsState& credits = own.credits;
    const HWND windows[3] = {shell.mainWindow, own.aboutDialog, currentView(shell)};
    for (int i = 0; i < 3; ++i) {
        credits.disabled[i] = windows[i];
        credits.wasDisabled[i] = windows[i] && EnableWindow(windows[i], FALSE);
    }
}

void enableAfterCredits()
{
    CreditsState& credits = programWindowsState().credits;
    for (int i = 0; i < 3; ++i) {
        if (credits.disabled[i] && !credits.wasDisabled[i] && IsWindow(credits.disabled[i]))
            EnableWindow(credits.disabled[i], TRUE);
        credits.disabled[i] = nullptr;
    }
}

}  // namespace

LRESULT ABOUTMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    ShellState& shell = shellState();
    ProgramWindowsState& own = programWindowsState();
    switch (message) {
    case WM_INITDIALOG:
        centerOverMain(shell, dialog, 0);
        own.aboutFont = setControlFont(dialog, ABOUT_PRODUCT, 700, 1, -16, 1);
        own.aboutDialog = dialog;
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ABOUT_CREDITS:
            DialogBox(shell.hInstance, "CREDITS", dialog, CREDITSMSGPROC);
            return TRUE;
        case IDOK:
        case ABOUT_OK:
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 1);
            own.aboutDialog = nullptr;
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    case WM_LBUTTONDOWN:
        if (clickInside(dialog, ABOUT_ICON, lParam))
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case WM_DESTROY:
        if (own.aboutFont)
            DeleteObject(own.aboutFont);
        own.aboutFont = nullptr;
        return TRUE;
    }
    return FALSE;
}

LRESULT CREDITSMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    ShellState& shell = shellState();
    ProgramWindowsState& own = programWindowsState();
    CreditsState& credits = own.credits;
    switch (message) {
    case WM_INITDIALOG: {
        while (!SetTimer(dialog, CREDITS_TIMER_ID, CREDITS_TICK_MS, nullptr)) {
            const std::string text(loadString(IDS_TOO_MANY_TIMERS));
            if (MessageBox(dialog, text.c_str(), "Norvale Sumwise",
                           MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
                EndDialog(dialog, 0);
                return TRUE;
            }
        }
        credits.dialog = dialog;
        disableAroundCredits(shell);
        credits.frame = 0;
        centerOverMain(shell, dialog, 0);
        credits.animated = false;
        if (GetFreeSpace(0) > CREDITS_ANIMATION_MEMORY) {
            for (int i = 0; i < 8; ++i)
                credits.ballFrames[i] =
                    LoadBitmap(shell.hInstance, ("BALL" + std::to_string(i + 1)).c_str());
            credits.animated = credits.ballFrames[0] != nullptr;
        }
        HWND marker = GetDlgItem(dialog, CREDITS_BALL);
        RECT place;
        GetWindowRect(marker, &place);
        credits.ballOrigin = POINT{place.left, place.top};
        ScreenToClient(dialog, &credits.ballOrigin);
        // The frames cover the still ball while the animation runs.
        if (credits.animated)
            ShowWindow(marker, SW_HIDE);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == CREDITS_TIMER_ID && credits.animated) {
            credits.frame = credits.frame % 8 + 1;
            drawBallFrame(dialog, credits.ballFrames[credits.frame - 1],
                          POINT{credits.ballOrigin.x - 16, credits.ballOrigin.y - 16});
        }
        return TRUE;
    case WM_CLOSE:
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case WM_LBUTTONDOWN:
        if (clickInside(dialog, CREDITS_BALL, lParam))
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CREDITS_OK:
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            KillTimer(dialog, CREDITS_TIMER_ID);
            enableAfterCredits();
            freeBallFrames(credits.ballFrames);
            credits.animated = false;
            credits.dialog = nullptr;
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
