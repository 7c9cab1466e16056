// Typed text that reads the report: against the core's order.
#include "schedule/reporttext.h"
