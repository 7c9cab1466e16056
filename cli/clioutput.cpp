#include "cli/clioutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "cli/clirequest.h"
#include "engine/calculation.h"
#include "engine/hooks.h"
#include "schedule/reporttext.h"

namespace {

// Writes JSON text as it goes. Keys and option words are this program's own ASCII names; texts
// from outside go through the JSON library's escaping.
class JsonWriter {
public:
    // Appends to text.
    explicit JsonWriter(std::string& target) : text(target) {}

    void open(char bracket)
    {
        separate();
        text += bracket;
        first_ = true;
    }
    void close(char bracket)
    {
        text += bracket;
        first_ = false;
    }
    void key(std::string_view name)
    {
        separate();
        text += '"';
        text += name;
        text += "\":";
        first_ = true;
    }
    void null()
    {
        separate();
        text += "null";
    }
    void word(std::string_view value)
    {
        separate();
        text += '"';
        text += value;
        text += '"';
    }
    void words(std::string_view name, std::string_view value)
    {
        key(name);
        word(value);
    }
    // The shortest form that reads back to the same double; null for what JSON cannot hold.
    void number(double value)
    {
        separate();
        if (!std::isfinite(value)) {
            text += "null";
            return;
        }
        char buffer[32];
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    }
    void number(std::string_view name, double value)
    {
        key(name);
        number(value);
    }
    void integer(std::string_view name, long value)
    {
        key(name);
        separate();
        char buffer[24];
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    }
    void string(std::string_view value)
    {
        separate();
        // Printable ASCII without quotes or backslashes is its own JSON text; the rest is escaped
        // (and bytes that are not UTF-8 replaced) by the library.
        const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
            return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
        });
        if (plain) {
            text += '"';
            text += value;
            text += '"';
            return;
        }
        text += nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    void date(std::string_view name, DayNumber n)
    {
        key(name);
        if (n == 0) {
            null();
            return;
        }
        separate();
        text += '"';
        appendIsoDate(text, n);
        text += '"';
    }

    std::string& text;

private:
    void separate()
    {
        if (!first_)
            text += ',';
        first_ = false;
    }
    bool first_ = true;
};

double variableValue(const CalcState& s, int variableId)
{
    switch (variableId) {
    case VAR_PERIODS: return s.periods;
    case VAR_RATE: return s.annualRate;
    case VAR_PRINCIPAL: return s.principal;
    case VAR_PAYMENT: return s.payment;
    default: return s.balloon;
    }
}

int entryCount(const Calculation& calc)
{
    const int count = calc.state.count;
    const int stored = static_cast<int>(calc.store.entries.size());
    return count < 0 ? 0 : (count < stored ? count : stored);
}

std::string shortest(double value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void writeCalculation(const CalcState& s, JsonWriter& json)
{
    json.key("calculation");
    json.open('{');
    json.words("kind", kindWord(s.kind));
    json.number("periods", s.periods);
    json.number("rate", s.annualRate);
    json.number("principal", s.principal);
    json.number("payment", s.payment);
    json.number("balloon", s.balloon);
    const bool startSet = s.startDay != 0 || s.startMonth != 0 || s.startYear != 0;
    json.date("start", startSet ? dateToDayNumber(s.startDay, s.startMonth, s.startYear) : 0);
    json.words("payments", paymentFrequencyWord(s.paymentFrequency));
    json.words("compounding", compoundFrequencyWord(s.compoundFrequency));
    json.words("timing", paymentTimingWord(s.paymentTiming));
    json.words("days", dayCountWord(s.dayCountMode));
    json.words("subtotals", subtotalFrequencyWord(s.subtotalFrequency));
    json.date("fiscalYearEnd", s.subtotalBase == SUBTOTAL_BASE_FISCAL ? s.fiscalYearEnd : 0);
    json.key("title");
    json.string(std::string_view(s.title, strnlen(s.title, TITLE_SIZE)));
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
    int16_t day = 0, month = 0, year = 0;
    dayNumberToDate(n, day, month, year);
    if (year < 0 || month < 1 || month > 99 || day < 1 || day > 99) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
        text += buffer;
        return;
    }
    // %04d-%02d-%02d of a year up to 32767.
    char buffer[16];
    char* at = buffer;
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
    text.append(buffer, at);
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
    json.key("solved");
    if (outcome.solvedVariable)
        json.word(variableName(outcome.solvedVariable));
    else
        json.null();
    json.key("value");
    if (outcome.solvedVariable)
        json.number(variableValue(calc.state, outcome.solvedVariable));
    else
        json.null();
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
    writeCalculation(calc.state, json);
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
}

int writeTextReport(Calculation& calc, std::ostream& out)
{
    ReportFileSink sink([&out](const char* data, size_t size) -> size_t {
        out.write(data, static_cast<std::streamsize>(size));
        return out.good() ? size : 0;
    });
    return writeReportText(calc, sink, true);
}
