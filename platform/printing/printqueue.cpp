// The CUPS side of printing: which queues there are, which is the default, and handing a
// finished PDF file to a queue. Every request waits a few seconds at most, so a stalled or
// vanished print service gives an error instead of a hang.
#include "platform/printing/printjob.h"

#include <cups/cups.h>

#include <memory>

namespace {

constexpr int CONNECT_MS = 3000;
constexpr double ANSWER_SECONDS = 10.0;

int giveUp(http_t*, void*) { return 0; }   // a request whose answer is late is abandoned

struct Connection {
    http_t* http = nullptr;
    Connection()
    {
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

} // namespace

namespace platform_internal {

std::string defaultQueueName()
{
    Connection connection;
    if (!connection.http)
        return {};
    cups_dest_t* dest = cupsGetNamedDest(connection.http, nullptr, nullptr);
    if (!dest)
        return {};
    std::string name = dest->name ? dest->name : "";
    cupsFreeDests(1, dest);
    return name;
}

std::vector<std::string> queueNames()
{
    Connection connection;
    std::vector<std::string> names;
    if (!connection.http)
        return names;
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(connection.http, &dests);
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            names.emplace_back(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

bool queueExists(const std::string& name)
{
    if (name.empty())
        return false;
    Connection connection;
    if (!connection.http)
        return false;
    cups_dest_t* dest = cupsGetNamedDest(connection.http, name.c_str(), nullptr);
    if (!dest)
        return false;
    cupsFreeDests(1, dest);
    return true;
}

int submitToQueue(const std::string& queue, const std::string& file, const std::string& title,
                  const PrinterSettings& settings, std::string* error)
{
    Connection connection;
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
