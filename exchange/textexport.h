// The schedule's text leaving the program: into one block of memory (the clipboard and the DDE
// data messages) or into a file (a text export and the word processors' NS_FILE.TXT). The lines
// are the report's (schedule/reporttext.h): the head, the column headings, then one line per
// schedule entry, each ended by CR LF, so a text export is byte for byte what
// `nsumwise-cli report --format text` writes for the same calculation.
//
// A file of a long schedule shows its progress on a meter whose range is the entry count + 20:
// only above 100 entries, at 19 once the head is written, at i + 44 (never past the range) after
// the line of every entry i that is a multiple of 25, and at the full range at the end. For 101
// entries the meter has range 121 and moves 19, 44, 69, 94, 119, 121, 121.
//
// A DDE data message carries at most 700 entry lines; a longer schedule is followed by the
// line saying so, and the clipboard and files are never cut.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "exchange/calcfile.h"

struct Calculation;
class ReportSink;

constexpr int METER_MIN_ENTRIES = 100;      // a schedule longer than this shows the meter
constexpr int METER_RANGE_EXTRA = 20;       // the meter's range is the entry count + 20
constexpr int DDE_ROW_LIMIT = 700;
constexpr const char* DDE_LIMIT_LINE =
    "This DDE link is limited to 700 payment or deposit periods, please use the clipboard.";

// The flags word of a DDE data block: bit 12 an answer to a request, bit 13 the client frees
// the block (always set), bit 15 the client is asked to acknowledge.
constexpr uint16_t DDE_FRESPONSE = 0x1000;
constexpr uint16_t DDE_FRELEASE = 0x2000;
constexpr uint16_t DDE_FACKREQ = 0x8000;
constexpr uint16_t DDE_FORMAT_TEXT = 1;

struct DdeBlockFlags {
    bool ackReq = false;
    bool response = false;
};

// Whether writing this many entries to a file shows the meter, and its range.
inline bool reportShowsMeter(int entryCount) { return entryCount > METER_MIN_ENTRIES; }
inline int reportMeterRange(int entryCount) { return entryCount + METER_RANGE_EXTRA; }

// The whole report text. Plain (dde null): the text alone, as the clipboard takes it. DDE: the
// data block, with the flags word (DDE_FRELEASE and the asked bits, little-endian), the format
// word 1, the text from offset 4 and a terminating zero; at most 700 entry lines and then the
// limit line. false only when a line could not be made (the calculation's state is damaged).
bool buildReportText(Calculation& calc, bool includeAssumptions, const DdeBlockFlags* dde,
                     std::string& block);

// Writes the whole report to sink, telling progress the meter's position as described above
// when the schedule has more than 100 entries. 1 when every line was written (and flushed).
int writeReportFile(Calculation& calc, ReportSink& sink, bool includeAssumptions,
                    const std::function<void(int position)>& progress);

// Writes the report to path so that a file it replaces is never lost (safesave.h): the old
// file stays whole until the new one is complete. 1 on success; 0 with failure set to
// createFailureId and the path when the file could not be made there, or to 966 when writing
// failed.
int exportReportFile(Calculation& calc, const std::string& path, bool includeAssumptions,
                     const std::function<void(int position)>& progress, int createFailureId,
                     FileFailure& failure);
