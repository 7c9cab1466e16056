// What the printer DC and the printing code of the layer share (platform/ only): the job a
// printer DC made by CreateDC carries.
#pragma once

#include "platform/printing/printer.h"

#include <QPdfWriter>

#include <memory>
#include <string>

struct PrintJob {
    PrinterSettings printer;
    std::unique_ptr<QPdfWriter> output;          // writes the pages to outputPath
    std::string outputPath;                      // the temporary PDF file
    std::string media;                           // the paper to ask the queue for; "" its own
    std::string documentName;                    // as STARTDOC named it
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
QPagedPaintDevice* printerOf(HDC dc);
// Ends the painting of the job's document (writing the file); false when that failed.
bool endJobDocument(HDC dc);
// Called before drawing on a job's DC: begins the next page once the last one was ended.
void openJobPage(HDC dc);
// The font a DC draws with on its device: stock fonts, sized in points, at the device's
// resolution; other fonts are in device pixels already.
int deviceFontResolution(HDC dc);
// Starts looking at the system's queues every two seconds (once), on the printing worker.
void watchPrinters();

} // namespace platform_internal
