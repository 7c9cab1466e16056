#include "schedule/reporttext.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/calculation.h"
#include "engine/schedulestore.h"
#include "input/datetext.h"
#include "input/rounding.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"
#include "schedule/numbertext.h"

namespace {

constexpr size_t DEFAULT_TITLE_MAX = 49;  // read through 50-character buffers

constexpr std::string_view BLANK_LINE = " ";
constexpr std::string_view PRODUCT_LINE = "                              Norvale Sumwise";
constexpr int TITLE_CENTRE_WIDTH = 76;

constexpr size_t FIRST_VALUE_COLUMN = 21;
constexpr size_t SECOND_LABEL_COLUMN = 36;
constexpr size_t SECOND_VALUE_COLUMN = 60;

// The last payment or compounding entry gives the end date.
constexpr uint16_t END_DATE_MASK = WALK_BACKWARD | ENTRY_PAYMENT | ENTRY_COMPOUNDS;

// The file sink writes in blocks of about this size.
constexpr size_t FILE_BLOCK_SIZE = 8192;

// Beyond this magnitude amounts are written in the exponent form.
constexpr double FIXED_LIMIT = 9999999.99;

// The rows of the assumptions block and the lines whose words differ by kind.
struct KindTexts {
    std::string_view variablesLine;
    std::string_view heading1;
    std::string_view heading2;
    std::string_view startPayment;
    std::string_view periods;
    std::string_view frequency;
    std::string_view principal;
    std::string_view payment;
    std::string_view balloon;
    std::string_view mode;
};

constexpr KindTexts LOAN_TEXTS = {
    "Loan or Annuity Variables:",
    "                     Payment   Interest Interest",
    " No.     Date         Amount     Amount Rate/Yr.  Principal     Balance",
    "Start Payment:",
    "No. of Payments:",
    "Payment Freq.:",
    "Initial Principal:",
    "Payment Amount:",
    "Balloon:",
    "Payment Mode:",
};

constexpr KindTexts SAVINGS_TEXTS = {
    "Savings or Investment Variables:",
    "                     Deposit   Interest Interest   Deposit+",
    " No.     Date         Amount     Amount Rate/Yr.   Interest     Balance",
    "Start Deposit:",
    "No. of Deposits:",
    "Deposit Freq.:",
    "Beginning Balance:",
    "Deposit Amount:",
    "Future Value:",
    "Deposit Mode:",
};

bool isLoan(const CalcState& s)
{
    return s.kind == KIND_LOAN_ANNUITY;
}

const KindTexts& textsOf(const CalcState& s)
{
    return isLoan(s) ? LOAN_TEXTS : SAVINGS_TEXTS;
}

// printf into a std::string, whatever the length.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...)
{
    char small[128];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
    } else {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, copy);
        out.resize(at + static_cast<size_t>(n));
    }
    va_end(copy);
}

std::string_view word(std::string_view text, int which)
{
    for (int i = 0; i < which; ++i) {
        const size_t space = text.find(' ');
        if (space == std::string_view::npos)
            return {};
        text.remove_prefix(space + 1);
    }
    return text.substr(0, text.find(' '));
}

std::string_view boundedText(std::string_view text, size_t max)
{
    return text.substr(0, max);
}

// The title as the report heads it: an empty title, or the other kind's default, becomes this
// kind's default, and the calculation keeps it.
std::string settleTitle(CalcState& s)
{
    const std::string_view accumulation =
        boundedText(loadString(IDS_ACCUMULATION_SCHEDULE), DEFAULT_TITLE_MAX);
    const std::string_view amortization =
        boundedText(loadString(IDS_AMORTIZATION_SCHEDULE), DEFAULT_TITLE_MAX);
    const std::string_view own = isLoan(s) ? amortization : accumulation;
    const std::string_view other = isLoan(s) ? accumulation : amortization;

    std::string title(s.title, strnlen(s.title, TITLE_SIZE - 1));
    if (title.empty() || title == other) {
        title = own;
        std::memset(s.title, 0, TITLE_SIZE);
        std::memcpy(s.title, title.data(), title.size());
    }
    return title;
}

int writeTitleBlock(Calculation& calc, ReportSink& sink)
{
    CalcState& s = calc.state;
    const std::string title = settleTitle(s);
    std::string titleLine(static_cast<size_t>(std::max(0, (TITLE_CENTRE_WIDTH - static_cast<int>(title.size())) / 2)), ' ');
    titleLine += title;

    if (sink.kind() != ReportSink::Kind::Memory && !sink.writeLine(PRODUCT_LINE, true))
        return 0;
    return sink.writeLine(BLANK_LINE, false) && sink.writeLine(titleLine, true) &&
           sink.writeLine(BLANK_LINE, false) && sink.writeLine(BLANK_LINE, false) &&
           sink.writeLine(textsOf(s).variablesLine, false) && sink.writeLine(BLANK_LINE, false);
}

std::string assumptionLine(std::string_view label, std::string_view value,
                           std::string_view secondLabel, std::string_view secondValue)
{
    std::string line(label);
    padToColumn(line, FIRST_VALUE_COLUMN);
    line += value;
    padToColumn(line, SECOND_LABEL_COLUMN);
    line += secondLabel;
    padToColumn(line, SECOND_VALUE_COLUMN);
    line += secondValue;
    return line;
}

std::string dollars(double value)
{
    std::string text;
    appendf(text, "$%-13.2f", value);
    return text;
}

std::string endDateText(Calculation& calc, const std::string& startDate)
{
    if (calc.state.count <= 0 || !entriesReachable(calc))
        return startDate;
    int p = calc.state.count;
    if (!walkEntries(calc, p, END_DATE_MASK))
        return startDate;
    return formatDayNumberLong(calc.store.entries[static_cast<size_t>(p)].date);
}

int writeAssumptions(Calculation& calc, ReportSink& sink)
{
    const CalcState& s = calc.state;
    const KindTexts& t = textsOf(s);

    const std::string startDate = formatDateLong(s.startMonth, s.startDay, s.startYear);
    std::string periods;
    appendf(periods, "%-7.0f", tieAwayFromZero(s.periods, 0));
    std::string rate;
    if (s.ratePerSchedule) {
        appendf(rate, "%-12s", "Per schedule");
    } else {
        appendf(rate, "%-7.3f", tieAwayFromZero(s.annualRate, 3));
        rate.erase(rate.find_last_not_of(' ') + 1);
        rate += '%';
    }
    std::string compounding(word(loadString(s.compoundFrequency), 1));
    if (!compounding.empty() && compounding[0] >= 'a' && compounding[0] <= 'z')
        compounding[0] = static_cast<char>(compounding[0] - 'a' + 'A');
    std::string payment;
    if (s.paymentPerSchedule)
        appendf(payment, "%-12s", "Per schedule");
    else
        payment = dollars(s.payment);
    std::string mode(t.mode);
    padToColumn(mode, FIRST_VALUE_COLUMN);
    mode += loadString(s.paymentTiming);
    if (isLoan(s)) {
        padToColumn(mode, SECOND_LABEL_COLUMN);
        mode += "Amortization Method:";
        padToColumn(mode, SECOND_VALUE_COLUMN);
        mode += (s.interestMethodFlags & INTEREST_RULE_OF_78) ? "Rule of 78's" : "Simple Int.";
    }

    const std::string lines[] = {
        assumptionLine("Start Date:", startDate, "End Date:", endDateText(calc, startDate)),
        assumptionLine(t.startPayment,
                       formatDateLong(s.paymentStartMonth, s.paymentStartDay, s.paymentStartYear),
                       t.periods, periods),
        assumptionLine("Start Interest:",
                       formatDateLong(s.interestStartMonth, s.interestStartDay, s.interestStartYear),
                       "Interest Rate:", rate),
        assumptionLine(t.frequency, word(loadString(s.paymentFrequency), 0), t.principal,
                       dollars(s.principal)),
        assumptionLine("Compound Freq.:", compounding, t.payment, payment),
        assumptionLine("Days in Mo./Yr.:", s.dayCountMode == DAYS_ACTUAL ? "Actual No." : "30 / 360",
                       t.balloon, dollars(s.balloon)),
        mode,
    };
    for (const std::string& line : lines)
        if (!sink.writeLine(line, false))
            return 0;
    for (int i = 0; i < 3; ++i)
        if (!sink.writeLine(BLANK_LINE, false))
            return 0;
    return 1;
}

// A row built into the caller's buffer; whatever does not fit is cut.
class Row {
public:
    Row(char* buffer, size_t size) : buffer_(buffer), size_(size) { buffer_[0] = '\0'; }

    void text(std::string_view s)
    {
        const size_t n = std::min(s.size(), room());
        std::memcpy(buffer_ + length_, s.data(), n);
        length_ += n;
        buffer_[length_] = '\0';
    }
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer_ + length_, room() + 1, format, args);
        va_end(args);
        if (n > 0)
            length_ += std::min(static_cast<size_t>(n), room());
    }
    // printf's "%<width>.<precision>f", except that an exact tie rounds away from zero as the
    // fields round it.
    void fixed(double value, int width, int precision)
    {
        char digits[400];
        const size_t n = formatFixedDigits(digits, sizeof digits, tieAwayFromZero(value, precision), precision);
        if (n < static_cast<size_t>(width))
            spaces(static_cast<size_t>(width) - n);
        text(std::string_view(digits, n));
    }
    // printf's "%<width>d".
    void integer(int value, int width)
    {
        char digits[16];
        const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        if (n < static_cast<size_t>(width))
            spaces(static_cast<size_t>(width) - n);
        text(std::string_view(digits, n));
    }
    void spaces(size_t n)
    {
        n = std::min(n, room());
        std::memset(buffer_ + length_, ' ', n);
        length_ += n;
        buffer_[length_] = '\0';
    }
    // An amount as "<before>%<width>.2f<after>", or in the exponent form beyond the limit.
    void amount(double value, int width, const char* before, const char* after, int expPrecision = 3)
    {
        text(before);
        if (std::fabs(value) > FIXED_LIMIT)
            length_ += formatExponent(buffer_ + length_, room() + 1, value, width, expPrecision);
        else
            fixed(value, width, 2);
        text(after);
    }
    size_t length() const { return length_; }

private:
    size_t room() const { return size_ - 1 - length_; }

    char* buffer_;
    size_t size_;
    size_t length_ = 0;
};

void dateColumn(Row& row, DayNumber date)
{
    char text[DAY_NUMBER_LONG_SIZE];
    writeDayNumberLong(date, text);  // twelve spaces for the 0 of a grand-total row
    row.text(std::string_view(text, sizeof text));
}

}  // namespace

ReportFileSink ReportFileSink::forDescriptor(int fd)
{
    return ReportFileSink([fd](const char* data, size_t size) -> size_t {
        ssize_t n;
        do {
            n = ::write(fd, data, size);
        } while (n < 0 && errno == EINTR);
        return n < 0 ? 0 : static_cast<size_t>(n);
    });
}

ReportFileSink::~ReportFileSink()
{
    if (write_)
        flush();
}

bool ReportFileSink::writeLine(std::string_view text, bool)
{
    if (failed_)
        return false;
    pending_.append(text);
    pending_.append("\r\n");
    return pending_.size() < FILE_BLOCK_SIZE || flush();
}

bool ReportFileSink::flush()
{
    if (failed_)
        return false;
    if (pending_.empty())
        return true;
    failed_ = write_(pending_.data(), pending_.size()) != pending_.size();
    pending_.clear();
    return !failed_;
}

bool ReportMemorySink::writeLine(std::string_view text, bool)
{
    text_.append(text);
    text_.append("\r\n");
    count_ += static_cast<uint32_t>(text.size() + 2);
    return true;
}

bool ReportPrinterSink::writeLine(std::string_view text, bool atLeftEdge)
{
    const int x = atLeftEdge ? 0 : 4 * charWidth_;
    const bool drawn = drawLine(x, line_ * lineHeight_, text);
    ++line_;
    return drawn;
}

void padToColumn(std::string& text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
}

int writeReportHeader(Calculation& calc, int part, ReportSink& sink, bool includeAssumptions)
{
    if (part == REPORT_HEADINGS) {
        const KindTexts& t = textsOf(calc.state);
        return sink.writeLine(t.heading1, false) && sink.writeLine(t.heading2, false) &&
               sink.writeLine(BLANK_LINE, false) && sink.flush();
    }
    if (part != REPORT_ASSUMPTIONS)
        return 1;
    if (includeAssumptions) {
        if (!writeTitleBlock(calc, sink))
            return 0;
    } else if (sink.kind() == ReportSink::Kind::Printer) {
        // Without the title block the printed assumptions start one line down.
        static_cast<ReportPrinterSink&>(sink).skipLine();
    }
    return writeAssumptions(calc, sink) && sink.flush();
}

size_t formatReportRow(Calculation& calc, char* buffer, int index)
{
    CalcState& s = calc.state;
    buffer[0] = '\0';
    if (index < 0 || index >= s.count || !entriesReachable(calc)) {
        s.calcStatus |= STATUS_OUT_OF_RANGE;
        return 0;
    }
    const ScheduleEntry e = calc.store.entries[static_cast<size_t>(index)];
    const bool loan = isLoan(s);
    const double shownPayment = e.payment + (loan ? e.balloon : 0.0);
    const double payment = snapAmount(shownPayment);
    const double interest = snapAmount(e.interest);
    const double principal = snapAmount(loan ? shownPayment - e.interest : shownPayment + e.interest);
    const double balance = snapAmount(e.balance);
    const double rate = snapRatePercent(e.rate * 100.0);

    Row row(buffer, REPORT_ROW_SIZE);
    if (e.flags == ENTRY_SUBTOTAL) {
        const char* label = s.subtotalFrequency == SUBTOTAL_END ? "TOTAL:"
                            : e.date != 0                       ? "SUBTOTAL:"
                                                                : "GRAND TOTAL:";
        row.printf("%-17s ", label);
        row.amount(payment, 10, "", " ");
        row.amount(interest, 10, "", " ");
        row.text("         ");
        row.amount(principal, 10, "", "");
        return row.length();
    }
    if (e.flags == ENTRY_PRINCIPAL && index != 0) {
        row.text("PRIN ");
        dateColumn(row, e.date);
        row.amount(payment, 10, " ", " ");
        row.fixed(interest, 10, 2);
        row.text(" ");
        row.fixed(rate, 8, 3);
        row.text(" ");
        row.fixed(0.0, 10, 2);
        row.text(" ");
        row.amount(balance, 11, "", "", 4);
        return row.length();
    }
    if (e.paymentNumber == 0) {
        row.text("     ");
    } else {
        row.integer(e.paymentNumber, 4);
        row.text(" ");
    }
    dateColumn(row, e.date);
    row.amount(payment, 10, " ", " ");
    row.amount(interest, 10, "", " ");
    row.fixed(rate, 8, 3);
    row.text(" ");
    row.amount(principal, 10, "", " ");
    row.amount(balance, 11, "", "", 4);
    return row.length();
}

int writeReportText(Calculation& calc, ReportSink& sink, bool includeAssumptions)
{
    if (!writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, includeAssumptions) ||
        !writeReportHeader(calc, REPORT_HEADINGS, sink, includeAssumptions))
        return 0;
    char buffer[REPORT_ROW_SIZE];
    for (int i = 0; i < calc.state.count; ++i) {
        const size_t n = formatReportRow(calc, buffer, i);
        if (!sink.writeLine(std::string_view(buffer, n), false))
            return 0;
    }
    return sink.flush() ? 1 : 0;
}
