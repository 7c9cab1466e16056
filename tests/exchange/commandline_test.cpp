// The program's command line: the intro switch and the file name in their written forms, and a
// file name without a folder taken from the working directory.
#include "exchange/commandline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A file whose first four bytes hold its length, as every calculation file begins.
void writeSizedFile(const fs::path& path, size_t length)
{
    std::ofstream out(path, std::ios::binary);
    const uint32_t n = uint32_t(length);
    const unsigned char head[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    out.write(reinterpret_cast<const char*>(head), 4);
    for (size_t i = 4; i < length; ++i)
        out.put('\0');
}

}  // namespace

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
