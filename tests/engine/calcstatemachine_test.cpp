// The main window's calculation state: every code from every state it can meet, with the
// result, the new state and what the window is told to do.
#include <gtest/gtest.h>

#include "engine/calcstatemachine.h"
#include "engine/hooks.h"

namespace {

constexpr int NONE = CALCSTATE_NONE;
constexpr int VALID = CALCSTATE_VALID;
constexpr int REQUIRED = CALCSTATE_REQUIRED;
constexpr int FRACTIONAL = CALCSTATE_FRACTIONAL;
constexpr int CLEARED = CALCSTATE_CLEARED;
constexpr int QUERY = CALCSTATE_QUERY;
constexpr int REFRESH = CALCSTATE_REFRESH;

constexpr Toggle K = Toggle::Keep;
constexpr Toggle ON = Toggle::Enable;
constexpr Toggle OFF = Toggle::Disable;
constexpr int NO_TEXT = -1;

struct Case {
    const char* what;
    int before;
    int code;
    long lParam;
    long result;
    int after;
    Toggle scheduleButton;
    Toggle inputs;
    bool clearMenu;
    bool focusClear;
    bool focusPayment;
    Toggle printButton;
    int text;  // status text id, 0 = the blank, NO_TEXT = unchanged
    bool updateNow;
};

const Case cases[] = {
    // what                                  before      code        lParam  result  after       sched inp  menu   clear  paym   print text     now
    {"query before anything was computed",   NONE,       QUERY,      1,      -30719, NONE,       K,   K,   false, false, false, K,    NO_TEXT, false},
    {"query of a cleared calculator",        CLEARED,    QUERY,      1,      -30720, CLEARED,    K,   K,   false, false, false, K,    NO_TEXT, false},
    {"query of a fractional result",         FRACTIONAL, QUERY,      0,      2,      FRACTIONAL, K,   K,   false, false, false, K,    NO_TEXT, false},
    {"first valid result",                   NONE,       VALID,      1,      1,      VALID,      ON,  K,   false, false, false, K,    952,     false},
    {"valid again changes nothing",          VALID,      VALID,      1,      1,      VALID,      K,   K,   false, false, false, K,    NO_TEXT, false},
    {"valid after fractional frees inputs",  FRACTIONAL, VALID,      1,      1,      VALID,      ON,  ON,  false, false, false, K,    952,     false},
    {"valid after clear enables Clear menu", CLEARED,    VALID,      1,      1,      VALID,      ON,  K,   true,  false, false, K,    952,     false},
    {"valid from the schedule view",         REQUIRED,   VALID,      0,      1,      VALID,      K,   K,   false, false, false, ON,   952,     false},
    {"required while fractional",            FRACTIONAL, REQUIRED,   1,      0,      FRACTIONAL, K,   K,   false, true,  false, K,    NO_TEXT, false},
    {"required again changes nothing",       REQUIRED,   REQUIRED,   1,      0,      REQUIRED,   K,   K,   false, false, false, K,    NO_TEXT, false},
    {"required after valid",                 VALID,      REQUIRED,   1,      0,      REQUIRED,   OFF, K,   false, false, false, K,    953,     false},
    {"required after clear",                 CLEARED,    REQUIRED,   1,      0,      REQUIRED,   OFF, K,   true,  false, false, K,    953,     false},
    {"required before anything",             NONE,       REQUIRED,   1,      0,      REQUIRED,   OFF, K,   false, false, false, K,    953,     false},
    {"required from the schedule view",      VALID,      REQUIRED,   0,      0,      REQUIRED,   K,   K,   false, false, false, OFF,  953,     false},
    {"fractional result",                    VALID,      FRACTIONAL, 1,      0,      FRACTIONAL, OFF, OFF, false, false, true,  K,    951,     false},
    {"fractional after clear",               CLEARED,    FRACTIONAL, 1,      0,      FRACTIONAL, OFF, OFF, true,  false, true,  K,    951,     false},
    {"fractional from the schedule view",    VALID,      FRACTIONAL, 0,      0,      FRACTIONAL, K,   K,   false, false, true,  OFF,  951,     false},
    {"clear a fractional result",            FRACTIONAL, CLEARED,    1,      0,      CLEARED,    OFF, ON,  false, false, false, K,    0,       true},
    {"clear twice",                          CLEARED,    CLEARED,    1,      0,      CLEARED,    K,   K,   false, false, false, K,    NO_TEXT, false},
    {"clear from the schedule view",         VALID,      CLEARED,    0,      0,      CLEARED,    K,   K,   false, false, false, OFF,  0,       true},
    {"refresh 0 makes valid",                REQUIRED,   REFRESH,    0,      0,      VALID,      ON,  K,   false, false, false, K,    952,     false},
    {"refresh 0x8800 clears",                VALID,      REFRESH,    0x8800, 0x8800, CLEARED,    OFF, K,   false, false, false, K,    0,       true},
    {"new calculator while valid",           VALID,      REFRESH,    0x1000, 0,      VALID,      ON,  K,   false, false, false, K,    952,     false},
    {"new calculator while fractional",      FRACTIONAL, REFRESH,    0x1000, 1,      REQUIRED,   OFF, K,   false, false, false, K,    953,     false},
    {"new calculator while cleared",         CLEARED,    REFRESH,    0x1000, 1,      REQUIRED,   OFF, K,   false, false, false, K,    953,     false},
    {"new calculator while required",        REQUIRED,   REFRESH,    0x1000, 1,      REQUIRED,   OFF, K,   false, false, false, K,    953,     false},
    {"an unknown code does nothing",         VALID,      5,          1,      0,      VALID,      K,   K,   false, false, false, K,    NO_TEXT, false},
};

TEST(CalcStateMachine, EveryCodeFromEveryState)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalcStateMachine machine;
        machine.setState(c.before);
        CalcStateEffects fx;
        EXPECT_EQ(machine.handle(c.code, c.lParam, fx), c.result);
        EXPECT_EQ(machine.state(), c.after);
        EXPECT_EQ(fx.scheduleButton, c.scheduleButton);
        EXPECT_EQ(fx.calculatorInputs, c.inputs);
        EXPECT_EQ(fx.enableClearMenu, c.clearMenu);
        EXPECT_EQ(fx.focusClear, c.focusClear);
        EXPECT_EQ(fx.focusPaymentButton, c.focusPayment);
        EXPECT_EQ(fx.printButton, c.printButton);
        EXPECT_EQ(fx.statusTextChanged, c.text != NO_TEXT);
        if (c.text != NO_TEXT) {
            EXPECT_EQ(fx.statusTextId, c.text);
        }
        EXPECT_EQ(fx.invalidate, c.text != NO_TEXT);
        EXPECT_EQ(fx.updateNow, c.updateNow);
    }
}

TEST(CalcStateMachine, StartsWithNothingComputed)
{
    CalcStateMachine machine;
    EXPECT_EQ(machine.state(), CALCSTATE_NONE);
}

TEST(CalcStateMachine, FractionalIsLeftOnlyByValidOrClear)
{
    CalcStateMachine machine;
    machine.handle(CALCSTATE_FRACTIONAL, 1);
    machine.handle(CALCSTATE_REQUIRED, 1);
    machine.handle(CALCSTATE_REQUIRED, 0);
    EXPECT_EQ(machine.state(), CALCSTATE_FRACTIONAL);
    machine.handle(CALCSTATE_CLEARED, 1);
    EXPECT_EQ(machine.state(), CALCSTATE_CLEARED);
}

TEST(CalcStateMachine, StatusTexts)
{
    EXPECT_EQ(CalcStateMachine::statusText(952), " Registers valid ");
    EXPECT_EQ(CalcStateMachine::statusText(953), " Calculation required");
    EXPECT_EQ(CalcStateMachine::statusText(951),
              " Fractional period result.  Another calculation required.");
    EXPECT_EQ(CalcStateMachine::statusText(0), " ");
}

}  // namespace
