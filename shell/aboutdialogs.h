// The About box (Help > About) and the Credits box it opens, with the bouncing ball.
//
// About shows the product, the edition and the notices; OK, Escape, closing it or a click on
// its NS picture closes it. Credits insists on its 100 ms animation timer (asking to Retry or
// Cancel when none can be had), disables the main window, the About box and the view while it
// is up, and animates the ball only with more than 25,000 bytes of free memory.
#pragma once

#include "platform/types.h"

LRESULT ABOUTMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CREDITSMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
