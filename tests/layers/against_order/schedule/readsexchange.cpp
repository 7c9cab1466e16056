// The report that reads a file format: against the core's order.
#include "exchange/calcfile.h"
#include "input/moneyformat.h"
