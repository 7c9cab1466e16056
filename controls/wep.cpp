// Loading and unloading the controls library. The loader runs LibMain when the library comes
// in (with the program at its start, or when it is opened later) and WEP when it goes.
#include "controls/meterbar.h"
#include "controls/nsdll.h"
#include "controls/spin.h"

#include "platform/system/module.h"
#include "platform/system/system.h"

namespace {

bool loaded = false;
// Loads not yet undone by a WEP: the load with the program (or the one dlopen runs) and every
// LibMain a loader calls after it. The classes go with the last WEP, so a library both linked
// and loaded with LoadLibrary keeps them until both let it go, and one that is unmapped has
// taken them back first.
int loads = 0;

// Runs the library's entry and exit routines as the module is loaded and unloaded.
struct LoadHook {
    LoadHook() { loaded = LibMain(programInstance()) != nullptr; }
    ~LoadHook()
    {
        if (loaded)
            WEP(0);
    }
};

const LoadHook loadHook;

} // namespace

extern "C" HINSTANCE LibMain(HINSTANCE instance)
{
    // Each class is registered once; a later load finds them in place.
    if (FRegisterControl(instance) && RegisterControlClass(instance)) {
        ++loads;
        return instance;
    }
    // A library that does not load leaves nothing of itself registered.
    if (loads == 0) {
        unregisterSpin();
        unregisterMeterBar();
    }
    return nullptr;
}

extern "C" int WEP(int)
{
    if (loads > 0 && --loads > 0)
        return 1;
    unregisterSpin();
    unregisterMeterBar();
    return 1;
}

extern "C" bool controlLibraryLoaded() { return loaded; }
