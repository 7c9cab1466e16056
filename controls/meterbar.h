// The meter bar's drawing routines and its class registration (see nsdll.h for the control).
#pragma once

#include "platform/types.h"

// WndDraw3DRect's styles.
constexpr int DRAW3D_RAISED = 0;
constexpr int DRAW3D_SUNKEN = 1;

// A 3-D rectangle inside (left, top, right, bottom): one pixel in from the left and top edges
// and two from the right and bottom, a light gray face outlined in light gray, and bevel rings
// on it. Raised: two rings, white on the upper and left edges and dark gray on the lower and
// right ones. Sunken: one ring with the colours reversed. The upper ring of ring i runs from
// (left + i, bottom - i) up to (left + i, top + i) and across to (right + 1 - i, top + i); the
// lower from (left + i + 1, bottom - i) across to (right - i, bottom - i) and up to
// (right - i, top + i), in the shrunk coordinates. The DC's pen and brush are left as found.
void WndDraw3DRect(HDC dc, int left, int top, int right, int bottom, int style);

// Paints the meter bar (its WM_PAINT). The filled block is the client width times done/total
// (single precision, truncated to whole pixels), drawn raised when wider than 4 pixels; the
// unfilled part is a sunken trough a sixth of the height narrower at top and bottom that starts
// 2 pixels inside the filled block. The text is centred on one line over the whole bar in the
// button-text colour, and a window-frame line goes round it all. A total of 0 has no fraction:
// the bar then shows an empty trough and no percentage.
void WndDrawBitmapButton(HWND hwnd);

// Registers "nsmeterbar" once; false when the class could not be registered.
bool FRegisterControl(HINSTANCE instance);
// Unregisters "nsmeterbar" when this library registered it.
void unregisterMeterBar();
