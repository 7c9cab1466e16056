// The controls library, libnsdll.so: two window classes any window of the program can create
// once the library is loaded.
//
// "nsmeterbar" is a 3-D progress bar. MBM_SETTOTAL sets its range and MBM_SETDONE its position
// (both unsigned 16-bit, in wParam); it fills done/total of its width with a raised block,
// shows the rest as a sunken trough, and writes over both either the percentage (style
// MBS_PERCENT: "%3d %", so 60 of 121 reads " 49 %") or its own window text. A position past the
// range fills the whole bar and shows more than 100 %.
//
// "NSSpin" is a pair of up and down arrows that keeps a signed 16-bit value within a range.
// Pressing an arrow steps the value at once and then every 150 ms while the button is held;
// stepping up from the maximum wraps to the minimum and down from the minimum to the maximum,
// and a value outside the range is pulled to the end the arrow points away from. Every change
// made through SPM_SETVALUE with lParam 0 (the arrows' too, and the 0 set at creation) tells the
// parent with WM_COMMAND (wParam the control's id, notification code SPN_CHANGED).
//
// Loading the library registers both classes (LibMain), once however often it is loaded;
// unloading it unregisters them (WEP) when the last load is undone. It loads with the program
// that links it, or with LoadLibrary; both may happen in one program.
// When either class cannot be registered the library does not count as loaded: whatever it
// registered is taken back and controlLibraryLoaded() answers false, which stops the program's
// start.
#pragma once

#include "platform/types.h"

#if defined(NSDLL_BUILDING)
#define NSDLL_EXPORT __attribute__((visibility("default")))
#else
#define NSDLL_EXPORT
#endif

constexpr const char* METERBAR_CLASS = "nsmeterbar";
constexpr const char* SPIN_CLASS = "NSSpin";

// Meter bar style: show the percentage instead of the window text.
constexpr DWORD MBS_PERCENT = 0x0001;

// Meter bar messages.
constexpr UINT MBM_SETTOTAL = 0x0658;   // wParam total; no repaint; result 0
constexpr UINT MBM_GETTOTAL = 0x0659;   // result the total
constexpr UINT MBM_SETDONE = 0x065A;    // wParam done; repaints without erasing; result 0
constexpr UINT MBM_GETDONE = 0x065B;    // result the position

// Spin control messages.
constexpr UINT SPM_SETRANGE = 0x0400;   // lParam: minimum in the low word, maximum in the high word
constexpr UINT SPM_GETRANGE = 0x0401;
constexpr UINT SPM_SETVALUE = 0x0402;   // wParam the value; lParam 0 notifies the parent
constexpr UINT SPM_GETVALUE = 0x0403;
constexpr UINT SPM_STEP = 0x05F4;       // one auto-repeat step toward the arrow under the cursor

// The spin control's notification code (high word of WM_COMMAND's lParam).
constexpr UINT SPN_CHANGED = 1;

extern "C" {
// The window procedures of the two classes, exported as METERBARWNDFN and SPINWNDFN as well.
NSDLL_EXPORT LRESULT MeterBarWndFn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
NSDLL_EXPORT LRESULT SpinWndFn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
NSDLL_EXPORT LRESULT METERBARWNDFN(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
NSDLL_EXPORT LRESULT SPINWNDFN(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Load: registers both classes for instance; the instance, or 0 when a class could not be
// registered (nothing of the library then stays registered).
NSDLL_EXPORT HINSTANCE LibMain(HINSTANCE instance);
// Unload: unregisters both classes; 1.
NSDLL_EXPORT int WEP(int systemExit);
// Whether the library's load, run when it was loaded, registered both classes.
NSDLL_EXPORT bool controlLibraryLoaded();
}
