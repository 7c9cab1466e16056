#include "cli/clioutput.h"
#include "cli/cliextras.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "cli/clirequest.h"
#include "engine/calculation.h"
#include "engine/hooks.h"
#include "engine/variables.h"
#include "schedule/reporttext.h"

namespace {

// "%04d-%02d-%02d", written at `at` (room for 32 characters); returns the end. writeIsoDate
// writes a day number other than 0 so.
char* writeDate(char* at, int16_t year, int16_t month, int16_t day)
{
    if (year < 0 || month < 1 || month > 99 || day < 1 || day > 99)
        return at + std::snprintf(at, 32, "%04d-%02d-%02d", year, month, day);
    // A year up to 32767.
    if (year >= 10000)
        *at++ = static_cast<char>('0' + year / 10000);
    *at++ = static_cast<char>('0' + year / 1000 % 10);
    *at++ = static_cast<char>('0' + year / 100 % 10);
    *at++ = static_cast<char>('0' + year / 10 % 10);
    *at++ = static_cast<char>('0' + year % 10);
    *at++ = '-';
    *at++ = static_cast<char>('0' + month / 10);
    *at++ = static_cast<char>('0' + month % 10);
    *at++ = '-';
    *at++ = static_cast<char>('0' + day / 10);
    *at++ = static_cast<char>('0' + day % 10);
    return at;
}

char* writeIsoDate(char* at, DayNumber n)
{
    int16_t day = 0, month = 0, year = 0;
    dayNumberToDate(n, day, month, year);
    return writeDate(at, year, month, day);
}

// A number as JSON and CSV write it, at `at` (room for 32 characters); returns the end. A whole
// number below 10^21 is written in full, as JavaScript writes one (100000, not 1e+05); any
// other number in the shortest form that reads back to the same double, as std::to_chars gives
// it (0.1, 1e-07, 1e+21). Negative zero stays "-0".
char* writeShortest(char* at, double value)
{
    constexpr double EXACT_LIMIT = 9007199254740992.0;  // 2^53: every whole number below is exact
    constexpr double WHOLE_LIMIT = 1e21;
    if (value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
        if (std::fabs(value) < EXACT_LIMIT)
            return std::to_chars(at, at + 32, static_cast<int64_t>(value)).ptr;
        if (std::fabs(value) < WHOLE_LIMIT)
            return std::to_chars(at, at + 32, value, std::chars_format::fixed).ptr;
    }
    return std::to_chars(at, at + 32, value).ptr;
}

// Writes JSON text as it goes, through a pointer into a block of its own that goes to the end
// of the string when it is full and when the writer goes: one append for a result without
// entries. Keys and option words are this program's own ASCII names; texts from outside go
// through the JSON library's escaping.
class JsonWriter {
public:
    // Appends to text.
    explicit JsonWriter(std::string& target) : text_(target) {}
    ~JsonWriter() { flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void open(char bracket)
    {
        char* at = room(2);
        at = separate(at);
        *at++ = bracket;
        done(at);
        first_ = true;
    }
    void close(char bracket)
    {
        char* at = room(1);
        *at++ = bracket;
        done(at);
        first_ = false;
    }
    // Keys are this program's names, given as literals.
    template <size_t N>
    void key(const char (&name)[N])
    {
        char* at = room(N + 3);
        at = separate(at);
        *at++ = '"';
        std::memcpy(at, name, N - 1);
        at += N - 1;
        *at++ = '"';
        *at++ = ':';
        done(at);
        first_ = true;
    }
    // A key that is one of this program's names, not a literal.
    void keyName(std::string_view name)
    {
        char* at = room(name.size() + 4);
        at = separate(at);
        *at++ = '"';
        at = copy(at, name);
        *at++ = '"';
        *at++ = ':';
        done(at);
        first_ = true;
    }
    void null() { raw("null"); }
    void word(std::string_view value)
    {
        if (value.size() + 4 > BLOCK) {
            longText('"', value, '"');
            return;
        }
        char* at = room(value.size() + 3);
        at = separate(at);
        *at++ = '"';
        at = copy(at, value);
        *at++ = '"';
        done(at);
    }
    template <size_t N>
    void words(const char (&name)[N], std::string_view value)
    {
        key(name);
        word(value);
    }
    // The shortest form that reads back to the same double; null for what JSON cannot hold.
    void number(double value)
    {
        if (!std::isfinite(value)) {
            null();
            return;
        }
        char* at = room(33);
        at = separate(at);
        done(writeShortest(at, value));
    }
    template <size_t N>
    void number(const char (&name)[N], double value)
    {
        key(name);
        number(value);
    }
    template <size_t N>
    void integer(const char (&name)[N], long value)
    {
        key(name);
        char* at = room(24);
        at = separate(at);
        done(std::to_chars(at, at + 24, value).ptr);
    }
    void string(std::string_view value)
    {
        // Printable ASCII without quotes or backslashes is its own JSON text; the rest is escaped
        // (and bytes that are not UTF-8 replaced) by the library.
        const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
            return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
        });
        if (plain) {
            word(value);
            return;
        }
        raw(nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    template <size_t N>
    void date(const char (&name)[N], DayNumber n)
    {
        key(name);
        if (n == 0) {
            null();
            return;
        }
        char* at = room(DATE_ROOM + 3);
        at = separate(at);
        *at++ = '"';
        at = writeIsoDate(at, n);
        *at++ = '"';
        done(at);
    }
    // A date of the calculation's own (day, month and year as the record holds them).
    template <size_t N>
    void date(const char (&name)[N], int16_t day, int16_t month, int16_t year)
    {
        if (year < 1600 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(month, year)) {
            date(name, dateToDayNumber(day, month, year));
            return;
        }
        // A valid date reads back from its day number as it is.
        key(name);
        char* at = room(DATE_ROOM + 3);
        at = separate(at);
        *at++ = '"';
        at = writeDate(at, year, month, day);
        *at++ = '"';
        done(at);
    }
    // Text written as it is, such as a number written before.
    void raw(std::string_view text)
    {
        if (text.size() + 2 > BLOCK) {
            longText(0, text, 0);
            return;
        }
        char* at = room(text.size());
        at = separate(at);
        done(copy(at, text));
    }

private:
    static constexpr size_t BLOCK = 2048;    // more than a result without entries takes
    static constexpr size_t DATE_ROOM = 32;  // the longest date writeIsoDate writes

    // Room for n more characters after the separator (n + 1 at most BLOCK); where they go.
    char* room(size_t n)
    {
        if (used_ + n + 1 > BLOCK)
            flush();
        return block_ + used_;
    }
    void done(const char* end) { used_ = static_cast<size_t>(end - block_); }
    void flush()
    {
        text_.append(block_, used_);
        used_ = 0;
    }
    // A text longer than the block, straight to the string, with the characters before and
    // after it (none for 0).
    void longText(char before, std::string_view text, char after)
    {
        char* at = separate(room(1));
        if (before)
            *at++ = before;
        done(at);
        flush();
        text_ += text;
        if (after)
            text_ += after;
    }
    char* separate(char* at)
    {
        if (!first_)
            *at++ = ',';
        first_ = false;
        return at;
    }
    static char* copy(char* at, std::string_view text)
    {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }

    std::string& text_;
    char block_[BLOCK];
    size_t used_ = 0;
    bool first_ = true;
};

int entryCount(const Calculation& calc)
{
    const int count = calc.state.count;
    const int stored = static_cast<int>(calc.store.entries.size());
    return count < 0 ? 0 : (count < stored ? count : stored);
}

std::string shortest(double value)
{
    char buffer[32];
    return std::string(buffer, writeShortest(buffer, value));
}

// The calculation; the solved variable's value as solvedText, already written as the result's
// value.
void writeCalculation(const CalcState& s, JsonWriter& json, int solvedVariable, std::string_view solvedText)
{
    json.key("calculation");
    json.open('{');
    json.words("kind", kindWord(s.kind));
    for (const VariableInfo& v : VARIABLE_TABLE) {
        json.keyName(v.name);
        if (v.id == solvedVariable)
            json.raw(solvedText);
        else
            json.number(s.*v.value);
    }
    if (s.startDay != 0 || s.startMonth != 0 || s.startYear != 0)
        json.date("start", s.startDay, s.startMonth, s.startYear);
    else
        json.date("start", 0);
    json.words("payments", paymentFrequencyWord(s.paymentFrequency));
    json.words("compounding", compoundFrequencyWord(s.compoundFrequency));
    json.words("timing", paymentTimingWord(s.paymentTiming));
    json.words("days", dayCountWord(s.dayCountMode));
    json.words("subtotals", subtotalFrequencyWord(s.subtotalFrequency));
    json.date("fiscalYearEnd", s.subtotalBase == SUBTOTAL_BASE_FISCAL ? s.fiscalYearEnd : 0);
    json.key("title");
    json.string(std::string_view(s.title, strnlen(s.title, sizeof s.title)));
    json.close('}');
}

void writeEntries(const Calculation& calc, JsonWriter& json)
{
    json.key("entries");
    json.open('[');
    const int count = entryCount(calc);
    for (int i = 0; i < count; ++i) {
        const ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
        json.open('{');
        json.integer("index", i);
        json.date("date", e.date);
        json.integer("dayNumber", e.date);
        json.integer("number", e.paymentNumber);
        json.integer("flags", e.flags);
        json.number("principalAdded", e.principalAdded);
        json.number("payment", e.payment);
        json.number("interest", e.interest);
        json.number("rate", e.rate);
        json.number("balance", e.balance);
        json.number("balloon", e.balloon);
        json.close('}');
    }
    json.close(']');
}

}  // namespace

std::string shortestNumber(double value)
{
    return shortest(value);
}

std::string_view stateWord(int calculationState)
{
    switch (calculationState) {
    case CALCSTATE_VALID: return "valid";
    case CALCSTATE_REQUIRED: return "required";
    case CALCSTATE_FRACTIONAL: return "fractional";
    default: return "cleared";
    }
}

std::string isoDate(DayNumber n)
{
    std::string text;
    if (n != 0)
        appendIsoDate(text, n);
    return text;
}

void appendIsoDate(std::string& text, DayNumber n)
{
    char buffer[32];
    text.append(buffer, writeIsoDate(buffer, n));
}

std::string plainMessageText(std::string_view text)
{
    static constexpr std::string_view HELP_QUESTION = "Access Help for more information?";
    std::string t(text);
    if (const auto at = t.find(HELP_QUESTION); at != std::string::npos)
        t.erase(at, HELP_QUESTION.size());
    std::string plain;
    plain.reserve(t.size());
    for (char c : t) {
        if (c == '\r')
            continue;
        if (c == '\n')
            while (!plain.empty() && plain.back() == ' ')
                plain.pop_back();
        plain += c;
    }
    while (!plain.empty() && (plain.back() == '\n' || plain.back() == ' '))
        plain.pop_back();
    return plain;
}

std::string fileFailureMessage(const FileFailure& failure)
{
    std::string text = plainMessageText(fileFailureText(failure));
    if (failure.osError != 0)
        text += " (" + std::string(std::strerror(failure.osError)) + ")";
    return text;
}

std::string outcomeJson(const Calculation& calc, const Outcome& outcome, bool withEntries, long line)
{
    std::string text;
    text.reserve(withEntries ? 512 + 240 * static_cast<size_t>(entryCount(calc)) : 512);
    appendOutcomeJson(text, calc, outcome, withEntries, line);
    return text;
}

void appendOutcomeJson(std::string& text, const Calculation& calc, const Outcome& outcome, bool withEntries,
                       long line)
{
    JsonWriter json(text);
    json.open('{');
    if (line > 0)
        json.integer("line", line);
    json.words("state", stateWord(outcome.calculationState));
    const VariableInfo* solvedVariable = variableById(outcome.solvedVariable);
    json.key("solved");
    if (solvedVariable)
        json.word(solvedVariable->name);
    else
        json.null();
    json.key("value");
    char solved[40];
    std::string_view solvedText = "null";
    if (solvedVariable) {
        const double value = calc.state.*solvedVariable->value;
        if (std::isfinite(value))
            solvedText = std::string_view(solved, static_cast<size_t>(writeShortest(solved, value) - solved));
    }
    json.raw(solvedText);
    json.key("messages");
    json.open('[');
    for (const MessageRecord& m : outcome.messages) {
        json.open('{');
        json.integer("id", m.stringId);
        json.key("text");
        json.string(m.text);
        json.close('}');
    }
    json.close(']');
    writeCalculation(calc.state, json, outcome.solvedVariable, solvedText);
    if (showsExtras(calc)) {
        json.key("extras");
        json.raw(extrasJson(calc));
        if (calc.extrasResult.comparison.present) {
            json.key("comparison");
            json.raw(comparisonJson(calc));
        }
    }
    if (withEntries)
        writeEntries(calc, json);
    json.close('}');
}

std::string lineErrorJson(long line, const std::string& error)
{
    std::string text;
    appendLineErrorJson(text, line, error);
    return text;
}

void appendLineErrorJson(std::string& text, long line, std::string_view error)
{
    JsonWriter json(text);
    json.open('{');
    json.integer("line", line);
    json.key("error");
    json.string(error);
    json.close('}');
}

void writeCsv(const Calculation& calc, std::ostream& out)
{
    out << "index,date,dayNumber,number,flags,principalAdded,payment,interest,rate,balance,balloon\r\n";
    const int count = entryCount(calc);
    for (int i = 0; i < count; ++i) {
        const ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
        out << i << ',' << isoDate(e.date) << ',' << e.date << ',' << e.paymentNumber << ','
            << e.flags << ',' << shortest(e.principalAdded) << ',' << shortest(e.payment) << ','
            << shortest(e.interest) << ',' << shortest(e.rate) << ',' << shortest(e.balance) << ','
            << shortest(e.balloon) << "\r\n";
    }
    writeComparisonCsv(calc, out);
}

int writeTextReport(Calculation& calc, std::ostream& out)
{
    ReportFileSink sink([&out](const char* data, size_t size) -> size_t {
        out.write(data, static_cast<std::streamsize>(size));
        return out.good() ? size : 0;
    });
    return writeReportText(calc, sink, true);
}
