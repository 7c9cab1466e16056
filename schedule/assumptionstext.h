// The texts of the assumptions panel: the inputs behind the schedule, shown beside it while the
// schedule fills the window. Six labels follow the kind ("No. of Payments:" or "No. of
// Deposits:" ...); the values are read from the calculation each time the panel fills itself.
//
//    Start Date:       Jan 15, 1993         No. of Payments:  360
//    Payment Freq.:    Monthly              Interest Rate:    8.500  %
//    Compound Freq.:   Monthly              Initial Principal:$100000.00
//    Days in Mo./Yr.:  Actual no.           Payment Amount:   $768.91
//    Payment Mode:     In Arrears           Balloon:          $0.00
//    End Date:         Dec 15, 2022
//
// Numbers are left-aligned in their printf widths: the number of payments "%-7.0f", the rate
// "%-7.3f" then "%" (8.5 reads "8.500  %"), money "$%-13.2f". A rate or payment that varies
// along the schedule reads "Per schedule". The payment frequency shows the first word of its
// option name ("Monthly"), the compounding the second word with a capital ("Compound
// quarterly" reads "Quarterly"), the day count "Actual no." or "30/360". The end date is the
// date of the last payment or compounding entry.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resources/scheduleids.h"

struct Calculation;

struct AssumptionText {
    int controlId;
    std::string text;
};

// The six kind-dependent labels, in the order 180, 208, 209, 234, 237, 210.
std::vector<AssumptionText> assumptionLabels(const Calculation& calc);

// The values a full fill writes, in the order it writes them: start date, end date (left out
// when the schedule cannot be read), number of periods, rate, principal, payment, balloon,
// payment frequency, compounding, day count and mode.
std::vector<AssumptionText> assumptionValues(Calculation& calc);

// The values that change when the schedule is recomputed, in the order the refresh writes
// them: end date (left out when unreadable), number of periods, principal, balloon, rate and
// payment.
std::vector<AssumptionText> refreshedAssumptionValues(Calculation& calc);

// The date of the last payment or compounding entry in long form; none when the schedule is
// empty or cannot be read.
std::optional<std::string> scheduleEndDateText(Calculation& calc);
