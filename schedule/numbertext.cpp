#include "schedule/numbertext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

size_t formatExponent(char* out, size_t size, double value, int width, int precision)
{
    if (size == 0)
        return 0;
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.*e", precision, value);

    // Widen the exponent to three digits; infinities and NaN have none.
    char widened[72];
    const char* e = std::strchr(printed, 'e');
    if (e != nullptr && (e[1] == '+' || e[1] == '-')) {
        const size_t mantissa = static_cast<size_t>(e - printed);
        const char* digits = e + 2;
        const size_t digitCount = std::strlen(digits);
        size_t n = 0;
        std::memcpy(widened, printed, mantissa + 2);
        n = mantissa + 2;
        for (size_t i = digitCount; i < 3; ++i)
            widened[n++] = '0';
        std::memcpy(widened + n, digits, digitCount + 1);
    } else {
        std::memcpy(widened, printed, std::strlen(printed) + 1);
    }

    const int written = std::snprintf(out, size, "%*s", width, widened);
    if (written < 0) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}

double snapAmount(double value)
{
    return std::fabs(value) < 0.009 ? 0.0 : value;
}

double snapRatePercent(double value)
{
    return std::fabs(value) < 0.0009 ? 0.0 : value;
}
