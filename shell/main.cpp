// nsumwisese: Norvale Sumwise Special Edition, the desktop program.
#include "desktop/places.h"
#include "desktop/programinfo.h"
#include "platform/system/system.h"
#include "resources/stringtable.h"
#include "shell/program.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The help file of this program, found from the program's own file.
std::filesystem::path helpFile()
{
    return programDataFile(runningProgramFile(), std::string(loadString(671)));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    // --version and --help need no display.
    switch (infoRequest(std::vector<std::string>(arguments.begin() + (argc > 0 ? 1 : 0), arguments.end()))) {
    case InfoRequest::VERSION:
        std::fputs(windowProgramVersionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case InfoRequest::HELP:
        std::fputs(windowProgramHelpText(helpFile(), configPlaces(processEnvironment())).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case InfoRequest::NONE:
        break;
    }

    QApplication application(argc, argv);
    initPlatform();

    std::error_code error;
    if (const std::filesystem::path help = helpFile(); !std::filesystem::is_regular_file(help, error))
        std::fprintf(stderr, "nsumwisese: the help file %s is missing; Help will show no topics.\n", help.c_str());

    const Startup startup = startupFromArguments(arguments);
    Program program;
    if (const int failure = program.start(startup))
        return failure;
    return program.run();
}
