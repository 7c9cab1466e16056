#include "input/ui/fieldwindow.h"

#include "engine/hooks.h"
#include "engine/variables.h"
#include "input/moneyformat.h"
#include "input/ui/calculatorpanel.h"
#include "input/ui/calculatorwindowsstate.h"
#include "platform/platform.h"
#include "resources/calculatordialogs.h"
#include "resources/menus.h"
#include "uiservices/shellstate.h"

#include <cmath>
#include <string>

namespace {

long calculatorLParam(ShellState& shell)
{
    return shell.calculatorWindow ? 1 : 0;
}

}  // namespace

bool shownPerSchedule(const CalcState& s, int variableId)
{
    return (variableId == VAR_RATE && s.ratePerSchedule) || (variableId == VAR_PAYMENT && s.paymentPerSchedule);
}

void putFieldValue(HWND dialog, int controlId, unsigned flags, int width, double& value)
{
    ShellState& shell = shellState();
    const unsigned mode = flags & FIELD_MODE_MASK;
    std::string fieldText;
    if (mode == FIELD_MODE_READ) {
        char buffer[FIELD_READ_MAX + 1] = {};
        GetDlgItemText(dialog, controlId, buffer, sizeof buffer);
        fieldText = buffer;
    }
    const auto negativeStyle = static_cast<uint8_t>(calculatorWindowsState().negativeStyle);
    const FieldUpdate update = updateFieldValue(fieldText, flags, width, value, negativeStyle);
    if (update.announce && shell.mainWindow)
        SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_REQUIRED, calculatorLParam(shell));
    if (mode >= FIELD_MODE_READ && mode <= FIELD_MODE_SHOW_ZERO && shell.calculatorWindow)
        updateClearEnabling();
    if (update.setField)
        SetDlgItemText(dialog, controlId, update.text.c_str());
}

void redisplayFieldsForNegativeStyle()
{
    ShellState& shell = shellState();
    HWND panel = shell.calculatorWindow;
    if (!panel)
        return;
    CalcState& s = shell.calc.state;
    for (const VariableInfo& v : VARIABLE_TABLE)
        putFieldValue(panel, v.fieldId,
                      shownPerSchedule(s, v.id) ? FIELD_MODE_PER_SCHEDULE
                                                : FIELD_NUMERIC | FIELD_MODE_READ | v.shown,
                      FIELD_WIDTH, s.*v.value);
}

HBRUSH isNegativeFieldText(HWND control, HDC dc, HBRUSH brush)
{
    ShellState& shell = shellState();
    const int negativeStyle = calculatorWindowsState().negativeStyle;
    if (!(negativeStyle & NEGATIVE_RED) || GetDlgCtrlID(control) == CALC_START_DATE)
        return nullptr;
    char buffer[30] = {};
    GetWindowText(control, buffer, sizeof buffer);
    if (!fieldTextIsNegative(buffer))
        return nullptr;
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, RGB(128, 0, 0));
    if (brush) {
        UnrealizeObject(brush);
        POINT origin{0, 0};
        ClientToScreen(shell.calculatorWindow ? shell.calculatorWindow : control, &origin);
        SetBrushOrg(dc, origin.x, origin.y);
    }
    return brush;
}

void updateClearEnabling()
{
    ShellState& shell = shellState();
    HWND panel = shell.calculatorWindow;
    if (!panel)
        return;
    const CalcState& s = shell.calc.state;
    const double sum = std::fabs(s.periods) + std::fabs(s.balloon) + std::fabs(s.payment) +
                       std::fabs(s.principal) + std::fabs(s.annualRate);
    const bool hasValues = sum > 0.0009;
    EnableWindow(GetDlgItem(panel, CALC_CLEAR), hasValues ? TRUE : FALSE);
    if (shell.mainWindow)
        if (HMENU menu = GetMenu(shell.mainWindow))
            EnableMenuItem(menu, IDM_CLEAR_CALCULATOR,
                           MF_BYCOMMAND | (hasValues ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
}
