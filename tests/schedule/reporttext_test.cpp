// The schedule's text form: the entry lines character by character, the head of the report,
// and the three sinks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/calculation.h"
#include "input/datetext.h"
#include "input/moneyformat.h"
#include "input/rounding.h"
#include "schedule/numbertext.h"
#include "schedule/reporttext.h"

namespace {

DayNumber day(int d, int m, int y)
{
    return dateToDayNumber(static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y));
}

ScheduleEntry entry(int16_t number, DayNumber date, uint16_t flags, double payment,
                    double interest, double rate, double balance)
{
    ScheduleEntry e{};
    e.paymentNumber = number;
    e.date = date;
    e.flags = flags;
    e.payment = payment;
    e.interest = interest;
    e.rate = rate;
    e.balance = balance;
    return e;
}

struct Report : ::testing::Test {
    Calculation calc;

    void load(std::vector<ScheduleEntry> rows)
    {
        calc.store.entries = std::move(rows);
        calc.store.present = true;
        calc.state.count = static_cast<int16_t>(calc.store.entries.size());
    }
    std::string row(int index)
    {
        char buffer[REPORT_ROW_SIZE];
        const size_t n = formatReportRow(calc, buffer, index);
        EXPECT_EQ(std::strlen(buffer), n);
        return std::string(buffer, n);
    }
    std::string rowOf(const ScheduleEntry& e)
    {
        load({entry(0, day(1, 1, 1993), ENTRY_PRINCIPAL, 0, 0, 0, 0), e});
        return row(1);
    }
};

// Splits a CR LF text into its lines; fails on a bare LF or a missing final CR LF.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos)
            break;
        std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        out.push_back(line);
        start = end + 2;
    }
    return out;
}

TEST_F(Report, EntryLinesByLayout)
{
    calc.state.kind = KIND_LOAN_ANNUITY;
    struct Case {
        const char* what;
        ScheduleEntry e;
        int16_t subtotalFrequency;
        const char* expected;
    };
    const Case cases[] = {
        {"an ordinary loan line",
         entry(1, day(15, 1, 1993), ENTRY_PAYMENT, 1234.56, 12.50, 0.105, 98765.43), SUBTOTAL_NONE,
         "   1 Jan 15, 1993    1234.56      12.50   10.500    1222.06    98765.43"},
        {"a subtotal line",
         entry(0, day(31, 3, 1993), ENTRY_SUBTOTAL, 1234.56, 12.50, 0, 0), SUBTOTAL_QUARTERLY,
         "SUBTOTAL:            1234.56      12.50             1222.06"},
        {"the grand total", entry(0, 0, ENTRY_SUBTOTAL, 1234.56, 12.50, 0, 0), SUBTOTAL_MONTHLY,
         "GRAND TOTAL:         1234.56      12.50             1222.06"},
        {"the end-of-schedule total", entry(0, 0, ENTRY_SUBTOTAL, 1234.56, 12.50, 0, 0),
         SUBTOTAL_END, "TOTAL:               1234.56      12.50             1222.06"},
        {"a compounding entry without payment or number",
         entry(0, day(5, 3, 2001), ENTRY_COMPOUNDS, 0, 7.25, 0.08, 500), SUBTOTAL_NONE,
         "     Mar  5, 2001       0.00       7.25    8.000      -7.25      500.00"},
        {"a later principal entry",
         entry(0, day(15, 2, 1993), ENTRY_PRINCIPAL, 0, 3.5, 0.105, 2000), SUBTOTAL_NONE,
         "PRIN Feb 15, 1993       0.00       3.50   10.500       0.00     2000.00"},
        {"amounts past 9,999,999.99 in the exponent form",
         entry(2, day(15, 2, 1993), ENTRY_PAYMENT, 12345678.90, 10000000, 0.05, -123456789.5),
         SUBTOTAL_NONE,
         "   2 Feb 15, 1993 1.235e+007 1.000e+007    5.000 2345678.90 -1.2346e+008"},
        {"9,999,999.99 itself stays fixed",
         entry(3, day(15, 3, 1993), ENTRY_PAYMENT, 9999999.99, 0, 0, 9999999.99), SUBTOTAL_NONE,
         "   3 Mar 15, 1993 9999999.99       0.00    0.000 9999999.99  9999999.99"},
        {"a total past the limit",
         entry(0, 0, ENTRY_SUBTOTAL, 123456789, 23456789, 0, 0), SUBTOTAL_END,
         "TOTAL:            1.235e+008 2.346e+007          1.000e+008"},
        {"tiny amounts and rates show no minus sign",
         entry(4, day(15, 4, 1993), ENTRY_PAYMENT, -0.004, -0.0089, -0.000004, -0.001),
         SUBTOTAL_NONE,
         "   4 Apr 15, 1993       0.00       0.00    0.000       0.00        0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calc.state.subtotalFrequency = c.subtotalFrequency;
        EXPECT_EQ(rowOf(c.e), c.expected);
    }
}

TEST_F(Report, AmountsRoundAsPrintfRoundsThemButTiesAwayFromZero)
{
    // Halves that are not exact in binary (2.675 is 2.67499...) round as printf rounds them; the
    // edges of the fixed form stay where they were.
    const double values[] = {2.675, 1.005, 1234.565, -1234.565, 0.009, -0.009, 9999999.985,
                             -9999999.985, 88.849999999, 0.0105};
    for (double v : values) {
        SCOPED_TRACE(v);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%10.2f", v);
        char rate[32];
        std::snprintf(rate, sizeof rate, "%8.3f", v);
        const std::string line = rowOf(entry(1, day(1, 2, 1993), ENTRY_PAYMENT, v, 0, v / 100, 0));
        EXPECT_EQ(line.substr(18, std::strlen(expected)), expected);
        if (std::fabs(v) < 1000) {
            EXPECT_EQ(line.substr(40, 8), rate);
        }
    }
    // A value exactly halfway rounds away from zero, as the calculator's fields show it: printf
    // would give 0.12 for 0.125. A user comparing the two sees the same cents.
    struct Tie {
        double value;
        const char* amount;
    } ties[] = {{0.125, "      0.13"}, {0.375, "      0.38"}, {-0.125, "     -0.13"}, {2.625, "      2.63"},
                {1234.875, "   1234.88"}};
    for (const Tie& t : ties) {
        SCOPED_TRACE(t.value);
        const std::string line = rowOf(entry(1, day(1, 2, 1993), ENTRY_PAYMENT, t.value, 0, 0, 0));
        EXPECT_EQ(line.substr(18, 10), t.amount);
        // The field shows the same digits ("$ 1,234.88" against "1234.88").
        const auto digitsOf = [](const std::string& text) {
            std::string digits;
            for (char c : text)
                if ((c >= '0' && c <= '9') || c == '.')
                    digits += c;
            return digits;
        };
        EXPECT_EQ(digitsOf(formatFieldNumber(t.value, FIELD_MONEY, NEGATIVE_STYLE_START)), digitsOf(t.amount));
    }
}

TEST_F(Report, ALoanPaysItsBalloonAndSavingsAddInterest)
{
    ScheduleEntry last = entry(12, day(15, 12, 1993), ENTRY_PAYMENT | ENTRY_COMPOUNDS, 100, 10, 0.12, 0);
    last.balloon = 500;
    calc.state.kind = KIND_LOAN_ANNUITY;
    EXPECT_EQ(rowOf(last),
              "  12 Dec 15, 1993     600.00      10.00   12.000     590.00        0.00");
    calc.state.kind = KIND_SAVINGS_INVESTMENT;
    EXPECT_EQ(rowOf(last),
              "  12 Dec 15, 1993     100.00      10.00   12.000     110.00        0.00");
}

TEST_F(Report, ColumnsEndUnderTheirHeadings)
{
    std::string head;
    ReportMemorySink sink(head);
    ASSERT_EQ(writeReportHeader(calc, REPORT_HEADINGS, sink, true), 1);
    const std::string heading2 = lines(head)[1];
    // The last character of each heading word, counting from 0 (the date, columns 5 to 16, is
    // wider than its word).
    const size_t ends[] = {3, 27, 38, 47, 58, 70};
    for (size_t end : ends) {
        EXPECT_NE(heading2[end], ' ') << end;
        EXPECT_TRUE(end + 1 == heading2.size() || heading2[end + 1] == ' ') << end;
    }
    load({entry(0, day(15, 1, 1993), ENTRY_PRINCIPAL | ENTRY_PAYMENT, 1, 2, 0.03, 4),
          entry(0, day(16, 1, 1993), ENTRY_PRINCIPAL, 1, 2, 0.03, 4),
          entry(0, day(31, 1, 1993), ENTRY_SUBTOTAL, 1, 2, 0, 0)});
    const std::string ordinary = row(0), principal = row(1), total = row(2);
    EXPECT_EQ(ordinary.size(), 71u);
    EXPECT_EQ(principal.size(), 71u);
    EXPECT_EQ(total.size(), 59u);
    for (size_t end : {27u, 38u, 47u, 58u, 70u}) {
        SCOPED_TRACE(end);
        EXPECT_NE(ordinary[end], ' ');
        EXPECT_NE(principal[end], ' ');
        if (end < total.size() && end != 47) {
            EXPECT_NE(total[end], ' ');
        }
    }
    EXPECT_EQ(ordinary.substr(5, 12), "Jan 15, 1993");
}

TEST_F(Report, AnIndexOutsideTheScheduleGivesNothing)
{
    load({entry(1, day(15, 1, 1993), ENTRY_PAYMENT, 1, 1, 0.1, 1)});
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(-1), "");
    EXPECT_EQ(calc.state.calcStatus, STATUS_OUT_OF_RANGE);
}

TEST_F(Report, ARateTooLargeForItsColumnIsCutAtTheBuffer)
{
    // Only a damaged file holds such a rate; the line is cut, never written past the buffer.
    char buffer[REPORT_ROW_SIZE + 8];
    std::memset(buffer, 'x', sizeof buffer);
    load({entry(1, day(15, 1, 1993), ENTRY_PAYMENT, 1, 1, 1e300, 1)});
    EXPECT_EQ(formatReportRow(calc, buffer, 0), REPORT_ROW_SIZE - 1);
    EXPECT_EQ(buffer[REPORT_ROW_SIZE - 1], '\0');
    EXPECT_EQ(buffer[REPORT_ROW_SIZE], 'x');
}

// An entry line by printf's forms, as the report once made it: "%<width>.<decimals>f" of the
// value with its exact tie moved away from zero, the exponent form beyond 9,999,999.99, "%4d"
// and "%-17s ", cut to the buffer.
std::string printfRow(const ScheduleEntry& e, int index, bool loan, int16_t subtotalFrequency)
{
    const auto fixed = [](double v, int width, int decimals) {
        char text[512];
        std::snprintf(text, sizeof text, "%*.*f", width, decimals, tieAwayFromZero(v, decimals));
        return std::string(text);
    };
    const auto amount = [&](double v, int width, int expDecimals) {
        if (std::fabs(v) <= 9999999.99)
            return fixed(v, width, 2);
        char text[64];
        return std::string(text, formatExponent(text, sizeof text, v, width, expDecimals));
    };
    const double shown = e.payment + (loan ? e.balloon : 0.0);
    const double payment = snapAmount(shown);
    const double interest = snapAmount(e.interest);
    const double principal = snapAmount(loan ? shown - e.interest : shown + e.interest);
    const double balance = snapAmount(e.balance);
    const double rate = snapRatePercent(e.rate * 100.0);
    char text[64];
    std::string line;
    if (e.flags == ENTRY_SUBTOTAL) {
        std::snprintf(text, sizeof text, "%-17s ",
                      subtotalFrequency == SUBTOTAL_END ? "TOTAL:"
                      : e.date != 0                     ? "SUBTOTAL:"
                                                        : "GRAND TOTAL:");
        line = text + amount(payment, 10, 3) + " " + amount(interest, 10, 3) + "          " +
               amount(principal, 10, 3);
    } else if (e.flags == ENTRY_PRINCIPAL && index != 0) {
        line = "PRIN " + formatDayNumberLong(e.date) + " " + amount(payment, 10, 3) + " " +
               fixed(interest, 10, 2) + " " + fixed(rate, 8, 3) + " " + fixed(0, 10, 2) + " " +
               amount(balance, 11, 4);
    } else {
        std::snprintf(text, sizeof text, "%4d ", e.paymentNumber);
        line = (e.paymentNumber == 0 ? std::string(5, ' ') : std::string(text)) +
               formatDayNumberLong(e.date) + " " + amount(payment, 10, 3) + " " +
               amount(interest, 10, 3) + " " + fixed(rate, 8, 3) + " " + amount(principal, 10, 3) +
               " " + amount(balance, 11, 4);
    }
    return line.substr(0, REPORT_ROW_SIZE - 1);
}

TEST_F(Report, EntryLinesAreThePrintfFormsOnEveryPathToTheText)
{
    // Amounts of every size the report shows, the halves of cents and of thousandths (exact in
    // binary), the edges of the fixed form and of the fast digits, and what only a damaged file
    // holds.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    const double edges[] = {0, -0.0, 0.005, -0.005, 0.0005, 0.009, 0.0095, -0.0095, 0.125, -0.375,
                            2.675, 1234.565, 9999999.985, 9999999.99, 9999999.995, -9999999.995,
                            999999999.9995, 1e9, -1e9, 4294967295.5, 1e15, 1e300, -1e308, 4.9e-324,
                            HUGE_VAL, -HUGE_VAL, std::nan("")};
    const auto value = [&]() -> double {
        const uint64_t r = next();
        switch (r % 5) {
        case 0:
            return edges[(r >> 8) % std::size(edges)];
        case 1:  // a multiple of 1/1024: every tie of 2 and 3 decimals among them
            return static_cast<double>(static_cast<int64_t>(r >> 20) % 20000000000) / 1024.0;
        default: {
            const double magnitude =
                std::ldexp(static_cast<double>(r >> 11) / 9007199254740992.0, static_cast<int>(r % 64) - 30);
            return (r & 2) ? -magnitude : magnitude;
        }
        }
    };
    const uint16_t flags[] = {ENTRY_PAYMENT, ENTRY_PAYMENT | ENTRY_COMPOUNDS, ENTRY_COMPOUNDS,
                              ENTRY_PRINCIPAL, ENTRY_SUBTOTAL};
    const int16_t numbers[] = {0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 32767, -1, -32768};
    const int16_t subtotals[] = {SUBTOTAL_NONE, SUBTOTAL_MONTHLY, SUBTOTAL_END};

    for (int round = 0; round < 40; ++round) {
        std::vector<ScheduleEntry> rows;
        for (int i = 0; i < 250; ++i) {
            ScheduleEntry e{};
            const uint64_t r = next();
            e.flags = flags[r % std::size(flags)];
            e.paymentNumber = (r >> 8) % 3 == 0 ? numbers[(r >> 12) % std::size(numbers)]
                                                 : static_cast<int16_t>(i);
            // Mostly consecutive months, as a schedule runs; some days of any year the program
            // shows, the edges of that range, and beyond it.
            const DayNumber last = day(31, 12, 9999);
            const DayNumber dates[] = {0, -3, 1, 2, last - 1, last, last + 1, 4000000};
            switch ((r >> 16) % 8) {
            case 0:
                e.date = dates[(r >> 24) % std::size(dates)];
                break;
            case 1:
                e.date = static_cast<DayNumber>((r >> 24) % static_cast<uint64_t>(last + 10)) - 5;
                break;
            default:
                e.date = day(static_cast<int>(1 + (r >> 24) % 31), static_cast<int16_t>(1 + (i + round) % 12),
                             static_cast<int16_t>(1990 + i / 12));
            }
            e.payment = value();
            e.interest = value();
            e.balance = value();
            e.balloon = (r >> 52) % 4 == 0 ? value() : 0.0;
            e.rate = (r >> 56) % 2 ? value() / 100 : value();
            rows.push_back(e);
        }
        load(rows);
        calc.state.kind = round % 2 ? KIND_LOAN_ANNUITY : KIND_SAVINGS_INVESTMENT;
        calc.state.subtotalFrequency = subtotals[round % std::size(subtotals)];
        const bool loan = round % 2 != 0;

        std::string expected;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const std::string line = printfRow(rows[static_cast<size_t>(i)], i, loan, calc.state.subtotalFrequency);
            ASSERT_EQ(row(i), line) << "entry " << i << " of round " << round;
            expected += line + "\r\n";
        }
        // The whole report, in memory and through a file, carries the same lines after its head.
        std::string memory;
        ReportMemorySink memorySink(memory);
        ASSERT_EQ(writeReportText(calc, memorySink, true), 1);
        EXPECT_EQ(memorySink.count(), memory.size());
        ASSERT_GE(memory.size(), expected.size());
        EXPECT_EQ(memory.substr(memory.size() - expected.size()), expected);
        std::string file;
        ReportFileSink fileSink([&file](const char* data, size_t size) {
            file.append(data, size);
            return size;
        });
        ASSERT_EQ(writeReportText(calc, fileSink, true), 1);
        EXPECT_EQ(file, "                              Norvale Sumwise\r\n" + memory);
    }
}

struct Head : Report {
    void loan()
    {
        CalcState& s = calc.state;
        s.kind = KIND_LOAN_ANNUITY;
        s.startDay = s.paymentStartDay = s.interestStartDay = 15;
        s.startMonth = s.paymentStartMonth = s.interestStartMonth = 1;
        s.startYear = s.paymentStartYear = s.interestStartYear = 1993;
        s.periods = 12;
        s.annualRate = 8.5;
        s.principal = 10000;
        s.payment = 88.85;
        s.balloon = 0;
        s.paymentFrequency = FREQ_MONTHLY;
        s.compoundFrequency = COMPOUND_MONTHLY;
        s.dayCountMode = DAYS_ACTUAL;
        s.paymentTiming = TIMING_ARREARS;
        s.interestMethodFlags = INTEREST_SIMPLE;
        std::vector<ScheduleEntry> rows;
        rows.push_back(entry(0, day(15, 1, 1993), ENTRY_PRINCIPAL, 0, 0, 0, 10000));
        for (int m = 2; m <= 12; ++m)
            rows.push_back(entry(static_cast<int16_t>(m - 1), day(15, m, 1993),
                                 ENTRY_PAYMENT | ENTRY_COMPOUNDS, 88.85, 70, 0.085, 100));
        rows.push_back(entry(0, 0, ENTRY_SUBTOTAL, 1, 1, 0, 0));  // the end date skips it
        load(rows);
    }
};

constexpr std::string_view PRODUCT_LINE = "                              Norvale Sumwise";

const char* const LOAN_ASSUMPTIONS[] = {
    "Start Date:          Jan 15, 1993   End Date:               Dec 15, 1993",
    "Start Payment:       Jan 15, 1993   No. of Payments:        12     ",
    "Start Interest:      Jan 15, 1993   Interest Rate:          8.500%",
    "Payment Freq.:       Monthly        Initial Principal:      $10000.00     ",
    "Compound Freq.:      Monthly        Payment Amount:         $88.85        ",
    "Days in Mo./Yr.:     Actual No.     Balloon:                $0.00         ",
    "Payment Mode:        In Arrears     Amortization Method:    Simple Int.",
    " ",
    " ",
    " ",
};

TEST_F(Head, TitleBlockAssumptionsAndHeadingsOfALoanInAFile)
{
    loan();
    std::string written;
    ReportFileSink sink([&](const char* data, size_t size) {
        written.append(data, size);
        return size;
    });
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, true), 1);
    ASSERT_EQ(writeReportHeader(calc, REPORT_HEADINGS, sink, true), 1);

    std::vector<std::string> expected = {
        "                              Norvale Sumwise",
        " ",
        "                           Amortization Schedule",  // 27 spaces: (76 - 21) / 2
        " ",
        " ",
        "Loan or Annuity Variables:",
        " ",
    };
    expected.insert(expected.end(), std::begin(LOAN_ASSUMPTIONS), std::end(LOAN_ASSUMPTIONS));
    expected.push_back("                     Payment   Interest Interest");
    expected.push_back(" No.     Date         Amount     Amount Rate/Yr.  Principal     Balance");
    expected.push_back(" ");
    EXPECT_EQ(lines(written), expected);
    // The empty title became the kind's default and stays so.
    EXPECT_STREQ(calc.state.title, "Amortization Schedule");
}

TEST_F(Head, MemoryHasNoProductLineAndCountsEveryCharacter)
{
    loan();
    std::string text = "kept";
    ReportMemorySink sink(text);
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, true), 1);
    const std::vector<std::string> got = lines(text.substr(4));
    ASSERT_EQ(got.size(), 6u + 10u);
    EXPECT_EQ(got[0], " ");
    EXPECT_EQ(got[1], "                           Amortization Schedule");
    EXPECT_EQ(got[4], "Loan or Annuity Variables:");
    EXPECT_EQ(got[6], LOAN_ASSUMPTIONS[0]);
    EXPECT_EQ(sink.count(), text.size() - 4);
}

TEST_F(Head, WithoutTheTitleBlockOnlyTheAssumptions)
{
    loan();
    std::string text;
    ReportMemorySink sink(text);
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, false), 1);
    EXPECT_EQ(lines(text), std::vector<std::string>(std::begin(LOAN_ASSUMPTIONS),
                                                    std::end(LOAN_ASSUMPTIONS)));
    EXPECT_STREQ(calc.state.title, "");  // nothing settled without the title block
}

TEST_F(Head, RateFormsAndRuleOf78)
{
    loan();
    calc.state.annualRate = 12;
    calc.state.interestMethodFlags = INTEREST_RULE_OF_78;
    std::string text;
    ReportMemorySink sink(text);
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, false), 1);
    const std::vector<std::string> got = lines(text);
    EXPECT_EQ(got[2], "Start Interest:      Jan 15, 1993   Interest Rate:          12.000%");
    EXPECT_EQ(got[6], "Payment Mode:        In Arrears     Amortization Method:    Rule of 78's");
}

// Money in the assumptions block rounds as the rows and the calculator's fields do: an exact
// halfway value (1000.125, 0.625 and 12.0625 % are binary fractions) goes away from zero.
TEST_F(Head, AssumptionsRoundExactHalvesAwayFromZero)
{
    loan();
    calc.state.principal = 1000.125;
    calc.state.payment = -0.375;
    calc.state.balloon = 0.625;
    calc.state.annualRate = 12.0625;
    std::string text;
    ReportMemorySink sink(text);
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, false), 1);
    const std::vector<std::string> got = lines(text);
    EXPECT_EQ(got[2], "Start Interest:      Jan 15, 1993   Interest Rate:          12.063%");
    EXPECT_EQ(got[3], "Payment Freq.:       Monthly        Initial Principal:      $1000.13      ");
    EXPECT_EQ(got[4], "Compound Freq.:      Monthly        Payment Amount:         $-0.38        ");
    EXPECT_EQ(got[5], "Days in Mo./Yr.:     Actual No.     Balloon:                $0.63         ");
}

TEST_F(Head, ASavingsHeadWithPerScheduleValues)
{
    CalcState& s = calc.state;
    s.kind = KIND_SAVINGS_INVESTMENT;
    std::strcpy(s.title, "Amortization Schedule");
    s.startDay = s.paymentStartDay = s.interestStartDay = 5;
    s.startMonth = s.paymentStartMonth = s.interestStartMonth = 3;
    s.startYear = s.paymentStartYear = s.interestStartYear = 2001;
    s.periods = 24;
    s.ratePerSchedule = 1;
    s.paymentFrequency = FREQ_WEEKLY;
    s.compoundFrequency = COMPOUND_DAILY;
    s.dayCountMode = DAYS_30_360;
    s.paymentTiming = TIMING_ADVANCE;
    s.payment = -50;
    s.balloon = 1234.5;
    // No schedule: the end date is the start date.
    std::string text;
    ReportMemorySink sink(text);
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, true), 1);
    ASSERT_EQ(writeReportHeader(calc, REPORT_HEADINGS, sink, true), 1);
    const std::vector<std::string> expected = {
        " ",
        "                           Accumulation Schedule",
        " ",
        " ",
        "Savings or Investment Variables:",
        " ",
        "Start Date:          Mar  5, 2001   End Date:               Mar  5, 2001",
        "Start Deposit:       Mar  5, 2001   No. of Deposits:        24     ",
        "Start Interest:      Mar  5, 2001   Interest Rate:          Per schedule",
        "Deposit Freq.:       Weekly         Beginning Balance:      $0.00         ",
        "Compound Freq.:      Daily          Deposit Amount:         $-50.00       ",
        "Days in Mo./Yr.:     30 / 360       Future Value:           $1234.50      ",
        "Deposit Mode:        In Advance",
        " ",
        " ",
        " ",
        "                     Deposit   Interest Interest   Deposit+",
        " No.     Date         Amount     Amount Rate/Yr.   Interest     Balance",
        " ",
    };
    EXPECT_EQ(lines(text), expected);
    // The loan's default title turned into the savings default.
    EXPECT_STREQ(s.title, "Accumulation Schedule");
    EXPECT_EQ(s.calcStatus, 0);

    s.paymentPerSchedule = 1;
    text.clear();
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, false), 1);
    EXPECT_EQ(lines(text)[4], "Compound Freq.:      Daily          Deposit Amount:         Per schedule");
}

TEST_F(Head, ATitleOfItsOwnIsKept)
{
    loan();
    std::strcpy(calc.state.title, "Ben's boat");
    std::string text;
    ReportMemorySink sink(text);
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, true), 1);
    EXPECT_EQ(lines(text)[1], std::string(33, ' ') + "Ben's boat");
    EXPECT_STREQ(calc.state.title, "Ben's boat");
}

// A title is centred by its characters, however many bytes an accented letter takes.
TEST_F(Head, ATitleIsCentredByCharacters)
{
    loan();
    const struct {
        const char* title;
        size_t spaces;
    } cases[] = {
        {"Caf\xc3\xa9 cr\xc3\xa8me", 33},                  // 10 characters in 12 bytes
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 35},  // 6 in 12
        {"Ben's boat", 33},
    };
    for (const auto& c : cases) {
        std::memset(calc.state.title, 0, sizeof calc.state.title);
        std::strcpy(calc.state.title, c.title);
        std::string text;
        ReportMemorySink sink(text);
        ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, true), 1);
        EXPECT_EQ(lines(text)[1], std::string(c.spaces, ' ') + c.title);
    }
}

struct RecordingPrinter : ReportPrinterSink {
    using ReportPrinterSink::ReportPrinterSink;
    struct Drawn {
        int x, y;
        std::string text;
    };
    std::vector<Drawn> drawn;
    bool drawLine(int x, int y, std::string_view text) override
    {
        drawn.push_back({x, y, std::string(text)});
        return true;
    }
};

TEST_F(Head, ThePrinterDrawsLinesOneLineHeightApart)
{
    loan();
    RecordingPrinter printer(/*firstLine*/ 2, /*lineHeight*/ 10, /*charWidth*/ 6);
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, printer, true), 1);
    ASSERT_EQ(printer.drawn.size(), 7u + 10u);
    for (size_t i = 0; i < printer.drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(printer.drawn[i].y, static_cast<int>(2 + i) * 10);
        EXPECT_EQ(printer.drawn[i].x, (i == 0 || i == 2) ? 0 : 24);  // product and title lines
        EXPECT_EQ(printer.drawn[i].text.find('\r'), std::string::npos);
    }
    EXPECT_EQ(printer.drawn[0].text, "                              Norvale Sumwise");
    EXPECT_EQ(printer.drawn[7].text, LOAN_ASSUMPTIONS[0]);

    // Without the title block the assumptions start one line below the first line.
    RecordingPrinter bare(5, 10, 6);
    ASSERT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, bare, false), 1);
    EXPECT_EQ(bare.drawn.front().y, 60);
    EXPECT_EQ(bare.drawn.front().text, LOAN_ASSUMPTIONS[0]);
    // The headings start where they are asked to.
    bare.setLine(40);
    ASSERT_EQ(writeReportHeader(calc, REPORT_HEADINGS, bare, false), 1);
    EXPECT_EQ(bare.drawn[bare.drawn.size() - 3].y, 400);
    EXPECT_EQ(bare.line(), 43);
}

TEST_F(Head, AFailedFileWriteEndsTheCall)
{
    // The disk fills while the report is written: the call fails, the blocks written before
    // stay whole, and the sink writes nothing more. A short report is one write; one of 1000
    // entries (about 74 KB) is two.
    struct Case {
        const char* what;
        int entries;
        int failingWrite;
    } cases[] = {
        {"the one write of a short report is short", 12, 1},
        {"the second block of a long report is refused", 1000, 2},
        {"a long report written whole", 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loan();
        std::vector<ScheduleEntry> rows = calc.store.entries;
        rows.resize(static_cast<size_t>(c.entries) + 1, rows[1]);
        load(rows);
        std::string whole;
        ReportMemorySink memory(whole);
        ASSERT_EQ(writeReportText(calc, memory, true), 1);
        whole = std::string(PRODUCT_LINE) + "\r\n" + whole;

        int writes = 0;
        std::string written;
        ReportFileSink sink([&](const char* data, size_t size) -> size_t {
            if (++writes == c.failingWrite)
                return size - 1;  // a short write is a failure too
            written.append(data, size);
            return size;
        });
        if (c.failingWrite == 0) {
            EXPECT_EQ(writeReportText(calc, sink, true), 1);
            EXPECT_EQ(writes, 2);
            EXPECT_EQ(written, whole);
            continue;
        }
        EXPECT_EQ(writeReportText(calc, sink, true), 0);
        EXPECT_EQ(writes, c.failingWrite);
        EXPECT_EQ(whole.substr(0, written.size()), written) << "what was written came first";
        EXPECT_TRUE(written.empty() || written.ends_with("\r\n")) << "in whole lines";
        EXPECT_FALSE(sink.writeLine(" ", false));
        EXPECT_FALSE(sink.flush());
        EXPECT_FALSE(sink.writeRows(calc, 0, 1));
        EXPECT_EQ(writes, c.failingWrite);
    }

    int refused = 0;
    ReportFileSink none([&](const char*, size_t) -> size_t {
        ++refused;
        return 0;
    });
    EXPECT_EQ(writeReportHeader(calc, REPORT_ASSUMPTIONS, none, true), 0);
    EXPECT_EQ(refused, 1);
}

TEST_F(Head, TheWholeReportToAFileAndToAFullDisk)
{
    loan();
    char path[] = "/tmp/nsreportXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ReportFileSink sink = ReportFileSink::forDescriptor(fd);
    EXPECT_EQ(writeReportText(calc, sink, true), 1);
    ::close(fd);
    std::string text;
    ReportMemorySink memory(text);
    ASSERT_EQ(writeReportText(calc, memory, true), 1);
    FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    std::string file;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        file.append(chunk, n);
    std::fclose(f);
    std::remove(path);
    // The file is the memory text with the product line in front.
    EXPECT_EQ(file, "                              Norvale Sumwise\r\n" + text);
    EXPECT_EQ(lines(file).size(), 7u + 10u + 3u + 13u);
    EXPECT_EQ(lines(file).back(), "GRAND TOTAL:            1.00       1.00                0.00");

    const int full = ::open("/dev/full", O_WRONLY);
    if (full >= 0) {
        ReportFileSink fullSink = ReportFileSink::forDescriptor(full);
        EXPECT_EQ(writeReportText(calc, fullSink, true), 0);
        ::close(full);
    }
}

}  // namespace
