// An engine file that reads typed text: against the core's order.
#include "input/expression.h"
