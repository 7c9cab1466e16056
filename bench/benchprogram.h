// The program's windows for the window benchmarks, on Qt's offscreen platform: the program
// started as "nsumwisese -i" in a scratch folder, given the calculation a solve function makes
// and left with the calculator shown and the calculation valid, as after a solve.
#pragma once

#include "engine/calculation.h"
#include "input/ui/calculatorpanel.h"
#include "platform/platform.h"
#include "platform/windows/qtinterop.h"
#include "shell/program.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

inline bool makeBenchApplication()
{
    static bool made = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "nsumwise-bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        initPlatform();
        return true;
    }();
    return made;
}

struct ProgramWithCalculation {
    // solve makes the calculation shown and says whether it came out as the benchmark needs.
    explicit ProgramWithCalculation(bool (*solve)(Calculation&))
    {
        Calculation solved;
        ok = solve(solved);
        setModuleFileNameForTesting(dir.filePath("nsumwisese").toStdString());
        setCurrentDirectoryForTesting(dir.path().toStdString());
        program.start(startupFromArguments({"nsumwisese", "-i"}));
        program.pump();
        ShellState& shell = program.shell();
        shell.calc.state = solved.state;
        shell.calc.store = solved.store;
        shell.calc.extras = solved.extras;
        shell.calc.extrasResult = solved.extrasResult;
        showCalculatorValues();  // the fields show the calculation, as after a solve
        SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_REQUIRED, 1);
        SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_VALID, 1);
        program.pump();
        // A message box would wait for a person: it is answered and spoils the figures.
        setMessageBoxAnswerer([this](const MessageBoxRecord& box) {
            std::fprintf(stderr, "unexpected message box: %s\n", box.text.c_str());
            ok = false;
            return IDOK;
        });
        ok = ok && SendMessage(shell.mainWindow, WM_CALCSTATE, CALCSTATE_QUERY, 0) == CALCSTATE_VALID;
    }
    ~ProgramWithCalculation()
    {
        setMessageBoxAnswerer(nullptr);
        setModuleFileNameForTesting(std::nullopt);
        setCurrentDirectoryForTesting(std::nullopt);
    }
    ProgramWithCalculation(const ProgramWithCalculation&) = delete;
    ProgramWithCalculation& operator=(const ProgramWithCalculation&) = delete;

    void command(int id)
    {
        SendMessage(program.shell().mainWindow, WM_COMMAND, WPARAM(id), 0);
        program.pump();
    }

    bool application = makeBenchApplication();
    QTemporaryDir dir;
    Program program;
    bool ok = false;
};
