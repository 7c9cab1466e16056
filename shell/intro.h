// The intro window: a 300 x 153 popup with the picture "SE_INTRO", centred over the (still
// hidden) main window. It stays one second, or until a key, a click or the loss of the focus;
// then it creates the calculator, shows the main window and goes. Without the picture, or
// without a timer, the program goes on to the calculator at once.
#pragma once

#include "platform/types.h"

constexpr int INTRO_WIDTH = 300;
constexpr int INTRO_HEIGHT = 153;

LRESULT INTROWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
