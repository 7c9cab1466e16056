// Printer device contexts and their jobs: CreateDC, the printing escapes, the abort procedure,
// the default printer as the profile's "device" line, and the printer-change message.
#include "platform/printing/printer.h"
#include "platform/drawing/gdi.h"
#include "platform/windows/internal.h"
#include "platform/printing/printjob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>

using namespace platform_internal;

namespace {

constexpr int PRINTER_WATCH_MS = 2000;

std::vector<PrintedDocument>& documentLog()
{
    static std::vector<PrintedDocument> log;
    return log;
}

void applySettings(QPrinter& printer, const PrinterSettings& settings)
{
    if (settings.pageSizeId >= 0 && settings.pageSizeId < QPageSize::LastPageSize)
        printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(settings.pageSizeId)));
    else if (settings.pageWidthMm > 0 && settings.pageHeightMm > 0)
        printer.setPageSize(QPageSize(QSizeF(settings.pageWidthMm, settings.pageHeightMm),
                                      QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (settings.resolution > 0)
        printer.setResolution(settings.resolution);
    printer.setColorMode(settings.color ? QPrinter::Color : QPrinter::GrayScale);
}

// A name for the temporary PDF in folder, reserved by creating the file; "" when the folder
// cannot take it.
std::string reserveTemporaryPdf(const QString& folder)
{
    QTemporaryFile file(folder + QStringLiteral("/.nsprint-XXXXXX.pdf"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    file.close();
    return file.fileName().toStdString();
}

bool sameName(const char* a, const char* b)
{
    return a && b && upper(a) == upper(b);
}

// Drops the job: ends the painting and forgets the pages; nothing is handed over.
void dropJob(HDC dc, PrintJob* job)
{
    if (job->started && !job->finished)
        endJobDocument(dc);
    job->finished = true;
    if (!job->outputPath.empty())
        QFile::remove(QString::fromStdString(job->outputPath));
}

int startDocument(HDC dc, PrintJob* job, int count, const void* in)
{
    if (job->started || job->outputPath.empty())
        return SP_ERROR;
    std::string name;
    if (in)
        name.assign(static_cast<const char*>(in),
                    count > 0 ? strnlen(static_cast<const char*>(in), static_cast<size_t>(count))
                              : std::strlen(static_cast<const char*>(in)));
    DOCINFO info;
    info.lpszDocName = name.c_str();
    if (StartDoc(dc, &info) <= 0)
        return SP_ERROR;
    job->started = true;
    job->pageOpen = true;   // the first page begins with the document
    return 1;
}

int endFrame(HDC dc, PrintJob* job)
{
    if (!job->started || job->finished)
        return SP_ERROR;
    if (!job->pageOpen)
        openJobPage(dc);    // an empty page is still a page
    if (!job->pageOpen) {
        dropJob(dc, job);
        return SP_ERROR;
    }
    job->pageOpen = false;
    ++job->pages;
    if (job->abortProc && !job->abortProc(dc, 0)) {
        dropJob(dc, job);
        return SP_APPABORT;
    }
    return 1;
}

int endDocument(HDC dc, PrintJob* job)
{
    if (!job->started || job->finished)
        return SP_ERROR;
    if (job->pageOpen)
        ++job->pages;
    job->pageOpen = false;
    bool written = endJobDocument(dc);
    job->finished = true;
    QFileInfo output(QString::fromStdString(job->outputPath));
    if (!written || !output.exists() || output.size() == 0)
        return SP_OUTOFDISK;
    PrintedDocument record{job->printer.driver, job->printer.device, job->printer.port,
                           printerOf(dc)->docName().toStdString(), job->pages, 0};
    if (upper(job->printer.driver) == PRINTER_DRIVER_CUPS) {
        std::string error;
        record.jobId = submitToQueue(job->printer.device, job->outputPath, record.name,
                                     job->printer, &error);
        if (record.jobId <= 0)
            return SP_ERROR;
    } else {
        std::error_code failed;
        std::filesystem::rename(job->outputPath, job->printer.port, failed);
        if (failed)
            return SP_OUTOFDISK;
    }
    documentLog().push_back(record);
    return record.jobId > 0 ? record.jobId : 1;
}

struct PrinterWatch {
    bool looked = false;
    std::string defaultQueue;
    std::vector<std::string> queues;
    QTimer* timer = nullptr;
};

PrinterWatch& watch()
{
    static PrinterWatch w;
    return w;
}

} // namespace

PrintJob::~PrintJob()
{
    // Handed over (to the queue, or moved over the PDF file) or dropped: the temporary file goes.
    if (!outputPath.empty())
        QFile::remove(QString::fromStdString(outputPath));
}

HDC CreateDC(const char* driver, const char* device, const char* port,
             const PrinterSettings* settings)
{
    if (!driver || !device || !port || !*driver || !*device || !*port)
        return nullptr;
    auto job = std::make_unique<PrintJob>();
    if (settings)
        job->printer = *settings;
    job->printer.driver = upper(driver);
    job->printer.device = device;
    job->printer.port = port;

    QPageLayout layout;
    int resolution = 0;
    QString folder;
    if (sameName(driver, PRINTER_DRIVER_CUPS)) {
        if (!queueExists(device))
            return nullptr;
        QPrinter native(QPrinter::HighResolution);
        native.setPrinterName(QString::fromStdString(device));
        if (native.printerName() != QString::fromStdString(device))
            return nullptr;
        applySettings(native, job->printer);
        layout = native.pageLayout();
        resolution = native.resolution();
        folder = QDir::tempPath();
    } else if (sameName(driver, PRINTER_DRIVER_PDF)) {
        QPrinter file(QPrinter::HighResolution);
        file.setOutputFormat(QPrinter::PdfFormat);
        applySettings(file, job->printer);
        layout = file.pageLayout();
        resolution = file.resolution();
        folder = QFileInfo(QString::fromStdString(port)).absolutePath();
    } else {
        return nullptr;
    }
    job->outputPath = reserveTemporaryPdf(folder);
    QPrinter& output = job->output;
    output.setOutputFormat(QPrinter::PdfFormat);
    output.setOutputFileName(QString::fromStdString(job->outputPath));
    output.setResolution(resolution);
    output.setPageLayout(layout);
    output.setFullPage(false);
    output.setColorMode(job->printer.color ? QPrinter::Color : QPrinter::GrayScale);
    return makeJobDC(std::move(job));
}

int SetAbortProc(HDC dc, AbortProc proc)
{
    PrintJob* job = jobOf(dc);
    if (!job)
        return SP_ERROR;
    job->abortProc = proc;
    return 1;
}

int Escape(HDC dc, int escape, int count, const void* in, void*)
{
    PrintJob* job = jobOf(dc);
    if (!job)
        return SP_ERROR;
    switch (escape) {
    case SETABORTPROC:
        job->abortProc = reinterpret_cast<AbortProc>(const_cast<void*>(in));
        return 1;
    case STARTDOC:
        return startDocument(dc, job, count, in);
    case NEWFRAME:
        return endFrame(dc, job);
    case ENDDOC:
        return endDocument(dc, job);
    case ABORTDOC:
        dropJob(dc, job);
        return 1;
    default:
        return 0;   // not supported
    }
}

int GetProfileString(const char* section, const char* key, const char* defaultValue,
                     char* buffer, int size)
{
    std::string value = defaultValue ? defaultValue : "";
    if (sameName(section, "windows") && sameName(key, "device")) {
        std::string queue = defaultQueueName();
        if (!queue.empty())
            value = queue + "," + PRINTER_DRIVER_CUPS + "," + queue;
    }
    if (!buffer || size <= 0)
        return 0;
    copyTruncated(value, buffer, size);
    return static_cast<int>(std::min<size_t>(value.size(), static_cast<size_t>(size - 1)));
}

void checkPrinterChanges()
{
    PrinterWatch& w = watch();
    std::string defaultQueue = defaultQueueName();
    std::vector<std::string> queues = queueNames();
    std::sort(queues.begin(), queues.end());
    bool changed = w.looked && (defaultQueue != w.defaultQueue || queues != w.queues);
    w.looked = true;
    w.defaultQueue = defaultQueue;
    w.queues = queues;
    if (!changed)
        return;
    static const char section[] = "windows";
    for (HWND hwnd : liveTopLevelWindows())
        if (IsWindow(hwnd))
            SendMessage(hwnd, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(section));
}

const std::vector<PrintedDocument>& printedDocuments() { return documentLog(); }

namespace platform_internal {

void watchPrinters()
{
    PrinterWatch& w = watch();
    if (w.timer || !QCoreApplication::instance())
        return;
    if (!w.looked)
        checkPrinterChanges();
    w.timer = new QTimer(QCoreApplication::instance());
    QObject::connect(w.timer, &QTimer::timeout, [] { checkPrinterChanges(); });
    w.timer->start(PRINTER_WATCH_MS);
}

} // namespace platform_internal
