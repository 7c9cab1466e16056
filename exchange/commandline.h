// The program's command line and the check of a calculation file named on it.
//
// "-i" skips the intro; a file name, alone or after "-i" (with or without blanks between),
// names a calculation to open at start. A DDE client may start the program with its topic
// name ("TRANSMIT" or "DDEDATA", in any letter case) or with a single digit: those are not file
// names. The named file is only looked at, never run: it must exist, be readable, and begin
// with its own length as a 32-bit little-endian value, as every calculation file does.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CommandLine {
    bool skipIntro = false;
    std::string fileName;  // empty when none was given
};

// args: the arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

struct CommandLineFile {
    std::string directory;  // currentDirectory
    std::string path;       // currentFilePath
    std::string fileName;   // currentFileName
};

// True when name is a calculation file to open; then file holds its directory, path and name.
// Otherwise file is left empty, and a problem is told through showError with the whole text of
// the message (caption and icon are the caller's).
bool checkCommandLineFile(const std::string& name, const std::string& workingDirectory,
                          CommandLineFile& file,
                          const std::function<void(const std::string&)>& showError);
