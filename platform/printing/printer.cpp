// Printer device contexts and their jobs: CreateDC, the printing escapes, the abort procedure,
// the default printer as the profile's "device" line, and the printer-change message.
//
// Nothing here asks the printing service on the window's thread (platform/printing/printworker.h): the
// looks every two seconds run on the worker and their answers come back as printer changes;
// CreateDC for a queue and the profile's "device" line wait a few seconds at most for a fresh
// look while the window's messages run, and count no answer as no printer. A job's pages are
// written by QPdfWriter (a QPrinter would ask the service for its default queue as it is made),
// on the paper the settings chose or else the queue's own default paper, turned for landscape;
// the queue is told the paper when it is not its default.
#include "platform/printing/printer.h"
#include "platform/drawing/gdi.h"
#include "platform/windows/internal.h"
#include "platform/printing/printjob.h"
#include "platform/printing/printworker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Pages are drawn at this resolution whatever the printer: fine enough that the printer font's
// metrics, whole device pixels, stay true to the font.
constexpr int PAGE_RESOLUTION = 1200;
// What a PDF file leaves blank at each edge, as a printer's unprintable margin would.
constexpr double PDF_MARGIN_MM = 6.35;
constexpr double A4_WIDTH_MM = 210;
constexpr double A4_HEIGHT_MM = 297;
constexpr double SAME_PAPER_MM = 1.0;

bool samePaperSize(const PaperFacts& paper, double widthMm, double heightMm)
{
    return std::abs(paper.widthMm - widthMm) < SAME_PAPER_MM
        && std::abs(paper.heightMm - heightMm) < SAME_PAPER_MM;
}

// The paper a job is drawn on: the one the settings chose, or else the queue's default (A4
// when that is not known), with the margins the queue gives for it. media is what the queue
// is asked for.
PaperFacts choosePaper(const QueueFacts* queue, const PrinterSettings& settings, std::string* media)
{
    double widthMm = 0, heightMm = 0;
    if (settings.pageSizeId >= 0 && settings.pageSizeId < QPageSize::LastPageSize) {
        const QSizeF size = QPageSize(static_cast<QPageSize::PageSizeId>(settings.pageSizeId))
                                .size(QPageSize::Millimeter);
        widthMm = size.width();
        heightMm = size.height();
    } else if (settings.pageWidthMm > 0 && settings.pageHeightMm > 0) {
        widthMm = settings.pageWidthMm;
        heightMm = settings.pageHeightMm;
    }
    media->clear();
    if (!queue) {
        PaperFacts paper;
        paper.widthMm = widthMm > 0 ? widthMm : A4_WIDTH_MM;
        paper.heightMm = heightMm > 0 ? heightMm : A4_HEIGHT_MM;
        paper.leftMm = paper.rightMm = paper.topMm = paper.bottomMm = PDF_MARGIN_MM;
        return paper;
    }
    // The queue is always told the paper the pages were laid out on: a queue's driver may
    // have a default of its own that differs from the one the service reports.
    if (widthMm <= 0) {
        if (queue->defaultPaper.widthMm > 0) {
            widthMm = queue->defaultPaper.widthMm;
            heightMm = queue->defaultPaper.heightMm;
        } else {
            widthMm = A4_WIDTH_MM;
            heightMm = A4_HEIGHT_MM;
        }
    }
    if (queue->defaultPaper.widthMm > 0 && samePaperSize(queue->defaultPaper, widthMm, heightMm)
        && !queue->defaultPaper.media.empty()) {
        *media = queue->defaultPaper.media;
        return queue->defaultPaper;
    }
    for (const PaperFacts& paper : queue->papers)
        if (samePaperSize(paper, widthMm, heightMm)) {
            *media = paper.media;
            return paper;
        }
    PaperFacts paper;
    paper.widthMm = widthMm;
    paper.heightMm = heightMm;
    paper.leftMm = paper.rightMm = paper.topMm = paper.bottomMm = PDF_MARGIN_MM;
    // A queue that lists no papers of its own is asked by the paper's common name ("Letter"),
    // or by the size itself.
    const QPageSize named(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(),
                          QPageSize::FuzzyMatch);
    if (named.id() != QPageSize::Custom) {
        *media = named.key().toStdString();
    } else {
        char custom[64];
        std::snprintf(custom, sizeof custom, "Custom.%.1fx%.1fmm", widthMm, heightMm);
        *media = custom;
    }
    return paper;
}

// The page as the job draws it: the paper turned when the settings ask for landscape (its
// margins turning with it).
QPageLayout pageLayoutOf(const PaperFacts& paper, bool landscape)
{
    const QPageSize size(QSizeF(paper.widthMm, paper.heightMm), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    QMarginsF margins(paper.leftMm, paper.topMm, paper.rightMm, paper.bottomMm);
    if (landscape)
        margins = QMarginsF(paper.topMm, paper.rightMm, paper.bottomMm, paper.leftMm);
    QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::StandardMode);
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(margins);
    return layout;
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
    job->documentName = name;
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
                           job->documentName, job->pages, 0};
    if (upper(job->printer.driver) == PRINTER_DRIVER_CUPS) {
        std::string error;
        record.jobId = submitOnWorker(job->printer.device, job->outputPath, record.name,
                                      job->printer, job->media, PRINTER_SUBMIT_MS, &error);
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

// What the last look said, to tell a change: the default queue and the sorted queue names.
struct PrinterWatch {
    bool watching = false;
    std::string defaultQueue;
    std::vector<std::string> queues;
    QTimer* timer = nullptr;
};

PrinterWatch& watch()
{
    static PrinterWatch w;
    return w;
}

// Every answer of the printing service: a default queue or a set of queues other than the
// last ones known is a printer change, which every top-level window hears of. A service that
// is not reached says nothing: no answer is not news.
void noticeLook(const PrinterLook& look)
{
    if (!look.reached)
        return;
    PrinterWatch& w = watch();
    std::vector<std::string> queues;
    for (const QueueFacts& queue : look.queues)
        queues.push_back(queue.name);
    std::sort(queues.begin(), queues.end());
    if (look.defaultQueue == w.defaultQueue && queues == w.queues)
        return;
    w.defaultQueue = look.defaultQueue;
    w.queues = queues;
    static const char section[] = "windows";
    for (HWND hwnd : liveTopLevelWindows())
        if (IsWindow(hwnd))
            SendMessage(hwnd, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(section));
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

    PaperFacts paper;
    QString folder;
    if (sameName(driver, PRINTER_DRIVER_CUPS)) {
        // The queue and its papers as the printing service tells them now; a service that
        // does not answer in time is no printer.
        const PrinterLook* look = waitForPrinterLook(true, PRINTER_ANSWER_MS);
        const QueueFacts* queue = look && look->reached ? look->queue(device) : nullptr;
        if (!queue)
            return nullptr;
        paper = choosePaper(queue, job->printer, &job->media);
        folder = QDir::tempPath();
    } else if (sameName(driver, PRINTER_DRIVER_PDF)) {
        paper = choosePaper(nullptr, job->printer, &job->media);
        folder = QFileInfo(QString::fromStdString(port)).absolutePath();
    } else {
        return nullptr;
    }
    job->outputPath = reserveTemporaryPdf(folder);
    job->output = std::make_unique<QPdfWriter>(QString::fromStdString(job->outputPath));
    job->output->setResolution(PAGE_RESOLUTION);
    job->output->setPageLayout(pageLayoutOf(paper, job->printer.landscape != 0));
    job->output->setCreator(QStringLiteral("Norvale Sumwise"));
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
        const PrinterLook* look = waitForPrinterLook(false, PRINTER_ANSWER_MS);
        if (look && !look->defaultQueue.empty())
            value = look->defaultQueue + "," + PRINTER_DRIVER_CUPS + "," + look->defaultQueue;
    }
    if (!buffer || size <= 0)
        return 0;
    copyTruncated(value, buffer, size);
    return static_cast<int>(std::min<size_t>(value.size(), static_cast<size_t>(size - 1)));
}

void checkPrinterChanges()
{
    watchPrinters();
    waitForPrinterLook(false, PRINTER_SUBMIT_MS);
}

const std::vector<PrintedDocument>& printedDocuments() { return documentLog(); }

namespace platform_internal {

void watchPrinters()
{
    PrinterWatch& w = watch();
    if (w.watching)
        return;
    w.watching = true;
    addPrinterLookListener(noticeLook);
    askForPrinterLook(false);
    if (!QCoreApplication::instance())
        return;
    w.timer = new QTimer(QCoreApplication::instance());
    QObject::connect(w.timer, &QTimer::timeout, [] { askForPrinterLook(false); });
    w.timer->start(PRINTER_WATCH_MS);
}

} // namespace platform_internal
