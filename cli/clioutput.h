// The three forms the command-line tool gives a calculation in.
//
// text: the schedule report exactly as the text-file export writes it (title block,
// assumptions, column headings, one line per entry, every line ending in CR LF).
//
// json: one object
//   {"state": "valid" | "fractional" | "required" | "cleared",
//    "solved": the variable's name or null, "value": the solved value or null,
//    "messages": [{"id": string id, "text": the message as its box shows it}],
//    "calculation": {"kind", "periods", "rate", "principal", "payment", "balloon", "start",
//                    "payments", "compounding", "timing", "days", "subtotals",
//                    "fiscalYearEnd", "title"},
//    "entries": [{"index", "date", "dayNumber", "number", "flags", "principalAdded",
//                 "payment", "interest", "rate", "balance", "balloon"}]}
// with dates as "YYYY-MM-DD" (null for a date of 0), options by the words the tool takes,
// whole numbers below 10^21 in full (100000) and other numbers in the shortest form that reads
// back to the same double, and entry fields as the schedule stores them (the rate as a
// fraction, not in percent).
//
// csv: a header row and one row per entry with the entry fields, in the json order and with
// the numbers written as in json, lines ending in CR LF; a date of 0 is an empty cell.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/calcstate.h"
#include "engine/calendar.h"
#include "engine/headlesshooks.h"
#include "exchange/calcfile.h"

struct Calculation;

// What a solve (or an opened file) came to, besides the calculation itself.
struct Outcome {
    int calculationState = 0;  // CALCSTATE_VALID, _REQUIRED, _FRACTIONAL, _CLEARED or _NONE
    int solvedVariable = 0;    // VAR_* when a result was produced, else 0
    double value = 0;          // the solved variable's value
    std::vector<MessageRecord> messages;
};

std::string_view stateWord(int calculationState);
// "YYYY-MM-DD"; empty for a day number of 0.
std::string isoDate(DayNumber n);
// The same date added to text (a day number other than 0).
void appendIsoDate(std::string& text, DayNumber n);

// A message as the tool shows it, on standard error and in json: without the question about
// help the window asks after some messages, and with plain line ends (LF, no CR, no spaces
// before a line end, none after the text).
std::string plainMessageText(std::string_view text);
// The message of a failed open or save, as plainMessageText shows it, with the system's
// reason in brackets when there is one: "Error opening file:  loan.nsb (No such file or
// directory)".
std::string fileFailureMessage(const FileFailure& failure);

// The json form as one line, without its line end. The object is written straight out, the
// texts (the title, the messages) through the JSON library's escaping, which replaces bytes
// that are not UTF-8 (a title from a file) instead of refusing them.
// A batch result names its input line first ("line": n); line 0 leaves it out.
std::string outcomeJson(const Calculation& calc, const Outcome& outcome, bool withEntries,
                        long line = 0);
// A batch line that could not be taken: {"line": n, "error": text}.
std::string lineErrorJson(long line, const std::string& error);
// The same two, added to the end of text (the batch writes many into one buffer).
void appendOutcomeJson(std::string& text, const Calculation& calc, const Outcome& outcome, bool withEntries,
                       long line);
void appendLineErrorJson(std::string& text, long line, std::string_view error);

void writeCsv(const Calculation& calc, std::ostream& out);
// A number in the shortest form that reads back to the same double, as the JSON and CSV forms
// write them.
std::string shortestNumber(double value);
// 1, or 0 when the stream failed.
int writeTextReport(Calculation& calc, std::ostream& out);
