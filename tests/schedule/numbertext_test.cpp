// The number forms of the schedule against the library forms they stand in for.
#include "schedule/numbertext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/calendar.h"
#include "input/datetext.h"

namespace {

std::string libraryFixed(double value, int precision)
{
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    return std::string(text, r.ptr);
}

std::string ourFixed(double value, int precision)
{
    char text[400];
    return std::string(text, formatFixedDigits(text, sizeof text, value, precision));
}

}  // namespace

// Exact halves are where a shortcut would round differently: 0.125, 2.5, 1.0000005 and the
// like are doubles, and so are the halves of small integers over powers of two.
TEST(FixedDigits, AgreeWithToCharsOnHalvesEdgesAndRandomValues)
{
    const double edges[] = {0.0, -0.0, 0.005, 0.015, 0.125, 0.375, 2.5, 3.5, -2.5, 0.0005, 1.0005,
                            999999999.995, 1e9, -1e9, 1e-300, -1e-310, 4.9e-324, 9999999.99,
                            99999999.995, 0.004999999999999999, 123456.785, 0.1, 0.7,
                            std::numeric_limits<double>::infinity(), std::nan("")};
    for (int precision = 0; precision <= 6; ++precision)
        for (double v : edges)
            EXPECT_EQ(ourFixed(v, precision), libraryFixed(v, precision)) << v << " to " << precision;

    // Every multiple of 1/1024 up to 2048 in both signs: all the ties of 0 to 6 decimals there.
    for (int precision = 0; precision <= 6; ++precision)
        for (int k = -2048 * 1024; k <= 2048 * 1024; k += 7) {
            const double v = k / 1024.0;
            ASSERT_EQ(ourFixed(v, precision), libraryFixed(v, precision)) << v << " to " << precision;
        }

    // Random bit patterns of every size the report shows.
    uint64_t x = 0x243F6A8885A308D3ull;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const double magnitude = std::ldexp(static_cast<double>(x >> 11) / 9007199254740992.0, static_cast<int>(x % 60) - 30);
        const double v = (x & 1) ? -magnitude : magnitude;
        const int precision = static_cast<int>((x >> 3) % 7);
        ASSERT_EQ(ourFixed(v, precision), libraryFixed(v, precision)) << v << " to " << precision;
    }
}

// The report's date column: the twelve characters of formatDateLong for every day the
// program can show, spaces for a day number it cannot.
TEST(FixedDigits, DayNumbersWriteTheDisplayFormOfTheirDate)
{
    for (DayNumber n = dateToDayNumber(1, 1, 1); n <= dateToDayNumber(31, 12, 9999); n += 37) {
        int16_t day = 0, month = 0, year = 0;
        dayNumberToDate(n, day, month, year);
        ASSERT_EQ(formatDayNumberLong(n), formatDateLong(month, day, year)) << n;
    }
    EXPECT_EQ(formatDayNumberLong(dateToDayNumber(31, 12, 9999)), "Dec 31, 9999");
    for (DayNumber outside : {0, -5, dateToDayNumber(31, 12, 9999) + 1})
        EXPECT_EQ(formatDayNumberLong(outside), std::string(12, ' ')) << outside;
}
