#include "cli/clioutput.h"

#include <charconv>
#include <cstring>

#include "cli/clirequest.h"
#include "engine/calculation.h"
#include "engine/hooks.h"
#include "schedule/reporttext.h"

namespace {

nlohmann::ordered_json dateOrNull(DayNumber n)
{
    return n == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(isoDate(n));
}

nlohmann::ordered_json calendarDateOrNull(int16_t day, int16_t month, int16_t year)
{
    if (day == 0 && month == 0 && year == 0)
        return nullptr;
    return isoDate(dateToDayNumber(day, month, year));
}

std::string shortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double variableValue(const CalcState& s, int variableId)
{
    switch (variableId) {
    case VAR_PERIODS: return s.periods;
    case VAR_RATE: return s.annualRate;
    case VAR_PRINCIPAL: return s.principal;
    case VAR_PAYMENT: return s.payment;
    default: return s.balloon;
    }
}

int entryCount(const Calculation& calc)
{
    const int count = calc.state.count;
    const int stored = static_cast<int>(calc.store.entries.size());
    return count < 0 ? 0 : (count < stored ? count : stored);
}

}  // namespace

std::string_view stateWord(int calculationState)
{
    switch (calculationState) {
    case CALCSTATE_VALID: return "valid";
    case CALCSTATE_REQUIRED: return "required";
    case CALCSTATE_FRACTIONAL: return "fractional";
    default: return "cleared";
    }
}

std::string isoDate(DayNumber n)
{
    if (n == 0)
        return {};
    int16_t day = 0, month = 0, year = 0;
    dayNumberToDate(n, day, month, year);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

nlohmann::ordered_json calculationJson(const CalcState& s)
{
    const size_t titleLength = strnlen(s.title, TITLE_SIZE);
    return {
        {"kind", kindWord(s.kind)},
        {"periods", s.periods},
        {"rate", s.annualRate},
        {"principal", s.principal},
        {"payment", s.payment},
        {"balloon", s.balloon},
        {"start", calendarDateOrNull(s.startDay, s.startMonth, s.startYear)},
        {"payments", paymentFrequencyWord(s.paymentFrequency)},
        {"compounding", compoundFrequencyWord(s.compoundFrequency)},
        {"timing", paymentTimingWord(s.paymentTiming)},
        {"days", dayCountWord(s.dayCountMode)},
        {"subtotals", subtotalFrequencyWord(s.subtotalFrequency)},
        {"fiscalYearEnd", s.subtotalBase == SUBTOTAL_BASE_FISCAL ? dateOrNull(s.fiscalYearEnd) : nullptr},
        {"title", std::string(s.title, titleLength)},
    };
}

nlohmann::ordered_json entriesJson(const Calculation& calc)
{
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    const int count = entryCount(calc);
    for (int i = 0; i < count; ++i) {
        const ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
        entries.push_back({
            {"index", i},
            {"date", dateOrNull(e.date)},
            {"dayNumber", e.date},
            {"number", e.paymentNumber},
            {"flags", e.flags},
            {"principalAdded", e.principalAdded},
            {"payment", e.payment},
            {"interest", e.interest},
            {"rate", e.rate},
            {"balance", e.balance},
            {"balloon", e.balloon},
        });
    }
    return entries;
}

nlohmann::ordered_json outcomeJson(const Calculation& calc, const Outcome& outcome, bool withEntries)
{
    nlohmann::ordered_json messages = nlohmann::ordered_json::array();
    for (const MessageRecord& m : outcome.messages)
        messages.push_back({{"id", m.stringId}, {"text", m.text}});
    nlohmann::ordered_json result = {
        {"state", stateWord(outcome.calculationState)},
        {"solved", outcome.solvedVariable ? nlohmann::ordered_json(variableName(outcome.solvedVariable)) : nullptr},
        {"value", outcome.solvedVariable ? nlohmann::ordered_json(variableValue(calc.state, outcome.solvedVariable))
                                         : nullptr},
        {"messages", std::move(messages)},
        {"calculation", calculationJson(calc.state)},
    };
    if (withEntries)
        result["entries"] = entriesJson(calc);
    return result;
}

std::string jsonLine(const nlohmann::ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void writeCsv(const Calculation& calc, std::ostream& out)
{
    out << "index,date,dayNumber,number,flags,principalAdded,payment,interest,rate,balance,balloon\r\n";
    const int count = entryCount(calc);
    for (int i = 0; i < count; ++i) {
        const ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
        out << i << ',' << isoDate(e.date) << ',' << e.date << ',' << e.paymentNumber << ','
            << e.flags << ',' << shortest(e.principalAdded) << ',' << shortest(e.payment) << ','
            << shortest(e.interest) << ',' << shortest(e.rate) << ',' << shortest(e.balance) << ','
            << shortest(e.balloon) << "\r\n";
    }
}

int writeTextReport(Calculation& calc, std::ostream& out)
{
    ReportFileSink sink([&out](const char* data, size_t size) -> size_t {
        out.write(data, static_cast<std::streamsize>(size));
        return out.good() ? size : 0;
    });
    return writeReportText(calc, sink, true);
}
