// The defaults file NS000100.cfg: its 57 bytes, reading it back, what a damaged one gives, the
// safe write, and what a new calculation starts from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/calcstate.h"
#include "engine/calculation.h"
#include "engine/hooks.h"
#include "exchange/defaults.h"

namespace fs = std::filesystem;

namespace {

constexpr char HEADER[] = "Norvale Sumwise version 1.00 configuration file";

class DefaultsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path()
                  / ("ns-defaults-" + std::to_string(::getpid()) + "-"
                     + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file() const { return folder_ / "NS000100.cfg"; }

    std::vector<uint8_t> fileBytes() const
    {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void putFile(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(file(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<fs::path> folders() const { return {folder_}; }

    fs::path folder_;
};

std::vector<uint8_t> bytesOf(int16_t payment, int16_t compound, int16_t timing, int16_t days, uint16_t method)
{
    uint8_t bytes[DEFAULTS_FILE_SIZE];
    defaultsFileBytes(payment, compound, timing, days, method, bytes);
    return {bytes, bytes + DEFAULTS_FILE_SIZE};
}

TEST_F(DefaultsFile, WritesFiftySevenBytesAndReadsThemBack)
{
    ASSERT_EQ(writeDefaults(folder_, FREQ_WEEKLY, COMPOUND_DAILY, TIMING_ADVANCE, DAYS_ACTUAL, INTEREST_SIMPLE), 1);
    const std::vector<uint8_t> bytes = fileBytes();
    ASSERT_EQ(bytes.size(), 57u);
    EXPECT_EQ(std::memcmp(bytes.data(), HEADER, 47), 0);
    // 201, 210, 220, 241 and 0x0400, little-endian.
    const std::vector<uint8_t> values(bytes.begin() + 47, bytes.end());
    EXPECT_EQ(values, (std::vector<uint8_t>{201, 0, 210, 0, 220, 0, 241, 0, 0x00, 0x04}));

    CalcState state;
    ASSERT_EQ(readDefaults(folders(), state), 1);
    EXPECT_EQ(state.paymentFrequency, FREQ_WEEKLY);
    EXPECT_EQ(state.compoundFrequency, COMPOUND_DAILY);
    EXPECT_EQ(state.paymentTiming, TIMING_ADVANCE);
    EXPECT_EQ(state.dayCountMode, DAYS_ACTUAL);
    EXPECT_EQ(state.interestMethodFlags, INTEREST_SIMPLE);

    // Writing again replaces the file and leaves no temporary file behind.
    ASSERT_EQ(writeDefaults(folder_, FREQ_ANNUAL, COMPOUND_ANNUALLY, TIMING_ARREARS, DAYS_30_360,
                            INTEREST_RULE_OF_78), 1);
    ASSERT_EQ(readDefaults(folders(), state), 1);
    EXPECT_EQ(state.paymentFrequency, FREQ_ANNUAL);
    EXPECT_EQ(state.dayCountMode, DAYS_30_360);
    EXPECT_EQ(state.interestMethodFlags, INTEREST_RULE_OF_78);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(DefaultsFile, IsReadFromTheFirstFolderThatHoldsIt)
{
    const fs::path empty = folder_ / "current";
    const fs::path program = folder_ / "program";
    fs::create_directories(empty);
    fs::create_directories(program);
    ASSERT_EQ(writeDefaults(program, FREQ_QUARTERLY, COMPOUND_QUARTERLY, TIMING_ADVANCE, DAYS_30_360,
                            INTEREST_SIMPLE), 1);
    CalcState state;
    const std::vector<fs::path> search{empty, program};
    ASSERT_EQ(readDefaults(search, state), 1);
    EXPECT_EQ(state.paymentFrequency, FREQ_QUARTERLY);
}

TEST_F(DefaultsFile, NotADefaultsFileChangesNothing)
{
    std::vector<uint8_t> wrongCase = bytesOf(FREQ_WEEKLY, COMPOUND_DAILY, TIMING_ADVANCE, DAYS_ACTUAL, INTEREST_SIMPLE);
    wrongCase[0] = 'n';  // "norvale": a header that differs in one letter's case
    const std::vector<std::vector<uint8_t>> files = {
        wrongCase,
        {},
        std::vector<uint8_t>(HEADER, HEADER + 46),  // the header cut short
    };
    for (const auto& bytes : files) {
        putFile(bytes);
        CalcState state;
        state.paymentFrequency = FREQ_DAILY;
        EXPECT_EQ(readDefaults(folders(), state), 0) << bytes.size();
        EXPECT_EQ(state.paymentFrequency, FREQ_DAILY);
    }
    CalcState state;
    fs::remove(file());
    EXPECT_EQ(readDefaults(folders(), state), 0);
}

TEST_F(DefaultsFile, ShortOrOutOfRangeValuesFallBackOneByOne)
{
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        int16_t payment, compound, timing, days;
        uint16_t method;
    };
    const auto full = bytesOf(FREQ_WEEKLY, COMPOUND_DAILY, TIMING_ADVANCE, DAYS_30_360, INTEREST_RULE_OF_78);
    const Row rows[] = {
        {"header only", std::vector<uint8_t>(full.begin(), full.begin() + 47),
         FREQ_MONTHLY, COMPOUND_MONTHLY, TIMING_ARREARS, DAYS_ACTUAL, INTEREST_SIMPLE},
        {"two values and a half", std::vector<uint8_t>(full.begin(), full.begin() + 52),
         FREQ_WEEKLY, COMPOUND_DAILY, TIMING_ARREARS, DAYS_ACTUAL, INTEREST_SIMPLE},
        {"56 bytes", std::vector<uint8_t>(full.begin(), full.begin() + 56),
         FREQ_WEEKLY, COMPOUND_DAILY, TIMING_ADVANCE, DAYS_30_360, INTEREST_SIMPLE},
        {"values outside their tables", bytesOf(209, 215, 222, 239, 0x0000),
         FREQ_MONTHLY, COMPOUND_MONTHLY, TIMING_ARREARS, DAYS_ACTUAL, INTEREST_SIMPLE},
        {"negative values", bytesOf(-204, -1, -221, -32768, 0x0C00),
         FREQ_MONTHLY, COMPOUND_MONTHLY, TIMING_ARREARS, DAYS_ACTUAL, INTEREST_SIMPLE},
        {"lowest values of each table", bytesOf(200, 210, 220, 240, 0x4400),
         FREQ_DAILY, COMPOUND_DAILY, TIMING_ADVANCE, DAYS_30_360, 0x4400},
    };
    for (const auto& row : rows) {
        putFile(row.bytes);
        CalcState state;
        state.paymentFrequency = 0;
        ASSERT_EQ(readDefaults(folders(), state), 1) << row.what;
        EXPECT_EQ(state.paymentFrequency, row.payment) << row.what;
        EXPECT_EQ(state.compoundFrequency, row.compound) << row.what;
        EXPECT_EQ(state.paymentTiming, row.timing) << row.what;
        EXPECT_EQ(state.dayCountMode, row.days) << row.what;
        EXPECT_EQ(state.interestMethodFlags, row.method) << row.what;
    }
}

TEST_F(DefaultsFile, FailedWriteReportsZeroAndKeepsTheOldFile)
{
    EXPECT_EQ(writeDefaults(folder_ / "no such folder", FREQ_WEEKLY, COMPOUND_DAILY, TIMING_ADVANCE,
                            DAYS_ACTUAL, INTEREST_SIMPLE), 0);

    // A folder in the way of the file: the rename fails, the temporary file goes away.
    fs::create_directories(file());
    EXPECT_EQ(writeDefaults(folder_, FREQ_WEEKLY, COMPOUND_DAILY, TIMING_ADVANCE, DAYS_ACTUAL,
                            INTEREST_SIMPLE), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

class RecordingHooks : public EngineHooks {
public:
    int showMessage(int, unsigned) override { return IDOK; }
    int askMessage(int, int, unsigned) override { return IDOK; }
    int showMessageWithHelp(int, int, int) override { return IDOK; }
    void beginComputing() override {}
    bool pumpMessages() override { return true; }
    void endComputing() override {}
    long sendCalcState(int code, long lParam) override
    {
        sent.push_back({code, lParam});
        return 0;
    }
    void requestMainWindow(int) override {}
    void showSolveResult(int, int, unsigned, double) override {}

    std::vector<std::pair<int, long>> sent;
};

Calculation usedCalculation(RecordingHooks& hooks)
{
    Calculation calc;
    calc.hooks = &hooks;
    CalcState& s = calc.state;
    std::strcpy(s.title, "Car loan");
    s.kind = KIND_SAVINGS_INVESTMENT;
    s.subtotalFrequency = SUBTOTAL_ANNUAL;
    s.subtotalBase = SUBTOTAL_BASE_FISCAL;
    s.paymentFrequency = FREQ_ANNUAL;
    s.compoundFrequency = COMPOUND_ANNUALLY;
    s.paymentTiming = TIMING_ADVANCE;
    s.dayCountMode = DAYS_30_360;
    s.interestMethodFlags = 0x4800;
    s.periods = 360;
    s.annualRate = 8.5;
    s.principal = 100000;
    s.payment = 768.91;
    s.balloon = 1;
    s.ratePerSchedule = 1;
    s.paymentPerSchedule = 1;
    s.quitRequested = 1;
    s.computing = 1;
    return calc;
}

void expectVariablesCleared(const Calculation& calc)
{
    const CalcState& s = calc.state;
    EXPECT_EQ(s.periods, 0);
    EXPECT_EQ(s.annualRate, 0);
    EXPECT_EQ(s.principal, 0);
    EXPECT_EQ(s.payment, 0);
    EXPECT_EQ(s.balloon, 0);
    EXPECT_EQ(s.ratePerSchedule, 0);
    EXPECT_EQ(s.paymentPerSchedule, 0);
    EXPECT_EQ(s.quitRequested, 0);
    EXPECT_EQ(s.computing, 0);
    EXPECT_STREQ(s.title, "");
}

TEST_F(DefaultsFile, NewCalculationWithoutADefaultsFileIsAMonthlyLoan)
{
    RecordingHooks hooks;
    Calculation calc = usedCalculation(hooks);
    resetCalculation(calc, 0, folders());
    const CalcState& s = calc.state;
    EXPECT_EQ(s.kind, KIND_LOAN_ANNUITY);
    EXPECT_EQ(s.subtotalFrequency, SUBTOTAL_NONE);
    EXPECT_EQ(s.subtotalBase, SUBTOTAL_BASE_CALENDAR);
    EXPECT_EQ(s.paymentFrequency, FREQ_MONTHLY);
    EXPECT_EQ(s.compoundFrequency, COMPOUND_MONTHLY);
    EXPECT_EQ(s.paymentTiming, TIMING_ARREARS);
    EXPECT_EQ(s.dayCountMode, DAYS_ACTUAL);
    EXPECT_EQ(s.interestMethodFlags, INTEREST_SIMPLE);
    expectVariablesCleared(calc);
    EXPECT_EQ(hooks.sent, (std::vector<std::pair<int, long>>{{CALCSTATE_REFRESH, CALCSTATE_CLEARED}}));
}

TEST_F(DefaultsFile, NewCalculationTakesTheDefaultsFile)
{
    ASSERT_EQ(writeDefaults(folder_, FREQ_WEEKLY, COMPOUND_DAILY, TIMING_ADVANCE, DAYS_ACTUAL, 0x4800), 1);
    RecordingHooks hooks;
    Calculation calc = usedCalculation(hooks);
    resetCalculation(calc, 0, folders());
    EXPECT_EQ(calc.state.paymentFrequency, FREQ_WEEKLY);
    EXPECT_EQ(calc.state.compoundFrequency, COMPOUND_DAILY);
    EXPECT_EQ(calc.state.paymentTiming, TIMING_ADVANCE);
    EXPECT_EQ(calc.state.interestMethodFlags, INTEREST_RULE_OF_78);  // only the 0x0C00 bits stay
}

TEST_F(DefaultsFile, ClearKeepsTheOptions)
{
    ASSERT_EQ(writeDefaults(folder_, FREQ_WEEKLY, COMPOUND_DAILY, TIMING_ADVANCE, DAYS_ACTUAL, 0x0400), 1);
    RecordingHooks hooks;
    Calculation calc = usedCalculation(hooks);
    resetCalculation(calc, 1, folders());
    const CalcState& s = calc.state;
    EXPECT_EQ(s.kind, KIND_SAVINGS_INVESTMENT);
    EXPECT_EQ(s.subtotalFrequency, SUBTOTAL_ANNUAL);
    EXPECT_EQ(s.paymentFrequency, FREQ_ANNUAL);
    EXPECT_EQ(s.dayCountMode, DAYS_30_360);
    EXPECT_EQ(s.interestMethodFlags, INTEREST_RULE_OF_78);
    expectVariablesCleared(calc);
    EXPECT_EQ(hooks.sent.size(), 1u);
}

}  // namespace
