// The COMPUTING dialog and the message pump the engine runs under.
//
// While a calculation runs, COMPUTING is up with a bouncing ball and a Cancel button, and the
// main window and the views are disabled, so no other command can start. The engine calls
// pumpMessages between steps, thousands of times a second: the first call of a computation and
// then one call every 40 ms advance the ball one frame and let every waiting message run, so
// the program stays alive and Cancel (or closing the main window) can act; the other calls
// only say whether to go on, so the pump costs the computation little. The engine stops at its
// next check once cancelRequested is set. The dialog stays up at least
// 750 ms (15 ticks of a 50 ms timer), so a quick result does not flash it; Cancel in that time
// only closes it early, as the result is already in and stays valid. With little free memory the ball stands still (25,000 bytes or less) or is
// not drawn at all (4,000 or less).
#pragma once

#include "platform/types.h"

#include <chrono>

struct ShellState;

enum class AnimationMode { Full, Still, None };

struct ComputingState {
    HWND owner = nullptr;   // the window disabled for the computation; 0: the main window and views
    HBITMAP ballFrames[8] = {};
    AnimationMode animationMode = AnimationMode::None;
    int ballFrame = 1;
    POINT ballOrigin;
    int minimumTicks = 0;
    UINT timer = 0;
    HFONT font = nullptr;
    // The pump's pace: calls since the clock was last read, and when messages last ran.
    unsigned pumpCalls = 0;
    std::chrono::steady_clock::time_point lastPump;
};

// A pump call runs messages when this much time has passed since the last that did; the clock
// is read on every PUMP_CLOCK_CALLS-th call only.
constexpr std::chrono::milliseconds PUMP_INTERVAL{40};
constexpr unsigned PUMP_CLOCK_CALLS = 32;

constexpr int COMPUTING_MINIMUM_TICKS = 15;
constexpr UINT COMPUTING_TIMER_ID = 5;
constexpr UINT COMPUTING_TICK_MS = 50;

// Requests to COMPDLG: WM_USER with one of these in wParam.
constexpr WPARAM COMPREQ_BEGIN = 5;
constexpr WPARAM COMPREQ_END = 6;
constexpr WPARAM COMPREQ_FRAME = 101;

void beginComputing(ShellState& shell);
bool pumpMessages(ShellState& shell);
void endComputing(ShellState& shell);

LRESULT COMPUTEMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The ball pictures: loads the frames free memory allows (all eight above 25,000 bytes, the
// first only above 4,000 bytes, none below) and draws one at a place of a window.
AnimationMode loadBallFrames(HBITMAP (&frames)[8]);
void freeBallFrames(HBITMAP (&frames)[8]);
void drawBallFrame(HWND window, HBITMAP frame, POINT at);
