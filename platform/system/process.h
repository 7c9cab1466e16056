// Starting another program, WinExec's place. The program gets an argument vector and no shell
// sees it: an argument is passed as it is, blanks, quotes, semicolons and all. The program
// does not wait for the one it starts.
//
// The two Windows word processors the program knows by name stand for a word processor of this
// system: "write.exe" (Windows Write) and "winword.exe" (Word for Windows) start the program
// named by the environment variable NSUMWISE_WORD_PROCESSOR (a name searched on PATH, or a
// path; the whole value is the program, never split into words) and, when that is not set,
// the first installed of LibreOffice Writer ("lowriter", or "libreoffice --writer"), AbiWord
// ("abiword") and the desktop's opener ("xdg-open"). Any other name is searched on PATH.
#pragma once

#include "platform/types.h"

#include <optional>
#include <string>
#include <vector>

constexpr UINT WINEXEC_FILE_NOT_FOUND = 2;   // no such program
constexpr UINT WINEXEC_CANNOT_START = 11;    // found, but it could not be started
constexpr UINT WINEXEC_STARTED = 33;         // results of 32 and above are successes

constexpr const char* WORD_PROCESSOR_VARIABLE = "NSUMWISE_WORD_PROCESSOR";

// The program and the arguments it is started with (before the caller's own), as resolved
// for program now; nullopt when none is installed.
struct ProgramCommand {
    std::string path;
    std::vector<std::string> arguments;
    bool opener = false;   // the desktop's opener, which tells by its exit status whether it
                           // found and started a program for the file
};
std::optional<ProgramCommand> resolveProgram(const std::string& program);

// Starts program with arguments (cmdShow is accepted for its shape; the window manager
// decides how the new program shows). WINEXEC_STARTED, WINEXEC_FILE_NOT_FOUND or
// WINEXEC_CANNOT_START. The desktop's opener is given up to OPENER_WAIT_MS to say how it
// went: status 0 (or still running then) is started, 3 (no program for the file) is not found,
// any other is cannot start.
constexpr int OPENER_WAIT_MS = 3000;
UINT WinExec(const std::string& program, const std::vector<std::string>& arguments, int cmdShow);
