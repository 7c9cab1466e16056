#include "input/rounding.h"

#include <cmath>
#include <iterator>

double tieAwayFromZero(double value, int decimals)
{
    static constexpr double SCALE[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
    if (!std::isfinite(value) || decimals < 0 || decimals >= static_cast<int>(std::size(SCALE)))
        return value;
    const double scaled = value * SCALE[decimals];
    // Only a product without rounding can be a half exactly: a true half below 2^52 is a double.
    if (std::fma(value, SCALE[decimals], -scaled) != 0.0 || std::fabs(scaled - std::trunc(scaled)) != 0.5)
        return value;
    return std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
}
