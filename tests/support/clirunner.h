// nsumwise-cli run as a user runs it, for the tests of the tool: the program next to the test,
// its standard input from a text, its output, its messages and its exit status, each test in a
// folder of its own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// A text as one word for the shell.
inline std::string quoted(const std::string& text)
{
    std::string q = "'";
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CliRunner : public ::testing::Test {
protected:
    explicit CliRunner(std::string folderPrefix) : prefix_(std::move(folderPrefix)) {}

    void SetUp() override
    {
        program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "nsumwise-cli";
        ASSERT_TRUE(std::filesystem::exists(program)) << program << " was not built";
        folder = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Finished runTool(const std::vector<std::string>& args, const std::string& input)
    {
        std::ofstream(folder / "in", std::ios::binary) << input;
        std::string command = quoted(program.string());
        for (const auto& a : args)
            command += " " + quoted(a);
        command += " <" + quoted((folder / "in").string()) + " >" + quoted((folder / "out").string()) +
                   " 2>" + quoted((folder / "err").string());
        const int raw = std::system(command.c_str());
        Finished r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = contentOf(folder / "out");
        r.err = contentOf(folder / "err");
        return r;
    }

    std::filesystem::path program;
    std::filesystem::path folder;

private:
    std::string prefix_;
};
