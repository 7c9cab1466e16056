#include "input/expression.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

enum SymbolKind : int16_t {
    KIND_PREFIX = 0,
    KIND_BINARY = 1,
    KIND_OPERAND = 2,
    KIND_OPEN = 3,
    KIND_CLOSE = 4,
    KIND_END = 5,
};

// Indexes of the fixed symbols; the numbers of an expression follow from FIRST_NUMBER on.
enum FixedSymbol : int16_t {
    SYM_END = 0,
    SYM_OPEN,
    SYM_CLOSE,
    SYM_NEGATE,
    SYM_ABS,
    SYM_SQRT,
    SYM_EXP,
    SYM_LN,
    SYM_LOG10,
    SYM_ADD,
    SYM_SUBTRACT,
    SYM_MULTIPLY,
    SYM_DIVIDE,
    SYM_REMAINDER,
    SYM_POWER,
    SYM_E,
    FIRST_NUMBER,
};

struct Symbol {
    char name[7];
    int16_t kind;
    int16_t precedence;
    double value;
};

constexpr int SYMBOL_COUNT = 52;               // so at most 36 numbers
constexpr int HASH_SLOTS = 101;
constexpr int TOKEN_CAPACITY = 128;            // tokens and the end mark
constexpr int STACK_CAPACITY = 51;
constexpr std::size_t NAME_MAX = 7;            // a name is cut to this many characters
constexpr int16_t PREFIX_PRECEDENCE = 6;
constexpr double RESULT_LIMIT = 20.724;        // ln of the largest result exp and ^ may give
constexpr double CONSTANT_E = 2.71828;

constexpr Symbol FIXED_SYMBOLS[FIRST_NUMBER] = {
    {"", KIND_END, 0, 0.0},
    {"(", KIND_OPEN, 0, 0.0},
    {")", KIND_CLOSE, 0, 0.0},
    {"@", KIND_PREFIX, 6, 0.0},
    {"abs", KIND_PREFIX, 6, 0.0},
    {"sqrt", KIND_PREFIX, 6, 0.0},
    {"exp", KIND_PREFIX, 6, 0.0},
    {"ln", KIND_PREFIX, 6, 0.0},
    {"log10", KIND_PREFIX, 6, 0.0},
    {"+", KIND_BINARY, 4, 0.0},
    {"-", KIND_BINARY, 4, 0.0},
    {"*", KIND_BINARY, 5, 0.0},
    {"/", KIND_BINARY, 5, 0.0},
    {"%", KIND_BINARY, 5, 0.0},
    {"^", KIND_BINARY, 6, 0.0},
    {"e", KIND_OPERAND, 0, CONSTANT_E},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads the decimal number at the start of a run of digits and points; it ends at the second
// point (1.5.2 is 1.5) and a lone point is 0. False when the number is too large to hold.
bool readNumber(std::string_view run, double& value)
{
    const auto first = run.find('.');
    const auto second = first == std::string_view::npos ? first : run.find('.', first + 1);
    const std::string_view number = run.substr(0, second);
    value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::fixed);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Only a whole part of all zeros can be too small rather than too large.
        const std::string_view whole = number.substr(0, first);
        if (whole.find_first_not_of('0') != std::string_view::npos)
            return false;
        value = 0.0;
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    return true;
}

class Evaluator {
public:
    Evaluator()
    {
        std::memcpy(symbols_, FIXED_SYMBOLS, sizeof FIXED_SYMBOLS);
        for (auto& slot : hash_)
            slot = -1;
        for (int16_t i = 1; i < FIRST_NUMBER; ++i)
            insertSymbol(i);
    }

    bool run(std::string_view text, double& result)
    {
        return tokenize(text) && convertToPostfix() && evaluate(result);
    }

private:
    Symbol symbols_[SYMBOL_COUNT];
    int16_t hash_[HASH_SLOTS];
    int16_t lastNumber_ = FIRST_NUMBER - 1;
    int16_t tokens_[TOKEN_CAPACITY];
    int tokenCount_ = 0;
    int16_t postfix_[TOKEN_CAPACITY];
    int postfixCount_ = 0;

    static int probeStep(std::string_view name)
    {
        return name.size() > 1 ? static_cast<unsigned char>(name[1]) : 31;
    }

    void insertSymbol(int16_t index)
    {
        const std::string_view name = symbols_[index].name;
        int slot = static_cast<unsigned char>(name[0]) % HASH_SLOTS;
        for (int probes = 0; probes < HASH_SLOTS; ++probes) {
            if (hash_[slot] < 0) {
                hash_[slot] = index;
                return;
            }
            slot = (slot + probeStep(name)) % HASH_SLOTS;
        }
    }

    // The symbol of a name, or -1. The search is bounded: a name whose second character's code
    // is a multiple of the table size ("le", "se") would otherwise step on one slot for ever.
    int16_t lookup(std::string_view name) const
    {
        if (name.empty())
            return -1;
        int slot = static_cast<unsigned char>(name[0]) % HASH_SLOTS;
        for (int probes = 0; probes < HASH_SLOTS; ++probes) {
            const int16_t index = hash_[slot];
            if (index < 0)
                return -1;
            if (name == symbols_[index].name)
                return index;
            slot = (slot + probeStep(name)) % HASH_SLOTS;
        }
        return -1;
    }

    bool appendToken(int16_t index)
    {
        if (tokenCount_ >= TOKEN_CAPACITY - 1)  // room stays for the end mark
            return false;
        tokens_[tokenCount_++] = index;
        return true;
    }

    bool tokenize(std::string_view text)
    {
        bool operandExpected = true;
        int depth = 0;
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == ' ') {
                ++i;
            } else if (isLetter(c)) {
                char name[NAME_MAX + 1] = {};
                std::size_t length = 0;
                for (; i < text.size() && (isLetter(text[i]) || isDigit(text[i])); ++i) {
                    if (length < NAME_MAX)
                        name[length++] = toLower(text[i]);
                }
                const int16_t index = lookup(std::string_view(name, length));
                if (index < 0 || !operandExpected || !appendToken(index))
                    return false;
                operandExpected = symbols_[index].kind == KIND_PREFIX;
            } else if (isDigit(c) || c == '.') {
                const std::size_t start = i;
                while (i < text.size() && (isDigit(text[i]) || text[i] == '.'))
                    ++i;
                if (!operandExpected || lastNumber_ + 1 >= SYMBOL_COUNT)
                    return false;
                Symbol& number = symbols_[++lastNumber_];
                std::memcpy(number.name, "number", sizeof number.name);
                number.kind = KIND_OPERAND;
                number.precedence = 0;
                if (!readNumber(text.substr(start, i - start), number.value) || !appendToken(lastNumber_))
                    return false;
                operandExpected = false;
            } else {
                int16_t index = lookup(std::string_view(&text[i], 1));
                ++i;
                if (index < 0)
                    return false;
                const int16_t kind = symbols_[index].kind;
                if (operandExpected) {
                    if (index == SYM_ADD)
                        continue;  // a unary plus changes nothing
                    if (index == SYM_SUBTRACT)
                        index = SYM_NEGATE;
                    else if (kind != KIND_OPEN && kind != KIND_PREFIX)
                        return false;
                } else if (kind != KIND_BINARY && kind != KIND_CLOSE) {
                    return false;  // no implied multiplication: 2(3) is an error
                }
                if (!appendToken(index))
                    return false;
                operandExpected = symbols_[index].kind != KIND_CLOSE;
                if (index == SYM_OPEN)
                    ++depth;
                else if (index == SYM_CLOSE && --depth < 0)
                    return false;
            }
        }
        if (depth != 0 || operandExpected)
            return false;
        tokens_[tokenCount_++] = SYM_END;
        return true;
    }

    bool convertToPostfix()
    {
        int16_t stack[STACK_CAPACITY];
        int top = 0;
        for (int t = 0; t < tokenCount_; ++t) {
            const int16_t index = tokens_[t];
            const Symbol& symbol = symbols_[index];
            switch (symbol.kind) {
            case KIND_OPERAND:
                postfix_[postfixCount_++] = index;
                break;
            case KIND_OPEN:
                if (top >= STACK_CAPACITY)
                    return false;
                stack[top++] = index;
                break;
            case KIND_CLOSE:
                for (;;) {
                    if (top == 0)
                        return false;
                    const int16_t popped = stack[--top];
                    if (popped == SYM_OPEN)
                        break;
                    postfix_[postfixCount_++] = popped;
                }
                break;
            case KIND_PREFIX:
            case KIND_BINARY:
                // Levels 4 and 5 group from the left; level 6 groups from the right.
                while (top > 0 && stack[top - 1] != SYM_OPEN) {
                    const int16_t stacked = symbols_[stack[top - 1]].precedence;
                    if (stacked < symbol.precedence
                        || (stacked == PREFIX_PRECEDENCE && symbol.precedence == PREFIX_PRECEDENCE))
                        break;
                    postfix_[postfixCount_++] = stack[--top];
                }
                if (top >= STACK_CAPACITY)
                    return false;
                stack[top++] = index;
                break;
            default:  // the end mark
                while (top > 0)
                    postfix_[postfixCount_++] = stack[--top];
                postfix_[postfixCount_++] = SYM_END;
                return true;
            }
        }
        return false;
    }

    static bool applyPrefix(int16_t index, double x, double& result)
    {
        switch (index) {
        case SYM_NEGATE: result = -x; return true;
        case SYM_ABS: result = std::fabs(x); return true;
        case SYM_SQRT: result = std::sqrt(x); return x >= 0.0;
        case SYM_EXP: result = std::exp(x); return x < RESULT_LIMIT;
        case SYM_LN: result = std::log(x); return x > 0.0;
        case SYM_LOG10: result = std::log10(x); return x > 0.0;
        default: return false;
        }
    }

    static bool applyPower(double a, double b, double& result)
    {
        if (a == 0.0) {
            result = b == 0.0 ? 1.0 : 0.0;
            return b >= 0.0;
        }
        if (a < 0.0 && b != std::floor(b))
            return false;  // no real result
        if (b * std::log(std::fabs(a)) >= RESULT_LIMIT)
            return false;
        result = std::pow(a, b);
        return true;
    }

    static bool applyBinary(int16_t index, double a, double b, double& result)
    {
        switch (index) {
        case SYM_ADD: result = a + b; return true;
        case SYM_SUBTRACT: result = a - b; return true;
        case SYM_MULTIPLY: result = a * b; return true;
        case SYM_DIVIDE: result = b == 0.0 ? 0.0 : a / b; return b != 0.0;
        case SYM_REMAINDER: result = b == 0.0 ? 0.0 : std::fmod(a, b); return b != 0.0;
        case SYM_POWER: return applyPower(a, b, result);
        default: return false;
        }
    }

    bool evaluate(double& result)
    {
        double stack[STACK_CAPACITY];
        int top = 0;
        for (int p = 0; p < postfixCount_; ++p) {
            const int16_t index = postfix_[p];
            const Symbol& symbol = symbols_[index];
            double value = 0.0;
            switch (symbol.kind) {
            case KIND_OPERAND:
                value = symbol.value;
                break;
            case KIND_PREFIX:
                if (top < 1 || !applyPrefix(index, stack[--top], value))
                    return false;
                break;
            case KIND_BINARY: {
                if (top < 2)
                    return false;
                const double b = stack[--top];
                const double a = stack[--top];
                if (!applyBinary(index, a, b, value))
                    return false;
                break;
            }
            default:  // the end mark: exactly the result is left
                if (top != 1)
                    return false;
                result = stack[0];
                return true;
            }
            if (!std::isfinite(value) || top >= STACK_CAPACITY)
                return false;
            stack[top++] = value;
        }
        return false;
    }
};

bool isExpressionCharacter(char c)
{
    return isDigit(c) || std::strchr(".+-()*/^", c) != nullptr;
}

}  // namespace

int cleanFieldText(std::string& text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text) {
        if (c == '\\')
            cleaned += '/';
        else if (c != '\0' && isExpressionCharacter(c))
            cleaned += c;
    }
    text = std::move(cleaned);

    if (text.find_first_of("*/^") != std::string::npos)
        return 1;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char next = text[i + 1];
        if ((text[i] == '+' || text[i] == '-') && (isDigit(next) || next == '.' || next == '('))
            return 1;
    }
    return 0;
}

int evaluateExpression(std::string_view text, double& value)
{
    Evaluator evaluator;
    double result = 0.0;
    if (!evaluator.run(text, result)) {
        value = 0.0;
        return 1;
    }
    value = result;
    return 0;
}
