#include "shell/mainwindow.h"

#include "engine/schedulestore.h"
#include "exchange/ui/calcfilecommands.h"
#include "exchange/ui/ddeserver.h"
#include "exchange/ui/printing.h"
#include "input/ui/calculatorpanel.h"
#include "platform/windows/accessible.h"
#include "platform/platform.h"
#include "platform/system/shellapi.h"
#include "resources/calculatordialogs.h"
#include "resources/menus.h"
#include "resources/scheduleids.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"
#include "shell/menucommands.h"
#include "shell/programwindowsstate.h"
#include "uiservices/help.h"
#include "uiservices/messageboxes.h"
#include "uiservices/shellstate.h"
#include "uiservices/windowservices.h"

#include <cstring>
#include <string>

namespace {

// Disables a view's button unless the user is on it: taking the focus away from under the
// keyboard would leave nothing focused.
void applyToggle(HWND control, Toggle toggle, bool keepWhenFocused)
{
    if (!control || toggle == Toggle::Keep)
        return;
    if (toggle == Toggle::Enable)
        EnableWindow(control, TRUE);
    else if (!keepWhenFocused || GetFocus() != control)
        EnableWindow(control, FALSE);
}

void applyCalcStateEffects(ShellState& shell, const CalcStateEffects& fx)
{
    ProgramWindowsState& own = programWindowsState();
    if (HWND calculator = shell.calculatorWindow) {
        applyToggle(GetDlgItem(calculator, CALC_SCHEDULE), fx.scheduleButton, true);
        if (fx.calculatorInputs != Toggle::Keep)
            enableCalculatorInputs(shell, fx.calculatorInputs == Toggle::Enable);
        if (fx.focusClear)
            PostMessage(calculator, WM_NEXTDLGCTL,
                        reinterpret_cast<WPARAM>(GetDlgItem(calculator, CALC_CLEAR)), 1);
    }
    if (HWND schedule = shell.scheduleWindow)
        applyToggle(GetDlgItem(schedule, AMORT_PRINT), fx.printButton, true);
    if (HWND chart = shell.chartWindow)
        applyToggle(GetDlgItem(chart, CHART_PRINT), fx.printButton, true);
    if (fx.enableClearMenu)
        EnableMenuItem(GetMenu(shell.mainWindow), IDM_CLEAR_CALCULATOR, MF_BYCOMMAND | MF_ENABLED);
    if (fx.focusPaymentButton)
        own.focusPaymentButton = 1;
    if (fx.statusTextChanged) {
        own.statusBar.setText(CalcStateMachine::statusText(fx.statusTextId));
        // A screen reader hears of the new state as a change of the status bar.
        setAccessibleStatus(shell.mainWindow, own.statusBar.bar(), own.statusBar.text());
    }
    if (fx.invalidate)
        InvalidateRect(shell.mainWindow, nullptr, FALSE);
    if (fx.updateNow)
        UpdateWindow(shell.mainWindow);
}

LRESULT onCalcState(ShellState& shell, WPARAM code, LPARAM lParam)
{
    CalcStateEffects effects;
    const long result = shell.calcStates.handle(int(code), long(lParam), effects);
    applyCalcStateEffects(shell, effects);
    return result;
}

LRESULT onRequest(ShellState& shell, WPARAM code)
{
    ProgramWindowsState& own = programWindowsState();
    switch (code) {
    case MAINREQ_DATE_REJECTED:
        if (shell.subtotalDialog)
            PostMessage(shell.subtotalDialog, WM_USER, MAINREQ_DATE_REJECTED, 0);
        else if (shell.calculatorWindow)
            PostMessage(shell.calculatorWindow, WM_USER, MAINREQ_DATE_REJECTED, 0);
        break;
    case MAINREQ_PERIODS_UNREACHABLE:
        showMessage(shell, IDS_PERIODS_NOT_REACHABLE, MB_ICONEXCLAMATION);
        break;
    case MAINREQ_CREATE_CALCULATOR:
        createCalculatorView(shell);
        ShowWindow(shell.mainWindow, SW_SHOW);
        // Handed back from the schedule: the focus was in the view, which is gone.
        focusShownView(shell);
        break;
    case MAINREQ_OPEN_STARTUP_FILE:
        return openStartupFile(shell);
    case MAINREQ_LEAVE_CHART:
        leaveChart(shell);
        break;
    case MAINREQ_LAYOUT_STATUS_BAR: {
        // The calculation's state was told while the program ran as an icon: the bar, laid out
        // now, shows it as after any other start.
        const std::string text = own.statusBar.text();
        own.statusBar.layout(shell.mainWindow);
        own.statusBar.setText(text);
        setAccessibleStatus(shell.mainWindow, own.statusBar.bar(), own.statusBar.text());
        own.startedMinimized = 0;
        InvalidateRect(shell.mainWindow, nullptr, TRUE);
        break;
    }
    default:
        break;
    }
    return 0;
}

void onSetFocus(ShellState& shell)
{
    ProgramWindowsState& own = programWindowsState();
    if (HWND calculator = shell.calculatorWindow) {
        if (own.focusPaymentButton) {
            own.focusPaymentButton = 0;
            HWND payment = GetDlgItem(calculator, CALC_PAYMENT_BUTTON);
            SetFocus(payment);
            PostMessage(payment, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        } else {
            SetFocus(GetDlgItem(calculator,
                                shell.dateEntryPending ? CALC_START_DATE : CALC_PERIODS_EDIT));
        }
    } else if (shell.scheduleWindow) {
        SetFocus(GetDlgItem(shell.scheduleWindow, AMORT_LIST));
    } else if (shell.chartWindow) {
        SetFocus(GetDlgItem(shell.chartWindow, CHART_PICTURE));
    }
}

// The calculator's push button with the focus, if any.
HWND focusedCalculatorButton(ShellState& shell)
{
    HWND focus = GetFocus();
    if (shell.calculatorWindow && focus && IsChild(shell.calculatorWindow, focus) && isButton(focus))
        return focus;
    return nullptr;
}

void onClose(ShellState& shell, HWND hwnd)
{
    if (shell.transmitArmed) {
        // The waiting word processor gets its answer now; the window stays.
        shell.transmitArmed = 0;
        if (shell.wordServerWindow)
            PostMessage(shell.wordServerWindow, WM_USER, 0, 0);
        EnableMenuItem(GetMenu(hwnd), IDM_DDE_TRANSMIT, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
        return;
    }
    if (shell.calc.state.computing) {
        shell.calc.state.quitRequested = 1;
        return;
    }
    if (!commitPendingEdit(shell) || !confirmDiscard(shell))
        return;
    if (shell.calculatorWindow)
        SendMessage(shell.calculatorWindow, WM_USER, CALCREQ_PROGRAM_ENDS, 0);
    EnumChildWindows(hwnd, CLOSEENUMPROC, 0);
    waitForClosingConversations(hwnd);
    freeCalculationBlocks(shell.calc);
    DestroyWindow(hwnd);
}

void onActivateApp(ShellState& shell, bool activated)
{
    ProgramWindowsState& own = programWindowsState();
    if (activated) {
        if (!own.mouseActivated)
            own.clicksAccepted = 1;
        return;
    }
    own.clicksAccepted = 0;
    own.mouseActivated = 0;
    if (HWND button = focusedCalculatorButton(shell))
        PostMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

}  // namespace

LRESULT WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ShellState& shell = shellState();
    ProgramWindowsState& own = programWindowsState();
    switch (message) {
    case WM_CREATE:
        resetCalculationBlocks(shell.calc);
        own.mouseActivated = 0;
        EnableMenuItem(GetSubMenu(GetMenu(hwnd), 0), EXPORT_POPUP_POSITION,
                       MF_BYPOSITION | MF_GRAYED | MF_DISABLED);
        return 0;
    case WM_SETFOCUS:
        onSetFocus(shell);
        return 0;
    case WM_PAINT:
        if (own.startedMinimized || !own.statusBar.laidOut())
            return DefWindowProc(hwnd, message, wParam, lParam);
        {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            own.statusBar.paint(dc);
            EndPaint(hwnd, &paint);
        }
        return 0;
    case WM_MOVE:
        return 0;
    case WM_SIZE:
        // The chart follows the window's size; the other views keep theirs.
        placeChartView(shell);
        return 0;
    case WM_CLOSE:
        onClose(shell, hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        return commitPendingEdit(shell) && confirmDiscard(shell) ? TRUE : FALSE;
    case WM_DESTROY:
        requestHelp(shell, HELP_QUIT, 0);
        PostQuitMessage(0);
        return 0;
    case WM_QUERYOPEN:
        if (own.startedMinimized)
            PostMessage(hwnd, WM_USER, MAINREQ_LAYOUT_STATUS_BAR, 0);
        return TRUE;
    case WM_SYSCOLORCHANGE:
        if (shell.calculatorWindow)
            SendMessage(shell.calculatorWindow, message, wParam, lParam);
        if (shell.chartWindow)
            SendMessage(shell.chartWindow, message, wParam, lParam);
        return 0;
    case WM_WININICHANGE:
    case WM_DEVMODECHANGE:
        printerSettingsChanged(shell, message, lParam);
        return 0;
    case WM_ACTIVATEAPP:
        onActivateApp(shell, wParam != 0);
        if (!wParam)
            ddeProgramDeactivated(shell);
        return 0;
    case WM_DDE_INITIATE:
        answerDdeInitiate(shell, hwnd, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if ((LOWORD(lParam) & 0x0F) == HTCLIENT)
            own.mouseActivated = 1;
        return 0;
    case WM_KEYDOWN:
        helpKeyDown(shell, wParam);
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN:
        if (helpModeClick(shell))
            return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ENTERIDLE:
        helpMenuIdle(shell, wParam);
        return 0;
    case WM_COMMAND:
        if (HWND button = focusedCalculatorButton(shell))
            PostMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (helpModeCommand(shell, LOWORD(wParam)))
            return 0;
        if (runMenuCommand(shell, LOWORD(wParam), lParam))
            return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_INITMENU:
        enableMenuItems(shell, reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_DROPFILES: {
        const HDROP drop = reinterpret_cast<HDROP>(wParam);
        const std::string path = dragQueryFile(drop, 0);
        DragFinish(drop);
        if (!path.empty() && !shell.calc.state.computing)
            openDroppedCalculation(shell, path);
        return 0;
    }
    case WM_USER:
        return onRequest(shell, wParam);
    case WM_CALCSTATE:
        return onCalcState(shell, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void focusShownView(ShellState& shell)
{
    if (shell.mainWindow && GetActiveWindow() == shell.mainWindow)
        onSetFocus(shell);
}

BOOL CLOSEENUMPROC(HWND hwnd, LPARAM)
{
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

bool confirmDiscard(ShellState& shell)
{
    const int state = int(SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_QUERY, 0));
    const bool hasContent = shell.newCalculationStarted || !shell.currentFilePath.empty();
    if (!hasContent)
        return true;
    if (state == CALCSTATE_VALID && !shell.calculationSaved) {
        const int answer = askMessage(shell, IDS_SAVE_VALID, 0, MB_YESNOCANCEL | MB_ICONQUESTION);
        // Yes goes on only once the calculation is in its file: a save that was cancelled or
        // failed (and said why) keeps the calculation on screen.
        if (answer == IDYES)
            return saveCurrentCalculation(shell, false);
        return answer != IDCANCEL;
    }
    if (state == CALCSTATE_REQUIRED || state == CALCSTATE_FRACTIONAL) {
        const int answer = askMessage(shell, IDS_CANNOT_SAVE_INVALID, 0, MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2);
        return answer != IDCANCEL;
    }
    return true;
}
