// Printers: a PDF file written by Qt, and a real CUPS queue (a private scheduler with the
// cups-pdf backend) read back with pdftotext; the default printer, the printer dialogs' errors,
// the printer-change message, the abort procedure and failing queues.
#include "platform/printing/printworker.h"
#include "privatecups.h"
#include "whenmodal.h"
#include "support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QPageSize>
#include <QTemporaryDir>

namespace {

struct Page {
    int height = 0;      // line height
    int width = 0;       // character width
    int lines = 0;       // lines per page
    int columns = 0;     // characters per line
};

Page pageOf(HDC dc)
{
    SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
    TEXTMETRIC tm;
    EXPECT_TRUE(GetTextMetrics(dc, &tm));
    Page page;
    page.height = tm.tmHeight + tm.tmExternalLeading;
    page.width = tm.tmAveCharWidth;
    page.lines = page.height > 0 ? GetDeviceCaps(dc, VERTRES) / page.height : 0;
    page.columns = page.width > 0 ? GetDeviceCaps(dc, HORZRES) / page.width : 0;
    return page;
}

// Prints pages of numbered lines ("page 2 line 5"), one line height apart; the result of ENDDOC.
int printNumberedPages(HDC dc, int pages, int linesPerPage)
{
    Page page = pageOf(dc);
    EXPECT_GT(Escape(dc, STARTDOC, 15, "Norvale Sumwise", nullptr), 0);
    for (int p = 1; p <= pages; ++p) {
        for (int k = 1; k <= linesPerPage; ++k) {
            std::string text = "page " + std::to_string(p) + " line " + std::to_string(k);
            TextOut(dc, 4 * page.width, k * page.height, text.c_str(), int(text.size()));
        }
        int frame = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
        if (frame < 0)
            return frame;
    }
    return Escape(dc, ENDDOC, 0, nullptr, nullptr);
}

PrinterSettings a4()
{
    PrinterSettings settings;
    settings.pageSizeId = QPageSize::A4;
    return settings;
}

TEST(PrinterPdfFile, PagesAtThePrintersResolutionReadBackAsText)
{
    QTemporaryDir folder;
    std::string path = folder.filePath(QStringLiteral("schedule.pdf")).toStdString();
    PrinterSettings settings = a4();
    HDC dc = CreateDC("PDF", "PDF", path.c_str(), &settings);
    ASSERT_TRUE(dc);
    // The device font is sized for the device: 10 points at its resolution, fixed pitch, so a
    // 71-character report line and its margin fit an A4 page many times over in height.
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    EXPECT_GE(dpi, 300);
    Page page = pageOf(dc);
    EXPECT_NEAR(page.width, dpi * 6 / 72, dpi / 72) << "Liberation Mono is 0.6 em wide";
    EXPECT_GE(page.lines, 55);
    EXPECT_LE(page.lines, 75);
    EXPECT_GE(page.columns, 80);
    SIZE narrow, wide;
    GetTextExtentPoint(dc, "iiiiiiiiii", 10, &narrow);
    GetTextExtentPoint(dc, "WWWWWWWWWW", 10, &wide);
    EXPECT_EQ(narrow.cx, wide.cx) << "fixed pitch";

    EXPECT_EQ(printNumberedPages(dc, 3, page.lines - 2), 1);
    DeleteDC(dc);
    QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("page 1 line 1\n")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("page 3 line %1").arg(page.lines - 2)))
        << "the last line of a page is on that page";
    ASSERT_FALSE(printedDocuments().empty());
    EXPECT_EQ(printedDocuments().back().pages, 3);
    EXPECT_EQ(printedDocuments().back().name, "Norvale Sumwise");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("schedule.pdf")})
        << "no temporary file is left behind";
}

BOOL stopAtSecondPage(HDC, int)
{
    static int calls = 0;
    return ++calls < 2;
}

TEST(PrinterPdfFile, AnAbortProcedureThatSaysStopDropsTheWholeJob)
{
    QTemporaryDir folder;
    std::string path = folder.filePath(QStringLiteral("schedule.pdf")).toStdString();
    PrinterSettings settings = a4();
    HDC dc = CreateDC("PDF", "PDF", path.c_str(), &settings);
    ASSERT_TRUE(dc);
    EXPECT_GT(Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void*>(&stopAtSecondPage), nullptr), 0);
    EXPECT_EQ(printNumberedPages(dc, 5, 10), SP_APPABORT);
    EXPECT_LT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0) << "nothing left to end";
    DeleteDC(dc);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "neither the file nor a temporary one";
}

TEST(PrinterPdfFile, OutputThatCannotBeWrittenFailsAtTheStart)
{
    HDC dc = CreateDC("PDF", "PDF", "/nonexistent-folder/schedule.pdf", nullptr);
    ASSERT_TRUE(dc);
    EXPECT_LT(Escape(dc, STARTDOC, 15, "Norvale Sumwise", nullptr), 0);
    EXPECT_LT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
}

TEST(PrinterPdfFile, NoDcWithoutAPrinterName)
{
    PrinterSettings settings;
    EXPECT_EQ(CreateDC("", "PDF", "/tmp/x.pdf", &settings), nullptr);
    EXPECT_EQ(CreateDC("PDF", "PDF", "", &settings), nullptr);
    EXPECT_EQ(CreateDC("HPPCL", "LaserJet", "LPT1:", &settings), nullptr);
    EXPECT_EQ(Escape(nullptr, STARTDOC, 0, nullptr, nullptr), SP_ERROR);
}

// A private scheduler for each test that needs one.
class PrinterQueue : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        std::string failed = cups_.start();
        ASSERT_EQ(failed, "") << "the printing tests need a private CUPS scheduler";
    }

    PrivateCups cups_;
};

TEST_F(PrinterQueue, TheDefaultQueueIsTheDefaultPrinter)
{
    checkPrinterChanges();   // the printing service's answer is in
    PRINTDLG pd;
    pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_TRUE(pd.printer);
    EXPECT_EQ(pd.printer->driver, "CUPS");
    EXPECT_EQ(pd.printer->device, PrivateCups::QUEUE);
    char device[80];
    GetProfileString("windows", "device", ",,,", device, sizeof device);
    EXPECT_STREQ(device, "nspdf,CUPS,nspdf");

    // A second queue, then the default one gone: queues but no default; then none at all.
    ASSERT_EQ(cups_.addQueue("second"), "");
    ASSERT_TRUE(cups_.lpadmin({"-x", PrivateCups::QUEUE}));
    checkPrinterChanges();
    PRINTDLG again;
    again.Flags = PD_RETURNDEFAULT;
    EXPECT_FALSE(PrintDlg(&again));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    GetProfileString("windows", "device", ",,,", device, sizeof device);
    EXPECT_STREQ(device, ",,,");
    ASSERT_TRUE(cups_.lpadmin({"-x", "second"}));
    checkPrinterChanges();
    EXPECT_FALSE(PrintDlg(&again));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEVICES);
    // Print Setup still opens, on the PDF file; leaving it without a choice says why.
    PRINTDLG setup;
    setup.Flags = PD_PRINTSETUP;
    QString offered;
    whenModal([&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        offered = dialog->findChild<QComboBox*>(QStringLiteral("printer"))->currentText();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(PrintDlg(&setup));
    EXPECT_EQ(offered, QStringLiteral("Print to file (PDF)"));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEVICES);
}

// The paper of a job is the queue's default unless the settings choose another, turned for
// landscape; the PDF the queue makes is on that paper (a turned page printed across it).
TEST_F(PrinterQueue, AJobIsLaidOutOnTheQueuesPaperOrTheOneChosen)
{
    ASSERT_EQ(cups_.addQueue("a4", "A4"), "");
    ASSERT_EQ(cups_.addQueue("letter", "Letter"), "");
    struct Case {
        const char* what;
        const char* queue;
        int pageSizeId;
        int landscape;
        const char* pdfPoints;   // the paper of the PDF the queue makes
    } cases[] = {
        {"an A4 queue's own paper", "a4", -1, 0, "595 x 842"},
        {"a Letter queue's own paper", "letter", -1, 0, "612 x 792"},
        {"a Letter queue turned", "letter", -1, 1, "612 x 792"},
        {"A4 chosen on the Letter queue", "letter", QPageSize::A4, 0, "595 x 842"},
    };
    for (const Case& c : cases) {
        PrinterSettings settings;
        settings.pageSizeId = c.pageSizeId;
        settings.landscape = c.landscape;
        HDC dc = CreateDC("CUPS", c.queue, c.queue, &settings);
        ASSERT_TRUE(dc) << c.what;
        const double across = GetDeviceCaps(dc, HORZRES), down = GetDeviceCaps(dc, VERTRES);
        const QStringList points = QString::fromLatin1(c.pdfPoints).split(QStringLiteral(" x "));
        const double width = points[0].toDouble(), height = points[1].toDouble();
        EXPECT_NEAR(across / down, c.landscape ? height / width : width / height, 0.03) << c.what;
        const int job = printNumberedPages(dc, 1, 3);
        DeleteDC(dc);
        ASSERT_GT(job, 0) << c.what << cups_.errorLog();
        const std::string pdf = cups_.pdfOfJob(job, c.queue);
        ASSERT_NE(pdf, "") << c.what << cups_.errorLog();
        EXPECT_TRUE(pdfPageSize(pdf).startsWith(QString::fromLatin1(c.pdfPoints)))
            << c.what << ": " << pdfPageSize(pdf).toStdString();
    }
}

// A print service that stops answering (a stopped scheduler) never holds the window's thread:
// the look every two seconds runs on the worker while timers and input keep coming, a DC for
// one of its queues is refused after a few seconds of waiting with the messages running, and
// Print Setup opens at once with the PDF file to choose.
TEST_F(PrinterQueue, AStoppedPrintServiceLeavesTheMessagesRunning)
{
    checkPrinterChanges();
    cups_.pause();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longestGap = 0;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
        ++ticks;
    });
    tick.start(50);
    PRINTDLG pd;
    pd.Flags = PD_RETURNDEFAULT;
    PrintDlg(&pd);           // starts the looks every two seconds
    while (clock.elapsed() < 5000) {
        pump();
        QTest::qWait(20);
    }
    EXPECT_LT(longestGap, 1000) << "the messages stopped while the print service was asked";

    const int before = ticks;
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(CreateDC("CUPS", PrivateCups::QUEUE, PrivateCups::QUEUE, nullptr), nullptr)
        << "no answer counts as no printer";
    EXPECT_LT(waited.elapsed(), 8000);
    EXPECT_GT(ticks - before, 10) << "the messages ran while the DC waited";

    PRINTDLG setup;
    setup.Flags = PD_PRINTSETUP;
    bool opened = false;
    whenModal([&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        opened = dialog->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    PrintDlg(&setup);
    EXPECT_TRUE(opened);
    EXPECT_LT(longestGap, 1000);
    cups_.resume();
}

TEST_F(PrinterQueue, AChangeOfTheDefaultQueueReachesTheTopLevelWindows)
{
    HWND window = topWindow();
    checkPrinterChanges();   // the queues as they are now
    seen().clear();
    checkPrinterChanges();
    EXPECT_TRUE(seenOf(WM_WININICHANGE).empty()) << "nothing changed";
    ASSERT_EQ(cups_.addQueue("second"), "");
    ASSERT_TRUE(cups_.lpadmin({"-d", "second"}));
    checkPrinterChanges();
    std::vector<Seen> changes = seenOf(WM_WININICHANGE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].hwnd, window);
    EXPECT_STREQ(reinterpret_cast<const char*>(changes[0].lParam), "windows");
}

TEST_F(PrinterQueue, AJobOnTheQueueComesOutAsAPdfWithItsText)
{
    HDC dc = CreateDC("CUPS", PrivateCups::QUEUE, PrivateCups::QUEUE, nullptr);
    ASSERT_TRUE(dc);
    Page page = pageOf(dc);
    EXPECT_GE(page.lines, 50);
    int job = printNumberedPages(dc, 2, page.lines - 2);
    DeleteDC(dc);
    ASSERT_GT(job, 0) << cups_.errorLog();
    EXPECT_EQ(printedDocuments().back().jobId, job);
    std::string pdf = cups_.pdfOfJob(job);
    ASSERT_NE(pdf, "") << "cups-pdf wrote no file" << cups_.errorLog();
    QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("page 2 line 1\n"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("page 2 line %1").arg(page.lines - 2)));
}

TEST_F(PrinterQueue, AQueueThatRefusesOrVanishesFailsTheJobInsteadOfHanging)
{
    EXPECT_EQ(CreateDC("CUPS", "no-such-queue", "no-such-queue", nullptr), nullptr);

    HDC refused = CreateDC("CUPS", PrivateCups::QUEUE, PrivateCups::QUEUE, nullptr);
    ASSERT_TRUE(refused);
    cups_.run("cupsreject", {PrivateCups::QUEUE});
    EXPECT_LT(printNumberedPages(refused, 1, 3), 0);
    DeleteDC(refused);
    cups_.run("cupsaccept", {PrivateCups::QUEUE});

    HDC vanishing = CreateDC("CUPS", PrivateCups::QUEUE, PrivateCups::QUEUE, nullptr);
    ASSERT_TRUE(vanishing);
    ASSERT_TRUE(cups_.lpadmin({"-x", PrivateCups::QUEUE}));
    EXPECT_LT(printNumberedPages(vanishing, 1, 3), 0);
    DeleteDC(vanishing);

    HDC serviceGone = nullptr;
    ASSERT_EQ(cups_.addQueue(PrivateCups::QUEUE), "");
    serviceGone = CreateDC("CUPS", PrivateCups::QUEUE, PrivateCups::QUEUE, nullptr);
    ASSERT_TRUE(serviceGone);
    cups_.stop();
    EXPECT_LT(printNumberedPages(serviceGone, 1, 3), 0);
    DeleteDC(serviceGone);
}

} // namespace

// The look at the printers that comes every two seconds, without the queues' papers, leaves
// Print Setup's lists alone: the queue's papers stay offered (named as people name them, not by
// the printing service's identifiers), and a list the user has dropped down is neither emptied
// nor refilled under the keys; a change the look brings (a new queue) is shown once it closes.
TEST_F(PrinterQueue, PrintSetupsListsStayPutWhileTheRegularLookComes)
{
    using namespace platform_internal;
    checkPrinterChanges();
    // A fresh plain look, as the one every two seconds, taken in by the dialog.
    auto nextLook = [] { return waitForPrinterLook(false, 8000) != nullptr; };
    PRINTDLG setup;
    setup.Flags = PD_PRINTSETUP;
    bool walked = false;
    whenModal([&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printer"));
        auto* papers = dialog->findChild<QComboBox*>(QStringLiteral("paper"));
        ASSERT_TRUE(printers && papers);
        auto texts = [](QComboBox* list) {
            QStringList all;
            for (int i = 0; i < list->count(); ++i)
                all << list->itemText(i);
            return all.join(QLatin1Char('|')).toStdString();
        };
        QElapsedTimer waited;   // the queue's own papers come with the look asked for on opening
        waited.start();
        while (papers->count() <= 9 && waited.elapsed() < 8000)
            QTest::qWait(20);
        const std::string offered = texts(papers);
        ASSERT_GT(papers->count(), 9) << "the queue's papers";
        EXPECT_EQ(offered.find('_'), std::string::npos) << "named as people name them: " << offered;

        ASSERT_TRUE(nextLook());
        EXPECT_EQ(texts(papers), offered) << "a look without papers keeps the queue's";

        papers->setFocus();
        papers->showPopup();
        QTest::qWait(50);
        ASSERT_TRUE(papers->view()->isVisible());
        const int before = papers->currentIndex();
        ASSERT_EQ(cups_.addQueue("second"), "");
        ASSERT_TRUE(nextLook());
        EXPECT_TRUE(papers->view()->isVisible()) << "the dropped list stays open";
        EXPECT_EQ(texts(papers), offered);
        EXPECT_EQ(printers->findData(QStringLiteral("second")), -1) << "not while a list is open";
        QTest::keyClick(papers->view(), Qt::Key_Down);
        QTest::keyClick(papers->view(), Qt::Key_Return);
        QTest::qWait(50);
        EXPECT_FALSE(papers->view()->isVisible());
        EXPECT_EQ(papers->currentIndex(), before + 1) << "the choice made in the list";
        EXPECT_EQ(texts(papers), offered);
        EXPECT_NE(printers->findData(QStringLiteral("second")), -1) << "the new queue once it closed";
        walked = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    PrintDlg(&setup);
    EXPECT_TRUE(walked);
}
