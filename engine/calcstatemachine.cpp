#include "engine/calcstatemachine.h"

#include "engine/hooks.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"

namespace {


constexpr long REFRESH_MAKE_VALID = 0;

}  // namespace

std::string_view CalcStateMachine::statusText(int statusTextId)
{
    if (statusTextId == IDS_NONE)
        return " ";
    return loadString(statusTextId);
}

long CalcStateMachine::handle(int code, long lParam)
{
    CalcStateEffects ignored;
    return handle(code, lParam, ignored);
}

long CalcStateMachine::handle(int code, long lParam, CalcStateEffects& effects)
{
    switch (code) {
    case CALCSTATE_QUERY:
        return static_cast<int16_t>(static_cast<uint16_t>(state_));
    case CALCSTATE_VALID:
        return makeValid(lParam, effects);
    case CALCSTATE_REQUIRED:
        return makeRequired(lParam, effects);
    case CALCSTATE_FRACTIONAL:
        return makeFractional(lParam, effects);
    case CALCSTATE_CLEARED:
        return makeCleared(lParam, effects);
    case CALCSTATE_REFRESH:
        return refresh(lParam, effects);
    default:
        return 0;
    }
}

void CalcStateMachine::setStatus(int id, CalcStateEffects& fx)
{
    fx.statusTextChanged = true;
    fx.statusTextId = id;
    fx.invalidate = true;
}

long CalcStateMachine::makeValid(long lParam, CalcStateEffects& fx)
{
    if (state_ == CALCSTATE_VALID)
        return 1;
    if (lParam != 0) {
        if (state_ == CALCSTATE_FRACTIONAL)
            fx.calculatorInputs = Toggle::Enable;
        fx.scheduleButton = Toggle::Enable;
        if (state_ == CALCSTATE_CLEARED)
            fx.enableClearMenu = true;
    } else {
        fx.printButton = Toggle::Enable;
    }
    state_ = CALCSTATE_VALID;
    setStatus(IDS_STATUS_VALID, fx);
    return 1;
}

long CalcStateMachine::makeRequired(long lParam, CalcStateEffects& fx)
{
    // A fractional result is left only by a new calculation or by Clear; the focus moves to
    // Clear to say so.
    if (state_ == CALCSTATE_FRACTIONAL) {
        fx.focusClear = true;
        return 0;
    }
    if (state_ == CALCSTATE_REQUIRED)
        return 0;
    if (lParam != 0) {
        fx.scheduleButton = Toggle::Disable;
        if (state_ == CALCSTATE_CLEARED)
            fx.enableClearMenu = true;
    } else {
        fx.printButton = Toggle::Disable;
    }
    state_ = CALCSTATE_REQUIRED;
    setStatus(IDS_STATUS_REQUIRED, fx);
    return 0;
}

long CalcStateMachine::makeFractional(long lParam, CalcStateEffects& fx)
{
    if (lParam != 0) {
        fx.scheduleButton = Toggle::Disable;
        fx.calculatorInputs = Toggle::Disable;
        if (state_ == CALCSTATE_CLEARED)
            fx.enableClearMenu = true;
    } else {
        fx.printButton = Toggle::Disable;
    }
    state_ = CALCSTATE_FRACTIONAL;
    fx.focusPaymentButton = true;
    setStatus(IDS_STATUS_FRACTIONAL, fx);
    return 0;
}

long CalcStateMachine::makeCleared(long lParam, CalcStateEffects& fx)
{
    if (state_ == CALCSTATE_FRACTIONAL)
        fx.calculatorInputs = Toggle::Enable;
    if (state_ == CALCSTATE_CLEARED)
        return 0;
    state_ = CALCSTATE_CLEARED;
    if (lParam != 0)
        fx.scheduleButton = Toggle::Disable;
    else
        fx.printButton = Toggle::Disable;
    setStatus(IDS_NONE, fx);
    fx.updateNow = true;
    return 0;
}

long CalcStateMachine::refresh(long lParam, CalcStateEffects& fx)
{
    // The refresh sends a second calculation-state message to the main window itself, always
    // on behalf of the calculator.
    if (lParam == REFRESH_MAKE_VALID) {
        makeValid(1, fx);
    } else if (lParam == CALCSTATE_CLEARED) {
        makeCleared(1, fx);
    } else if (state_ != CALCSTATE_VALID) {
        state_ = CALCSTATE_VALID;
        makeRequired(1, fx);
    } else {
        state_ = CALCSTATE_REQUIRED;
        makeValid(1, fx);
    }
    return state_;
}
