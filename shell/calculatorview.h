// What the shell uses of the calculator panel (input/ui): its dialog procedure, its keyboard
// filter in the main loop, the solve result it shows, its refresh after a fractional result
// ends, and the Negative Numbers dialog it owns.
#pragma once

#include "platform/types.h"

LRESULT SUMWISEMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT NEGATIVE_MSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
bool calculatorKeyFilter(MSG* msg);
void showSolveResult(int success, int fieldId, unsigned kindFlags, double value);
// The option texts' state and the No. of Payments field shown again.
void refreshCalculatorAfterFractional();
