// The field arithmetic: cleaning a field's text, telling expressions from plain numbers, and
// evaluating expressions with their precedence, limits and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/expression.h"

namespace {

struct Evaluated {
    const char* input;
    double expected;
};

TEST(EvaluateExpression, PrecedenceAndGrouping)
{
    const Evaluated cases[] = {
        {"2+3*4", 14},       {"10-4-3", 3},    {"100/8/5", 2.5},  {"2^3^2", 512},
        {"-2^2", -4},        {"2^-1", 0.5},    {"2*-3", -6},      {"--5", 5},
        {"+-5", -5},         {"(2+3)*4", 20},  {"-(2+3)", -5},    {"(-500)", -500},
        {"10/4", 2.5},       {"0/5", 0},       {"1.5.2*2", 3},    {"1250.00+500", 1750},
        {"10^9", 1e9},       {"2^29", 536870912}, {".5*4", 2},    {"2 + 3", 5},
        {"10%3", 1},         {"-7%2", -1},     {"abs(-5)", 5},    {"ABS -5", 5},
        {"sqrt(16)+1", 5},   {"ln(e)", std::log(2.71828)},        {"log10(1000)", 3},
        {"exp(0)", 1},       {"e", 2.71828},   {"-2*3", -6},      {"2-3-4*5", -21},
        {"(-2)^3", -8},      {"0^0", 1},       {"0^2", 0},        {"5.", 5},
    };
    for (const auto& c : cases) {
        double value = -999;
        EXPECT_EQ(evaluateExpression(c.input, value), 0) << c.input;
        EXPECT_DOUBLE_EQ(value, c.expected) << c.input;
    }
}

TEST(EvaluateExpression, ErrorsGiveStatusOneAndZero)
{
    const char* errors[] = {
        // Structure.
        "2*", "*2", "2(3)", "(2", "2)", "()", "", "   ", "2 3", "(2)(3)", "(2)3", "2+", "-",
        "sqrt", "sqrt(", "(", ")", "2**3", "2/*3", "^2", "%2",
        // Unknown names and characters; names are not operators.
        "foo", "2x", "2e", "e2", "2 abs 3", "2?3", "2,5", "$5", "1e5",
        // Zero divisors and results too large for a field.
        "1/0", "0/0", "5%0", "2^30", "exp(20.724)", "exp(21)", "(-10)^10",
        // No real or finite result.
        "sqrt(-1)", "ln(0)", "ln(-1)", "log10(0)", "log10(-5)", "(-8)^0.5", "0^-1",
        "99999999999999999999999999*99999999999999999999999999*99999999999999999999999999"
        "*99999999999999999999999999*99999999999999999999999999*99999999999999999999999999"
        "*99999999999999999999999999*99999999999999999999999999*99999999999999999999999999"
        "*99999999999999999999999999*99999999999999999999999999*99999999999999999999999999",
        // Names whose search in the symbol index once stepped on one slot for ever.
        "le", "se", "ae", "ee", "ve", "lea(2)",
    };
    for (const char* input : errors) {
        double value = -999;
        EXPECT_EQ(evaluateExpression(input, value), 1) << '"' << input << '"';
        EXPECT_EQ(value, 0.0) << '"' << input << '"';
    }
}

std::string repeated(const std::string& first, const std::string& more, int count)
{
    std::string text = first;
    for (int i = 1; i < count; ++i)
        text += more;
    return text;
}

TEST(EvaluateExpression, CapacityLimits)
{
    double value = 0;
    // 36 numbers are accepted, a 37th is not.
    EXPECT_EQ(evaluateExpression(repeated("1", "+1", 36), value), 0);
    EXPECT_EQ(value, 36);
    EXPECT_EQ(evaluateExpression(repeated("1", "+1", 37), value), 1);
    // The constant e is not one of the numbers.
    EXPECT_EQ(evaluateExpression(repeated("e", "+e", 40), value), 0);
    EXPECT_NEAR(value, 40 * 2.71828, 1e-9);
    // Operator stack of 51: 50 open parentheses and a negation fit, one more does not.
    EXPECT_EQ(evaluateExpression(std::string(50, '(') + "-1" + std::string(50, ')'), value), 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(evaluateExpression(std::string(52, '(') + "1" + std::string(52, ')'), value), 1);
    // Right-grouped powers keep every operand on the stacks.
    EXPECT_EQ(evaluateExpression(repeated("1", "^1", 36), value), 0);
    EXPECT_EQ(evaluateExpression(repeated("e", "^e", 53) + "^0", value), 1);
    // 127 tokens fit; a longer text is refused, not read past the token list.
    EXPECT_EQ(evaluateExpression(repeated("e", "-e", 64), value), 0);
    EXPECT_NEAR(value, -62 * 2.71828, 1e-9);
    EXPECT_EQ(evaluateExpression(repeated("e", "-e", 65), value), 1);
}

TEST(EvaluateExpression, CallsDoNotInfluenceEachOther)
{
    double value = 0;
    ASSERT_EQ(evaluateExpression(repeated("1", "+1", 36), value), 0);
    ASSERT_EQ(evaluateExpression("(2", value), 1);
    EXPECT_EQ(evaluateExpression(repeated("2", "+2", 36), value), 0);
    EXPECT_EQ(value, 72);
}

struct Cleaned {
    const char* typed;
    const char* cleaned;
    int expression;
};

TEST(CleanFieldText, KeepsExpressionCharactersAndTellsExpressions)
{
    const Cleaned cases[] = {
        {"1,250.00+500", "1250.00+500", 1},
        {"$ 1,250.00", "1250.00", 0},
        {"-500", "-500", 0},
        {"500-", "500-", 0},
        {"(500)", "(500)", 0},
        {"2(3)", "2(3)", 0},
        {"(-500)", "(-500)", 1},
        {"-(2+3)", "-(2+3)", 1},
        {"10\\4", "10/4", 1},
        {"1500*12", "1500*12", 1},
        {"2^8", "2^8", 1},
        {"250000-40000", "250000-40000", 1},
        {"1-.5", "1-.5", 1},
        {"$ -1,234.56", "-1234.56", 0},
        {"-$ 1,234.56", "-1234.56", 0},
        {"($ 1,234.56-)", "(1234.56-)", 0},
        {"(-$ 1,234.56)", "(-1234.56)", 1},
        {"  8.500%", "8.500", 0},
        {"abs(5)", "(5)", 0},
        {"10%3", "103", 0},
        {"Per schedule", "", 0},
        {"Formula error", "", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        std::string text = c.typed;
        EXPECT_EQ(cleanFieldText(text), c.expression) << c.typed;
        EXPECT_EQ(text, c.cleaned) << c.typed;
    }
}

TEST(CleanFieldText, CleanedExpressionsEvaluate)
{
    const Evaluated cases[] = {{"1,250.00+500", 1750}, {"(-500)", -500}, {"-(2+3)", -5}, {"10\\4", 2.5}};
    for (const auto& c : cases) {
        std::string text = c.input;
        ASSERT_EQ(cleanFieldText(text), 1) << c.input;
        double value = 0;
        EXPECT_EQ(evaluateExpression(text, value), 0) << c.input;
        EXPECT_DOUBLE_EQ(value, c.expected) << c.input;
    }
}

}  // namespace
