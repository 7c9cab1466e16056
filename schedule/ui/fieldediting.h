// Edits of the schedule's windows as the user enters and leaves them: the title edit of the
// view and the fiscal year end of the Subtotal Settings dialog.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

// On leaving a date edit: reads it with the typed-date rules of input/datetext.h, quietly (no
// announcement to the main window). A valid date is stored in month, day and year and shown in
// long form, and out receives the typed form; an empty edit gives an empty out and changes
// nothing; a rejected text keeps the date, shows it again, sets dateEntryPending and asks the
// main window for the rejected-date warning. month, day and year come in as the date to keep;
// a date typed without a year takes the calculation's start year.
bool commitQuietDateField(HWND dialog, int controlId, std::string& out, int16_t& month, int16_t& day,
                          int16_t& year);
