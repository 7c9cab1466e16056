// nsumwise-cli dde: talks to a running Norvale Sumwise over the data link, as a spreadsheet or
// a word processor's macro would.
//
//   dde request ITEM     prints the item's text (S..., N..., ROWNUM)
//   dde advise ITEM      prints the item's text now and after every computation, until
//                        interrupted (Ctrl+C) or the program ends the conversation
//   dde execute COMMAND  runs a command ("[CLIPBOARD]")
//   dde rownum           prints the number of rows to reserve for the schedule
//   dde transmit         waits until the user chooses File > Export Schedule > DDE Transmit
//                        and prints the schedule it put on the clipboard
//
// Lines are printed with this system's line ends. Exit codes: 0 done, 1 refused (or the
// transmit was abandoned), 2 usage, 3 no running program answered, 4 no answer in time,
// 5 the program ended the conversation.
#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

constexpr int EXIT_DDE_NO_SERVER = 3;
constexpr int EXIT_DDE_TIMEOUT = 4;
constexpr int EXIT_DDE_BROKEN = 5;

struct DdeCommand {
    std::string action;      // request, advise, execute, rownum, transmit
    std::string argument;    // the item or the command
    int timeoutMs = -1;      // -1: the action's own (3000 ms; transmit and advise wait on)
};

CLI::App* addDdeCommand(CLI::App& app, DdeCommand& command);
int runDde(const DdeCommand& command, std::ostream& out, std::ostream& err);
