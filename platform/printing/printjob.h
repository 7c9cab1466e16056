// What the printer DC and the printing code of the layer share (platform/ only): the job a
// printer DC made by CreateDC carries, and the CUPS side of handing a document over.
#pragma once

#include "platform/printing/printer.h"

#include <QPrinter>

#include <memory>
#include <string>

struct PrintJob {
    PrinterSettings printer;
    QPrinter output{QPrinter::HighResolution};   // writes the pages to outputPath
    std::string outputPath;                      // the temporary PDF file
    AbortProc abortProc = nullptr;
    bool started = false;      // STARTDOC succeeded
    bool pageOpen = false;     // the current page has been begun
    bool finished = false;     // ENDDOC or ABORTDOC came, or the job was dropped
    int pages = 0;             // pages ended with NEWFRAME

    ~PrintJob();               // removes the temporary file
};

namespace platform_internal {

// A DC drawing on the job's printer; DeleteDC deletes the job.
HDC makeJobDC(std::unique_ptr<PrintJob> job);
PrintJob* jobOf(HDC dc);
QPrinter* printerOf(HDC dc);
// Ends the painting of the job's document (writing the file); false when that failed.
bool endJobDocument(HDC dc);
// Called before drawing on a job's DC: begins the next page once the last one was ended.
void openJobPage(HDC dc);
// The font a DC draws with on its device: stock fonts, sized in points, at the device's
// resolution; other fonts are in device pixels already.
int deviceFontResolution(HDC dc);
// Starts looking at the system's queues every two seconds (once).
void watchPrinters();

// The CUPS queues: the default one ("" when none), all of them, and handing a PDF file to a
// queue (the job's number, or 0 with the reason in error).
std::string defaultQueueName();
std::vector<std::string> queueNames();
bool queueExists(const std::string& name);
int submitToQueue(const std::string& queue, const std::string& file, const std::string& title,
                  const PrinterSettings& settings, std::string* error);

} // namespace platform_internal
