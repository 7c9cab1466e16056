// The schedule: one ordered array of ScheduleEntry records, at most 65,016 bytes (1161
// entries), and the accessors the rest of the system walks and reads it with. The number of
// entries in use is CalcState::count. Failures only set bits of CalcState::calcStatus.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scheduleentry.h"

struct Calculation;

struct ScheduleStore {
    std::vector<ScheduleEntry> entries;  // size() is the allocated count
    bool present = false;                // false after resetCalculationBlocks/freeCalculationBlocks
};

// Frees any entries, then allocates n zero-filled ones; refuses more than 1161 (0x0040).
int allocateSchedule(Calculation& calc, int n);
int walkEntries(Calculation& calc, int& p, uint16_t mask);
int readEntry(Calculation& calc, int index, double& payment, double& ratePercent,
              int16_t& month, int16_t& day, int16_t& year, uint16_t& flags);
int moveEntries(Calculation& calc, int d, int n, int s, uint16_t mask);
uint16_t compareEntries(Calculation& calc, int fp, int fr, double refPayment, double refRate);
void updatePerScheduleFlags(Calculation& calc);
void resetCalculationBlocks(Calculation& calc);
void freeCalculationBlocks(Calculation& calc);
