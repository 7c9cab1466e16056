// The calculation file reader from any bytes, in memory. A file is either refused, leaving the
// calculation as it was, or read whole: then every value is within its range, writing it again
// gives back the bytes it was read from, and every output form of the tool can show it.
//
// The output forms walk the whole schedule (a report of 1161 entries takes about a
// millisecond), so they run only for short schedules: their per-entry code is the same for any
// length, and the reader, the part that takes the bytes apart, keeps its tens of thousands of
// inputs a second.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/clioutput.h"
#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "exchange/calcfile.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Schedules up to this long are also shown in every output form.
constexpr int OUTPUT_FORMS_MAX_ENTRIES = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file(data, size);
    calculationFileLengthMatches(file);

    Calculation calc;
    std::strcpy(calc.state.title, "untouched");
    if (!readCalculationFile(calc, file)) {
        require(std::strcmp(calc.state.title, "untouched") == 0 && calc.state.count == 0);
        return 0;
    }
    const size_t length = CALCFILE_HEADER_SIZE + 56 * static_cast<size_t>(calc.state.count);
    require(calc.state.count >= 1 && calc.state.count <= 1161 && size >= length);
    require(std::memchr(calc.state.title, 0, TITLE_SIZE) != nullptr);

    MemoryFile again;
    require(writeCalculationFile(calc, again) == 1);
    require(again.bytes().size() == length);
    require(std::memcmp(again.bytes().data() + 6, data + 6, length - 6) == 0);

    if (calc.state.count > OUTPUT_FORMS_MAX_ENTRIES)
        return 0;
    updatePerScheduleFlags(calc);
    HeadlessHooks hooks(calc);
    Outcome outcome;
    std::ostringstream out;
    // The json form is JSON whatever the title holds.
    require(nlohmann::json::accept(outcomeJson(calc, outcome, true)));
    writeCsv(calc, out);
    require(writeTextReport(calc, out) == 1);
    return 0;
}
