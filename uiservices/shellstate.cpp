#include "uiservices/shellstate.h"

#include <cassert>

namespace {
ShellState* installed = nullptr;
}

ShellState& shellState()
{
    assert(installed != nullptr);
    return *installed;
}

void installShellState(ShellState* state)
{
    installed = state;
}
