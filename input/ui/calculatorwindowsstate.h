// What only the calculator windows keep for the whole run: how the calculator fields show
// negative numbers, which the Negative Numbers dialog sets. No other window folder sees it.
//
// The program (shell/program.h) owns the one CalculatorWindowsState next to the shell state and
// installs it before the first window exists; the procedures of this folder, whose signatures
// carry no context, reach it through calculatorWindowsState(). Tests install a fresh one per
// test with the program they start.
#pragma once

struct CalculatorWindowsState {
    int negativeStyle = 0x28;     // how the calculator fields show negative numbers
};

// The CalculatorWindowsState of the running program (or of the running test).
CalculatorWindowsState& calculatorWindowsState();
void installCalculatorWindowsState(CalculatorWindowsState* state);
