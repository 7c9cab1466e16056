#include "input/ui/calculatorfields.h"

#include "engine/hooks.h"
#include "engine/variables.h"
#include "input/datetext.h"
#include "input/typednumber.h"
#include "input/moneyformat.h"
#include "input/ui/calculatorwindowsstate.h"
#include "input/ui/datefield.h"
#include "input/ui/fieldwindow.h"
#include "platform/platform.h"
#include "uiservices/computing.h"
#include "uiservices/shellstate.h"
#include "uiservices/windowservices.h"

#include <cmath>
#include <string>

namespace {

long calculatorLParam(const ShellState& shell)
{
    return shell.calculatorWindow ? 1 : 0;
}

// The text a field shows for its stored value, without the centring.
std::string ownDisplay(CalcState& s, int fieldId, int negativeStyle)
{
    double value = variableOfField(s, fieldId);  // a copy: showing changes nothing
    const FieldUpdate shown = updateFieldValue({}, FIELD_NUMERIC | FIELD_MODE_SHOW | kindOfField(fieldId),
                                               FIELD_WIDTH, value, static_cast<uint8_t>(negativeStyle));
    std::string text = shown.text;
    trimLeadingSpaces(text);
    return text;
}

// The row of a numeric field; Balloon (Future Value) for any other id.
const VariableInfo& variableOfFieldId(int fieldId)
{
    const VariableInfo* v = variableByField(fieldId);
    return v ? *v : *variableById(VAR_BALLOON);
}

}  // namespace

bool isNumericEdit(int id)
{
    return variableByField(id) != nullptr;
}

int buttonOfField(int fieldId)
{
    return variableOfFieldId(fieldId).id;
}

double& variableOfField(CalcState& s, int fieldId)
{
    return s.*variableOfFieldId(fieldId).value;
}

unsigned kindOfField(int fieldId)
{
    // The engine's display kinds are the field kinds' bits.
    return variableOfFieldId(fieldId).shown;
}

long announceCalcState(ShellState& shell, int code)
{
    if (!shell.mainWindow)
        return 0;
    return SendMessage(shell.mainWindow, WM_CALCSTATE, WPARAM(code), calculatorLParam(shell));
}

void copyStartDateToScheduleDates(CalcState& s)
{
    s.paymentStartDay = s.interestStartDay = s.startDay;
    s.paymentStartMonth = s.interestStartMonth = s.startMonth;
    s.paymentStartYear = s.interestStartYear = s.startYear;
}

void showStartDate(HWND panel, const CalcState& s)
{
    std::string text;
    if (s.startDay != 0) {
        text = formatDateLong(s.startMonth, s.startDay, s.startYear);
        padForCentring(text, DATE_FIELD_WIDTH);
    }
    SetDlgItemText(panel, CALC_START_DATE, text.c_str());
}

void commitStartDate(HWND panel, ShellState& shell)
{
    CalcState& s = shell.calc.state;
    std::string typed;
    commitDateField(panel, CALC_START_DATE, typed, s.startMonth, s.startDay, s.startYear,
                    DATE_COMMIT_LONG_FORM);
}

bool commitNumericField(HWND panel, ShellState& shell, int id)
{
    CalcState& s = shell.calc.state;
    double& variable = variableOfField(s, id);
    const unsigned kind = kindOfField(id);

    char buffer[48] = {};
    GetDlgItemText(panel, id, buffer, sizeof buffer);
    std::string text = buffer;

    int16_t* perSchedule = id == CALC_RATE_EDIT      ? &s.ratePerSchedule
                           : id == CALC_PAYMENT_EDIT ? &s.paymentPerSchedule
                                                     : nullptr;
    if (perSchedule && *perSchedule) {
        char fresh[40] = {};
        GetDlgItemText(panel, id, fresh, sizeof fresh);
        std::string squeezed;
        for (const char* c = fresh; *c; ++c)
            if (*c != ' ')
                squeezed += *c;
        if (squeezed == "Perschedule") {
            putFieldValue(panel, id, FIELD_MODE_PER_SCHEDULE, FIELD_WIDTH, variable);
            return false;
        }
        *perSchedule = 0;
    }

    // The field's own picture of its value is read back as the number it shows, never as an
    // expression: evaluating the bracketed negative ("($ -1,234.57)") would round the stored
    // value and mark the calculation required although nothing changed.
    const TypedNumber typed =
        readTypedNumber(text, kind, TypedReading::Field, ownDisplay(s, id, calculatorWindowsState().negativeStyle));
    switch (typed.meaning) {
    case TypedMeaning::Solve:
        SetDlgItemText(panel, id, "0.0");
        putFieldValue(panel, id, FIELD_NUMERIC | FIELD_MODE_READ | kind, FIELD_WIDTH, variable);
        return true;
    case TypedMeaning::Expression:
        variable = typed.value;
        putFieldValue(panel, id, FIELD_NUMERIC | FIELD_MODE_SHOW | kind, FIELD_WIDTH, variable);
        announceCalcState(shell, CALCSTATE_REQUIRED);
        return false;
    case TypedMeaning::FormulaError:
        variable = 0;
        putFieldValue(panel, id, FIELD_MODE_FORMULA_ERROR, FIELD_WIDTH, variable);
        return false;
    default:
        // A number: the field reader reads the field, stores it and shows it again.
        putFieldValue(panel, id, FIELD_NUMERIC | FIELD_MODE_READ | kind, FIELD_WIDTH, variable);
        return false;
    }
}

void restoreFieldsBeforeSolve(HWND panel, ShellState& shell)
{
    CalcState& s = shell.calc.state;
    s.ratePerSchedule = 0;
    s.paymentPerSchedule = 0;
    for (const VariableInfo& v : VARIABLE_TABLE) {
        const int id = v.fieldId;
        char buffer[40] = {};
        GetDlgItemText(panel, id, buffer, sizeof buffer);
        std::string text = buffer;
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (text.empty())
            continue;
        const unsigned char last = static_cast<unsigned char>(text.back());
        if ((last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z'))
            putFieldValue(panel, id, FIELD_NUMERIC | FIELD_MODE_SHOW | kindOfField(id), FIELD_WIDTH,
                          variableOfField(s, id));
    }
}
