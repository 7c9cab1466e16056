// The CUPS side of printing, run on the printing worker (platform/printing/printworker.h): which queues
// there are, which is the default, which papers a queue takes, and handing a finished PDF file
// to a queue. Every request waits a few seconds at most, so a stalled or vanished print
// service gives an error instead of holding the worker.
#include "platform/printing/printworker.h"

#include <cups/cups.h>

#include <cstdio>

namespace platform_internal {

namespace {

constexpr int CONNECT_MS = 3000;
constexpr double ANSWER_SECONDS = 10.0;

int giveUp(http_t*, void*) { return 0; }   // a request whose answer is late is abandoned

struct Connection {
    http_t* http = nullptr;
    explicit Connection(const std::string& server)
    {
        // libcups keeps its server per thread: this thread speaks to the one asked for.
        cupsSetServer(server.empty() ? nullptr : server.c_str());
        http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                            CONNECT_MS, nullptr);
        if (http)
            httpSetTimeout(http, ANSWER_SECONDS, giveUp, nullptr);
    }
    ~Connection()
    {
        if (http)
            httpClose(http);
    }
};

// CUPS gives sizes and margins in hundredths of a millimetre.
PaperFacts paperOf(const cups_size_t& size)
{
    PaperFacts paper;
    paper.media = size.media;
    paper.widthMm = size.width / 100.0;
    paper.heightMm = size.length / 100.0;
    paper.leftMm = size.left / 100.0;
    paper.rightMm = size.right / 100.0;
    paper.topMm = size.top / 100.0;
    paper.bottomMm = size.bottom / 100.0;
    return paper;
}

void lookAtPapers(http_t* http, cups_dest_t* dest, QueueFacts* queue)
{
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    if (!info)
        return;
    cups_size_t size;
    if (cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size))
        queue->defaultPaper = paperOf(size);
    const int count = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i)
        if (cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            queue->papers.push_back(paperOf(size));
    cupsFreeDestInfo(info);
}

} // namespace

PrinterLook lookAtPrinters(const std::string& server, bool detailed)
{
    PrinterLook look;
    look.detailed = detailed;
    Connection connection(server);
    if (!connection.http)
        return look;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.http, &dests);
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE
        && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        return look;
    look.reached = true;
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance)
            continue;
        QueueFacts queue;
        queue.name = dests[i].name;
        if (detailed)
            lookAtPapers(connection.http, &dests[i], &queue);
        look.queues.push_back(std::move(queue));
    }
    cupsFreeDests(count, dests);
    if (cups_dest_t* dest = cupsGetNamedDest(connection.http, nullptr, nullptr)) {
        if (dest->name && look.queue(dest->name))
            look.defaultQueue = dest->name;
        cupsFreeDests(1, dest);
    }
    return look;
}

int submitToQueue(const std::string& server, const std::string& queue, const std::string& file,
                  const std::string& title, const PrinterSettings& settings,
                  const std::string& media, std::string* error)
{
    Connection connection(server);
    if (!connection.http) {
        *error = "the printing service does not answer";
        return 0;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    if (settings.copies > 1)
        count = cupsAddOption("copies", std::to_string(settings.copies).c_str(), count, &options);
    if (settings.duplex == 1)
        count = cupsAddOption("sides", "two-sided-long-edge", count, &options);
    else if (settings.duplex == 2)
        count = cupsAddOption("sides", "two-sided-short-edge", count, &options);
    // The pages are drawn on the paper chosen; the printer is told which to take.
    if (!media.empty())
        count = cupsAddOption("media", media.c_str(), count, &options);
    int job = cupsPrintFile2(connection.http, queue.c_str(), file.c_str(), title.c_str(), count,
                             options);
    cupsFreeOptions(count, options);
    if (job <= 0) {
        const char* reason = cupsLastErrorString();
        *error = reason && *reason ? reason : "the job was refused";
        return 0;
    }
    return job;
}

} // namespace platform_internal
