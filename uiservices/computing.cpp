#include "uiservices/computing.h"

#include "platform/platform.h"
#include "resources/shelldialogs.h"
#include "uiservices/shellstate.h"
#include "uiservices/windowservices.h"

#include <string>

namespace {

constexpr DWORD FULL_ANIMATION_MEMORY = 25000;
constexpr DWORD STILL_PICTURE_MEMORY = 4000;

void closeComputingDialog(ShellState& shell, HWND dialog)
{
    ComputingState& c = shell.computing;
    if (c.owner) {
        EnableWindow(c.owner, TRUE);
    } else {
        EnableWindow(shell.mainWindow, TRUE);
        if (shell.calculatorWindow)
            EnableWindow(shell.calculatorWindow, TRUE);
        if (shell.scheduleWindow)
            EnableWindow(shell.scheduleWindow, TRUE);
        if (shell.chartWindow)
            EnableWindow(shell.chartWindow, TRUE);
    }
    shell.calc.state.cancelRequested = 1;
    shell.calc.state.computing = 0;
    if (c.timer)
        KillTimer(dialog, COMPUTING_TIMER_ID);
    c.timer = 0;
    if (shell.computingDialog == dialog)
        shell.computingDialog = nullptr;
    DestroyWindow(dialog);
    freeBallFrames(c.ballFrames);
    if (c.font)
        DeleteObject(c.font);
    c.font = nullptr;
    c.animationMode = AnimationMode::None;
}

// Cancel (the button, Esc or closing the box). While the computation runs it is cancelled:
// the solver stops and its field says "Cancelled". Once the result is in (the box only stays
// up for its minimum display time) there is nothing left to cancel: the box closes at once and
// the result stands, valid, as it would have a moment later.
void cancelByUser(ShellState& shell, HWND dialog)
{
    if (shell.calc.state.computing)
        shell.calc.state.calcStatus |= STATUS_CANCELLED;
    closeComputingDialog(shell, dialog);
}

void showNextFrame(ShellState& shell, HWND dialog)
{
    ComputingState& c = shell.computing;
    const POINT at{c.ballOrigin.x - 16, c.ballOrigin.y - 16};
    switch (c.animationMode) {
    case AnimationMode::Full:
        c.ballFrame = c.ballFrame % 8 + 1;
        drawBallFrame(dialog, c.ballFrames[c.ballFrame - 1], at);
        break;
    case AnimationMode::Still:
        drawBallFrame(dialog, c.ballFrames[0], at);
        break;
    case AnimationMode::None:
        break;
    }
}

// Whether this pump call is one that runs messages: the first of a computation, then one
// every PUMP_INTERVAL.
bool pumpIsDue(ComputingState& c)
{
    if (c.pumpCalls++ % PUMP_CLOCK_CALLS != 0)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - c.lastPump < PUMP_INTERVAL)
        return false;
    c.lastPump = now;
    return true;
}

// Advances the ball and runs every waiting message; false once the computation is to stop.
bool runMessages(ShellState& shell)
{
    CalcState& state = shell.calc.state;
    if (shell.computingDialog)
        SendMessage(shell.computingDialog, WM_USER, COMPREQ_FRAME, 0);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The main loop ends the program once the computation has returned.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        HWND dialog = shell.computingDialog;
        // Escape in COMPUTING is its Cancel button: the computation is cancelled.
        if (dialog && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE &&
            (msg.hwnd == dialog || IsChild(dialog, msg.hwnd))) {
            SendMessage(dialog, WM_COMMAND, COMP_CANCEL, MAKELPARAM(0, BN_CLICKED));
        } else if (!dialog || !IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (state.cancelRequested)
            break;
    }
    return !state.cancelRequested;
}

// Keeps the dialog up until the minimum display time has passed, letting messages run after
// every tick; leaves early when the computation is to stop.
void holdForMinimumTime(ShellState& shell, HWND dialog)
{
    ComputingState& c = shell.computing;
    while (shell.computingDialog == dialog && c.timer && c.minimumTicks < COMPUTING_MINIMUM_TICKS) {
        MSG msg;
        // Waits for the dialog's next tick without spinning.
        if (!GetMessage(&msg, dialog, WM_TIMER, WM_TIMER))
            break;
        if (msg.wParam != COMPUTING_TIMER_ID)
            continue;
        ++c.minimumTicks;
        if (shell.calc.state.cancelRequested || !runMessages(shell))
            break;
    }
}

}  // namespace

void beginComputing(ShellState& shell)
{
    if (shell.calculatorWindow)
        EnableWindow(shell.calculatorWindow, FALSE);
    if (shell.scheduleWindow)
        EnableWindow(shell.scheduleWindow, FALSE);
    if (shell.chartWindow)
        EnableWindow(shell.chartWindow, FALSE);
    EnableWindow(shell.mainWindow, FALSE);
    shell.computingDialog = CreateDialog(shell.hInstance, "COMPDLG", shell.mainWindow,
                                         COMPUTEMSGPROC);
    if (shell.computingDialog) {
        SendMessage(shell.computingDialog, WM_USER, COMPREQ_BEGIN, 0);
    } else {
        // Without the dialog the computation still runs; nothing is left disabled.
        EnableWindow(shell.mainWindow, TRUE);
        if (shell.calculatorWindow)
            EnableWindow(shell.calculatorWindow, TRUE);
        if (shell.scheduleWindow)
            EnableWindow(shell.scheduleWindow, TRUE);
        if (shell.chartWindow)
            EnableWindow(shell.chartWindow, TRUE);
        shell.calc.state.cancelRequested = 0;
        shell.calc.state.computing = 1;
    }
}

bool pumpMessages(ShellState& shell)
{
    if (shell.calc.state.cancelRequested)
        return false;
    if (!pumpIsDue(shell.computing))
        return true;
    return runMessages(shell);
}

void endComputing(ShellState& shell)
{
    if (shell.computingDialog)
        SendMessage(shell.computingDialog, WM_USER, COMPREQ_END, 0);
}

LRESULT COMPUTEMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    ShellState& shell = shellState();
    ComputingState& c = shell.computing;
    switch (message) {
    case WM_INITDIALOG: {
        centerOverMain(shell, dialog, 0);
        c.font = setControlFont(dialog, COMP_TEXT, 700, 1, -16, 1);
        HWND marker = GetDlgItem(dialog, COMP_BALL);
        ShowWindow(marker, SW_HIDE);
        c.animationMode = loadBallFrames(c.ballFrames);
        RECT place;
        GetWindowRect(marker, &place);
        c.ballOrigin = POINT{place.left, place.top};
        ScreenToClient(dialog, &c.ballOrigin);
        c.ballFrame = 1;
        return TRUE;
    }
    case WM_USER:
        switch (wParam) {
        case COMPREQ_BEGIN:
            shell.calc.state.cancelRequested = 0;
            shell.calc.state.computing = 1;
            c.owner = reinterpret_cast<HWND>(lParam);
            c.minimumTicks = 0;
            c.pumpCalls = 0;
            c.lastPump = {};
            c.timer = SetTimer(dialog, COMPUTING_TIMER_ID, COMPUTING_TICK_MS, nullptr);
            return TRUE;
        case COMPREQ_FRAME:
            showNextFrame(shell, dialog);
            return TRUE;
        case COMPREQ_END:
            shell.calc.state.computing = 0;
            if (shell.calcStates.state() == 0)
                shell.calculationSaved = 0;  // the new result is not in any file yet
            if (!shell.calc.state.cancelRequested && c.timer)
                holdForMinimumTime(shell, dialog);
            if (shell.computingDialog == dialog)
                closeComputingDialog(shell, dialog);
            return TRUE;
        }
        return FALSE;
    case WM_TIMER:
        if (wParam == COMPUTING_TIMER_ID && c.minimumTicks < COMPUTING_MINIMUM_TICKS)
            ++c.minimumTicks;
        return TRUE;
    case WM_CLOSE:
        cancelByUser(shell, dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == COMP_CANCEL) {
            cancelByUser(shell, dialog);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            closeComputingDialog(shell, dialog);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

AnimationMode loadBallFrames(HBITMAP (&frames)[8])
{
    const DWORD free = GetFreeSpace(0);
    if (free > FULL_ANIMATION_MEMORY) {
        for (int i = 0; i < 8; ++i)
            frames[i] = LoadBitmap(programInstance(), ("BALL" + std::to_string(i + 1)).c_str());
        return frames[0] ? AnimationMode::Full : AnimationMode::None;
    }
    if (free > STILL_PICTURE_MEMORY) {
        frames[0] = LoadBitmap(programInstance(), "BALL1");
        return frames[0] ? AnimationMode::Still : AnimationMode::None;
    }
    return AnimationMode::None;
}

void freeBallFrames(HBITMAP (&frames)[8])
{
    for (HBITMAP& frame : frames) {
        if (frame)
            DeleteObject(frame);
        frame = nullptr;
    }
}

void drawBallFrame(HWND window, HBITMAP frame, POINT at)
{
    if (!frame)
        return;
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, frame);
    BitBlt(dc, at.x, at.y, 64, 64, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, dc);
}
