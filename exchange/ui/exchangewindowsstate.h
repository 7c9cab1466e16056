// What only the exchange windows keep for the whole run: the chosen printer and the Printing
// dialog's state, and the export's METER1 dialog while it is up. No other window folder sees it.
//
// The program (shell/program.h) owns the one ExchangeWindowsState next to the shell state and
// installs it before the first window exists; the procedures of this folder, whose signatures
// carry no context, reach it through exchangeWindowsState(). Tests install a fresh one per
// test with the program they start. Handles are 0 while their window does not exist.
#pragma once

#include "platform/printing/printer.h"
#include "platform/types.h"

#include <optional>

struct ExchangeWindowsState {
    // Printing: the chosen printer (none until known), Print Setup open (1) or open with a
    // printer change waiting (2), the Printing dialog's Cancel, and the dialog while it is up.
    std::optional<PrinterSettings> printerSettings;
    int printSetupActive = 0;
    int printAborted = 0;
    HWND printDialog = nullptr;

    HWND meterDialog = nullptr;   // METER1 while an export writes a long schedule
};

// The ExchangeWindowsState of the running program (or of the running test).
ExchangeWindowsState& exchangeWindowsState();
void installExchangeWindowsState(ExchangeWindowsState* state);
