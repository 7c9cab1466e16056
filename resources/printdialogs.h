// The Printing dialog "PRINTNS" as data: a small modeless box with the product name, "Printing"
// and a Cancel button, shown while a schedule prints. Positions are dialog units of the 8-point
// "Helv" font.
#pragma once

#include "platform/dialogs/dialogtemplate.h"

constexpr int PRINT_PRODUCT = 133;
constexpr int PRINT_PRINTING = 140;
constexpr int PRINT_CANCEL = 147;

const DialogTemplate& printingDialogTemplate();

// Registers the template with the platform (once; later calls do nothing).
void registerPrintDialogTemplates();
