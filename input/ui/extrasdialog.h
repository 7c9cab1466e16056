// The Extra Payments dialog "EXTRAS" ("Extra Deposits" for savings): the recurring extra amount
// paid with every payment from a date on (none: from the first payment), and up to 24 one-time
// amounts, each on a date of its own, kept in a list by date with Add, Change and Remove.
//
// The amounts are read as the command-line tool reads a number (input/typednumber.h): a number
// as the calculator's fields show one ("$1,250.00") or a calculation of such numbers ("50*3"),
// never a guess at a text with letters in it. The dates are read as the date fields read them
// (input/datetext.h; a date without a year takes the start date's year). A text that is not an
// amount or a date, an amount outside $0 to $999,999,999.99 (a one-time amount must be above
// $0) or a 25th one-time amount is refused with a message, and the focus goes back to the
// field, the dialog still open.
//
// OK also takes the one-time amount still written in its two fields (as Add, or as Change when
// a row of the list is selected), so nothing typed is lost. OK with a change puts the extras
// into the calculation, marks it required and not saved; OK without a change and Cancel leave
// everything as it was. A field left as the dialog showed it keeps its amount to the last
// fraction of a cent.
#pragma once

#include "platform/types.h"

LRESULT EXTRASMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
