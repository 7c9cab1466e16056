// How a shown number rounds, in the calculator's fields and in the schedule report alike: to
// the nearest number of the shown decimals, and a value exactly halfway between two of them
// (a binary fraction such as 0.125, which has no nearer decimal) away from zero. So 0.125
// shows as 0.13 and -0.125 as -0.13 in both places, where the library's own rounding would
// take such a tie to the even digit (0.12). A value that only looks halfway (2.675 is
// 2.67499... as a double) rounds to the nearest, 2.67.
#pragma once

// The value nudged by the least step a double has, away from zero, when it lies exactly
// halfway at this number of decimals (0 to 6); otherwise the value itself. Formatting the result
// with the library's rounding ("%.*f", std::to_chars) then gives the shown digits.
double tieAwayFromZero(double value, int decimals);
