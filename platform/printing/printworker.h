// The printing service (CUPS) is asked on a worker thread, never on the window's thread: a
// print service that stops answering (a stopped or hung scheduler) must not stop the windows.
//
// A look at the printers is asked for and answered later: askForPrinterLook returns at once,
// and the answer is kept as the latest look once it comes, when the listeners hear of it (on
// the window's thread, from the message loop). Where an answer is needed before going on
// (making a printer DC, handing a document over), waitFor... waits for it a bounded time while
// the window's messages keep running; no answer within the bound counts as no printer, or as
// a failed hand-over. Every request on the worker is bounded by libcups' own time-outs as
// well (a few seconds to connect, ten to answer), so a late request does not hold the worker
// for ever; requests asked for meanwhile wait their turn.
//
// The worker speaks to the server the window's thread would speak to (cupsServer() as it is
// when the request is made), so CUPS_SERVER and cupsSetServer keep their meaning.
#pragma once

#include "platform/printing/printer.h"

#include <functional>
#include <string>
#include <vector>

namespace platform_internal {

// A paper a queue takes: its size and the margins the printer cannot print on, in millimetres.
struct PaperFacts {
    std::string media;   // CUPS' name for it ("na_letter_8.5x11in", "iso_a4_210x297mm")
    double widthMm = 0;
    double heightMm = 0;
    double leftMm = 0, rightMm = 0, topMm = 0, bottomMm = 0;
};

struct QueueFacts {
    std::string name;
    PaperFacts defaultPaper;            // widthMm 0: not known
    std::vector<PaperFacts> papers;     // what the queue offers; empty when not asked
};

struct PrinterLook {
    bool reached = false;               // the service answered
    bool detailed = false;              // the queues' papers were asked for as well
    std::string defaultQueue;           // "" when none
    std::vector<QueueFacts> queues;

    const QueueFacts* queue(const std::string& name) const;
};

// How long a print command waits for the printing service before it counts as absent.
constexpr int PRINTER_ANSWER_MS = 3000;
// How long handing a finished document to a queue may take.
constexpr int PRINTER_SUBMIT_MS = 15000;

// Asks the worker for a look (with the queues' papers when detailed), unless such a look is on
// its way already.
void askForPrinterLook(bool detailed);
// The latest answer; nullptr before the first one.
const PrinterLook* lastPrinterLook();
// Called on the window's thread after every answer.
using PrinterLookListener = std::function<void(const PrinterLook&)>;
int addPrinterLookListener(PrinterLookListener listener);
void removePrinterLookListener(int id);
// Asks for a fresh look and waits at most ms for it while the window's messages run; the
// look, or nullptr when none came in time.
const PrinterLook* waitForPrinterLook(bool detailed, int ms);
// Hands a PDF file to a queue on the worker, waiting at most ms while the messages run: the
// job's number, or 0 with the reason in error.
int submitOnWorker(const std::string& queue, const std::string& file, const std::string& title,
                   const PrinterSettings& settings, const std::string& media, int ms,
                   std::string* error);

// The CUPS side, run on the worker (platform/printing/printqueue.cpp).
PrinterLook lookAtPrinters(const std::string& server, bool detailed);
int submitToQueue(const std::string& server, const std::string& queue, const std::string& file,
                  const std::string& title, const PrinterSettings& settings,
                  const std::string& media, std::string* error);

} // namespace platform_internal
