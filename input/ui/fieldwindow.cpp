#include "input/ui/fieldwindow.h"

#include "engine/hooks.h"
#include "input/moneyformat.h"
#include "input/ui/calculatorpanel.h"
#include "input/ui/calculatorwindowsstate.h"
#include "platform/platform.h"
#include "resources/calculatordialogs.h"
#include "uiservices/shellstate.h"

#include <string>

namespace {

long calculatorLParam(ShellState& shell)
{
    return shell.calculatorWindow ? 1 : 0;
}

}  // namespace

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
    const unsigned read = FIELD_NUMERIC | FIELD_MODE_READ;
    putFieldValue(panel, CALC_PERIODS_EDIT, read | FIELD_WHOLE, FIELD_WIDTH, s.periods);
    putFieldValue(panel, CALC_RATE_EDIT,
                  s.ratePerSchedule ? FIELD_MODE_PER_SCHEDULE : read | FIELD_PERCENT, FIELD_WIDTH,
                  s.annualRate);
    putFieldValue(panel, CALC_PRINCIPAL_EDIT, read | FIELD_MONEY, FIELD_WIDTH, s.principal);
    putFieldValue(panel, CALC_PAYMENT_EDIT,
                  s.paymentPerSchedule ? FIELD_MODE_PER_SCHEDULE : read | FIELD_MONEY, FIELD_WIDTH,
                  s.payment);
    putFieldValue(panel, CALC_BALLOON_EDIT, read | FIELD_MONEY, FIELD_WIDTH, s.balloon);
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
