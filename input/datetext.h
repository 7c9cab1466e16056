// Dates as text: how a typed date is read and checked, the one display form every date is
// shown in, and the commit step a date field runs when the user leaves it.
//
// Typed dates. Parts are separated by any run of the characters ". ,/-\" (period, space, comma,
// slash, hyphen, backslash). A numeric date is month, day and an optional year: 7/22/1997,
// 7-22-97, 07.22.2050, 3/15. A date may also name its month by the first three letters of the
// month's name, before or after the day, and then must carry a year: Jan 15, 1992; 15 JAN 92;
// JANUARY 15 1992; 15-Jan-1992. A two-digit year yy is 1900 + yy when yy is above 50 and
// 2000 + yy otherwise (51 is 1951, 50 is 2050); a four-digit year lies between 1600 and 9999;
// no other length of year is read. A date without a year takes the year of the calculator's
// start date. The whole text is at most 18 characters. After a successful read the text is
// rewritten as month/day/year: "%02i/%02i/%04i" when no year was typed, otherwise the month and
// day as typed and the four-digit year ("7/22/1997"; "Jan 15, 1992" becomes "01/15/1992").
//
// Displayed dates have one form, "%3s %2i, %4i": the month's three-letter name, the day
// right-aligned in two places and the year ("Jan 15, 1992", "Mar  5, 2001").
//
// Nothing here keeps state, reads the clock or touches a window: the window supplies the field
// text, the date it held and today's date, and applies what the commit decides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/calendar.h"

struct CalcState;

// Longest typed date that is read; a text of 19 characters or more is refused.
constexpr std::size_t DATE_TEXT_MAX = 18;
// Characters a date field hands to the commit.
constexpr std::size_t DATE_FIELD_READ_MAX = 19;
// Width the committed long form is centred in.
constexpr int DATE_FIELD_WIDTH = 22;

// Flags of commitDateField: the low four bits are the display mode (1: rewrite the field in
// long form, what every caller uses); DATE_COMMIT_QUIET leaves a changed date unannounced.
constexpr int DATE_COMMIT_LONG_FORM = 0x01;
constexpr int DATE_COMMIT_QUIET = 0x40;

// Reads a typed date. The text is turned to upper case in place and, on success, rewritten in
// the normalized form above. Returns 1 and sets month, day and year for a valid date; returns 0
// otherwise (month, day and year may then hold partial values and are not to be used).
// startYear is the calculator's start-date year, the year of a date typed without one; a date
// without a year is refused while startYear is outside 1600 to 9999 (no start date yet).
int parseDateText(std::string& text, int16_t& month, int16_t& day, int16_t& year, int16_t startYear);

// The display form of a date. A month outside 1 to 12 shows as three spaces.
std::string formatDateLong(int16_t month, int16_t day, int16_t year);

// The display form of a day number: what the schedule view, the assumptions panel, the
// subtotal dialog and the text report show for every date. A day number outside 1 January of
// year 1 to 31 December 9999 (only a damaged file holds one) shows as twelve spaces.
std::string formatDayNumberLong(DayNumber n);
// The same twelve characters written into out, without a string (the report writes one per row).
constexpr size_t DAY_NUMBER_LONG_SIZE = 12;
void writeDayNumberLong(DayNumber n, char (&out)[DAY_NUMBER_LONG_SIZE]);

// Removes the spaces at the start of the text.
void trimLeadingSpaces(std::string& text);

// What leaving a date field does. The window reads the field (fieldText), hands over the date
// its owner holds (month, day, year: updated here when the text is a valid date) and then:
// sets dateEntryPending and asks for message 355 when `rejected`; sends CALCSTATE_REQUIRED
// when `announce`; sets the field's text to `fieldText` when `setField`.
struct DateCommit {
    bool rejected = false;   // the text is not a date; the stored date was kept
    bool announce = false;   // the stored date changed (and the flags do not say quiet)
    bool setField = false;   // the field is to show fieldText
    std::string fieldText;   // the date in long form, padded for centring in DATE_FIELD_WIDTH
    std::string normalized;  // the normalized typed form on success; empty otherwise
};
DateCommit commitDateField(std::string_view fieldText, int16_t& month, int16_t& day, int16_t& year,
                           int flags, int16_t startYear);

// Sets the calculator's start date to today (month, day and the year in full as the clock
// gives them). The clock year is taken into 1980 to 2079, as a two-digit reading of the clock
// would. Returns the text the Start Date field shows next ("07/22/1997"), which the panel then
// commits into the long form; returns an empty text, leaving the start date as it was, if the
// date given is not a valid date.
std::string setStartDateToday(CalcState& state, int16_t todayMonth, int16_t todayDay, int16_t todayYear);
