// What a text typed into a numeric field means, and what leaving the field stores: one rule for
// the calculator's fields and the command-line tool's requests.
//
// The field reading is the calculator's. "?" or "=" anywhere asks to solve for the field's
// variable. The text the field shows for its stored value (handed over as ownText) is that
// number, never an expression: the bracketed negative looks ("($ -1,234.56)") clean to one. A
// text that the cleaning of input/expression.h makes an expression is evaluated: its result is
// stored as it is (a whole-number field takes floor(x + 0.005)), and an expression that cannot
// be evaluated is a formula error. Any other text is a number for the field reader
// (input/moneyformat.h), which drops what it does not know and never fails.
//
// The strict reading is the command-line tool's, which never guesses: the same rule, but only
// for a number written as the fields show one (digits with at most one decimal point, "," only
// between groups of three digits before it, "$" before them, one minus sign at the start or the
// end or a plus at the start, the whole in brackets, "%" after a rate, spaces around them) or
// an arithmetic expression of such numbers, "$", spaces, operators (a backslash divides, as in
// the fields: 10\4 is 2.5) and brackets. Anything else is not a number: "1e6", which the field
// reader takes as 16; "25O000"; "8,5" and "1,2,3", which it takes as 85 and 123; "250 000",
// two numbers it would run together; "?".
//
// A field holds at most FIELD_TYPED_MAX characters; the rest of a longer text is not read.
#pragma once

#include <cstddef>
#include <string_view>

constexpr std::size_t FIELD_TYPED_MAX = 47;

enum class TypedReading {
    Field,   // as a calculator field takes what was typed into it
    Strict,  // as the command-line tool takes a number: never a guess
};

enum class TypedMeaning {
    Solve,         // "?" or "=": solve for the field's variable (the field reading only)
    Number,        // a number as the fields show one; value is what the field reader reads
    Expression,    // an arithmetic expression; value is what the field stores
    FormulaError,  // an expression that cannot be evaluated
    NotANumber,    // the strict reading only: a text the tool would have to guess at
};

struct TypedNumber {
    TypedMeaning meaning = TypedMeaning::NotANumber;
    double value = 0;
};

// The meaning of text typed into a field of this kind (FIELD_WHOLE, FIELD_PERCENT or
// FIELD_MONEY). ownText is what the field shows for its stored value, or empty.
TypedNumber readTypedNumber(std::string_view text, unsigned kind, TypedReading reading,
                            std::string_view ownText = {});

// Stores a Number as leaving a field of this kind stores what its reader read: 0 below the
// kind's smallest amount, a whole-number field's value rounded up from .995, and the variable
// kept when the number lies within the kind's tolerance of it. True when the variable changed.
bool storeTypedNumber(double read, unsigned kind, double& variable);
