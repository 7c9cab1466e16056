// The defaults file from any bytes: either not a defaults file (nothing changes) or options
// that all lie in their tables.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/calcstate.h"
#include "exchange/defaults.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CalcState state;
    state.paymentFrequency = 0;
    const int read = readDefaultsBytes(std::span<const uint8_t>(data, size), state);
    if (!read) {
        require(state.paymentFrequency == 0);
        return 0;
    }
    require(state.paymentFrequency >= FREQ_DAILY && state.paymentFrequency <= FREQ_ANNUAL);
    require(state.compoundFrequency >= COMPOUND_DAILY && state.compoundFrequency <= COMPOUND_ANNUALLY);
    require(state.paymentTiming == TIMING_ADVANCE || state.paymentTiming == TIMING_ARREARS);
    require(state.dayCountMode == DAYS_30_360 || state.dayCountMode == DAYS_ACTUAL);
    const uint16_t method = state.interestMethodFlags & (INTEREST_SIMPLE | INTEREST_RULE_OF_78);
    require(method == INTEREST_SIMPLE || method == INTEREST_RULE_OF_78);
    return 0;
}
