// The schedule text leaving the program: the progress a long file export reports, the DDE
// block's layout and its 700-row limit, and a file export that fails leaving the old file whole.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/calculation.h"
#include "exchange/textexport.h"
#include "schedule/reporttext.h"
#include "tests/support/reporttexts.h"

namespace fs = std::filesystem;

namespace {

// A loan schedule of count entries: the principal, then monthly payments.
void loadSchedule(Calculation& calc, int count)
{
    calc.store.entries.clear();
    for (int i = 0; i < count; ++i) {
        ScheduleEntry e{};
        e.date = dateToDayNumber(15, 1, 1993) + i * 30;
        e.flags = i == 0 ? ENTRY_PRINCIPAL : ENTRY_PAYMENT;
        e.paymentNumber = static_cast<int16_t>(i);
        e.payment = i == 0 ? 0 : 250.0;
        e.interest = i == 0 ? 0 : 12.5;
        e.rate = 10.5;
        e.balance = 100000.0 - i * 237.5;
        calc.store.entries.push_back(e);
    }
    calc.store.present = true;
    calc.state.count = static_cast<int16_t>(count);
}

// Gathers what the sink is given and fails from the given write on.
class CountingSink final : public ReportSink {
public:
    explicit CountingSink(int failAt) : failAt_(failAt) {}
    Kind kind() const override { return Kind::File; }
    bool writeLine(std::string_view text, bool) override
    {
        if (++lines_ >= failAt_)
            return false;
        text_ += text;
        text_ += "\r\n";
        return true;
    }
    std::string text_;

private:
    int failAt_;
    int lines_ = 0;
};

TEST(TextExport, TheMeterShowsAbove100EntriesAndMovesEvery25Rows)
{
    struct Row {
        int entries;
        std::vector<int> positions;
    } rows[] = {
        {0, {}},
        {100, {}},
        {101, {19, 44, 69, 94, 119, 121, 121}},
        {160, {19, 44, 69, 94, 119, 144, 169, 180, 180}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.entries << " entries");
        Calculation calc;
        loadSchedule(calc, row.entries);
        std::vector<int> positions;
        CountingSink sink(1 << 30);
        ASSERT_EQ(writeReportFile(calc, sink, true, [&](int p) { positions.push_back(p); }), 1);
        EXPECT_EQ(positions, row.positions);
        EXPECT_EQ(sink.text_, fileReportOf(calc));
    }
}

TEST(TextExport, AnEmptyScheduleWritesOnlyTheHeadAndTheHeadings)
{
    Calculation calc;
    loadSchedule(calc, 0);
    std::string text;
    ReportFileSink head([&text](const char* data, size_t size) {
        text.append(data, size);
        return size;
    });
    writeReportHeader(calc, REPORT_ASSUMPTIONS, head, true);
    writeReportHeader(calc, REPORT_HEADINGS, head, true);
    CountingSink sink(1 << 30);
    ASSERT_EQ(writeReportFile(calc, sink, true, nullptr), 1);
    EXPECT_EQ(sink.text_, text);
    EXPECT_NE(text.find("Balance"), std::string::npos) << "the headings are there";
}

TEST(TextExport, AFailedLineEndsTheFileWithoutFurtherProgress)
{
    Calculation calc;
    loadSchedule(calc, 160);
    std::vector<int> positions;
    CountingSink sink(40);   // a line of the first rows
    EXPECT_EQ(writeReportFile(calc, sink, true, [&](int p) { positions.push_back(p); }), 0);
    ASSERT_FALSE(positions.empty());
    EXPECT_LT(positions.back(), 180) << "the meter never reached its end";
}

TEST(TextExport, DdeBlocksCarryTheirFlagsAndAtMost700RowsThenTheLimitLine)
{
    Calculation calc;
    loadSchedule(calc, 701);
    std::string plain;
    ASSERT_TRUE(buildReportText(calc, true, nullptr, plain));
    EXPECT_EQ(plain, reportOf(calc)) << "the clipboard's text is the whole report";
    EXPECT_EQ(plain.find('\0'), std::string::npos);

    struct Row {
        DdeBlockFlags flags;
        unsigned char high;   // the flags word's high byte
    } rows[] = {{{false, false}, 0x20}, {{true, false}, 0xA0}, {{false, true}, 0x30}, {{true, true}, 0xB0}};
    for (const Row& row : rows) {
        std::string block;
        ASSERT_TRUE(buildReportText(calc, true, &row.flags, block));
        EXPECT_EQ(static_cast<unsigned char>(block[0]), 0);
        EXPECT_EQ(static_cast<unsigned char>(block[1]), row.high);
        EXPECT_EQ(block[2], 1) << "CF_TEXT";
        EXPECT_EQ(block[3], 0);
        EXPECT_EQ(block.back(), '\0');
        const std::string text = block.substr(4, block.size() - 5);
        char last[REPORT_ROW_SIZE];
        const std::string row699(last, formatReportRow(calc, last, 699));
        const std::string row700(last, formatReportRow(calc, last, 700));
        EXPECT_NE(text.find(row699 + "\r\n" + DDE_LIMIT_LINE + "\r\n"), std::string::npos);
        EXPECT_EQ(text.find(row700), std::string::npos) << "entry 700 is left out";
        EXPECT_TRUE(text.ends_with(std::string(DDE_LIMIT_LINE) + "\r\n"));
    }
    EXPECT_EQ(std::string(DDE_LIMIT_LINE).size() + 2, 87u) << "the limit line with its CR LF";

    loadSchedule(calc, 700);
    std::string whole;
    const DdeBlockFlags none;
    ASSERT_TRUE(buildReportText(calc, false, &none, whole));
    EXPECT_EQ(whole.find(DDE_LIMIT_LINE), std::string::npos) << "700 entries fit";
}

class TextExportFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("nstextexport-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::vector<fs::path> files() const
    {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder))
            found.push_back(e.path().filename());
        return found;
    }
    fs::path folder;
};

TEST_F(TextExportFile, ReplacesAFileWithTheReportAndLeavesNoTemporaryFile)
{
    Calculation calc;
    loadSchedule(calc, 120);
    const fs::path path = folder / "loan.nst";
    std::ofstream(path) << "old";
    FileFailure failure;
    ASSERT_EQ(exportReportFile(calc, path.string(), true, nullptr, 965, failure), 1);
    EXPECT_EQ(readFile(path), fileReportOf(calc));
    EXPECT_EQ(files(), std::vector<fs::path>{"loan.nst"});

    EXPECT_EQ(exportReportFile(calc, (folder / "none" / "x.nst").string(), true, nullptr, 970, failure), 0);
    EXPECT_EQ(failure.stringId, 970) << "no such folder: the file could not be made";
}

// A full disk, as the system reports it: writes past the size limit fail.
TEST_F(TextExportFile, AWriteThatFailsKeepsTheOldFileAndSays966)
{
    Calculation calc;
    loadSchedule(calc, 400);
    const fs::path path = folder / "ns_file.txt";
    std::ofstream(path) << "previous text";

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    FileFailure failure;
    std::vector<int> positions;
    const int result = exportReportFile(calc, path.string(), true, [&](int p) { positions.push_back(p); },
                                        970, failure);
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(failure.stringId, 966);
    EXPECT_EQ(readFile(path), "previous text");
    EXPECT_EQ(files(), std::vector<fs::path>{"ns_file.txt"}) << "the unfinished file is gone";
    ASSERT_FALSE(positions.empty());
    EXPECT_LT(positions.back(), 420);
}

}  // namespace
