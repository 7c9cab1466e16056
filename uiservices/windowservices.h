// Small services every window folder shares: placing a dialog over the main window, a variant
// of a dialog's font for one control, committing the calculator field being typed in, and
// telling a push button from other controls.
#pragma once

#include "platform/types.h"

struct ShellState;

// Centres window over the main window's client area, shifted down by dy pixels.
void centerOverMain(ShellState& shell, HWND window, int dy);
// Gives a control of a dialog a variant of the dialog's font; the caller deletes the font.
HFONT setControlFont(HWND dialog, int controlId, int weight, int italic, int height,
                     int underline);

// Commits the calculator field being typed in, as if it had lost the focus; false while a
// rejected date waits for correction (then no command may run).
bool commitPendingEdit(ShellState& shell);
// On entering an edit: the leading (centring) spaces go and the whole text is selected, ready
// to be typed over. The selection is posted, so it follows the click that gave the focus.
void prepareFieldForEditing(HWND dialog, int controlId);
// Whether window is of the "Button" class.
bool isButton(HWND window);
