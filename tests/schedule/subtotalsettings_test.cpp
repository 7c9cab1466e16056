// The Subtotal Settings dialog's pending choices: what it opens with, the checks OK makes in
// their order, and storing the choices with the rows rebuilt.
#include <gtest/gtest.h>

#include "engine/calculation.h"
#include "engine/headlesshooks.h"
#include "schedule/subtotalsettings.h"

namespace {

TEST(SubtotalSettings, AFiscalBaseWithoutEndDateOpensAsCalendar)
{
    CalcState s;
    s.subtotalBase = SUBTOTAL_BASE_FISCAL;
    s.fiscalYearEnd = 0;
    // Opening can change the state passed in: a fiscal base without an end date is corrected in s
    // as well as in the pending choices.
    PendingSubtotalSettings p = openSubtotalSettings(s);
    EXPECT_EQ(s.subtotalBase, SUBTOTAL_BASE_CALENDAR);
    EXPECT_EQ(p.base, SUBTOTAL_BASE_CALENDAR);

    s.subtotalBase = SUBTOTAL_BASE_FISCAL;
    s.fiscalYearEnd = dateToDayNumber(30, 6, 1993);
    s.fiscalYearEndMonth = 6;
    s.fiscalYearEndDay = 30;
    p = openSubtotalSettings(s);
    EXPECT_EQ(s.subtotalBase, SUBTOTAL_BASE_FISCAL);
    // Zero means no base has been chosen yet. In the first half the correction to calendar is
    // itself a pending choice, so the base is filled in there.
    EXPECT_EQ(p.base, 0);
    EXPECT_EQ(p.endDate, s.fiscalYearEnd);
}

TEST(SubtotalSettings, ChecksInTheirOrder)
{
    const DayNumber june30 = dateToDayNumber(30, 6, 1993);
    struct Case {
        const char* what;
        int16_t paymentFrequency;
        int16_t currentBase;
        int16_t currentFrequency;
        // Listed as frequency, base, end date, month and day. A zero frequency or base means
        // nothing is pending, and the value in force is checked instead.
        PendingSubtotalSettings pending;
        int message;
    };
    // The choices are judged as combined with the settings in force. Base 257 alone gives 829
    // while monthly (552) is in force, and 552 alone does so while fiscal is. Choosing 552 and 256
    // together passes. Monthly subtotals of annual payments with a fiscal base and no end date
    // give 831, not 830, because the frequency is checked first.
    const Case cases[] = {
        {"monthly subtotals of quarterly payments", FREQ_QUARTERLY, 256, 551, {552, 0, 0, 0, 0}, 831},
        {"quarterly subtotals of annual payments", FREQ_ANNUAL, 256, 551, {553, 0, 0, 0, 0}, 831},
        {"quarterly subtotals of bimonthly payments", FREQ_BIMONTHLY, 256, 551, {553, 0, 0, 0, 0}, 0},
        {"annual subtotals of annual payments", FREQ_ANNUAL, 256, 551, {554, 0, 0, 0, 0}, 0},
        {"the frequency check comes first", FREQ_ANNUAL, 256, 551, {552, 257, 0, 0, 0}, 831},
        {"fiscal year without an end date", FREQ_MONTHLY, 256, 553, {0, 257, 0, 0, 0}, 830},
        {"fiscal monthly", FREQ_MONTHLY, 256, 551, {552, 257, june30, 6, 30}, 829},
        {"fiscal end of schedule", FREQ_MONTHLY, 256, 551, {555, 257, june30, 6, 30}, 829},
        {"fiscal quarterly", FREQ_MONTHLY, 256, 551, {553, 257, june30, 6, 30}, 0},
        {"fiscal chosen while monthly is in force", FREQ_MONTHLY, 256, 552, {0, 257, june30, 6, 30}, 829},
        {"monthly chosen while fiscal is in force", FREQ_MONTHLY, 257, 553, {552, 0, june30, 6, 30}, 829},
        {"back to calendar monthly from fiscal", FREQ_MONTHLY, 257, 553, {552, 256, june30, 6, 30}, 0},
    };
    for (const Case& c : cases) {
        CalcState s;
        s.paymentFrequency = c.paymentFrequency;
        s.subtotalBase = c.currentBase;
        s.subtotalFrequency = c.currentFrequency;
        // With a calendar base in force no end date is stored, so a fiscal choice has to bring its
        // own.
        s.fiscalYearEnd = c.currentBase == 257 ? june30 : 0;
        EXPECT_EQ(checkSubtotalSettings(s, c.pending), c.message) << c.what;
    }
}

// Supplies a valid schedule of twelve monthly entries in 1993, the first with principal and no
// payment, so storing settings has rows to rebuild without a solve.
struct StoreSettings : ::testing::Test {
    Calculation calc;
    HeadlessHooks hooks{calc};

    void SetUp() override
    {
        for (int i = 0; i < 12; ++i) {
            ScheduleEntry e{};
            e.date = dateToDayNumber(15, static_cast<int16_t>(i + 1), 1993);
            e.flags = i == 0 ? ENTRY_PRINCIPAL : ENTRY_PAYMENT | ENTRY_COMPOUNDS;
            e.payment = i == 0 ? 0 : 100;
            calc.store.entries.push_back(e);
        }
        calc.store.present = true;
        calc.state.count = 12;
        hooks.sendCalcState(CALCSTATE_VALID, 1);
    }
};

TEST_F(StoreSettings, OkStoresTheChoicesAndRebuildsTheRows)
{
    PendingSubtotalSettings p;
    p.frequency = SUBTOTAL_QUARTERLY;
    EXPECT_EQ(storeSubtotalSettings(calc, p), 1);
    EXPECT_EQ(calc.state.subtotalFrequency, SUBTOTAL_QUARTERLY);
    EXPECT_EQ(calc.state.count, 12 + 4 + 1);  // four quarters and the grand total
    // Storing uses up the pending choices, which lets the same object carry the next one.
    EXPECT_FALSE(p.any());
    EXPECT_GE(hooks.refillCount, 1);

    p.frequency = SUBTOTAL_END;
    EXPECT_EQ(storeSubtotalSettings(calc, p), 1);
    // The end total replaces the quarterly rows: 13 rows, not 18.
    EXPECT_EQ(calc.state.count, 12 + 1);
    // Choosing no subtotals is a real choice, distinct from having nothing pending, and so it
    // removes the total.
    p.frequency = SUBTOTAL_NONE;
    EXPECT_EQ(storeSubtotalSettings(calc, p), 1);
    EXPECT_EQ(calc.state.count, 12);
}

TEST_F(StoreSettings, NothingPendingChangesNothing)
{
    calc.state.subtotalFrequency = SUBTOTAL_NONE;
    // Cleared after SetUp so that a refill can come from the store call alone.
    hooks.refillCount = 0;
    PendingSubtotalSettings p;
    EXPECT_EQ(storeSubtotalSettings(calc, p), 1);
    EXPECT_EQ(calc.state.count, 12);
    // With nothing pending the rows are not rebuilt, so the view has no reason to refill.
    EXPECT_EQ(hooks.refillCount, 0);
}

}  // namespace
