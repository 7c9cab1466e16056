// The chart view "CHART": the schedule drawn as a chart in the main window, in the place of the
// calculator or the schedule view, and the same chart on a printed page.
//
// The picture (class "NSChart") builds the chart's content (schedule/chart.h) from the store
// each time it paints, so it never shows a schedule that has since changed: whatever replaces
// the schedule only has to invalidate it (WM_REFILL_SCHEDULE, or SCHEDREQ_REFRESH_AFTER_LOAD
// after File > Open). It is laid out from its own size, so it follows the window's, and its
// colours come from the system colours (a dark desktop gives a dark chart with light lines).
// A screen reader reads it as "Chart" with a summary of its lines as the description.
//
// The buttons ask the main window for View > Schedule, View > Calculator and Print Schedule;
// Escape asks it to go back to the view the chart was opened from (MAINREQ_LEAVE_CHART).
#pragma once

#include "platform/types.h"

#include <string>

struct ChartModel;
struct ShellState;

LRESULT CHART_MSGPROC(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CHARTWNDPROC(HWND picture, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the picture's class (once; true when it is registered).
bool registerChartClass(HINSTANCE instance);
void unregisterChartClass(HINSTANCE instance);

// Places the view's picture and buttons for its present size.
void layoutChartView(HWND view);

// Destroys the view and clears its handle. The caller shows another view.
void closeChartWindows(ShellState& shell);

// The colours a chart is drawn in.
struct ChartColours {
    COLORREF background = 0;
    COLORREF text = 0;
    COLORREF grid = 0;
    COLORREF balance = 0;
    COLORREF plan = 0;
    COLORREF interest = 0;
};
// On screen, from the system colours: lines that stand out on a light or a dark window.
ChartColours screenChartColours();
// On paper: black text, a light grid, dark lines.
ChartColours paperChartColours();

// Draws the chart into box on dc, in the font selected into dc: the legend on top, the money
// axis at the left, the dated axis at the bottom, the lines lineWidth pixels wide. A box too
// small for the axes gets the background only.
void drawChart(HDC dc, const RECT& box, const ChartModel& model, const ChartColours& colours, int lineWidth);

// File > Print Schedule while the chart is shown: the product line and the schedule's title,
// then the chart over the rest of the page, in a font and lines sized from the printer's
// resolution.
void drawChartPage(ShellState& shell, HDC dc, const RECT& page);

// What a screen reader reads of the chart: each line's first and last point.
std::string chartSummary(const ChartModel& model);
