// Instances and libraries. The platform is the shared library libns_platform.so, so the
// program, its tests and every library that brings windows of its own (the controls library
// libnsdll.so) share its one class registry, message queue, timers and resource tables: a
// class a library registers is found by the program's CreateWindow and dialog templates.
//
// An instance handle names a module: the program (programInstance()), the platform itself
// (platformInstance()) or a loaded library. A library is loaded with LoadLibrary: the platform
// opens the file, gives it an instance handle and calls its entry point
//     extern "C" BOOL LibMain(HINSTANCE instance)
// once, where the library registers its window classes with that instance (RegisterClass,
// WNDCLASS::hInstance). LibMain returning FALSE refuses the load: the library is closed again and
// LoadLibrary returns 0. FreeLibrary calls the library's exit point, if it has one,
//     extern "C" int WEP(int exitType)     (exitType WEP_FREE_DLL)
// unregisters every class registered with its instance and closes it. Loading a library that is
// loaded already returns its instance and counts one more use; FreeLibrary closes it at the last.
// A library linked into the program at build time attaches itself with attachLibrary instead.
#pragma once

#include "platform/types.h"

#include <string>

using LibMainProc = BOOL (*)(HINSTANCE instance);
using WepProc = int (*)(int exitType);

constexpr int WEP_SYSTEM_EXIT = 1;
constexpr int WEP_FREE_DLL = 0;

// The names of the entry points a library exports (with C linkage).
constexpr const char* LIBMAIN_ENTRY = "LibMain";
constexpr const char* WEP_ENTRY = "WEP";

HINSTANCE programInstance();
HINSTANCE platformInstance();

// path: a file name (searched as the dynamic loader searches) or a path. 0 on failure.
HINSTANCE LoadLibrary(const char* path);
BOOL FreeLibrary(HINSTANCE library);
// A library linked at build time: an instance named name, LibMain called at once (0 when it
// refuses). FreeLibrary calls wep (may be null) and unregisters its classes.
HINSTANCE attachLibrary(const char* name, LibMainProc libMain, WepProc wep);

// The file or name a module was loaded from ("" for an unknown handle); the program's is its
// own file (GetModuleFileName).
std::string moduleName(HINSTANCE instance);
// Whether instance is the program, the platform or a library loaded and not yet freed.
bool isModule(HINSTANCE instance);
