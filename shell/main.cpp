// nsumwisese: Norvale Sumwise Special Edition, the desktop program.
#include "platform/system.h"
#include "shell/program.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    initPlatform();
    const std::vector<std::string> arguments(argv, argv + argc);
    const Startup startup = startupFromArguments(arguments);
    Program program;
    if (const int failure = program.start(startup))
        return failure;
    return program.run();
}
