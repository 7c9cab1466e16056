#include "shell/programwindowsstate.h"

#include <cassert>

namespace {
ProgramWindowsState* installed = nullptr;
}

ProgramWindowsState& programWindowsState()
{
    assert(installed != nullptr);
    return *installed;
}

void installProgramWindowsState(ProgramWindowsState* state)
{
    installed = state;
}
