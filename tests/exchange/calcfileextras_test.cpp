// Extra payments in the calculation file: the extension after the entries, what a reader that
// does not know it sees, and damaged extensions refused whole.
#include "exchange/calcfileextras.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <unistd.h>
#include <vector>

#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "engine/solve.h"
#include "exchange/calcfile.h"
#include "exchange/defaults.h"
#include "tests/support/monthlyplan.h"

namespace {

void solveLoan(Calculation& calc, const ExtraPayments& extras)
{
    CalcState& s = calc.state;
    setMonthlyPlan(s, KIND_LOAN_ANNUITY);
    s.periods = 48;
    s.annualRate = 7;
    s.principal = 20000;
    s.balloon = 0;
    calc.extras = extras;
    HeadlessHooks hooks(calc);
    ASSERT_EQ(solveFor(calc, VAR_PAYMENT), CALCSTATE_VALID);
}

ExtraPayments sampleExtras()
{
    ExtraPayments x;
    x.amount = 125.5;
    x.from = dateToDayNumber(15, 6, 1993);
    x.lumps = {{dateToDayNumber(3, 9, 1994), 2500}, {dateToDayNumber(15, 1, 1995), 1000}};
    return x;
}

std::vector<uint8_t> written(Calculation& calc)
{
    MemoryFile file;
    EXPECT_EQ(writeCalculationFile(calc, file), 1);
    return file.bytes();
}

int readBytes(Calculation& calc, const std::vector<uint8_t>& bytes)
{
    MemoryFile file(bytes);
    if (!calculationFileLengthMatches(file))
        return 0;
    return readCalculationFile(calc, file);
}

void setLength(std::vector<uint8_t>& bytes)
{
    const auto n = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
}

// The extension's checksum made right again after a change, so the reader's other checks speak.
void reseal(std::vector<uint8_t>& bytes, size_t extensionAt)
{
    uint32_t h = 2166136261u;
    for (size_t i = extensionAt; i + 4 < bytes.size(); ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(h >> (8 * i));
}

}  // namespace

TEST(CalcFileExtras, WithoutExtrasTheFileIsAsBefore)
{
    Calculation calc;
    solveLoan(calc, {});
    const std::vector<uint8_t> bytes = written(calc);
    EXPECT_EQ(bytes.size(), static_cast<size_t>(CALCFILE_HEADER_SIZE + 56 * calc.state.count));
    EXPECT_TRUE(encodeExtrasExtension(calc).empty());
}

TEST(CalcFileExtras, ExtrasAndTheComparisonComeBack)
{
    Calculation calc;
    solveLoan(calc, sampleExtras());
    ASSERT_TRUE(calc.extrasResult.comparison.present);
    const std::vector<uint8_t> bytes = written(calc);
    const size_t entriesEnd = CALCFILE_HEADER_SIZE + 56 * static_cast<size_t>(calc.state.count);
    ASSERT_EQ(bytes.size(), entriesEnd + 55 + 12 * 2);
    EXPECT_EQ(std::memcmp(bytes.data() + entriesEnd, "NSXP", 4), 0);

    Calculation opened;
    ASSERT_EQ(readBytes(opened, bytes), 1);
    EXPECT_EQ(opened.extras.amount, 125.5);
    EXPECT_EQ(opened.extras.from, sampleExtras().from);
    ASSERT_EQ(opened.extras.lumps.size(), 2u);
    EXPECT_EQ(opened.extras.lumps[1].date, sampleExtras().lumps[1].date);
    EXPECT_EQ(opened.extras.lumps[1].amount, 1000);
    const ExtrasComparison& a = calc.extrasResult.comparison;
    const ExtrasComparison& b = opened.extrasResult.comparison;
    ASSERT_TRUE(b.present);
    EXPECT_EQ(b.plan.payments, a.plan.payments);
    EXPECT_EQ(b.withExtras.lastDate, a.withExtras.lastDate);
    EXPECT_EQ(b.interestSaved, a.interestSaved);
    EXPECT_EQ(b.paymentsSaved, a.paymentsSaved);
    ASSERT_EQ(opened.state.count, calc.state.count);
    EXPECT_EQ(std::memcmp(opened.store.entries.data(), calc.store.entries.data(), 56 * static_cast<size_t>(calc.state.count)), 0);
    // Written again, the same bytes.
    EXPECT_EQ(written(opened), bytes);

    // Opened through the file flow, the payment is still one amount, not "Per schedule".
    const std::string path = std::filesystem::temp_directory_path() / ("ns-extras-" + std::to_string(::getpid()) + ".nsb");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Calculation viaPath;
    FileFailure failure;
    ASSERT_EQ(openCalculationPath(viaPath, path, "loan.nsb", failure), 1);
    std::filesystem::remove(path);
    EXPECT_EQ(viaPath.state.paymentPerSchedule, 0);
    EXPECT_EQ(viaPath.state.payment, calc.state.payment);
}

// The file keeps the comparison but not the plan's balance line: opened, the plan is solved
// again without the extras and its line is the one the first solve made, date for date and to
// the cent, whatever was solved for, for both day counts and for savings. A file whose
// comparison the plan does not match gets no line rather than a wrong one.
TEST(CalcFileExtras, TheOpenedFileGetsThePlansLineBack)
{
    struct Case {
        const char* what;
        int solveFor;
        int16_t kind = KIND_LOAN_ANNUITY;
        int16_t dayCount = DAYS_ACTUAL;
    } cases[] = {
        {"payment", VAR_PAYMENT},
        {"payment, 30-day months", VAR_PAYMENT, KIND_LOAN_ANNUITY, DAYS_30_360},
        {"rate", VAR_RATE},
        {"principal", VAR_PRINCIPAL},
        {"balloon", VAR_BALLOON},
        {"a fractional number of payments", VAR_PERIODS},
        {"savings' future value", VAR_BALLOON, KIND_SAVINGS_INVESTMENT},
        {"savings' deposit", VAR_PAYMENT, KIND_SAVINGS_INVESTMENT},
    };
    const std::string path =
        std::filesystem::temp_directory_path() / ("ns-plan-" + std::to_string(::getpid()) + ".nsb");
    for (const Case& c : cases) {
        const bool loan = c.kind == KIND_LOAN_ANNUITY;
        Calculation calc;
        CalcState& s = calc.state;
        setMonthlyPlan(s, c.kind);
        s.dayCountMode = c.dayCount;
        s.periods = 48;
        s.annualRate = 7;
        s.principal = loan ? 20000 : 1000;
        s.payment = c.solveFor == VAR_PERIODS ? 455 : loan ? 470 : 100;
        s.balloon = loan ? (c.solveFor == VAR_RATE || c.solveFor == VAR_PRINCIPAL ? 500 : 0) : 7000;
        calc.extras = sampleExtras();
        {
            HeadlessHooks hooks(calc);
            const int16_t state = solveFor(calc, c.solveFor);
            ASSERT_TRUE(state == CALCSTATE_VALID || state == CALCSTATE_FRACTIONAL) << c.what;
        }
        ASSERT_FALSE(calc.extrasResult.planLine.empty()) << c.what;
        const std::vector<uint8_t> bytes = written(calc);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Calculation opened;
        FileFailure failure;
        ASSERT_EQ(openCalculationPath(opened, path, "plan.nsb", failure), 1) << c.what;
        const std::vector<BalancePoint>& want = calc.extrasResult.planLine;
        const std::vector<BalancePoint>& got = opened.extrasResult.planLine;
        ASSERT_EQ(got.size(), want.size()) << c.what;
        for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(got[i].date, want[i].date) << c.what << ", point " << i;
            ASSERT_NEAR(got[i].balance, want[i].balance, 0.005) << c.what << ", point " << i;
            ASSERT_NEAR(got[i].cumulativeInterest, want[i].cumulativeInterest, 0.005) << c.what << ", point " << i;
        }
        EXPECT_EQ(opened.state.count, calc.state.count) << "the schedule opened is the one saved";

        // A comparison that is not this plan's: no line.
        Calculation other;
        ASSERT_EQ(readBytes(other, bytes), 1);
        other.extrasResult.comparison.plan.totalInterest += 1;
        restorePlanLine(other);
        EXPECT_TRUE(other.extrasResult.planLine.empty()) << c.what;
    }
    std::filesystem::remove(path);
}

// A reader that knows no extension reads the header and the entries and stops: what it gets is
// the file without the extension.
TEST(CalcFileExtras, AnOlderReaderSeesTheScheduleWithExtras)
{
    Calculation calc;
    solveLoan(calc, sampleExtras());
    std::vector<uint8_t> bytes = written(calc);
    bytes.resize(CALCFILE_HEADER_SIZE + 56 * static_cast<size_t>(calc.state.count));
    setLength(bytes);
    Calculation opened;
    ASSERT_EQ(readBytes(opened, bytes), 1);
    EXPECT_FALSE(hasExtras(opened.extras));
    EXPECT_EQ(std::memcmp(opened.store.entries.data(), calc.store.entries.data(), 56 * static_cast<size_t>(calc.state.count)), 0);
}

TEST(CalcFileExtras, ADamagedExtensionIsRefusedWhole)
{
    Calculation calc;
    solveLoan(calc, sampleExtras());
    const std::vector<uint8_t> good = written(calc);
    const size_t at = CALCFILE_HEADER_SIZE + 56 * static_cast<size_t>(calc.state.count);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto putDouble = [](std::vector<uint8_t>& b, size_t offset, double v) {
        const auto u = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            b[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"a byte of an amount changed", [&](auto& b) { b[at + 9] ^= 0x40; }},
        {"another mark", [&](auto& b) { b[at] = 'X'; reseal(b, at); }},
        {"version 2", [&](auto& b) { b[at + 4] = 2; reseal(b, at); }},
        {"a length that is not the extension's", [&](auto& b) { b[at + 6] += 12; reseal(b, at); }},
        {"one byte more", [&](auto& b) { b.push_back(0); setLength(b); }},
        {"cut short", [&](auto& b) { b.resize(b.size() - 5); setLength(b); }},
        {"only part of the mark", [&](auto& b) { b.resize(at + 2); setLength(b); }},
        {"a recurring amount that is not a number", [&](auto& b) { putDouble(b, at + 8, nan); reseal(b, at); }},
        {"a negative one-time amount", [&](auto& b) { putDouble(b, at + 26, -5); reseal(b, at); }},
        {"a one-time amount on day 0", [&](auto& b) { std::memset(&b[at + 22], 0, 4); reseal(b, at); }},
        {"a comparison flag of 2", [&](auto& b) { b[at + 22 + 24] = 2; reseal(b, at); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        if (bytes.size() == good.size() - 5 || bytes.size() == good.size() + 1 || bytes.size() == at + 2)
            setLength(bytes);
        Calculation opened;
        std::strcpy(opened.state.title, "untouched");
        opened.extras.amount = 7;
        MemoryFile file(bytes);
        ASSERT_TRUE(calculationFileLengthMatches(file)) << c.name;
        EXPECT_EQ(readCalculationFile(opened, file), 0) << c.name;
        EXPECT_STREQ(opened.state.title, "untouched") << c.name;
        EXPECT_EQ(opened.state.count, 0) << c.name;
        EXPECT_EQ(opened.extras.amount, 7) << c.name;
    }
    Calculation opened;
    EXPECT_EQ(readBytes(opened, good), 1);
}

// The extras of an opened file go with it: a new or cleared calculation solves without them.
TEST(CalcFileExtras, ANewCalculationHasNoExtras)
{
    Calculation calc;
    solveLoan(calc, sampleExtras());
    Calculation opened;
    ASSERT_EQ(readBytes(opened, written(calc)), 1);
    ASSERT_TRUE(hasExtras(opened.extras));
    for (int keepOptions : {0, 1}) {
        Calculation again = opened;
        resetCalculation(again, keepOptions, {});
        EXPECT_FALSE(hasExtras(again.extras)) << keepOptions;
        EXPECT_FALSE(again.extrasResult.comparison.present) << keepOptions;
    }
}
