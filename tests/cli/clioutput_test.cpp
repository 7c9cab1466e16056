// The JSON form of a result: whole numbers in full, every other number in the shortest form that
// reads back to the same double, exactly as std::to_chars writes it, and dates as the calendar
// gives them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli/clioutput.h"
#include "engine/calculation.h"

namespace {

std::string toChars(double value)
{
    char buffer[40];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The text that follows key in the object, up to the next comma.
std::string fieldText(const std::string& json, const std::string& key)
{
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos)
        return "(no " + key + ")";
    const size_t from = at + key.size() + 3;
    return json.substr(from, json.find_first_of(",}", from) - from);
}

// A whole number below 10^21 is written in full, as JavaScript writes it; every other number
// as std::to_chars writes its shortest form.
std::string expectedText(double value)
{
    if (value == std::trunc(value) && std::fabs(value) < 1e21 && !(value == 0 && std::signbit(value))) {
        char buffer[40];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
    }
    return toChars(value);
}

TEST(OutcomeJson, WholeNumbersAreWrittenInFull)
{
    const std::pair<double, const char*> rows[] = {
        {100000.0, "100000"},   {1e6, "1000000"},        {-2e5, "-200000"},
        {50000.0, "50000"},     {360.0, "360"},          {0.0, "0"},
        {-0.0, "-0"},           {1e20, "100000000000000000000"},
        {9007199254740993.0, "9007199254740992"},        {1e21, "1e+21"},
        {1.2345678901234568e+46, "1.2345678901234568e+46"},
        {0.1, "0.1"},           {1e-7, "1e-07"},         {1579.9686, "1579.9686"},
    };
    Calculation calc;
    Outcome outcome;
    outcome.solvedVariable = VAR_PAYMENT;
    for (const auto& [value, text] : rows) {
        calc.state.payment = value;
        const std::string json = outcomeJson(calc, outcome, false);
        EXPECT_EQ(fieldText(json, "value"), text) << json;
        EXPECT_EQ(fieldText(json, "payment"), text) << json;
    }
}

// Every other digit is the library's.
TEST(OutcomeJson, NumbersAreWrittenAsToCharsWritesThem)
{
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 9.0, 10.0, 100.0, 360.0, 1000.0, 50000.0, 99999.0,
                                  100000.0, 250000.0, 1e6, 1234567.0, 1e14, 999999999999999.0, 1e15, 1e16,
                                  9007199254740992.0, 9007199254740993.0, 1e22, 0.1, 6.5, 1579.9686,
                                  -250000.0, -100000.0, 5e-324, 1.7976931348623157e308};
    for (int exponent = 0; exponent <= 16; ++exponent) {
        for (int lead : {1, 2, 9, 10, 12, 99, 101, 123, 999, 1001, 12345}) {
            values.push_back(lead * std::pow(10.0, exponent));
            values.push_back(-lead * std::pow(10.0, exponent));
        }
    }
    for (int n = 0; n <= 200000; n += 7)
        values.push_back(n * 5.0);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        double random = 0;
        std::memcpy(&random, &x, sizeof random);
        if (std::isfinite(random))
            values.push_back(random);
        values.push_back(static_cast<double>(x % 100000000) / 100.0);
    }

    Calculation calc;
    Outcome outcome;
    for (double value : values) {
        calc.state.principal = value;
        calc.state.payment = value;
        outcome.solvedVariable = VAR_PAYMENT;
        const std::string json = outcomeJson(calc, outcome, false);
        ASSERT_EQ(fieldText(json, "value"), expectedText(value)) << json;
        ASSERT_EQ(fieldText(json, "principal"), expectedText(value)) << json;
        ASSERT_EQ(fieldText(json, "payment"), expectedText(value)) << json;
    }
    calc.state.balloon = std::nan("");
    EXPECT_EQ(fieldText(outcomeJson(calc, outcome, false), "balloon"), "null");
}

// The start date is written from the record's day, month and year where they are a date, and
// through its day number where they are not (as a damaged file may hold them).
TEST(OutcomeJson, TheStartDateIsTheCalendarsDate)
{
    struct Row {
        int16_t day, month, year;
        const char* expected;
    } rows[] = {
        {15, 1, 2027, "\"2027-01-15\""}, {29, 2, 2024, "\"2024-02-29\""}, {31, 12, 9999, "\"9999-12-31\""},
        {1, 1, 1600, "\"1600-01-01\""},  {29, 2, 2023, "\"2023-03-01\""}, {31, 4, 2027, "\"2027-05-01\""},
        {0, 1, 2027, "\"2026-12-31\""},  {0, 0, 0, "null"},
    };
    Calculation calc;
    for (const Row& row : rows) {
        calc.state.startDay = row.day;
        calc.state.startMonth = row.month;
        calc.state.startYear = row.year;
        EXPECT_EQ(fieldText(outcomeJson(calc, Outcome {}, false), "start"), row.expected)
            << row.month << "/" << row.day << "/" << row.year;
    }
}

// Texts of any length: a batch line's error repeats what the line gave, however long.
TEST(OutcomeJson, LongTextsAreWrittenWhole)
{
    for (size_t length : {10u, 2040u, 2044u, 2046u, 5000u, 100000u}) {
        for (const std::string& text : {std::string(length, 'k'), std::string(length, '"')}) {
            const std::string json = lineErrorJson(7, "unknown key " + text);
            const auto parsed = nlohmann::json::parse(json);
            EXPECT_EQ(parsed["line"], 7);
            EXPECT_EQ(parsed["error"], "unknown key " + text) << length;
        }
        Calculation calc;
        Outcome outcome;
        MessageRecord message;
        message.stringId = 801;
        message.text = std::string(length, 'm');
        outcome.messages = {message, message};
        std::memcpy(calc.state.title, "Title", 6);
        const auto parsed = nlohmann::json::parse(outcomeJson(calc, outcome, true, 3));
        EXPECT_EQ(parsed["messages"][1]["text"], message.text) << length;
        EXPECT_EQ(parsed["calculation"]["title"], "Title") << length;
    }
}

}  // namespace
