#include "engine/calcstate.h"

int16_t paymentsPerYear(int16_t paymentFrequency)
{
    switch (paymentFrequency) {
    case FREQ_DAILY: return 365;
    case FREQ_WEEKLY: return 52;
    case FREQ_BIWEEKLY: return 26;
    case FREQ_SEMIMONTHLY: return 24;
    case FREQ_MONTHLY: return 12;
    case FREQ_BIMONTHLY: return 6;
    case FREQ_QUARTERLY: return 4;
    case FREQ_SEMIANNUAL: return 2;
    case FREQ_ANNUAL: return 1;
    default: return 1;
    }
}
