#include "exchange/commandline.h"

#include "resources/stringids.h"
#include "resources/stringtable.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::string upperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

std::string firstWord(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find_first_of(" \t", start) - start);
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    if (args.empty())
        return line;
    if (args[0].rfind("-i", 0) == 0) {
        line.skipIntro = true;
        const std::string attached = firstWord(args[0].substr(2));
        if (!attached.empty())
            line.fileName = attached;
        else if (args.size() > 1)
            line.fileName = args[1];
        return line;
    }
    line.fileName = args[0];
    return line;
}

bool checkCommandLineFile(const std::string& name, const std::string& workingDirectory,
                          CommandLineFile& file,
                          const std::function<void(const std::string&)>& showError)
{
    namespace fs = std::filesystem;
    file = {};
    if (name.empty())
        return false;
    // The topic names are compared without regard to case; the name itself keeps its case,
    // since this system's file names are case-sensitive.
    const std::string upper = upperCase(name);
    if (upper == "TRANSMIT" || upper == "DDEDATA")
        return false;
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return false;

    const fs::path given(name);
    const fs::path resolved = given.is_absolute() ? given : fs::path(workingDirectory) / given;
    std::error_code error;
    if (!fs::exists(resolved, error)) {
        showError(std::string(loadString(IDS_FILE_NOT_FOUND)) + name);
        return false;
    }
    std::ifstream in;
    if (fs::is_regular_file(resolved, error))
        in.open(resolved, std::ios::binary);
    if (!in.is_open()) {
        showError(std::string(loadString(IDS_OPEN_FAILED)) + name);
        return false;
    }
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), 4);
    const bool complete = in.gcount() == 4;
    const uint32_t stated = uint32_t(head[0]) | uint32_t(head[1]) << 8 |
                            uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
    const uintmax_t length = fs::file_size(resolved, error);
    if (!complete || error || stated != length) {
        showError(name + std::string(loadString(IDS_NOT_OUR_FORMAT)));
        return false;
    }

    // A name without a folder is taken from the working directory.
    file.directory = resolved.parent_path().string();
    file.path = resolved.string();
    file.fileName = resolved.filename().string();
    return true;
}
