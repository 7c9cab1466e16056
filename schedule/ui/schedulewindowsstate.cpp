#include "schedule/ui/schedulewindowsstate.h"

#include <cassert>

namespace {
ScheduleWindowsState* installed = nullptr;
}

ScheduleWindowsState& scheduleWindowsState()
{
    assert(installed != nullptr);
    return *installed;
}

void installScheduleWindowsState(ScheduleWindowsState* state)
{
    installed = state;
}
