// Date fields as windows: the commit a date field runs when the user leaves it, and the start
// date taken from today's date. The reading rules are input/datetext.h's; this side reads and
// sets the field, raises the rejected-date warning through the main window and tells the main
// window when the date changed.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

// Reads the date field controlId of dialog. A valid date is stored in month, day and year and
// the field shows it in the long form; out receives the typed form ("07/22/1997"). A rejected
// text keeps the date, sets dateEntryPending and asks the main window for message 355; the
// field then shows the kept date again. An empty field changes nothing. flags: 1, with 0x40
// when a changed date is not to be announced. Returns false when the text was rejected.
bool commitDateField(HWND dialog, int controlId, std::string& out, int16_t& month, int16_t& day,
                     int16_t& year, int flags);

// Sets the calculator's start date to today and shows it in the Start Date field in the typed
// form; the panel commits the field next, which turns it into the long form.
void setStartDateToday(HWND dialog);
