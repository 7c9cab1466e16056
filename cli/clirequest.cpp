#include "cli/clirequest.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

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
    {"annually", FREQ_ANNUAL},
};
constexpr Word COMPOUND_FREQUENCIES[] = {
    {"daily", COMPOUND_DAILY},         {"weekly", COMPOUND_WEEKLY},
    {"monthly", COMPOUND_MONTHLY},     {"quarterly", COMPOUND_QUARTERLY},
    {"annually", COMPOUND_ANNUALLY},   {"annual", COMPOUND_ANNUALLY},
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
bool thirtyDayMonthsAvailable(const CalcState& s)
{
    return s.compoundFrequency != COMPOUND_DAILY && s.compoundFrequency != COMPOUND_WEEKLY &&
           (s.paymentFrequency < FREQ_DAILY || s.paymentFrequency > FREQ_SEMIMONTHLY);
}

// Asked for by name, 30-day months where they are not available are an error; from a defaults
// file they give way to actual days, as the calculator's options do.
bool applyDayCountRule(const SolveRequest& request, CalcState& s, RequestError& error)
{
    if (thirtyDayMonthsAvailable(s) || s.dayCountMode != DAYS_30_360)
        return true;
    if (request.days) {
        error = {"days: 30-day months need monthly or longer payments and monthly or longer "
                 "compounding (not daily, weekly, biweekly or semimonthly payments, nor daily or "
                 "weekly compounding)",
                 0};
        return false;
    }
    s.dayCountMode = DAYS_ACTUAL;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Only digits, and at most one decimal point: "250000", "6.5", "12.".
bool isPlainDecimal(std::string_view text)
{
    bool point = false;
    for (char c : text) {
        if (c == '.' && !point)
            point = true;
        else if (!isDigit(c))
            return false;
    }
    return !text.empty();
}

// A number as the fields show one: digits with "," between them and at most one decimal point,
// "$" before them, one minus sign at the start or the end, the whole in brackets, "%" after a
// rate, spaces anywhere. The field reader would take more (it drops what it does not know, so
// 1e6 reads as 16), but a tool must not guess.
bool isShownNumber(std::string_view text, int variableId)
{
    if (isPlainDecimal(text))
        return text != ".";
    std::string t;
    for (char c : text)
        if (c != ' ')
            t += c;
    if (variableId == VAR_RATE && !t.empty() && t.back() == '%')
        t.pop_back();
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')')
        t = t.substr(1, t.size() - 2);
    size_t at = 0;
    bool minus = false;
    const auto takeMinus = [&] {
        if (at < t.size() && t[at] == '-' && !minus) {
            minus = true;
            ++at;
        }
    };
    takeMinus();
    if (at < t.size() && t[at] == '$')
        ++at;
    takeMinus();
    bool digits = false;
    bool point = false;
    for (; at < t.size(); ++at) {
        const char c = t[at];
        if (isDigit(c))
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else if (c != ',' || !digits)
            break;
    }
    if (at + 1 == t.size() && t[at] == '-' && !minus)
        ++at;
    return digits && at == t.size();
}

// An arithmetic expression the fields evaluate: only digits, ".", ",", "$", spaces, operators
// and brackets, and what the field's cleaning makes of it is an expression.
bool isExpression(std::string_view text)
{
    for (char c : text)
        if (!isDigit(c) && std::string_view(".,$ +-*/^()").find(c) == std::string_view::npos)
            return false;
    std::string cleaned(text);
    return cleanFieldText(cleaned) == 1;
}

// A typed date whose every part is digits or the name of a month: the date field drops other
// letters, so "1/15/ab" would be 15 January of the start date's year.
bool isDateText(std::string_view text)
{
    static constexpr std::string_view MONTHS[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                                  "MAY",     "JUNE",     "JULY",      "AUGUST",
                                                  "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (std::string_view(". ,/-\\").find(c) != std::string_view::npos) {
            ++at;
            continue;
        }
        size_t end = at;
        if (isDigit(c)) {
            while (end < text.size() && isDigit(text[end]))
                ++end;
        } else if (isLetter(c)) {
            std::string word;
            while (end < text.size() && isLetter(text[end]))
                word += static_cast<char>(text[end++] & ~0x20);
            bool month = false;
            for (std::string_view name : MONTHS)
                month = month || (word.size() >= 3 && name.substr(0, word.size()) == word);
            if (!month)
                return false;
        } else {
            return false;
        }
        if (end < text.size() && (isDigit(text[end]) || isLetter(text[end])))
            return false;  // digits and letters run together: "15jan"
        at = end;
    }
    return true;
}

// A date typed as month/day/year in digits alone ("1/15/2027", "07/04/99"), read as the date
// field reads it: the month, the day and the year (two digits are 1951 to 2050). false for any
// other text and for a date the field refuses; those go through the field's own commit.
bool readDigitsDate(std::string_view text, int16_t& month, int16_t& day, int16_t& year)
{
    int parts[3] = {};
    size_t lengths[3] = {};
    size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        const size_t from = at;
        while (at < text.size() && isDigit(text[at]) && at - from < 4)
            parts[k] = parts[k] * 10 + (text[at++] - '0');
        lengths[k] = at - from;
        if (k < 2 && !(at < text.size() && text[at++] == '/'))
            return false;
    }
    if (at != text.size() || lengths[0] < 1 || lengths[0] > 2 || lengths[1] < 1 || lengths[1] > 2)
        return false;
    int y = parts[2];
    if (lengths[2] == 2)
        y += y > 50 ? 1900 : 2000;
    else if (lengths[2] != 4 || y < 1600 || y > 9999)
        return false;
    const int m = parts[0];
    const int d = parts[1];
    if (m < 1 || m > 12 || d < 1 || d > daysInMonth(static_cast<int16_t>(m), static_cast<int16_t>(y)))
        return false;
    month = static_cast<int16_t>(m);
    day = static_cast<int16_t>(d);
    year = static_cast<int16_t>(y);
    return true;
}

// Leaves the start date field with the text in it; false when the field refuses the text.
bool commitStartDate(std::string_view text, CalcState& s)
{
    if (readDigitsDate(text, s.startMonth, s.startDay, s.startYear))
        return true;
    return !commitDateField(text, s.startMonth, s.startDay, s.startYear, DATE_COMMIT_LONG_FORM, s.startYear)
                .rejected;
}

// What leaving a numeric field stores, as updateFieldValue reads the field (without making the
// text the field shows next): the number the text stands for (shown), 0 below the kind's
// smallest amount, a whole number field's value rounded up from .995, and the variable kept
// when the number lies within the kind's tolerance of it.
void storeFieldNumber(double shown, unsigned kindFlag, double& variable)
{
    const FieldKind kind = fieldKind(FIELD_NUMERIC | kindFlag);
    if (std::fabs(shown) < kind.zeroLimit)
        shown = 0.0;
    if (kindFlag == FIELD_WHOLE)
        shown = std::floor(shown + 0.005);
    if (!(std::fabs(shown - variable) <= kind.tolerance))
        variable = shown;
}

bool notADate(const char* option, const std::string& text, RequestError& error)
{
    error = {std::string(option) + ": \"" + text + "\" is not a date (month/day/year, or the month by name: "
                 "1/15/2027, Jan 15, 2027, 15-Jan-27)",
             0};
    return false;
}

// The exact decimal form of a number, never an exponent (the field reader drops letters, so
// "1e+06" would read as 106). The longest, the smallest subnormal, is 327 characters.
std::string numberText(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

using RequestKey = std::pair<std::string_view, std::optional<std::string> SolveRequest::*>;

constexpr RequestKey REQUEST_KEYS[] = {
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

// parseBatchLine empties a request through these keys: they must reach every option.
static_assert(sizeof(SolveRequest) == sizeof(std::string) + 16 * sizeof(std::optional<std::string>),
              "an option of SolveRequest without a key");

// The plain lines a batch is mostly made of, read without building a document: one flat object
// whose keys are known and given once, whose values are strings of printable ASCII without
// escapes or plain numbers. Anything else (and every line with a fault) is left to the JSON
// library, which reads it into the same request or gives the error; false then.
class PlainLine {
public:
    explicit PlainLine(std::string_view line) : line_(line) {}

    bool read(SolveRequest& request)
    {
        uint32_t seen = 0;  // bit k: REQUEST_KEYS[k]; the top bit: "solve"
        constexpr uint32_t SOLVE_BIT = 1u << 31;
        skipSpace();
        if (!take('{'))
            return false;
        skipSpace();
        if (take('}'))
            return false;  // an empty object lacks "solve": the full reader words the error
        for (;;) {
            std::string_view key;
            if (!readString(key))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            std::optional<std::string>* target = nullptr;
            uint32_t bit = 0;
            if (key == "solve") {
                bit = SOLVE_BIT;
            } else {
                for (size_t k = 0; k < std::size(REQUEST_KEYS); ++k) {
                    const std::string_view name = REQUEST_KEYS[k].first;
                    if (name.size() == key.size() && name[0] == key[0] && name == key) {
                        target = &(request.*REQUEST_KEYS[k].second);
                        bit = 1u << k;
                        break;
                    }
                }
                // An unknown key, or one option under both of its names.
                if (bit == 0 || target->has_value())
                    return false;
            }
            if (seen & bit)
                return false;
            seen |= bit;
            std::string_view value;
            std::string& text = bit == SOLVE_BIT ? request.solve : target->emplace();
            if (at_ < line_.size() && line_[at_] == '"') {
                if (!readString(value))
                    return false;
                text.assign(value);
            } else if (!readNumber(text)) {
                return false;
            }
            skipSpace();
            if (take('}'))
                break;
            if (!take(','))
                return false;
            skipSpace();
        }
        skipSpace();
        return at_ == line_.size() && (seen & SOLVE_BIT) && variableIdOf(request.solve) != 0;
    }

private:
    void skipSpace()
    {
        // JSON's white space all lies below the printable characters.
        while (at_ < line_.size() && static_cast<unsigned char>(line_[at_]) <= ' ' &&
               (line_[at_] == ' ' || line_[at_] == '\t' || line_[at_] == '\r' || line_[at_] == '\n'))
            ++at_;
    }
    bool take(char c)
    {
        if (at_ < line_.size() && line_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool readString(std::string_view& out)
    {
        if (!take('"'))
            return false;
        const size_t from = at_;
        for (; at_ < line_.size(); ++at_) {
            const unsigned char c = static_cast<unsigned char>(line_[at_]);
            if (c == '"') {
                out = line_.substr(from, at_ - from);
                ++at_;
                return true;
            }
            if (c == '\\' || c < 0x20 || c > 0x7E)
                return false;
        }
        return false;
    }
    // A JSON number as the library reads it: an integer that fits 64 bits as that integer,
    // anything with a fraction or an exponent as the nearest double; the text is its exact
    // decimal form (numberText).
    bool readNumber(std::string& text)
    {
        const size_t from = at_;
        if (at_ < line_.size() && line_[at_] == '-')
            ++at_;
        const size_t digits = at_;
        while (at_ < line_.size() && isDigit(line_[at_]))
            ++at_;
        if (at_ == digits || (line_[digits] == '0' && at_ - digits > 1))
            return false;
        bool integer = true;
        if (at_ < line_.size() && line_[at_] == '.') {
            integer = false;
            const size_t fraction = ++at_;
            while (at_ < line_.size() && isDigit(line_[at_]))
                ++at_;
            if (at_ == fraction)
                return false;
        }
        if (at_ < line_.size() && (line_[at_] == 'e' || line_[at_] == 'E')) {
            integer = false;
            ++at_;
            if (at_ < line_.size() && (line_[at_] == '+' || line_[at_] == '-'))
                ++at_;
            const size_t exponent = at_;
            while (at_ < line_.size() && isDigit(line_[at_]))
                ++at_;
            if (at_ == exponent)
                return false;
        }
        const char* first = line_.data() + from;
        const char* last = line_.data() + at_;
        double value = 0;
        if (integer) {
            int64_t whole = 0;
            const auto r = std::from_chars(first, last, whole);
            if (r.ec != std::errc() || r.ptr != last)
                return false;  // beyond 64 bits: the library's own rules
            // Exact as a double up to 2^53: its fixed form is its digits.
            constexpr int64_t EXACT = int64_t {1} << 53;
            if (whole >= -EXACT && whole <= EXACT) {
                char digits[24];
                text.assign(digits, std::to_chars(digits, digits + sizeof digits, whole).ptr);
                return true;
            }
            value = static_cast<double>(whole);
        } else {
            const auto r = std::from_chars(first, last, value);
            if (r.ec != std::errc() || r.ptr != last)
                return false;
        }
        text = numberText(value);
        return !text.empty() && text.size() <= FIELD_TEXT_MAX;
    }

    std::string_view line_;
    size_t at_ = 0;
};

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
    const std::string_view text = fieldText.substr(0, FIELD_TEXT_MAX);
    if (text.find_first_of("?=") != std::string::npos) {
        variable = 0.0;
        return 1;
    }
    const unsigned kind = variableId == VAR_PERIODS ? FIELD_WHOLE
                          : variableId == VAR_RATE  ? FIELD_PERCENT
                                                    : FIELD_MONEY;
    // Digits with at most one decimal point are no expression, and the field reads them as
    // they are (a lone point as 0).
    if (isPlainDecimal(text)) {
        double value = 0.0;
        if (std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ec !=
            std::errc())
            value = 0.0;
        storeFieldNumber(value, kind, variable);
        return 1;
    }
    std::string cleaned(text);
    if (cleanFieldText(cleaned)) {
        double value = 0.0;
        if (evaluateExpression(cleaned, value) != 0) {
            variable = 0.0;
            return 0;
        }
        variable = variableId == VAR_PERIODS ? std::floor(value + 0.005) : value;
        return 1;
    }
    storeFieldNumber(readFieldNumber(text), kind, variable);
    return 1;
}

int parseBatchLine(std::string_view line, SolveRequest& request, RequestError& error)
{
    // Emptied in place: a batch reads every line into the same request.
    request.solve.clear();
    for (const auto& [name, member] : REQUEST_KEYS)
        (request.*member).reset();
    if (PlainLine(line).read(request))
        return 1;
    request = SolveRequest {};
    nlohmann::json object;
    // The library keeps the last of two equal keys; a line that gives one twice is refused.
    std::vector<std::string> keysSeen;
    std::string repeated;
    const auto noteKey = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string()) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (repeated.empty() && std::find(keysSeen.begin(), keysSeen.end(), key) != keysSeen.end())
                repeated = key;
            keysSeen.push_back(key);
        }
        return true;
    };
    try {
        object = nlohmann::json::parse(line, noteKey);
    } catch (const nlohmann::json::exception& e) {
        error = {std::string("not a JSON object: ") + e.what(), 0};
        return 0;
    }
    if (!object.is_object()) {
        error = {"not a JSON object", 0};
        return 0;
    }
    if (!repeated.empty()) {
        error = {"the key \"" + repeated + "\" is given twice", 0};
        return 0;
    }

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
        for (const auto& [name, member] : REQUEST_KEYS) {
            if (key == name) {
                if ((request.*member).has_value()) {
                    error = {"\"" + key + "\" repeats an option given before", 0};
                    return 0;
                }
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

StartDate startDateOf(const Today& today)
{
    CalcState s {};
    StartDate start;
    start.valid = !setStartDateToday(s, today.month, today.day, today.year).empty();
    start.month = s.startMonth;
    start.day = s.startDay;
    start.year = s.startYear;
    return start;
}

int buildCalculation(const SolveRequest& request, const Today& today, Calculation& calc,
                     RequestError& error)
{
    return buildCalculation(request, startDateOf(today), calc, error);
}

int buildCalculation(const SolveRequest& request, const StartDate& today, Calculation& calc,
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
    if (!applyDayCountRule(request, s, error))
        return 0;
    if (request.start && !isDateText(*request.start))
        return notADate("start", *request.start, error);
    if (request.fiscalYearEnd && !isDateText(*request.fiscalYearEnd))
        return notADate("fiscal-year-end", *request.fiscalYearEnd, error);

    if (!today.valid)
        return dateError(error);
    s.startMonth = today.month;
    s.startDay = today.day;
    s.startYear = today.year;
    if (request.start && !commitStartDate(*request.start, s))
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
        if (std::any_of(title.begin(), title.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
            error = {"the title may not hold control characters", 0};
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
        if (!isShownNumber(**text, variableId) && !isExpression(**text)) {
            error = {std::string(variableName(variableId)) + ": \"" + **text +
                         "\" is not a number (digits, one decimal point, $ , brackets and a leading or "
                         "trailing minus, or an arithmetic expression)",
                     0};
            return 0;
        }
        if (!commitFieldText(**text, variableId, variable)) {
            error = {std::string(variableName(variableId)) + ": " + std::string(FIELD_TEXT_FORMULA_ERROR), 0};
            return 0;
        }
    }
    return 1;
}
