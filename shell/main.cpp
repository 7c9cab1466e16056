// nsumwisese: Norvale Sumwise Special Edition, the desktop program.
#include "desktop/places.h"
#include "desktop/programinfo.h"
#include "platform/system/system.h"
#include "resources/stringtable.h"
#include "shell/program.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The help file of this program, found from the program's own file.
std::filesystem::path helpFile()
{
    return programDataFile(runningProgramFile(), std::string(loadString(671)));
}

// What Qt says while it looks for a display. Without one it ends the program with a fatal
// message ("Reinstalling the application may fix this problem") and an abort; the user gets
// the plain reason and the command-line tool's name instead, and status 1. The other messages
// of the start-up go on to where they went before, once the display is there.
struct StartupMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<StartupMessage> startupMessages;
QtMessageHandler previousHandler = nullptr;

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs(noDisplayText(environmentValue("DISPLAY"), environmentValue("WAYLAND_DISPLAY")).c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    startupMessages.push_back({type, context.category ? context.category : "", text});
}

void endStartupMessages()
{
    qInstallMessageHandler(previousHandler);
    for (const StartupMessage& message : startupMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        if (previousHandler)
            previousHandler(message.type, context, message.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(message.type, context, message.text)));
    }
    startupMessages.clear();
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

    previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication application(argc, argv);
    endStartupMessages();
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
