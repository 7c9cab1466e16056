// Instances and libraries (module.h).
#include "platform/system/module.h"
#include "platform/windows/internal.h"
#include "platform/system/system.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <vector>

struct Instance {
    std::string name;          // the library's file or name; empty for the program and platform
    void* handle = nullptr;    // dlopen's handle of a loaded library
    WepProc wep = nullptr;
    int uses = 0;
};

namespace {

struct Modules {
    Instance program;
    Instance platform{"libns_platform.so"};
    std::vector<std::unique_ptr<Instance>> libraries;
};

Modules& modules()
{
    static Modules m;
    return m;
}

Instance* findLibrary(HINSTANCE instance)
{
    for (auto& library : modules().libraries)
        if (library.get() == instance)
            return library.get();
    return nullptr;
}

Instance* findLibraryByName(const std::string& name)
{
    for (auto& library : modules().libraries)
        if (library->name == name)
            return library.get();
    return nullptr;
}

void forget(Instance* library)
{
    auto& list = modules().libraries;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [library](const auto& entry) { return entry.get() == library; }),
               list.end());
}

// Gives a new library its instance and runs its LibMain; the library is forgotten when it refuses.
HINSTANCE start(std::unique_ptr<Instance> made, LibMainProc libMain)
{
    Instance* library = made.get();
    library->uses = 1;
    modules().libraries.push_back(std::move(made));
    if (libMain && !libMain(library)) {
        platform_internal::unregisterClassesOf(library);
        forget(library);
        return nullptr;
    }
    return library;
}

}  // namespace

HINSTANCE programInstance() { return &modules().program; }

HINSTANCE platformInstance() { return &modules().platform; }

HINSTANCE LoadLibrary(const char* path)
{
    if (!path || !*path)
        return nullptr;
    if (Instance* loaded = findLibraryByName(path)) {
        ++loaded->uses;
        return loaded;
    }
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto made = std::make_unique<Instance>();
    made->name = path;
    made->handle = handle;
    made->wep = reinterpret_cast<WepProc>(dlsym(handle, WEP_ENTRY));
    auto libMain = reinterpret_cast<LibMainProc>(dlsym(handle, LIBMAIN_ENTRY));
    HINSTANCE library = start(std::move(made), libMain);
    if (!library)
        dlclose(handle);
    return library;
}

HINSTANCE attachLibrary(const char* name, LibMainProc libMain, WepProc wep)
{
    auto made = std::make_unique<Instance>();
    made->name = name ? name : "";
    made->wep = wep;
    return start(std::move(made), libMain);
}

BOOL FreeLibrary(HINSTANCE instance)
{
    Instance* library = findLibrary(instance);
    if (!library)
        return FALSE;
    if (--library->uses > 0)
        return TRUE;
    if (library->wep)
        library->wep(WEP_FREE_DLL);
    platform_internal::unregisterClassesOf(library);
    void* handle = library->handle;
    forget(library);
    if (handle)
        dlclose(handle);
    return TRUE;
}

std::string moduleName(HINSTANCE instance)
{
    if (!instance || instance == programInstance())
        return moduleFileName();
    if (instance == platformInstance())
        return modules().platform.name;
    Instance* library = findLibrary(instance);
    return library ? library->name : std::string();
}

bool isModule(HINSTANCE instance)
{
    return instance == programInstance() || instance == platformInstance() ||
           findLibrary(instance) != nullptr;
}
