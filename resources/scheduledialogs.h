// The schedule view "AMORT", the assumptions panel "ASSUMPTIONS" and the Subtotal Settings
// dialog "SUBTOTAL" as data: every control with its id, class, text, style and place in dialog
// units. The order of the controls is the tab order: the view's list comes first, so it has
// the focus when the view opens, and its "&Title:" text stands just before the title edit, so
// the mnemonic leads there.
#pragma once

#include "platform/dialogs/dialogtemplate.h"
#include "resources/scheduleids.h"

const DialogTemplate& amortDialogTemplate();
const DialogTemplate& assumptionsDialogTemplate();
const DialogTemplate& subtotalDialogTemplate();
// The chart view "CHART": the picture over the whole view, the buttons in a row below it. The
// view is sized to the main window's client area when it opens and lays its controls out
// again whenever its size changes.
const DialogTemplate& chartDialogTemplate();

// Registers the templates with the platform (once; later calls do nothing).
void registerScheduleDialogTemplates();
