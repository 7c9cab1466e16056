// The arithmetic behind every numeric field. A field may hold a plain number or an expression
// such as 1500*12 or (250000-40000)/2; when the user leaves the field its text goes through two
// steps:
//
// cleanFieldText keeps only the characters an expression may use (digits, ".", "+", "-", "(",
// ")", "*", "/", "^"; a backslash counts as "/") and drops the rest: letters, spaces, "$", ",",
// "%". It then decides whether the cleaned text is an expression: it is when it holds "*", "/"
// or "^" anywhere, or a "+" or "-" after the first position that is followed by a digit, "." or
// "(". So the amounts a field shows itself, negative ones included (-500, 500-, (500)), stay
// plain numbers that the field reader takes as they are, while 1,250.00+500 and (-500) are
// expressions.
//
// evaluateExpression computes an expression with the usual precedence:
//
//     level 6, grouping from the right:  ^ (power), unary minus, abs sqrt exp ln log10
//     level 5, grouping from the left:   * / % (remainder with the sign of the left operand)
//     level 4, grouping from the left:   + -
//
// so 2+3*4 is 14, 10-4-3 is 3, 2^3^2 is 512 and -2^2 is -4 (the power is taken first). A unary
// plus is dropped, so +-5 is -5; there is no implied multiplication, so 2(3) is an error. "e"
// is the constant 2.71828. An expression holds at most 36 numbers and at most 127 tokens; its
// operator and value stacks hold 51 entries each.
//
// Every error gives the one status 1 (and the value 0): an unknown name or character, two
// operands in a row, an operator where an operand belongs (other than "+", "-" and "("), ")"
// where an operand belongs, unbalanced parentheses, an empty expression or one ending in an
// operator, "(" or a function, too many numbers or tokens, a full stack, a zero divisor for "/"
// or "%", and results too large for a field: "exp" of 20.724 or more and a power a^b with
// b * ln|a| of 20.724 or more (about 1.0007e9: 10^9 is accepted, 2^30 is not).
//
// A field never shows a number that is not one: sqrt of a negative number, ln or log10 of zero
// or a negative number, a negative number to a power that is not a whole number, 0 to a
// negative power, and anything else that would not give a finite real number are errors too. A
// negative number to a whole power keeps its sign, (-2)^3 is -8, and 0^0 is 1.
//
// Letters and "%" never get past the cleaning, so from a calculator field only numbers and
// + - * / ^ and parentheses reach the evaluator: the texts the fields show themselves
// ("8.500%", "$ 1,234.56", "Per schedule") must stay readable as they are. The functions, "e"
// and "%" are there for callers that hand an expression straight to evaluateExpression.
//
// The evaluator keeps fixed-size tables on the stack of each call and allocates nothing; calls
// do not influence each other.
#pragma once

#include <string>
#include <string_view>

// Rewrites the text in place as described above. 1 when the cleaned text is an expression,
// 0 when it is a plain number for the field reader.
int cleanFieldText(std::string& text);

// 0 on success with the result in value; 1 on any error, with value 0.0.
int evaluateExpression(std::string_view text, double& value);
