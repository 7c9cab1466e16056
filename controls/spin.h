// The spin control's painting, stepping and registration (see nsdll.h for the control).
#pragma once

#include "platform/types.h"

// Registers "NSSpin" once; false when the class could not be registered.
bool RegisterControlClass(HINSTANCE instance);
// Unregisters "NSSpin" when this library registered it.
void unregisterSpin();

// Sends the parent WM_COMMAND with the control's id and the notification SPN_CHANGED.
void NotifyParent(HWND hwnd);
