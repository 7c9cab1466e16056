// The commands of the command-line tool, without their argument parsing: solve a request,
// show a saved calculation, and run a batch of requests. Each returns the tool's exit status:
// 0 when a result was produced (valid or fractional), 1 when the system refused or failed (its
// messages are in the outcome, as the window would show them), 2 for a request that could not
// be taken (an unknown word, a number or date the tool does not read, a formula the field
// refuses, 30-day months where they are not available) or a file that could not be read.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/clioutput.h"
#include "cli/clirequest.h"
#include "engine/headlesshooks.h"
#include "exchange/calcfile.h"

constexpr int EXIT_RESULT = 0;
constexpr int EXIT_REFUSED = 1;
constexpr int EXIT_USAGE = 2;

// Builds the calculation from the request and solves it. With request.save, a valid result is
// saved there as Save As would (messages 950 and 353 when it may not be saved, 965 or 966 with
// the system's reason when saving fails, each added to the outcome's messages). Message texts
// are as plainMessageText gives them. On exit status 2 error says why.
//
// A batch runs many solves: it hands over the record lists of the engine's hooks (empty, kept
// from one solve to the next) so that a line allocates none.
struct HookLists {
    std::vector<MessageRecord> messages;
    std::vector<SolveResultRecord> solveResults;
    std::vector<CalcStateRecord> calcStateMessages;
    std::vector<int> mainWindowRequests;
};
int runSolve(const SolveRequest& request, const StartDate& today, Calculation& calc, Outcome& outcome,
             RequestError& error, HookLists* lists = nullptr);
int runSolve(const SolveRequest& request, const Today& today, Calculation& calc, Outcome& outcome,
             RequestError& error);

// Opens a saved calculation; on failure (exit status 2) failure holds 961, 962 or 963.
int runReport(const std::string& path, Calculation& calc, Outcome& outcome, FileFailure& failure);

struct BatchOptions {
    Today today;
    bool withEntries = false;  // every result with its entries
    bool allowFiles = false;   // lines may name a defaults file to read and a file to save
    int jobs = 1;              // lines solved at the same time, each on a worker thread of its own
};

// Reads one request per line (blank lines are skipped) and writes one JSON result per line, in
// order: the outcome object with "line" first, or {"line": n, "error": text} for a line that
// could not be taken (not a JSON object, a key given twice, an unknown key or word, a number
// or date the tool does not read, "save" or "defaults" without allowFiles). The status is the
// worst of the lines' statuses (0 for an empty batch); when the output could not be written (a
// full disk, a closed pipe) the batch stops, outputFailed is set and the status is 1.
//
// With more than one job, worker threads solve groups of lines while this thread reads and
// writes: the output is the same, byte for byte, in input order. Lines that read or write a
// file are run by this thread in their turn, so files are read and saved in input order too.
// Results are written in blocks, and whatever is ready is written before the batch waits for
// more input, so a program that sends one line and waits gets its answer.
int runBatch(std::istream& in, std::ostream& out, const BatchOptions& options, bool& outputFailed);

// The most bytes a batch line may hold; a longer line is answered with an error of its own.
constexpr size_t BATCH_LINE_LIMIT = 1u << 20;
// The most jobs a batch takes.
constexpr int MAX_BATCH_JOBS = 256;
// Reads the number of jobs as given after --jobs: a whole number from 1 to MAX_BATCH_JOBS.
// false with the reason in error.
bool parseJobCount(std::string_view text, int& jobs, std::string& error);
