// The schedule report as the tests read it back: as the clipboard holds it, as a file holds
// it, and a file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/calculation.h"
#include "schedule/reporttext.h"

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Memory leaves out the product line; a file has it.
inline std::string reportOf(Calculation& calc)
{
    std::string text;
    ReportMemorySink sink(text);
    EXPECT_EQ(writeReportText(calc, sink, true), 1);
    return text;
}

inline std::string fileReportOf(Calculation& calc)
{
    std::string text;
    ReportFileSink sink([&text](const char* data, std::size_t size) {
        text.append(data, size);
        return size;
    });
    EXPECT_EQ(writeReportText(calc, sink, true), 1);
    return text;
}
