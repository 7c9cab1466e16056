#include "cli/clirun.h"

#include <algorithm>

#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "engine/solve.h"
#include "exchange/safesave.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"

namespace {

constexpr uint16_t INTEREST_METHOD_AFTER_SOLVE = INTEREST_SIMPLE;
constexpr uint16_t TOO_FEW_PERIODS_WALK = WALK_BACKWARD | ENTRY_PAYMENT | ENTRY_COMPOUNDS | ENTRY_PRINCIPAL;

void addMessage(Outcome& outcome, int stringId, std::string text)
{
    MessageRecord m;
    m.stringId = stringId;
    m.style = MB_ICONEXCLAMATION;
    m.text = std::move(text);
    outcome.messages.push_back(std::move(m));
}

// A schedule needs two periods paid in advance, or three in arrears, to be saved.
bool tooFewPeriods(Calculation& calc)
{
    int p = calc.state.count;
    walkEntries(calc, p, TOO_FEW_PERIODS_WALK);
    calc.state.calcStatus = 0;
    return (calc.state.paymentTiming == TIMING_ADVANCE && p < 2) ||
           (calc.state.paymentTiming == TIMING_ARREARS && p < 3);
}

int saveResult(Calculation& calc, const std::string& path, Outcome& outcome)
{
    // A fractional number of payments is a result too; the file keeps it as it is.
    if (outcome.calculationState != CALCSTATE_VALID && outcome.calculationState != CALCSTATE_FRACTIONAL) {
        addMessage(outcome, IDS_NOT_VALID, std::string(loadString(IDS_NOT_VALID)));
        return EXIT_REFUSED;
    }
    if (tooFewPeriods(calc)) {
        addMessage(outcome, IDS_TOO_FEW_TO_SAVE, std::string(loadString(IDS_TOO_FEW_TO_SAVE)));
        return EXIT_REFUSED;
    }
    FileFailure failure;
    if (!saveCalculationFile(calc, path, IDS_CREATE_FAILED_AS, failure)) {
        addMessage(outcome, failure.stringId, fileFailureText(failure));
        outcome.messages.back().style = MB_ICONSTOP;
        return EXIT_REFUSED;
    }
    return EXIT_RESULT;
}

}  // namespace

int runSolve(const SolveRequest& request, const Today& today, Calculation& calc, Outcome& outcome,
             RequestError& error)
{
    outcome = Outcome {};
    const int variableId = variableIdOf(request.solve);
    if (variableId == 0) {
        error = {"unknown variable \"" + request.solve + "\" to solve", 0};
        return EXIT_USAGE;
    }
    HeadlessHooks hooks(calc);
    if (!buildCalculation(request, today, calc, error))
        return EXIT_USAGE;

    calc.state.ratePerSchedule = calc.state.paymentPerSchedule = 0;
    const int16_t result = solveFor(calc, variableId);
    if (result == CALCSTATE_VALID)
        calc.state.interestMethodFlags = INTEREST_METHOD_AFTER_SOLVE;

    outcome.calculationState = hooks.calculationState();
    outcome.messages = hooks.messages;
    if (result == 1)
        return EXIT_REFUSED;
    outcome.solvedVariable = variableId;
    if (request.save)
        return saveResult(calc, *request.save, outcome);
    return EXIT_RESULT;
}

int runReport(const std::string& path, Calculation& calc, Outcome& outcome, FileFailure& failure)
{
    outcome = Outcome {};
    HeadlessHooks hooks(calc);
    if (!openCalculationPath(calc, path, path, failure))
        return EXIT_USAGE;
    // An opened calculation is valid, as the window marks it.
    hooks.sendCalcState(CALCSTATE_REFRESH, 0);
    outcome.calculationState = hooks.calculationState();
    return EXIT_RESULT;
}

int runBatch(std::istream& in, std::ostream& out, const Today& today, bool withEntries)
{
    int worst = EXIT_RESULT;
    std::string line;
    for (long number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        SolveRequest request;
        RequestError error;
        Calculation calc;
        Outcome outcome;
        int status = EXIT_USAGE;
        if (parseBatchLine(line, request, error))
            status = runSolve(request, today, calc, outcome, error);
        if (status == EXIT_USAGE)
            out << lineErrorJson(number, error.text) << '\n';
        else
            out << outcomeJson(calc, outcome, withEntries) << '\n';
        worst = std::max(worst, status);
    }
    out.flush();
    return worst;
}
