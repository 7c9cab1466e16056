// The program's pictures, registered with the platform by name: the bitmaps "BALL1" ...
// "BALL8" (the eight 64 x 64 frames of the bouncing ball, in order) and "SE_INTRO" (the
// 300 x 153 intro picture), and the icons "NS" (32 x 32) and "BALL1" (the first frame at icon
// size, for the dialogs' ball markers).
#pragma once

// Registers them once; later calls do nothing.
void registerPictures();
