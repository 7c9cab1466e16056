// WinExec over QProcess::startDetached, with the word processors' names resolved here.
#include "platform/system/process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <string_view>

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
            return ProgramCommand{*path, candidate.arguments, std::string_view(candidate.name) == "xdg-open"};
    return std::nullopt;
}

// xdg-open's exit status when it found no program for the file.
constexpr int OPENER_FOUND_NOTHING = 3;

// The opener ends at once when it hands the file to a program of the desktop, or when it has
// none; some desktops run the program under it, and then it is left to run on its own.
UINT runOpener(const QString& path, const QStringList& arguments)
{
    auto* process = new QProcess;
    process->setProgram(path);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return WINEXEC_CANNOT_START;
    }
    if (!process->waitForFinished(OPENER_WAIT_MS)) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->setParent(QCoreApplication::instance());
        return WINEXEC_STARTED;
    }
    const bool normal = process->exitStatus() == QProcess::NormalExit;
    const int status = process->exitCode();
    delete process;
    if (normal && status == 0)
        return WINEXEC_STARTED;
    return normal && status == OPENER_FOUND_NOTHING ? WINEXEC_FILE_NOT_FOUND : WINEXEC_CANNOT_START;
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
    if (command->opener)
        return runOpener(QString::fromStdString(command->path), list);
    if (!QProcess::startDetached(QString::fromStdString(command->path), list))
        return WINEXEC_CANNOT_START;
    return WINEXEC_STARTED;
}
