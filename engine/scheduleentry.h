// One row of a schedule: a date on which something happens to the balance. The record is
// packed and little-endian, 56 bytes, exactly as calculation files store it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/calendar.h"

// Bits of ScheduleEntry::flags.
constexpr uint16_t ENTRY_COMPOUNDS = 0x0010;  // interest accrued since the last such entry is credited here
constexpr uint16_t ENTRY_MARKED = 0x0020;     // only read from files; counts the payment as varying
constexpr uint16_t ENTRY_SUBTOTAL = 0x0040;   // subtotal, total or grand-total row (the only bit)
constexpr uint16_t ENTRY_PAYMENT = 0x0080;    // a payment or deposit date
constexpr uint16_t ENTRY_PRINCIPAL = 0x0100;  // the start date, where the principal is added
// A walk mask uses the entry bits plus this direction bit, never stored in an entry.
constexpr uint16_t WALK_BACKWARD = 0x0008;

#pragma pack(push, 1)
struct ScheduleEntry {
    DayNumber date;          // 0 on the grand-total row
    double principalAdded;   // principal or beginning balance on the start-date entry
    double rate;             // annual rate as a fraction for the period ending here
    uint16_t flags;
    double payment;
    double balance;          // after this entry
    double interest;         // credited at this entry
    double balloon;          // on the final entry only
    int16_t paymentNumber;   // 1-based; 0 where no numbered payment is made
};
#pragma pack(pop)

static_assert(sizeof(ScheduleEntry) == 56);
static_assert(offsetof(ScheduleEntry, date) == 0);
static_assert(offsetof(ScheduleEntry, principalAdded) == 4);
static_assert(offsetof(ScheduleEntry, rate) == 12);
static_assert(offsetof(ScheduleEntry, flags) == 20);
static_assert(offsetof(ScheduleEntry, payment) == 22);
static_assert(offsetof(ScheduleEntry, balance) == 30);
static_assert(offsetof(ScheduleEntry, interest) == 38);
static_assert(offsetof(ScheduleEntry, balloon) == 46);
static_assert(offsetof(ScheduleEntry, paymentNumber) == 54);

// The largest block of entries: 1161 × 56 = 65,016 bytes.
constexpr int32_t SCHEDULE_BLOCK_LIMIT = 65016;
constexpr int MAX_SCHEDULE_ENTRIES = SCHEDULE_BLOCK_LIMIT / static_cast<int>(sizeof(ScheduleEntry));
