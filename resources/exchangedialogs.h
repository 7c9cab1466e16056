// The export's dialog as data: METER1, the progress of a long text export, with the meter bar
// of the controls library. Places and sizes are in dialog units of the 8-point "Helv" font.
#pragma once

#include "platform/dialogs/dialogtemplate.h"

// METER1
constexpr int METER_BAR = 164;     // "nsmeterbar", showing the percentage
constexpr int METER_LABEL = 168;

const DialogTemplate& meterDialogTemplate();

// Registers the template with the platform (once; later calls do nothing).
void registerExchangeDialogTemplates();
