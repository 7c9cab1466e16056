// One line of a batch: a JSON object with the request's options as keys (REQUEST_KEYS) and
// "solve" naming the variable. Values are texts; a number is taken as the text of its exact
// decimal form, never an exponent the field reader would misread. A key given twice (also an
// option under both of its names), an unknown key, a value that is neither a text nor a number
// and a number too long for its field are refused.
#pragma once

#include <string_view>

#include "cli/clirequest.h"

// Reads one batch line into a request. 1 on success; 0 with the reason in error.
int parseBatchLine(std::string_view line, SolveRequest& request, RequestError& error);
