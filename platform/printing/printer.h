// Printers: the chosen printer and its settings, the printer dialogs, printer device contexts
// and the printing escapes, over Qt Print Support and the system's printing service (CUPS).
//
// A printer is named by three strings, as a driver, a device and a port:
//
//   driver "CUPS", device "office", port "office"     the CUPS queue "office"
//   driver "PDF",  device "PDF",    port "/tmp/a.pdf" a PDF file written by Qt itself
//
// and carries the settings its dialog chooses (paper, orientation, copies...). PrinterSettings
// holds both and is an ordinary value: copy it to keep the current printer, assign the copy
// back to restore it exactly. The default printer is the system's default CUPS queue; it stands
// where a profile's "device" line stood (GetProfileString("windows", "device") answers
// "queue,CUPS,queue"). When the default queue or the set of queues changes, every top-level
// window is sent WM_WININICHANGE with lParam pointing at "windows" (the layer looks every two
// seconds once a printer dialog has been asked for anything).
//
// A printer DC draws pages at the printer's resolution: HORZRES and VERTRES are the printable
// area in device pixels, and the stock DEVICE_DEFAULT_FONT is Liberation Mono at 10 points of
// that resolution (about 12 characters an inch, 6.35 lines an inch), so GetTextMetrics gives
// the device's line height and character width. A job runs
//
//   Escape(dc, STARTDOC, n, "Name", nullptr)    > 0, or < 0 when the output cannot be opened
//   ... draw ...; Escape(dc, NEWFRAME, ...)     ends a page; < 0 on failure or abort
//   Escape(dc, ENDDOC, ...)                     hands the document over; < 0 when that failed
//
// The pages are written to a temporary PDF file; ENDDOC gives it to the CUPS queue (waiting at
// most a few seconds for the service to answer, so a stalled or vanished queue is an error, not
// a hang) or moves it over the PDF file named as the port. An abort procedure set with
// SetAbortProc (or Escape SETABORTPROC) is called at every NEWFRAME before the next page; when
// it returns FALSE the job is dropped (nothing reaches the printer) and NEWFRAME answers
// SP_APPABORT. Deleting a DC whose job was not ended drops the job as well.
#pragma once

#include "platform/dialogs/commdlg.h"
#include "platform/types.h"

#include <optional>
#include <string>
#include <vector>

struct PrinterSettings {
    std::string driver;     // "CUPS" or "PDF"
    std::string device;     // the queue's name, or "PDF"
    std::string port;       // the queue's name, or the PDF file's path
    // What the printer dialog chooses; 0 or -1 keep the printer's own default.
    int pageSizeId = -1;    // a named paper size (QPageSize's ids); -1: the printer's default
    double pageWidthMm = 0; // a paper size of its own, used when pageSizeId is -1
    double pageHeightMm = 0;
    int landscape = 0;
    int copies = 1;
    int duplex = 0;         // 0 none, 1 long side, 2 short side
    int color = 1;          // 0 grayscale, 1 colour
    int resolution = 0;     // dots per inch; 0: the printer's default

    bool operator==(const PrinterSettings&) const = default;
};

constexpr const char* PRINTER_DRIVER_CUPS = "CUPS";
constexpr const char* PRINTER_DRIVER_PDF = "PDF";

// PrintDlg: with PD_RETURNDEFAULT it fills `printer` with the default printer without showing
// anything; with PD_PRINTSETUP it shows the printer dialog for `printer` (the default when
// empty), and OK puts the choice into `printer`. FALSE for Cancel or failure; then
// CommDlgExtendedError says which (0 for a plain Cancel).
struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    std::optional<PrinterSettings> printer;   // in place of the DEVMODE and DEVNAMES blocks
    DWORD Flags = 0;
};

constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;

// CommDlgExtendedError (platform/dialogs/commdlg.h) answers for the printer dialog too.
constexpr DWORD PDERR_NODEVICES = 0x1007;      // no printer at all
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;   // printers, but none is the default

BOOL PrintDlg(PRINTDLG* pd);

// "windows"/"device" gives the default printer as "device,driver,port"; anything else, and a
// machine without a default queue, gives defaultValue. Returns the length copied.
int GetProfileString(const char* section, const char* key, const char* defaultValue,
                     char* buffer, int size);

// A DC for the printer, or 0 when there is no such printer (an unknown queue, an empty name,
// an unknown driver). settings: the chosen settings, or nullptr for the printer's defaults.
HDC CreateDC(const char* driver, const char* device, const char* port,
             const PrinterSettings* settings);

// The stock font printers draw in.
constexpr int DEVICE_DEFAULT_FONT = 14;

// Escapes.
constexpr int NEWFRAME = 1;
constexpr int ABORTDOC = 2;
constexpr int SETABORTPROC = 9;
constexpr int STARTDOC = 10;
constexpr int ENDDOC = 11;
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_OUTOFDISK = -4;

using AbortProc = BOOL (*)(HDC dc, int code);
int SetAbortProc(HDC dc, AbortProc proc);
// STARTDOC: in = the document's name (count its length); SETABORTPROC: in = the AbortProc.
int Escape(HDC dc, int escape, int count, const void* in, void* out);

// Looks at the system's queues now and sends the printer-change message when the default
// queue or the set of queues changed since the last look (tests use it instead of waiting).
void checkPrinterChanges();

// Every document handed over (ENDDOC that succeeded), for tests.
struct PrintedDocument {
    std::string driver;
    std::string device;
    std::string port;
    std::string name;
    int pages = 0;
    int jobId = 0;          // the CUPS job, 0 for a PDF file
};
const std::vector<PrintedDocument>& printedDocuments();
