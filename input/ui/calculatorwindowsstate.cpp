#include "input/ui/calculatorwindowsstate.h"

#include <cassert>

namespace {
CalculatorWindowsState* installed = nullptr;
}

CalculatorWindowsState& calculatorWindowsState()
{
    assert(installed != nullptr);
    return *installed;
}

void installCalculatorWindowsState(CalculatorWindowsState* state)
{
    installed = state;
}
