// WinExec over QProcess::startDetached, with the word processors' names resolved here.
#include "platform/system/process.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<std::string> findOnPath(const std::string& name)
{
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(name));
    if (found.isEmpty())
        return std::nullopt;
    return found.toStdString();
}

std::optional<ProgramCommand> wordProcessor()
{
    const QString chosen = qEnvironmentVariable(WORD_PROCESSOR_VARIABLE);
    if (!chosen.isEmpty()) {
        if (auto path = findOnPath(chosen.toStdString()))
            return ProgramCommand{*path, {}};
        return std::nullopt;
    }
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } installed[] = {
        {"lowriter", {}},
        {"libreoffice", {"--writer"}},
        {"abiword", {}},
        {"xdg-open", {}},
    };
    for (const auto& candidate : installed)
        if (auto path = findOnPath(candidate.name))
            return ProgramCommand{*path, candidate.arguments};
    return std::nullopt;
}

} // namespace

std::optional<ProgramCommand> resolveProgram(const std::string& program)
{
    const std::string name = lower(program);
    if (name == "write.exe" || name == "winword.exe")
        return wordProcessor();
    if (program.empty())
        return std::nullopt;
    if (auto path = findOnPath(program))
        return ProgramCommand{*path, {}};
    return std::nullopt;
}

UINT WinExec(const std::string& program, const std::vector<std::string>& arguments, int)
{
    const std::optional<ProgramCommand> command = resolveProgram(program);
    if (!command)
        return WINEXEC_FILE_NOT_FOUND;
    QStringList list;
    for (const std::string& argument : command->arguments)
        list << QString::fromStdString(argument);
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    if (!QProcess::startDetached(QString::fromStdString(command->path), list))
        return WINEXEC_CANNOT_START;
    return WINEXEC_STARTED;
}
