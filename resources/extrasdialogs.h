// The Extra Payments dialog "EXTRAS" as data: every control with its id, class, text, style and
// place in dialog units. The order of the controls is the tab order, top to bottom: the
// recurring amount and its start date, the list of one-time amounts, the amount and date of the
// one being written, Add, Change and Remove, then OK, Cancel and Help. Each label stands just
// before its control, so its mnemonic leads there and a screen reader names the control by it.
#pragma once

#include "platform/dialogs/dialogtemplate.h"

constexpr int EXTRAS_AMOUNT_LABEL = 540;
constexpr int EXTRAS_AMOUNT = 541;        // the recurring extra amount
constexpr int EXTRAS_FROM_LABEL = 542;
constexpr int EXTRAS_FROM = 543;          // the date the recurring amount starts; empty: the first payment
constexpr int EXTRAS_FROM_NOTE = 544;
constexpr int EXTRAS_LIST_LABEL = 545;
constexpr int EXTRAS_LIST = 546;          // the one-time amounts, by date
constexpr int EXTRAS_LUMP_AMOUNT_LABEL = 547;
constexpr int EXTRAS_LUMP_AMOUNT = 548;
constexpr int EXTRAS_LUMP_DATE_LABEL = 549;
constexpr int EXTRAS_LUMP_DATE = 550;
constexpr int EXTRAS_ADD = 551;
constexpr int EXTRAS_CHANGE = 552;
constexpr int EXTRAS_REMOVE = 553;
constexpr int EXTRAS_OK = 554;
constexpr int EXTRAS_CANCEL = 555;
constexpr int EXTRAS_HELP = 556;

const DialogTemplate& extrasDialogTemplate();

// Registers the template with the platform (once; later calls do nothing).
void registerExtrasDialogTemplates();
