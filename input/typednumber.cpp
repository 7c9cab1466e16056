#include "input/typednumber.h"

#include <charconv>
#include <cmath>
#include <string>

#include "input/expression.h"
#include "input/moneyformat.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

// A number as the fields show one (input/typednumber.h). The field reader would take more (it
// drops what it does not know, so 1e6 reads as 16), but the strict reading must not guess.
bool isShownNumber(std::string_view text, unsigned kind)
{
    if (isPlainDecimal(text))
        return text != ".";
    std::string t;
    for (char c : text)
        if (c != ' ')
            t += c;
    if (kind == FIELD_PERCENT && !t.empty() && t.back() == '%')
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

}  // namespace

TypedNumber readTypedNumber(std::string_view typed, unsigned kind, TypedReading reading,
                            std::string_view ownText)
{
    if (reading == TypedReading::Strict && !isShownNumber(typed, kind) && !isExpression(typed))
        return {TypedMeaning::NotANumber, 0.0};
    const std::string_view text = typed.substr(0, FIELD_TYPED_MAX);
    if (text.find_first_of("?=") != std::string_view::npos)
        return {TypedMeaning::Solve, 0.0};

    // The field's own picture of its value is read back as the number it shows.
    if (!ownText.empty()) {
        const size_t first = text.find_first_not_of(' ');
        if (first != std::string_view::npos && text.substr(first) == ownText)
            return {TypedMeaning::Number, readFieldNumber(text)};
    }
    // Digits with at most one decimal point are no expression, and the field reads them as
    // they are (a lone point as 0).
    if (isPlainDecimal(text)) {
        double value = 0.0;
        if (std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ec !=
            std::errc())
            value = 0.0;
        return {TypedMeaning::Number, value};
    }
    std::string cleaned(text);
    if (cleanFieldText(cleaned)) {
        double value = 0.0;
        if (evaluateExpression(cleaned, value) != 0)
            return {TypedMeaning::FormulaError, 0.0};
        return {TypedMeaning::Expression, kind == FIELD_WHOLE ? std::floor(value + 0.005) : value};
    }
    return {TypedMeaning::Number, readFieldNumber(text)};
}

bool storeTypedNumber(double read, unsigned kindFlag, double& variable)
{
    const FieldKind kind = fieldKind(FIELD_NUMERIC | kindFlag);
    if (std::fabs(read) < kind.zeroLimit)
        read = 0.0;
    if (kindFlag == FIELD_WHOLE)
        read = std::floor(read + 0.005);
    if (std::fabs(read - variable) <= kind.tolerance)
        return false;
    variable = read;
    return true;
}
