// The calculator panel "SUMWISE", the Options dialog "OPTIONS" and the Display Negative Numbers
// dialog "NEGATIVE" as data: every control with its id, class, text, style and place in dialog
// units. The order of the controls is the tab order. In the panel the six edits come first
// after the mode button, so Tab, Down and Enter walk down the column of values, and the solve
// buttons, Clear, Schedule and Options follow. The option texts stand just before Options, so
// the mnemonic of "Deposit &Options" leads to that button too.
#pragma once

#include "platform/dialogs/dialogtemplate.h"
#include "resources/calculatorids.h"

const DialogTemplate& sumwiseDialogTemplate();
const DialogTemplate& optionsDialogTemplate();
const DialogTemplate& negativeDialogTemplate();

// Registers the three templates with the platform (once; later calls do nothing).
void registerCalculatorDialogTemplates();
