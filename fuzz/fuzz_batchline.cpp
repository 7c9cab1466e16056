// One line of nsumwise-cli batch input from any bytes: a request is taken or refused with a
// reason, never a crash; a request taken becomes a calculation or a reason, and one of up to
// 480 periods (or a search for the number of periods) is solved and shown as a result line.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/clioutput.h"
#include "cli/clibatchline.h"
#include "cli/clirequest.h"
#include "cli/clirun.h"
#include "engine/calculation.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr Today TODAY {7, 22, 1997};
// Forty years of monthly payments; longer schedules only take time, and the engine's own
// limits are tested elsewhere.
constexpr double SOLVED_PERIODS_MAX = 480;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    SolveRequest request;
    RequestError error;
    if (!parseBatchLine(line, request, error)) {
        require(!error.text.empty());
        return 0;
    }
    // The tool never reads or writes files for a fuzzed line.
    request.defaults.reset();
    request.save.reset();

    Calculation calc;
    {
        HeadlessHooks hooks(calc);
        if (!buildCalculation(request, TODAY, calc, error)) {
            require(!error.text.empty());
            return 0;
        }
    }
    const double periods = calc.state.periods;
    if (request.solve != "periods" && !(periods >= 0 && periods <= SOLVED_PERIODS_MAX))
        return 0;

    Calculation solved;
    Outcome outcome;
    const int status = runSolve(request, TODAY, solved, outcome, error);
    require(status == EXIT_RESULT || status == EXIT_REFUSED);
    require(nlohmann::json::accept(outcomeJson(solved, outcome, true)));
    return 0;
}
