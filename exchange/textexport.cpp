#include "exchange/textexport.h"

#include <algorithm>

#include "engine/calculation.h"
#include "exchange/filestream.h"
#include "exchange/safesave.h"
#include "schedule/reporttext.h"

namespace {

bool writeHead(Calculation& calc, ReportSink& sink, bool includeAssumptions)
{
    return writeReportHeader(calc, REPORT_ASSUMPTIONS, sink, includeAssumptions)
        && writeReportHeader(calc, REPORT_HEADINGS, sink, includeAssumptions);
}

void appendWord(std::string& block, uint16_t word)
{
    block.push_back(static_cast<char>(word & 0xFF));
    block.push_back(static_cast<char>(word >> 8));
}

}  // namespace

bool buildReportText(Calculation& calc, bool includeAssumptions, const DdeBlockFlags* dde,
                     std::string& block)
{
    block.clear();
    const int count = std::max<int>(0, calc.state.count);
    const int rows = dde ? std::min(count, DDE_ROW_LIMIT) : count;
    block.reserve(static_cast<size_t>(count) * 84 + 2300 + 5);
    if (dde) {
        uint16_t flags = DDE_FRELEASE;
        if (dde->ackReq)
            flags |= DDE_FACKREQ;
        if (dde->response)
            flags |= DDE_FRESPONSE;
        appendWord(block, flags);
        appendWord(block, DDE_FORMAT_TEXT);
    }
    std::string text;
    ReportMemorySink sink(text);
    bool ok = writeHead(calc, sink, includeAssumptions);
    char buffer[REPORT_ROW_SIZE];
    for (int i = 0; ok && i < rows; ++i) {
        const size_t n = formatReportRow(calc, buffer, i);
        ok = sink.writeLine(std::string_view(buffer, n), false);
    }
    if (ok && dde && count > DDE_ROW_LIMIT)
        ok = sink.writeLine(DDE_LIMIT_LINE, false);
    block += text;
    if (dde)
        block.push_back('\0');
    return ok;
}

int writeReportFile(Calculation& calc, ReportSink& sink, bool includeAssumptions,
                    const std::function<void(int position)>& progress)
{
    const int count = std::max<int>(0, calc.state.count);
    const bool meter = reportShowsMeter(count) && progress;
    const int range = reportMeterRange(count);
    if (!writeHead(calc, sink, includeAssumptions))
        return 0;
    if (meter)
        progress(19);
    char buffer[REPORT_ROW_SIZE];
    for (int i = 0; i < count; ++i) {
        const size_t n = formatReportRow(calc, buffer, i);
        if (!sink.writeLine(std::string_view(buffer, n), false))
            return 0;
        if (meter && i % 25 == 0)
            progress(std::min(i + 44, range));
    }
    if (!sink.flush())
        return 0;
    if (meter)
        progress(range);
    return 1;
}

int exportReportFile(Calculation& calc, const std::string& path, bool includeAssumptions,
                     const std::function<void(int position)>& progress, int createFailureId,
                     FileFailure& failure)
{
    return replaceFileSafely(
        path,
        [&](FileStream& file) {
            ReportFileSink sink([&file](const char* data, size_t size) { return file.write(data, size); });
            return writeReportFile(calc, sink, includeAssumptions, progress);
        },
        createFailureId, failure);
}
