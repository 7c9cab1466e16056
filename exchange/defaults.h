// The defaults file NS000100.cfg: the options a new calculation starts with, written by the
// Options dialog's "Save as Defaults". It is 57 bytes, integers little-endian:
//
//     offset  size  content
//     0       47    "Norvale Sumwise version 1.00 configuration file" (string 600, no NUL)
//     47      2     paymentFrequency
//     49      2     compoundFrequency
//     51      2     paymentTiming
//     53      2     dayCountMode
//     55      2     interest method word (0x0400 simple interest, 0x0800 Rule of 78's)
//
// A file whose first 47 bytes are not exactly that text is not a defaults file and is ignored:
// the calculation starts from the built-in defaults (monthly payments in arrears, monthly
// compounding, actual days, simple interest). A file that is one but was cut short or edited by
// hand keeps what it holds that makes sense: each value missing from a short file, and each
// value outside its option's table, is replaced by that option's built-in default. An interest
// method word counts as valid when exactly one of 0x0400 and 0x0800 is set in it.
//
// The file is read from the first of the given folders that holds it and written into one
// folder; the program passes the current directory and the XDG configuration folders for
// reading and the user's configuration folder for writing (desktop/places.h). Writing goes to a temporary file in that folder, which is flushed to the disk and
// only then renamed over NS000100.cfg, so a failed write never leaves a damaged defaults file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

struct CalcState;
struct Calculation;

constexpr const char* DEFAULTS_FILE_NAME = "NS000100.cfg";
constexpr std::size_t DEFAULTS_FILE_SIZE = 57;

// The options of a new calculation when no defaults file can be read.
void setBuiltInDefaults(CalcState& state);

// Reads the options from the bytes of a defaults file into the state. 1 when the bytes are a
// defaults file (values missing or out of range then take the built-in defaults); 0, with the
// state unchanged, when they are not.
int readDefaultsBytes(std::span<const uint8_t> bytes, CalcState& state);

// Reads NS000100.cfg from the first folder that holds it. 1 when it was read; 0 when there is
// none or it is not a defaults file (the state is then unchanged).
int readDefaults(std::span<const std::filesystem::path> folders, CalcState& state);

// The 57 bytes of a defaults file holding these values.
void defaultsFileBytes(int16_t paymentFrequency, int16_t compoundFrequency, int16_t paymentTiming,
                       int16_t dayCountMode, uint16_t interestMethod,
                       uint8_t (&bytes)[DEFAULTS_FILE_SIZE]);

// Writes NS000100.cfg into the folder. 1 when written, 0 when it could not be (nothing is
// reported; a previous file is then left as it was).
int writeDefaults(const std::filesystem::path& folder, int16_t paymentFrequency,
                  int16_t compoundFrequency, int16_t paymentTiming, int16_t dayCountMode,
                  uint16_t interestMethod);

// Starts a new calculation. Unless keepOptions, the kind becomes Loans and Annuities, subtotals
// none by calendar year, and the options come from the defaults file (or the built-in
// defaults). Then the interest method keeps only its 0x0C00 bits, the five variables and the
// per-schedule marks are 0, the extra payments are gone, the main window is told the calculation is cleared, and the title
// and the quit and computing marks are cleared.
void resetCalculation(Calculation& calc, int keepOptions,
                      std::span<const std::filesystem::path> defaultsFolders);
