#include "cli/clidde.h"

#include "cli/clirun.h"
#include "platform/datalink/wire/ddeclient.h"
#include "platform/datalink/wire/ddesocket.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <ostream>

namespace {

std::atomic<bool> interrupted {false};

void onInterrupt(int) { interrupted = true; }

std::string withLocalLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

void printText(std::ostream& out, const std::string& text)
{
    std::string local = withLocalLineEnds(text);
    out << local;
    if (local.empty() || local.back() != '\n')
        out << '\n';
    out.flush();
}

int exitFor(DdeResult result, std::ostream& err)
{
    if (result == DdeResult::Ok)
        return EXIT_RESULT;
    err << "nsumwise-cli: " << ddeResultText(result) << '\n';
    switch (result) {
    case DdeResult::Refused: return EXIT_REFUSED;
    case DdeResult::NoServer: return EXIT_DDE_NO_SERVER;
    case DdeResult::Timeout: return EXIT_DDE_TIMEOUT;
    default: return EXIT_DDE_BROKEN;
    }
}

int adviseLoop(DdeClient& client, const std::string& item, int timeoutMs, std::ostream& out,
               std::ostream& err)
{
    DdeResult result = client.advise(item);
    if (result != DdeResult::Ok)
        return exitFor(result, err);
    auto previous = std::signal(SIGINT, onInterrupt);
    int waited = 0;
    int status = EXIT_RESULT;
    while (!interrupted) {
        DdeData data;
        result = client.nextData(data, 200);
        if (result == DdeResult::Timeout) {
            waited += 200;
            if (timeoutMs >= 0 && waited >= timeoutMs)
                break;
            continue;
        }
        if (result != DdeResult::Ok) {
            status = exitFor(result, err);
            break;
        }
        waited = 0;
        printText(out, data.text);
    }
    std::signal(SIGINT, previous);
    if (client.connected()) {
        client.unadvise(item);
        client.terminate();
    }
    return status;
}

} // namespace

// What dde and its commands say under --help in place of the calculator's notes; its
// commands take this footer from it.
const char* const DDE_FOOTER = R"HELP(Items: S gives the schedule with its title and assumptions, N without them, ROWNUM
the number of rows it needs; without a valid calculation the program sends "Norvale
Sumwise does not have a valid calculation." A data item holds at most 700 rows.
transmit waits (with no time limit unless --timeout is given) until DDE Transmit is
chosen in the program; advise prints again after every computation until interrupted.
Exit status: 0 done; 1 the program refused the item or command, or the transmit was
abandoned; 2 a usage error; 3 no running program answered, or the link folder cannot
be used; 4 the program did not answer in time; 5 the conversation broke off.)HELP";

CLI::App* addDdeCommand(CLI::App& app, DdeCommand& command)
{
    CLI::App* dde = app.add_subcommand("dde", "Talk to the running Norvale Sumwise over DDE.");
    dde->footer(DDE_FOOTER);
    dde->require_subcommand(1);
    dde->add_option("--timeout", command.timeoutMs,
                    "Milliseconds to wait for an answer (default 3000; transmit and advise wait on)")
        ->check(CLI::Range(0, 86400000));
    CLI::App* request = dde->add_subcommand("request", "Print an item's text (S, N or ROWNUM).");
    request->add_option("ITEM", command.argument, "The item")->required();
    request->callback([&command] { command.action = "request"; });
    CLI::App* advise = dde->add_subcommand("advise", "Print an item's text after every computation.");
    advise->add_option("ITEM", command.argument, "The item (beginning with S or N)")->required();
    advise->callback([&command] { command.action = "advise"; });
    CLI::App* execute = dde->add_subcommand("execute", "Run a command, such as [CLIPBOARD].");
    execute->add_option("COMMAND", command.argument, "The command")->required();
    execute->callback([&command] { command.action = "execute"; });
    CLI::App* rownum = dde->add_subcommand("rownum", "Print the number of rows the schedule needs.");
    rownum->callback([&command] { command.action = "rownum"; });
    CLI::App* transmit = dde->add_subcommand(
        "transmit", "Wait for DDE Transmit in the program and print the schedule it sends.");
    transmit->callback([&command] { command.action = "transmit"; });
    return dde;
}

int runDde(const DdeCommand& command, std::ostream& out, std::ostream& err)
{
    std::string reason;
    std::optional<std::string> folder = ddeLinkFolder(&reason);
    if (!folder) {
        err << "nsumwise-cli: " << reason << '\n';
        return EXIT_DDE_NO_SERVER;
    }
    const int wait = command.timeoutMs >= 0 ? command.timeoutMs : 3000;
    DdeClient client(*folder);
    const bool transmit = command.action == "transmit";
    DdeResult result = client.initiate("NSUMWISE", transmit ? "TRANSMIT" : "DDEDATA", wait);
    if (result != DdeResult::Ok)
        return exitFor(result, err);

    int status = EXIT_RESULT;
    if (command.action == "request" || command.action == "rownum") {
        DdeData data;
        result = client.request(command.action == "rownum" ? "ROWNUM" : command.argument, data,
                                DDE_CF_TEXT, wait);
        status = exitFor(result, err);
        if (result == DdeResult::Ok)
            printText(out, data.text);
    } else if (command.action == "execute") {
        status = exitFor(client.execute(command.argument, nullptr, wait), err);
    } else if (command.action == "advise") {
        return adviseLoop(client, command.argument, command.timeoutMs, out, err);
    } else if (transmit) {
        std::string text;
        result = client.execute("[CLIPBOARD]", &text, command.timeoutMs);
        status = exitFor(result, err);
        if (result == DdeResult::Ok && (text.empty() || text == " ")) {
            err << "nsumwise-cli: the transmit was abandoned (the program was left or closed)\n";
            status = EXIT_REFUSED;
        } else if (result == DdeResult::Ok) {
            printText(out, text);
        }
    }
    if (client.connected())
        client.terminate(wait);
    return status;
}
