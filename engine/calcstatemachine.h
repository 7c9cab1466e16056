// The validity of the current calculation, as the main window keeps it.
//
// calculationState says whether the inputs and the stored schedule agree: valid (0), a
// calculation required (1), a fractional number of periods that only a new payment calculation
// or Clear may follow (2), cleared (0x8800), or nothing computed since start (0x8801). It is
// read and changed only through the calculation-state message; each code sets the state, the
// status-bar text, and tells the window which controls to enable or disable. The machine below
// is that logic alone: handle() returns the message's result and reports the effects, and the
// window (or the headless hooks) applies them to real controls.
//
// lParam is 1 when the sender acts for the calculator view and 0 for the schedule view; the
// refresh code gives lParam its own meaning (0: make valid, 0x8800: clear, anything else:
// re-apply the state to a newly shown calculator, which ends required or valid).
#pragma once

#include <cstdint>
#include <string_view>

// What a control should do after a message; Keep leaves it as it is.
enum class Toggle : int8_t { Keep, Enable, Disable };

struct CalcStateEffects {
    // Calculator view. The Schedule button is disabled only when it does not have the focus.
    Toggle scheduleButton = Toggle::Keep;    // button 204
    Toggle calculatorInputs = Toggle::Keep;  // enableCalculatorInputs(on / off)
    bool enableClearMenu = false;            // menu item 1104
    bool focusClear = false;                 // post WM_NEXTDLGCTL with the Clear button (115)
    bool focusPaymentButton = false;         // set focusPaymentButton for the next WM_SETFOCUS
    // Schedule view.
    Toggle printButton = Toggle::Keep;  // button 159
    // Main window.
    bool statusTextChanged = false;
    int statusTextId = 0;         // 951, 952, 953; 0 for the single blank of a cleared calculator
    bool invalidate = false;      // invalidate the main window without erasing
    bool updateNow = false;       // and update it at once
};

class CalcStateMachine {
public:
    // The message's result: 1 for valid, the state (sign-extended from 16 bits) for a query,
    // the resulting state for a refresh, 0 otherwise. effects collects what the window must do.
    long handle(int code, long lParam, CalcStateEffects& effects);
    long handle(int code, long lParam);

    int state() const { return state_; }
    void setState(int state) { state_ = state; }

    // The status-bar text of CalcStateEffects::statusTextId (0 is the single blank).
    static std::string_view statusText(int statusTextId);

private:
    long makeValid(long lParam, CalcStateEffects& fx);
    long makeRequired(long lParam, CalcStateEffects& fx);
    long makeFractional(long lParam, CalcStateEffects& fx);
    long makeCleared(long lParam, CalcStateEffects& fx);
    long refresh(long lParam, CalcStateEffects& fx);
    void setStatus(int id, CalcStateEffects& fx);

    int state_ = 0x8801;  // CALCSTATE_NONE
};
