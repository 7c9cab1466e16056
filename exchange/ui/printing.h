// Printing the schedule, and the choice of printer.
//
// The program keeps the chosen printer in ExchangeWindowsState::printerSettings (none until a
// default printer or a Print Setup choice is known). loadDefaultPrinter replaces it with the
// system's default printer, at start and whenever the default printer changes; Print Setup
// replaces it with the user's choice, and its Cancel puts back exactly what was there before. A
// default printer change that arrives while Print Setup is open is applied once the dialog closes.
//
// Print Schedule lays the report out on the printer's pages (exchange/printlayout.h) and prints
// them one by one, with the small "Printing" dialog up and every other window of the program
// disabled. Between pages the abort procedure lets messages run, so the dialog's Cancel can
// act: it enables the windows again at once and the job is dropped at the next page end, with
// nothing said. A printer that cannot be found says 980, and so does a printing service that
// does not answer within a few seconds (it is asked while the windows keep painting, with the
// Printing dialog's Cancel working); a job the printer refuses, fails or
// loses (including one that cannot be handed to the printer at its end) says 968.
#pragma once

#include "platform/types.h"

#include <functional>

struct ExchangeWindowsState;
struct ShellState;

void loadDefaultPrinter(ShellState& shell);
// The main window's WM_WININICHANGE (lParam: the section) and WM_DEVMODECHANGE.
void printerSettingsChanged(ShellState& shell, UINT message, LPARAM lParam);
void printSetup(ShellState& shell);       // File > Print Setup
void printSchedule(ShellState& shell);    // File > Print Schedule, after its checks
// One page drawn by drawPage on the chosen printer (page: the printable area in the printer's
// pixels), with the same Printing dialog, Cancel and messages as the schedule.
void printOnePage(ShellState& shell, const std::function<void(HDC, const RECT&)>& drawPage);
// A DC for the chosen printer, or 0.
HDC createPrinterDC(const ExchangeWindowsState& own);

BOOL ABORTPROC(HDC dc, int code);
LRESULT PRINTNSMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
