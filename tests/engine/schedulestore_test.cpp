#include "engine/schedulestore.h"

#include <gtest/gtest.h>

#include "engine/calculation.h"

namespace {

// A store of `flags.size()` entries with the given flags; entry i is dated 1000 + i and pays i.
Calculation storeWith(std::initializer_list<uint16_t> flags)
{
    Calculation calc;
    EXPECT_EQ(allocateSchedule(calc, static_cast<int>(flags.size())), 1);
    calc.state.count = static_cast<int16_t>(flags.size());
    int i = 0;
    for (uint16_t f : flags) {
        ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
        e.flags = f;
        e.date = 1000 + i;
        e.payment = i;
        ++i;
    }
    return calc;
}

}  // namespace

TEST(ScheduleStore, AllocationLimitIs1161Entries)
{
    Calculation calc;
    ASSERT_EQ(allocateSchedule(calc, 1161), 1);
    EXPECT_EQ(calc.store.entries.size(), 1161u);
    EXPECT_EQ(calc.store.entries[1160].date, 0) << "entries start zero-filled";
    EXPECT_EQ(calc.state.calcStatus, 0);

    EXPECT_EQ(allocateSchedule(calc, 1162), 0);
    EXPECT_EQ(calc.state.calcStatus, STATUS_TOO_MANY_ELEMENTS);
    EXPECT_TRUE(calc.store.entries.empty()) << "a failed allocation leaves no entries";
    EXPECT_FALSE(calc.store.present);

    calc.state.calcStatus = 0;
    EXPECT_EQ(allocateSchedule(calc, -1), 0) << "a negative count is no size";
    EXPECT_NE(calc.state.calcStatus, 0);
}

TEST(ScheduleStore, WalksStopOnTheMaskOrAtTheEnds)
{
    const uint16_t P = ENTRY_PAYMENT, C = ENTRY_COMPOUNDS, S = ENTRY_SUBTOTAL, M = ENTRY_MARKED;
    struct Row {
        const char* name;
        int from;
        uint16_t mask;
        int result;
        int to;
        uint16_t status;
    } rows[] = {
        {"forward from -1 stops on entry 0", -1, 0, 1, 0, 0},
        {"forward with mask 0 stops on a payment", 0, 0, 1, 2, 0},
        {"forward for compounding points", 2, C, 1, 4, 0},
        {"forward for marked entries", 0, M, 1, 5, 0},
        {"forward without a match ends on the last entry", 5, 0x0100, 1, 6, 0},
        {"forward from the last but one", 5, C, 1, 6, 0},
        {"forward from the last entry is refused", 6, 0, 0, 0, STATUS_OUT_OF_RANGE},
        {"forward from below -1 is refused", -2, 0, 0, 0, STATUS_OUT_OF_RANGE},
        {"backward from count for payment or compounding", 7, 0x0098, 1, 6, 0},
        {"backward for payments", 6, 0x0088, 1, 2, 0},
        {"backward without a match ends on entry 0", 4, 0x0028, 1, 0, 0},
        {"backward from 0 is refused", 0, 0x0088, 0, 0, STATUS_OUT_OF_RANGE},
        {"backward past count is refused", 8, 0x0088, 0, 0, STATUS_OUT_OF_RANGE},
    };
    for (const auto& r : rows) {
        Calculation calc = storeWith({static_cast<uint16_t>(ENTRY_PRINCIPAL), S, P, S, C, M, C});
        int p = r.from;
        EXPECT_EQ(walkEntries(calc, p, r.mask), r.result) << r.name;
        EXPECT_EQ(p, r.to) << r.name;
        EXPECT_EQ(calc.state.calcStatus, r.status) << r.name;
    }
}

TEST(ScheduleStore, ReadEntryGivesTheRowForDisplay)
{
    Calculation calc = storeWith({ENTRY_PRINCIPAL, ENTRY_PAYMENT | ENTRY_COMPOUNDS});
    ScheduleEntry& e = calc.store.entries[1];
    e.rate = 0.105;
    e.payment = 88.85;
    e.date = dateToDayNumber(29, 2, 1992);
    double payment = 0, rate = 0;
    int16_t month = 0, day = 0, year = 0;
    uint16_t flags = 0;
    ASSERT_EQ(readEntry(calc, 1, payment, rate, month, day, year, flags), 1);
    EXPECT_EQ(payment, 88.85);
    EXPECT_DOUBLE_EQ(rate, 10.5);
    EXPECT_EQ(day, 29);
    EXPECT_EQ(month, 2);
    EXPECT_EQ(year, 1992);
    EXPECT_EQ(flags, ENTRY_PAYMENT | ENTRY_COMPOUNDS);

    for (int index : {2, -1}) {
        calc.state.calcStatus = 0;
        EXPECT_EQ(readEntry(calc, index, payment, rate, month, day, year, flags), 0) << index;
        EXPECT_EQ(calc.state.calcStatus, STATUS_OUT_OF_RANGE) << index;
    }
}

TEST(ScheduleStore, UnreachableEntriesAreReportedNotRead)
{
    Calculation calc = storeWith({ENTRY_PRINCIPAL, ENTRY_PAYMENT});
    calc.state.count = 5;  // more than the store holds
    int p = -1;
    EXPECT_EQ(walkEntries(calc, p, 0), 0);
    EXPECT_EQ(moveEntries(calc, 0, 1, 1, WALK_BACKWARD), 0);
    EXPECT_EQ(calc.state.calcStatus, STATUS_NOT_REACHABLE);
    freeCalculationBlocks(calc);
    calc.state.count = 0;
    calc.state.calcStatus = 0;
    updatePerScheduleFlags(calc);
    EXPECT_EQ(calc.state.calcStatus, STATUS_NOT_REACHABLE);
}

TEST(ScheduleStore, MoveEntriesInBothDirections)
{
    // Ascending closes a gap; entries that fit are copied before the failure.
    Calculation calc = storeWith({0, 0, 0, 0, 0});
    EXPECT_EQ(moveEntries(calc, 1, 4, 2, WALK_BACKWARD), 0);
    EXPECT_EQ(calc.state.calcStatus, STATUS_OUT_OF_RANGE);
    EXPECT_EQ(calc.store.entries[1].date, 1002);
    EXPECT_EQ(calc.store.entries[2].date, 1003);
    EXPECT_EQ(calc.store.entries[3].date, 1004);

    // Descending with the same arguments copies nothing.
    calc = storeWith({0, 0, 0, 0, 0});
    EXPECT_EQ(moveEntries(calc, 1, 4, 2, 0), 0);
    EXPECT_EQ(calc.state.calcStatus, STATUS_OUT_OF_RANGE);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(calc.store.entries[static_cast<size_t>(i)].date, 1000 + i);

    // Descending opens a gap without overwriting what it still has to copy.
    calc = storeWith({0, 0, 0, 0, 0});
    EXPECT_EQ(moveEntries(calc, 2, 3, 1, 0), 1);
    const int expected[] = {1000, 1001, 1001, 1002, 1003};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(calc.store.entries[static_cast<size_t>(i)].date, expected[i]);

    // A negative index lies outside the schedule.
    calc = storeWith({0, 0, 0});
    EXPECT_EQ(moveEntries(calc, -1, 1, 0, 0), 0);
    EXPECT_EQ(moveEntries(calc, 0, 1, -1, WALK_BACKWARD), 0);
    EXPECT_EQ(calc.state.calcStatus, STATUS_OUT_OF_RANGE);
}

TEST(ScheduleStore, PerScheduleFlagsFollowPaymentsAndRates)
{
    struct Row {
        const char* name;
        double lastPayment;
        double lastRate;
        uint16_t extraFlag;
        int16_t paymentPerSchedule;
        int16_t ratePerSchedule;
    } rows[] = {
        {"uniform", 100.0, 0.12, 0, 0, 0},
        {"a payment off by less than 0.009 is uniform", 100.008, 0.12, 0, 0, 0},
        {"a payment off by 0.01 varies", 100.01, 0.12, 0, 1, 0},
        {"a rate off by 0.001 percent varies", 100.0, 0.12001, 0, 0, 1},
        {"a marked entry makes the payment vary", 100.0, 0.12, ENTRY_MARKED, 1, 0},
    };
    for (const auto& r : rows) {
        const uint16_t PC = ENTRY_PAYMENT | ENTRY_COMPOUNDS;
        Calculation calc = storeWith({ENTRY_PRINCIPAL | PC, PC, PC, PC});
        auto& e = calc.store.entries;
        e[0].payment = 0;  // arrears: entry 0 only opens the first period
        for (size_t i = 1; i < 4; ++i) {
            e[i].payment = 100;
            e[i].rate = 0.12;
            e[i].paymentNumber = static_cast<int16_t>(i);
        }
        e[3].payment = r.lastPayment;
        e[3].rate = r.lastRate;
        e[2].flags |= r.extraFlag;
        calc.state.payment = 55;
        calc.state.annualRate = 7;
        updatePerScheduleFlags(calc);
        EXPECT_EQ(calc.state.paymentPerSchedule, r.paymentPerSchedule) << r.name;
        EXPECT_EQ(calc.state.ratePerSchedule, r.ratePerSchedule) << r.name;
        if (!r.paymentPerSchedule) {
            EXPECT_EQ(calc.state.payment, 100) << r.name << ": a uniform payment is taken over";
        }
        if (!r.ratePerSchedule) {
            EXPECT_DOUBLE_EQ(calc.state.annualRate, 12) << r.name << ": a uniform rate is taken over";
        }
    }
}
