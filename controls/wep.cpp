// Loading and unloading the controls library. The loader runs LibMain when the library comes
// in (with the program at its start, or when it is opened later) and WEP when it goes.
#include "controls/meterbar.h"
#include "controls/nsdll.h"
#include "controls/spin.h"

#include "platform/system/module.h"
#include "platform/system/system.h"

namespace {

HINSTANCE libraryInstance = nullptr;
bool loaded = false;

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
    libraryInstance = instance;
    if (FRegisterControl(instance) && RegisterControlClass(instance))
        return instance;
    // A library that does not load leaves nothing of itself registered.
    unregisterSpin(instance);
    unregisterMeterBar(instance);
    return nullptr;
}

extern "C" int WEP(int)
{
    unregisterSpin(libraryInstance);
    unregisterMeterBar(libraryInstance);
    return 1;
}

extern "C" bool controlLibraryLoaded() { return loaded; }
