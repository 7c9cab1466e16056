#include "engine/statusreport.h"

#include "engine/calculation.h"
#include "engine/hookcalls.h"
#include "engine/hooks.h"
#include "engine/subtotals.h"
#include "resources/stringids.h"

int reportCalcStatus(Calculation& calc)
{
    CalcState& s = calc.state;
    const uint16_t status = s.calcStatus;
    int result = 0;
    if (status == 0)
        return 0;

    if (status & STATUS_REPORTED) {
        result = STATUS_REPORTED;
    } else if (status & STATUS_CANCELLED) {
        result = STATUS_CANCELLED;
    } else if (status & STATUS_ITERATION_LIMIT) {
        engineui::showMessage(calc, IDS_UNABLE_TO_COMPLETE, MB_ICONEXCLAMATION);
        result = STATUS_ITERATION_LIMIT;
    } else if (status & STATUS_TOO_MANY_ELEMENTS) {
        engineui::showMessageWithHelp(calc, IDS_TOO_MANY_ELEMENTS, IDS_TOO_MANY_ELEMENTS_CAUSES,
                                      IDH_TOO_MANY_ELEMENTS);
        result = STATUS_TOO_MANY_ELEMENTS;
    } else if (status & (STATUS_NO_MEMORY | STATUS_NOT_REACHABLE)) {
        engineui::showMessage(calc, IDS_NO_MEMORY, MB_ICONEXCLAMATION);
        result = STATUS_NO_MEMORY;
    } else if (status & STATUS_OUT_OF_RANGE) {
        engineui::showMessage(calc, IDS_CANNOT_COMPLETE_OPERATION, MB_ICONEXCLAMATION);
        result = STATUS_OUT_OF_RANGE;
    } else if (status & STATUS_SUBTOTALS_FAILED) {
        engineui::showMessageWithHelp(calc, IDS_SUBTOTALS_DO_NOT_FIT, 0, IDH_TOO_MANY_ELEMENTS);
        removeSubtotals(calc);
        s.subtotalFrequency = SUBTOTAL_NONE;
    } else if (status & STATUS_BALANCE_OVERFLOW) {
        engineui::showMessage(calc, IDS_VALUES_TOO_LARGE, MB_ICONEXCLAMATION);
        result = STATUS_BALANCE_OVERFLOW;
    } else {
        engineui::showMessage(calc, IDS_CANNOT_COMPLETE_OPERATION, MB_ICONEXCLAMATION);
        result = STATUS_NO_ESTIMATE;
    }

    if (result != 0)
        engineui::sendCalcState(calc, CALCSTATE_REQUIRED);
    s.calcStatus = 0;
    return result;
}
