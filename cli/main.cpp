// nsumwise-cli: the calculator without a window. Solves one calculation, shows a saved one,
// or works through a batch of calculations given as JSON lines.
#include <CLI/CLI.hpp>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/clidde.h"
#include "cli/clioutput.h"
#include "cli/clirequest.h"
#include "cli/clirun.h"
#include "engine/calculation.h"

namespace {

const std::vector<std::string> VARIABLE_WORDS = {"periods", "rate", "principal", "payment", "balloon"};
const std::vector<std::string> FORMAT_WORDS = {"text", "json", "csv"};

void showMessages(const Outcome& outcome)
{
    for (const MessageRecord& m : outcome.messages)
        std::cerr << m.text << '\n';
}

void showRequestError(const RequestError& error)
{
    if (error.stringId != 0)
        std::cerr << error.text << '\n';
    else
        std::cerr << "nsumwise-cli: " << error.text << '\n';
}

int writeOutput(Calculation& calc, const Outcome& outcome, const std::string& format)
{
    if (format == "json") {
        std::cout << outcomeJson(calc, outcome, true) << '\n';
    } else if (format == "csv") {
        writeCsv(calc, std::cout);
    } else if (!writeTextReport(calc, std::cout)) {
        return 0;
    }
    std::cout.flush();
    return std::cout.good() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    CLI::App app {"Norvale Sumwise: loans, annuities, savings and investments without a window."};
    app.require_subcommand(1);

    SolveRequest request;
    std::string format = "text";
    CLI::App* solve = app.add_subcommand("solve", "Solve for one variable from the other four.");
    solve->add_option("VARIABLE", request.solve, "The variable to solve for")
        ->required()
        ->check(CLI::IsMember(VARIABLE_WORDS));
    solve->add_option("--kind", request.kind, "loan or savings (default loan)")
        ->check(CLI::IsMember({"loan", "savings"}));
    solve->add_option("--periods", request.periods, "Number of payments or deposits");
    solve->add_option("--rate", request.rate, "Interest rate in percent per year");
    solve->add_option("--principal", request.principal, "Principal, or beginning balance");
    solve->add_option("--payment", request.payment, "Payment or deposit amount");
    solve->add_option("--balloon", request.balloon, "Balloon, or future value");
    solve->add_option("--start", request.start, "Start date (default today)");
    solve->add_option("--payments", request.payments, "Payment frequency (default monthly)")
        ->check(CLI::IsMember({"daily", "weekly", "biweekly", "semimonthly", "monthly", "bimonthly",
                               "quarterly", "semiannual", "annual"}));
    solve->add_option("--compounding", request.compounding, "Compounding frequency (default monthly)")
        ->check(CLI::IsMember({"daily", "weekly", "monthly", "quarterly", "annually"}));
    solve->add_option("--timing", request.timing, "advance or arrears (default arrears)")
        ->check(CLI::IsMember({"advance", "arrears"}));
    solve->add_option("--days", request.days, "actual or 30 (default actual)")
        ->check(CLI::IsMember({"actual", "30"}));
    solve->add_option("--subtotals", request.subtotals, "none, monthly, quarterly, annual or end")
        ->check(CLI::IsMember({"none", "monthly", "quarterly", "annual", "end"}));
    solve->add_option("--fiscal-year-end", request.fiscalYearEnd, "Subtotal by the fiscal year ending on this date");
    solve->add_option("--title", request.title, "Schedule title (at most 50 characters)");
    solve->add_option("--defaults", request.defaults, "Start from this defaults file");
    solve->add_option("--save", request.save, "Save the calculation to this file when it is valid");
    solve->add_option("--format", format, "text, json or csv (default text)")->check(CLI::IsMember(FORMAT_WORDS));

    std::string reportPath;
    std::string reportFormat = "text";
    CLI::App* report = app.add_subcommand("report", "Show a saved calculation.");
    report->add_option("FILE", reportPath, "A calculation file (.nsb)")->required();
    report->add_option("--format", reportFormat, "text, json or csv (default text)")
        ->check(CLI::IsMember(FORMAT_WORDS));

    bool withEntries = false;
    CLI::App* batch = app.add_subcommand(
        "batch", "Solve one JSON request per line of standard input; one JSON result per line.");
    batch->add_flag("--entries", withEntries, "Include every schedule entry in each result");

    DdeCommand ddeCommand;
    CLI::App* dde = addDdeCommand(app, ddeCommand);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? EXIT_RESULT : EXIT_USAGE;
    }

    if (*dde)
        return runDde(ddeCommand, std::cout, std::cerr);
    if (*batch)
        return runBatch(std::cin, std::cout, todayFromClock(), withEntries);

    Calculation calc;
    Outcome outcome;
    int status = EXIT_RESULT;
    if (*report) {
        FileFailure failure;
        status = runReport(reportPath, calc, outcome, failure);
        if (status != EXIT_RESULT) {
            std::cerr << fileFailureText(failure) << '\n';
            if (failure.osError != 0)
                std::cerr << "nsumwise-cli: " << reportPath << ": " << std::strerror(failure.osError) << '\n';
            return status;
        }
        format = reportFormat;
    } else {
        RequestError error;
        status = runSolve(request, todayFromClock(), calc, outcome, error);
        if (status == EXIT_USAGE) {
            showRequestError(error);
            return status;
        }
    }
    showMessages(outcome);
    if ((outcome.solvedVariable != 0 || *report || format == "json") && !writeOutput(calc, outcome, format)) {
        std::cerr << "nsumwise-cli: the output could not be written\n";
        return EXIT_REFUSED;
    }
    return status;
}
