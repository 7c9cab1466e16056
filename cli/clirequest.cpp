#include "cli/clirequest.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/calculation.h"
#include "exchange/calcfile.h"
#include "exchange/filestream.h"
#include "input/datetext.h"
#include "input/defaults.h"
#include "input/expression.h"
#include "input/moneyformat.h"
#include "resources/stringids.h"
#include "resources/stringtable.h"

namespace {

constexpr size_t FIELD_TEXT_MAX = 47;  // what the calculator reads of a numeric field
constexpr size_t TITLE_MAX = TITLE_SIZE - 1;
constexpr size_t DEFAULTS_READ_MAX = 4096;

struct Word {
    std::string_view word;
    int16_t value;
};

constexpr Word KINDS[] = {{"loan", KIND_LOAN_ANNUITY}, {"savings", KIND_SAVINGS_INVESTMENT}};
constexpr Word PAYMENT_FREQUENCIES[] = {
    {"daily", FREQ_DAILY},         {"weekly", FREQ_WEEKLY},       {"biweekly", FREQ_BIWEEKLY},
    {"semimonthly", FREQ_SEMIMONTHLY}, {"monthly", FREQ_MONTHLY}, {"bimonthly", FREQ_BIMONTHLY},
    {"quarterly", FREQ_QUARTERLY}, {"semiannual", FREQ_SEMIANNUAL}, {"annual", FREQ_ANNUAL},
};
constexpr Word COMPOUND_FREQUENCIES[] = {
    {"daily", COMPOUND_DAILY},         {"weekly", COMPOUND_WEEKLY},
    {"monthly", COMPOUND_MONTHLY},     {"quarterly", COMPOUND_QUARTERLY},
    {"annually", COMPOUND_ANNUALLY},
};
constexpr Word TIMINGS[] = {{"advance", TIMING_ADVANCE}, {"arrears", TIMING_ARREARS}};
constexpr Word DAY_COUNTS[] = {{"actual", DAYS_ACTUAL}, {"30", DAYS_30_360}};
constexpr Word SUBTOTAL_FREQUENCIES[] = {
    {"none", SUBTOTAL_NONE},     {"monthly", SUBTOTAL_MONTHLY}, {"quarterly", SUBTOTAL_QUARTERLY},
    {"annual", SUBTOTAL_ANNUAL}, {"end", SUBTOTAL_END},
};
constexpr Word VARIABLES[] = {
    {"periods", VAR_PERIODS},     {"rate", VAR_RATE},       {"principal", VAR_PRINCIPAL},
    {"payment", VAR_PAYMENT},     {"balloon", VAR_BALLOON},
};

template <size_t N>
int16_t valueOf(const Word (&table)[N], std::string_view word)
{
    for (const Word& w : table)
        if (w.word == word)
            return w.value;
    return 0;
}

template <size_t N>
std::string_view wordOf(const Word (&table)[N], int16_t value)
{
    for (const Word& w : table)
        if (w.value == value)
            return w.word;
    return {};
}

template <size_t N>
std::string wordList(const Word (&table)[N])
{
    std::string list;
    for (const Word& w : table)
        list += (list.empty() ? "" : ", ") + std::string(w.word);
    return list;
}

// Sets an option from its word; false, with the reason, for a word that names no value.
template <size_t N>
bool setOption(const std::optional<std::string>& word, const Word (&table)[N], const char* name,
               int16_t& option, RequestError& error)
{
    if (!word)
        return true;
    const int16_t value = valueOf(table, *word);
    if (value == 0) {
        error = {"unknown " + std::string(name) + " \"" + *word + "\" (one of " + wordList(table) + ")", 0};
        return false;
    }
    option = value;
    return true;
}

bool dateError(RequestError& error)
{
    error = {std::string(loadString(IDS_DATE_NOT_VALID)), IDS_DATE_NOT_VALID};
    return false;
}

bool startFromDefaultsFile(const std::string& path, CalcState& state, RequestError& error)
{
    PosixFile file;
    if (!file.openForReading(path)) {
        error = {std::string(loadString(IDS_OPEN_FAILED)) + path, IDS_OPEN_FAILED};
        return false;
    }
    std::array<uint8_t, DEFAULTS_READ_MAX> bytes {};
    const size_t size = file.read(bytes.data(), bytes.size());
    if (!readDefaultsBytes(std::span<const uint8_t>(bytes.data(), size), state)) {
        error = {path + std::string(loadString(IDS_NOT_OUR_FORMAT)), IDS_NOT_OUR_FORMAT};
        return false;
    }
    return true;
}

// The calculator's 30/360 rule: 30-day months need monthly or longer periods on both sides.
void applyDayCountRule(CalcState& s)
{
    const bool available = s.compoundFrequency != COMPOUND_DAILY &&
                           s.compoundFrequency != COMPOUND_WEEKLY &&
                           (s.paymentFrequency < FREQ_DAILY || s.paymentFrequency > FREQ_SEMIMONTHLY);
    if (!available && s.dayCountMode == DAYS_30_360)
        s.dayCountMode = DAYS_ACTUAL;
}

// The exact decimal form of a number, never an exponent (the field reader drops letters, so
// "1e+06" would read as 106). The longest, the smallest subnormal, is 327 characters.
std::string numberText(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

}  // namespace

Today todayFromClock()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return {static_cast<int16_t>(local.tm_mon + 1), static_cast<int16_t>(local.tm_mday),
            static_cast<int16_t>(local.tm_year + 1900)};
}

int variableIdOf(std::string_view name) { return valueOf(VARIABLES, name); }
std::string_view variableName(int variableId) { return wordOf(VARIABLES, static_cast<int16_t>(variableId)); }
int16_t kindOf(std::string_view word) { return valueOf(KINDS, word); }
int16_t paymentFrequencyOf(std::string_view word) { return valueOf(PAYMENT_FREQUENCIES, word); }
int16_t compoundFrequencyOf(std::string_view word) { return valueOf(COMPOUND_FREQUENCIES, word); }
int16_t paymentTimingOf(std::string_view word) { return valueOf(TIMINGS, word); }
int16_t dayCountOf(std::string_view word) { return valueOf(DAY_COUNTS, word); }
int16_t subtotalFrequencyOf(std::string_view word) { return valueOf(SUBTOTAL_FREQUENCIES, word); }
std::string_view kindWord(int16_t kind) { return wordOf(KINDS, kind); }
std::string_view paymentFrequencyWord(int16_t value) { return wordOf(PAYMENT_FREQUENCIES, value); }
std::string_view compoundFrequencyWord(int16_t value) { return wordOf(COMPOUND_FREQUENCIES, value); }
std::string_view paymentTimingWord(int16_t value) { return wordOf(TIMINGS, value); }
std::string_view dayCountWord(int16_t value) { return wordOf(DAY_COUNTS, value); }
std::string_view subtotalFrequencyWord(int16_t value) { return wordOf(SUBTOTAL_FREQUENCIES, value); }

int commitFieldText(std::string_view fieldText, int variableId, double& variable)
{
    std::string text(fieldText.substr(0, FIELD_TEXT_MAX));
    if (text.find_first_of("?=") != std::string::npos) {
        variable = 0.0;
        return 1;
    }
    const unsigned kind = variableId == VAR_PERIODS ? FIELD_WHOLE
                          : variableId == VAR_RATE  ? FIELD_PERCENT
                                                    : FIELD_MONEY;
    std::string cleaned = text;
    if (cleanFieldText(cleaned)) {
        double value = 0.0;
        if (evaluateExpression(cleaned, value) != 0) {
            variable = 0.0;
            return 0;
        }
        variable = variableId == VAR_PERIODS ? std::floor(value + 0.005) : value;
        return 1;
    }
    updateFieldValue(text, FIELD_NUMERIC | kind | FIELD_MODE_READ, FIELD_WIDTH, variable,
                     NEGATIVE_STYLE_START);
    return 1;
}

int parseBatchLine(std::string_view line, SolveRequest& request, RequestError& error)
{
    request = SolveRequest {};
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception& e) {
        error = {std::string("not a JSON object: ") + e.what(), 0};
        return 0;
    }
    if (!object.is_object()) {
        error = {"not a JSON object", 0};
        return 0;
    }

    const std::pair<std::string_view, std::optional<std::string> SolveRequest::*> keys[] = {
        {"kind", &SolveRequest::kind},
        {"periods", &SolveRequest::periods},
        {"rate", &SolveRequest::rate},
        {"principal", &SolveRequest::principal},
        {"payment", &SolveRequest::payment},
        {"balloon", &SolveRequest::balloon},
        {"start", &SolveRequest::start},
        {"payments", &SolveRequest::payments},
        {"compounding", &SolveRequest::compounding},
        {"timing", &SolveRequest::timing},
        {"days", &SolveRequest::days},
        {"subtotals", &SolveRequest::subtotals},
        {"fiscal-year-end", &SolveRequest::fiscalYearEnd},
        {"fiscalYearEnd", &SolveRequest::fiscalYearEnd},
        {"title", &SolveRequest::title},
        {"defaults", &SolveRequest::defaults},
        {"save", &SolveRequest::save},
    };
    bool solveGiven = false;
    for (const auto& [key, value] : object.items()) {
        std::string text;
        if (value.is_string()) {
            text = value.get<std::string>();
        } else if (value.is_number()) {
            text = numberText(value.get<double>());
            if (text.size() > FIELD_TEXT_MAX) {
                error = {"\"" + key + "\": the number is too long for its field", 0};
                return 0;
            }
        } else {
            error = {"\"" + key + "\" must be a text or a number", 0};
            return 0;
        }
        if (key == "solve") {
            request.solve = text;
            solveGiven = true;
            continue;
        }
        bool known = false;
        for (const auto& [name, member] : keys) {
            if (key == name) {
                request.*member = std::move(text);
                known = true;
                break;
            }
        }
        if (!known) {
            error = {"unknown key \"" + key + "\"", 0};
            return 0;
        }
    }
    if (!solveGiven) {
        error = {"\"solve\" is missing (one of " + wordList(VARIABLES) + ")", 0};
        return 0;
    }
    if (variableIdOf(request.solve) == 0) {
        error = {"unknown variable \"" + request.solve + "\" to solve (one of " + wordList(VARIABLES) + ")", 0};
        return 0;
    }
    return 1;
}

int buildCalculation(const SolveRequest& request, const Today& today, Calculation& calc,
                     RequestError& error)
{
    resetCalculation(calc, 0, {});
    CalcState& s = calc.state;
    if (request.defaults && !startFromDefaultsFile(*request.defaults, s, error))
        return 0;

    if (!setOption(request.kind, KINDS, "kind", s.kind, error) ||
        !setOption(request.payments, PAYMENT_FREQUENCIES, "payment frequency", s.paymentFrequency, error) ||
        !setOption(request.compounding, COMPOUND_FREQUENCIES, "compounding", s.compoundFrequency, error) ||
        !setOption(request.timing, TIMINGS, "timing", s.paymentTiming, error) ||
        !setOption(request.days, DAY_COUNTS, "day count", s.dayCountMode, error) ||
        !setOption(request.subtotals, SUBTOTAL_FREQUENCIES, "subtotal frequency", s.subtotalFrequency, error))
        return 0;
    applyDayCountRule(s);

    if (setStartDateToday(s, today.month, today.day, today.year).empty())
        return dateError(error);
    if (request.start &&
        commitDateField(*request.start, s.startMonth, s.startDay, s.startYear, DATE_COMMIT_LONG_FORM,
                        s.startYear).rejected)
        return dateError(error);
    s.paymentStartDay = s.interestStartDay = s.startDay;
    s.paymentStartMonth = s.interestStartMonth = s.startMonth;
    s.paymentStartYear = s.interestStartYear = s.startYear;

    if (request.fiscalYearEnd) {
        int16_t month = 0, day = 0, year = 0;
        const DateCommit commit =
            commitDateField(*request.fiscalYearEnd, month, day, year, DATE_COMMIT_LONG_FORM, s.startYear);
        if (commit.rejected || day == 0)
            return dateError(error);
        s.fiscalYearEndMonth = month;
        s.fiscalYearEndDay = day;
        s.fiscalYearEnd = dateToDayNumber(day, month, year);
        s.subtotalBase = SUBTOTAL_BASE_FISCAL;
    }

    if (request.title) {
        const std::string& title = *request.title;
        if (title.size() > TITLE_MAX || title.find('\0') != std::string::npos) {
            error = {"the title holds at most 50 characters", 0};
            return 0;
        }
        std::memset(s.title, 0, TITLE_SIZE);
        std::memcpy(s.title, title.data(), title.size());
    }

    const std::pair<const std::optional<std::string>*, int> fields[] = {
        {&request.periods, VAR_PERIODS}, {&request.rate, VAR_RATE},
        {&request.principal, VAR_PRINCIPAL}, {&request.payment, VAR_PAYMENT},
        {&request.balloon, VAR_BALLOON},
    };
    for (const auto& [text, variableId] : fields) {
        if (!*text)
            continue;
        double& variable = variableId == VAR_PERIODS ? s.periods
                           : variableId == VAR_RATE  ? s.annualRate
                           : variableId == VAR_PRINCIPAL ? s.principal
                           : variableId == VAR_PAYMENT   ? s.payment
                                                         : s.balloon;
        if (!commitFieldText(**text, variableId, variable)) {
            error = {std::string(variableName(variableId)) + ": " + std::string(FIELD_TEXT_FORMULA_ERROR), 0};
            return 0;
        }
    }
    return 1;
}
