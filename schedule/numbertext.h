// Numbers as the schedule shows and prints them. Every exponent form of this system writes a
// sign and at least three exponent digits (1.235e+007, not 1.235e+07), and a field width counts
// those digits; fixed forms are printf's own.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstddef>

// vsnprintf with the point as the decimal mark whatever locale the process runs under: a desktop
// program takes the user's locale, whose mark may be a comma ("6,500"), and every number this
// system writes has one form only.
int vformatNumbers(char* out, size_t size, const char* format, va_list args);
int formatNumbers(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// printf's "%<width>.<precision>e" with at least three exponent digits. Writes at most size − 1
// characters and a terminator into out; returns the number written.
size_t formatExponent(char* out, size_t size, double value, int width, int precision);

// std::to_chars's fixed form with 0 to 6 decimals (the exact binary value rounded half to even,
// "-" for any negative value, "-0.00" included), without its call: below 1e9 the digits come
// from one integer product and a shift. Writes at most size characters, no terminator; returns
// the number written.
size_t formatFixedDigits(char* out, size_t size, double value, int precision);

// An amount whose magnitude is below 0.009 shows as 0, a rate in percent below 0.0009 as 0, so
// that no "-0.00" appears.
inline double snapAmount(double value)
{
    return std::fabs(value) < 0.009 ? 0.0 : value;
}
inline double snapRatePercent(double value)
{
    return std::fabs(value) < 0.0009 ? 0.0 : value;
}
