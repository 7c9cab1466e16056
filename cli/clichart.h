// The chart as a standalone SVG document (--format svg): the balance as a polyline from the
// start to the last date, the plan without extras as a dashed second line when extras were
// applied, the interest credited to date, a dated axis, a money axis and a legend.
#pragma once

#include <string>

struct Calculation;

// The whole document, ending in a line feed; a document with only its frame and the words "No
// schedule" when the store holds none.
std::string chartSvg(const Calculation& calc);
