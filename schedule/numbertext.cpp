#include "schedule/numbertext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>

int vformatNumbers(char* out, size_t size, const char* format, va_list args)
{
    // The C locale's numbers for this thread only, for the length of the call.
    static const locale_t numbers = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = numbers ? uselocale(numbers) : locale_t(nullptr);
    const int written = std::vsnprintf(out, size, format, args);
    if (numbers)
        uselocale(previous);
    return written;
}

int formatNumbers(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = vformatNumbers(out, size, format, args);
    va_end(args);
    return written;
}

size_t formatExponent(char* out, size_t size, double value, int width, int precision)
{
    if (size == 0)
        return 0;
    char printed[64];
    formatNumbers(printed, sizeof printed, "%.*e", precision, value);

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

namespace {

// units / 10^precision written out, with a minus sign when negative.
size_t writeUnits(char* out, size_t size, uint64_t units, int precision, bool negative);

}  // namespace

size_t formatFixedDigits(char* out, size_t size, double value, int precision)
{
    static constexpr uint64_t SCALE[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (precision < 0 || precision > 6 || !(std::fabs(value) < 1e9)) {
        const auto r = std::to_chars(out, out + size, value, std::chars_format::fixed, precision);
        return r.ec == std::errc() ? static_cast<size_t>(r.ptr - out) : 0;
    }
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t {1} << 52) - 1);
    if (biased != 0)
        mantissa |= uint64_t {1} << 52;
    const int shift = 1075 - (biased == 0 ? 1 : biased);  // value = mantissa / 2^shift
    uint64_t units;
    if (precision <= 3 && shift > 0 && shift < 64) {
        // mantissa × 1000 < 2^63: the usual case, in 64 bits.
        const uint64_t scaled64 = mantissa * SCALE[precision];
        const uint64_t whole = scaled64 >> shift;
        const uint64_t rest = scaled64 - (whole << shift);
        const uint64_t half = uint64_t {1} << (shift - 1);
        units = whole + ((rest > half || (rest == half && (whole & 1))) ? 1 : 0);
        return writeUnits(out, size, units, precision, negative);
    }
    // mantissa × 10^6 < 2^73: the product is taken in 128 bits.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * SCALE[precision];
    if (shift <= 0) {
        units = static_cast<uint64_t>(scaled << -shift);
    } else if (shift >= 128) {
        units = 0;  // far below a half of the last decimal
    } else {
        const unsigned __int128 whole = scaled >> shift;
        const unsigned __int128 rest = scaled - (whole << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        units = static_cast<uint64_t>(whole);
        if (rest > half || (rest == half && (units & 1)))
            ++units;
    }
    return writeUnits(out, size, units, precision, negative);
}

namespace {

size_t writeUnits(char* out, size_t size, uint64_t units, int precision, bool negative)
{
    char digits[32];
    char* end = digits + sizeof digits;
    char* at = end;
    for (int i = 0; i < precision; ++i) {
        *--at = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (precision > 0)
        *--at = '.';
    do {
        *--at = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (negative)
        *--at = '-';
    const size_t n = std::min(static_cast<size_t>(end - at), size);
    std::memcpy(out, at, n);
    return n;
}

}  // namespace
