// A batch of lines of every sort, its output compared byte for byte with a table saved in
// tests/cli/batchtable.txt: each line of the table is one result line as the batch writes it
// without the entries, after the hash of the same line written with --entries. A change that
// makes the batch faster (reading, building, resetting, writing) must leave every byte as it
// is; a change meant to move the output rewrites the table on purpose:
//
//     NS_WRITE_BATCH_TABLE=1 build/bin/test_cli --gtest_filter='BatchTable.*'
//
// The lines come from a generator of our own (splitmix64) with a fixed seed and the batch runs
// on a fixed day, so the input is the same with every compiler and on every day. One batch
// worker solves them all, so whatever it keeps from line to line is part of what is compared.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/clirun.h"
#include "tests/support/splitmix64.h"

namespace {

constexpr const char* TABLE_PATH = NS_SOURCE_DIR "/tests/cli/batchtable.txt";
constexpr int LINES = 900;

const char* const SOLVES[] = {"payment", "payment", "payment", "rate", "principal", "balloon", "periods"};
const char* const PAYMENTS[] = {"daily",     "weekly", "biweekly",   "semimonthly", "monthly",
                                "bimonthly", "quarterly", "semiannual", "annual",   "annually"};
const char* const COMPOUNDING[] = {"daily", "weekly", "monthly", "quarterly", "annually", "annual"};
const char* const SUBTOTALS[] = {"none", "monthly", "quarterly", "annual", "end"};
// Dates in the forms the date field takes, and some it refuses.
const char* const DATES[] = {"1/15/2027", "12/31/2026", "2/29/2024",  "2/29/2023", "07/04/99",  "3/5/51",
                             "3/5/50",    "1-31-2027",  "6.30.2030",  "Jan 15, 2027", "15-Mar-25",
                             "JANUARY 15 1992", "15 jan 92", "3/15",  "02/30/2027", "13/1/2027",
                             "0/10/2027", "1/15/1599", "1/15/10000", "1/15/2027x", "",   " 4/1/2027",
                             "4//1/2027", "Feb 29",    "11/31",      "1/15/027"};
// Field texts as a user types them, and some the tool refuses.
const char* const AMOUNTS[] = {"$ 1,250.00", "250000-40000", "(500)", "500-", "($ 1,234.56)", "-$ 1,234.56",
                               "1,000,000",  "0",            "?",     "=",    "",             "12.5.3",
                               "1e6",        "25O000",       " 7500 ", "(1+0.5)^2*1000", "100/0", "0.004",
                               "-0",         "$-300"};
const char* const RATES[] = {"6.5", "8.500%", "10.5/2", "0", "0.0004", "0.0006", "12", "99.999", "(3)", "1,5"};
const char* const PERIODS[] = {"360", "30*12", "12.7", "12.996", "1", "2", "0", "1161", "1200", "60.5", "?"};
const char* const TITLES[] = {"House", "Car \\\"red\\\"", "caf\\u00e9", "tab\\there", "a\\\\b",
                              "fifty characters are what the title holds, exactly",
                              "fifty-one characters are one more than a title holds"};
// Lines the batch refuses, or reads through the JSON library rather than its own reader.
const char* const ODD_LINES[] = {
    "not json",
    "[1,2]",
    "{}",
    "{\"solve\":\"payment\",\"principal\":1000,\"principal\":2000}",
    "{\"solve\":\"payment\",\"fiscal-year-end\":\"6/30\",\"fiscalYearEnd\":\"12/31\",\"periods\":12}",
    "{\"solve\":\"payment\",\"principal\":1000,\"periods\":12,\"bonus\":1}",
    "{\"solve\":\"width\",\"principal\":1000}",
    "{\"principal\":1000,\"periods\":12}",
    "{\"solve\":\"payment\",\"principal\":true,\"periods\":12}",
    "{\"solve\":\"payment\",\"principal\":null,\"periods\":12}",
    "{\"solve\":\"payment\",\"principal\":[1000],\"periods\":12}",
    "{\"solve\":\"payment\",\"principal\":1000,\"periods\":12,\"defaults\":\"/nowhere/x.nsd\"}",
    "{\"solve\":\"payment\",\"principal\":1000,\"periods\":12,\"save\":\"/nowhere/x.nsb\"}",
    "{\"solve\":\"payment\",\"principal\":1e400,\"periods\":12}",
    "{\"solve\":\"payment\",\"principal\":123456789012345678901234567890,\"periods\":12}",
    "{\"solve\":\"payment\",\"principal\":1e-300,\"periods\":12,\"rate\":5}",
    "{\"solve\":\"payment\",\"principal\":00012,\"periods\":12}",
    "{\"solve\":\"payment\",\"principal\":1000,\"periods\":12,}",
    "{\"solve\":\"payment\" \"principal\":1000}",
    "  {\"solve\" : \"payment\", \"principal\" : -0, \"periods\":12, \"rate\": 1.5e1 }  ",
    "{\"sol\\u0076e\":\"payment\",\"principal\":\"25000\",\"periods\":\"36\",\"rate\":\"7\",\"start\":\"5/1/2027\"}",
    "{\"solve\":\"payment\",\"principal\":25000,\"periods\":36,\"rate\":7,\"days\":\"30\",\"payments\":\"weekly\"}",
    "{\"solve\":\"payment\",\"principal\":25000,\"periods\":36,\"rate\":7,\"payments\":\"fortnightly\"}",
    "{\"solve\":\"payment\",\"principal\":25000,\"periods\":36,\"rate\":7,\"kind\":\"lease\"}",
    "{\"solve\":\"payment\",\"principal\":25000,\"periods\":36,\"rate\":7,\"timing\":\"late\"}",
    "{\"solve\":\"payment\",\"principal\":25000,\"periods\":36,\"rate\":7,\"title\":\"\xff\xfe bytes\"}",
    "{\"solve\":\"payment\",\"principal\":25000,\"periods\":36,\"rate\":7}\r",
    "{\"solve\":\"payment\",\"principal\":25000,\"periods\":36,\"rate\":7",
    "{\"solve\":\"payment\",\"principal\":\"1234567890123456789012345678901234567890123456789\"}",
};

void addNumber(std::string& line, SplitMix64& random, const char* key, double value, int decimals)
{
    char text[64];
    // As a JSON number (integer or with a fraction), or as a text.
    switch (random.below(3)) {
    case 0: std::snprintf(text, sizeof text, ",\"%s\":%.*f", key, decimals, value); break;
    case 1: std::snprintf(text, sizeof text, ",\"%s\":%.0f", key, value); break;
    default: std::snprintf(text, sizeof text, ",\"%s\":\"%.*f\"", key, decimals, value); break;
    }
    line += text;
}

void addText(std::string& line, const char* key, const char* value)
{
    line += std::string(",\"") + key + "\":\"" + value + "\"";
}

// A request with plausible values, the options at random, and now and then a field text or a
// date of the odd kinds above.
std::string requestLine(SplitMix64& random)
{
    const char* solve = random.pick(SOLVES);
    std::string line = std::string("{\"solve\":\"") + solve + "\"";
    const std::string_view solved = solve;
    const bool savings = random.oneIn(4);
    if (savings || random.oneIn(8))
        addText(line, "kind", savings ? "savings" : "loan");
    const int years = 1 + random.below(30);
    const bool monthly = random.below(3) != 0;
    if (!monthly)
        addText(line, "payments", random.pick(PAYMENTS));
    if (random.oneIn(3))
        addText(line, "compounding", random.pick(COMPOUNDING));
    if (random.oneIn(4))
        addText(line, "timing", random.oneIn(2) ? "advance" : "arrears");
    if (random.oneIn(5))
        addText(line, "days", random.oneIn(2) ? "30" : "actual");
    if (random.oneIn(5))
        addText(line, "subtotals", random.pick(SUBTOTALS));
    if (random.oneIn(8))
        addText(line, random.oneIn(2) ? "fiscal-year-end" : "fiscalYearEnd", random.oneIn(2) ? "6/30" : "9/30/2027");
    if (random.oneIn(8))
        addText(line, "title", random.pick(TITLES));
    if (solved != "periods") {
        if (random.oneIn(12))
            addText(line, "periods", random.pick(PERIODS));
        else
            addNumber(line, random, "periods", 12.0 * years, 0);
    }
    if (solved != "rate") {
        if (random.oneIn(12))
            addText(line, "rate", random.pick(RATES));
        else
            addNumber(line, random, "rate", 1.0 + random.below(1500) / 100.0, 3);
    }
    const double principal = savings ? 0 : 1000.0 * (1 + random.below(500)) + random.below(100) / 100.0;
    if (solved != "principal") {
        if (random.oneIn(12))
            addText(line, "principal", random.pick(AMOUNTS));
        else if (!savings || random.oneIn(3))
            addNumber(line, random, "principal", principal, 2);
    }
    if (solved != "payment") {
        if (random.oneIn(12))
            addText(line, "payment", random.pick(AMOUNTS));
        else
            addNumber(line, random, "payment", savings ? 50.0 * (1 + random.below(40)) : principal / (6.0 * years), 2);
    }
    if (solved != "balloon" && (savings || random.oneIn(4)))
        addNumber(line, random, "balloon", savings ? 5000.0 * (1 + random.below(60)) : principal / 4, 2);
    if (random.oneIn(6)) {
        addText(line, "start", random.pick(DATES));
    } else if (!random.oneIn(10)) {
        char date[32];
        std::snprintf(date, sizeof date, "%d/%d/%d", 1 + random.below(12), 1 + random.below(28),
                      2020 + random.below(16));
        addText(line, "start", date);
    }
    return line + "}";
}

std::string batchInput()
{
    SplitMix64 random(0x6261746368ull);
    std::string input;
    for (int i = 0; i < LINES; ++i) {
        const int sort = random.below(20);
        if (sort == 0)
            input += "\n";
        else if (sort == 1)
            input += " \t\r\n";
        else if (sort <= 3)
            input += std::string(random.pick(ODD_LINES)) + "\n";
        else if (sort == 4) {
            // A request cut short, or with one character changed.
            std::string line = requestLine(random);
            if (random.oneIn(2))
                line.resize(static_cast<size_t>(random.below(static_cast<int>(line.size()))));
            else
                line[static_cast<size_t>(random.below(static_cast<int>(line.size())))] = "\"{}:,x 9\\"[random.below(9)];
            input += line + "\n";
        } else {
            input += requestLine(random) + "\n";
        }
    }
    return input;
}

std::string runTheBatch(const std::string& input, bool withEntries)
{
    BatchOptions options;
    options.today = {7, 22, 1997};
    options.withEntries = withEntries;
    std::istringstream in(input);
    std::ostringstream out;
    bool outputFailed = false;
    runBatch(in, out, options, outputFailed);
    EXPECT_FALSE(outputFailed);
    return out.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

uint64_t fnv1a(const std::string& text)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text)
        h = (h ^ c) * 0x100000001b3ull;
    return h;
}

TEST(BatchTable, EveryResultIsAsSaved)
{
    const std::string input = batchInput();
    const std::vector<std::string> plain = linesOf(runTheBatch(input, false));
    const std::vector<std::string> entries = linesOf(runTheBatch(input, true));
    ASSERT_EQ(plain.size(), entries.size());
    std::vector<std::string> lines;
    for (size_t i = 0; i < plain.size(); ++i) {
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016" PRIx64 " ", fnv1a(entries[i]));
        lines.push_back(hash + plain[i]);
    }

    if (const char* write = std::getenv("NS_WRITE_BATCH_TABLE"); write && *write == '1') {
        std::ofstream out(TABLE_PATH, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
        ASSERT_TRUE(out.good()) << "cannot write " << TABLE_PATH;
    }
    std::ifstream in(TABLE_PATH, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no table at " << TABLE_PATH;
    std::vector<std::string> saved;
    for (std::string line; std::getline(in, line);)
        saved.push_back(line);
    ASSERT_EQ(saved.size(), lines.size()) << "the batch wrote another number of lines";
    int differing = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != saved[i] && ++differing <= 5)
            ADD_FAILURE() << "result " << i + 1 << "\n  now:   " << lines[i] << "\n  saved: " << saved[i];
    }
    EXPECT_EQ(differing, 0) << "results that differ from the table";

    // The table guards what it holds: valid results of every variable, refusals, line errors.
    int valid = 0, refused = 0, errors = 0;
    for (const std::string& line : plain) {
        valid += line.find("\"state\":\"valid\"") != std::string::npos;
        refused += line.find("\"solved\":null") != std::string::npos;
        errors += line.find("\"error\":") != std::string::npos;
    }
    EXPECT_GE(valid, 300);
    EXPECT_GE(refused, 50);
    EXPECT_GE(errors, 80);
}

}  // namespace
