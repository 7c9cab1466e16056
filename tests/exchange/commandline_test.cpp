// The program's command line: the intro switch and the file name in their written forms, and a
// file name without a folder taken from the working directory.
#include "exchange/commandline.h"
#include "tests/support/sizedfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(CommandLine, FormsOfTheIntroSwitchAndTheFileName)
{
    struct Case {
        std::vector<std::string> arguments;
        bool skipIntro;
        std::string fileName;
    };
    const Case cases[] = {
        {{}, false, ""},
        {{"-i"}, true, ""},
        {{"-i", "loan.nsb"}, true, "loan.nsb"},
        {{"-iloan.nsb"}, true, "loan.nsb"},
        {{"-i  loan.nsb"}, true, "loan.nsb"},
        {{"loan.nsb"}, false, "loan.nsb"},
        {{"my loans/a b.nsb"}, false, "my loans/a b.nsb"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.skipIntro, c.skipIntro) << testing::PrintToString(c.arguments);
        EXPECT_EQ(line.fileName, c.fileName) << testing::PrintToString(c.arguments);
    }
}

TEST(CommandLine, AFileNameWithoutAFolderIsTakenFromTheWorkingDirectory)
{
    const fs::path folder = fs::temp_directory_path() / ("ns-commandline-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeSizedFile(folder / "loan.nsb", 197);
    CommandLineFile file;
    ASSERT_TRUE(checkCommandLineFile("loan.nsb", folder.string(), file,
                                     [](const std::string& text) { ADD_FAILURE() << text; }));
    EXPECT_EQ(file.directory, folder.string());
    EXPECT_EQ(file.path, (folder / "loan.nsb").string());
    EXPECT_EQ(file.fileName, "loan.nsb");
    fs::remove_all(folder);
}
