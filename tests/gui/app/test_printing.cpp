// Print Schedule and Print Setup through the program: a real CUPS queue (a private scheduler
// with the cups-pdf backend) and a PDF file, read back with pdftotext; the page layout, the
// Printing dialog's Cancel, the printer dialog's Cancel, and the messages for a missing
// printer, a failing printer, an invalid calculation and low memory.
#include "privatecups.h"
#include "test_shell_fixture.h"

#include "engine/calendar.h"
#include "engine/schedulestore.h"
#include "exchange/printlayout.h"
#include "exchange/ui/exchangewindowsstate.h"
#include "schedule/reporttext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPageSize>
#include <QPrintDialog>

#include <cstring>

namespace {

constexpr UINT PRINT_SCHEDULE = 910;
constexpr UINT PRINT_SETUP = 917;

class PrintingTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
    }

    // A valid loan calculation whose schedule has n monthly entries.
    void scheduleOf(int n)
    {
        Calculation& calc = shell().calc;
        std::strcpy(calc.state.title, "Office Building Loan");
        ASSERT_TRUE(allocateSchedule(calc, n));
        calc.state.count = static_cast<int16_t>(n);
        double balance = 250000;
        for (int i = 0; i < n; ++i) {
            ScheduleEntry& e = calc.store.entries[static_cast<size_t>(i)];
            int month = 1 + i % 12;
            e.date = dateToDayNumber(15, static_cast<int16_t>(month),
                                     static_cast<int16_t>(1993 + i / 12));
            e.flags = ENTRY_PAYMENT;
            e.payment = 2000;
            e.rate = 0.085;
            e.interest = balance * 0.085 / 12;
            balance -= e.payment - e.interest;
            e.balance = balance;
            e.paymentNumber = static_cast<int16_t>(i + 1);
        }
        SendMessage(shell().mainWindow, WM_CALCSTATE, CALCSTATE_VALID, 1);
        ASSERT_EQ(calcState(), CALCSTATE_VALID);
    }

    std::string row(int index)
    {
        char text[REPORT_ROW_SIZE];
        formatReportRow(shell().calc, text, index);
        return text;
    }

    PrinterSettings pdfFile(const char* name)
    {
        PrinterSettings settings;
        settings.driver = "PDF";
        settings.device = "PDF";
        settings.port = path(name);
        settings.pageSizeId = QPageSize::Letter;
        return settings;
    }

    // The layout the program gives the schedule on this printer.
    PrintLayout layoutOn(const PrinterSettings& printer)
    {
        HDC dc = CreateDC(printer.driver.c_str(), printer.device.c_str(), printer.port.c_str(),
                          &printer);
        EXPECT_TRUE(dc);
        PrintLayout layout;
        if (!dc)
            return layout;
        SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        EXPECT_TRUE(layoutPrintPages(tm.tmHeight + tm.tmExternalLeading, tm.tmAveCharWidth,
                                     GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                                     shell().calc.state.count, &layout));
        DeleteDC(dc);
        return layout;
    }

    // What a person sees on the printed pages: the page count, the header block, the rows
    // where the layout puts them and the page numbers.
    void expectPrintedSchedule(const QStringList& pages, const PrintLayout& layout)
    {
        const int count = shell().calc.state.count;
        ASSERT_EQ(pages.size(), layout.pageCount) << count << " entries";
        const QString first = pages[0];
        EXPECT_TRUE(first.contains(QStringLiteral("Norvale Sumwise")));
        EXPECT_TRUE(first.contains(QStringLiteral("Office Building Loan")));
        EXPECT_TRUE(first.contains(QStringLiteral("Loan or Annuity Variables:")));
        EXPECT_TRUE(first.contains(QStringLiteral("Start Date:")));
        EXPECT_TRUE(first.contains(QStringLiteral("Rate/Yr.")));
        EXPECT_FALSE(first.contains(QStringLiteral("-1-"))) << "the first page has no number";
        const int firstRows = layout.linesPerPage - 27;
        const int laterRows = layout.linesPerPage - 10;
        // The last row of each page is on it, and the next page starts with the next row.
        for (int page = 0, last = std::min(count, firstRows) - 1; page < pages.size(); ++page) {
            if (last >= 0 && last < count) {
                EXPECT_TRUE(pages[page].contains(QString::fromStdString(row(last))))
                    << "page " << page + 1 << " ends with entry " << last << ": " << row(last);
            }
            if (page > 0) {
                EXPECT_TRUE(pages[page].contains(QStringLiteral("-%1-").arg(page + 1)));
                EXPECT_TRUE(pages[page].contains(QStringLiteral("Amount")))
                    << "later pages repeat the headings";
            }
            last = std::min(count - 1, last + laterRows);
        }
        if (count > firstRows) {
            EXPECT_FALSE(pages[0].contains(QString::fromStdString(row(firstRows))))
                << "entry " << firstRows << " belongs on page 2";
        }
    }
};

class PrintingOnQueue : public PrintingTest {
protected:
    void SetUp() override
    {
        std::string failed = cups_.start();
        ASSERT_EQ(failed, "") << "the printing tests need a private CUPS scheduler";
        PrintingTest::SetUp();
    }

    PrivateCups cups_;
};

TEST_F(PrintingOnQueue, TheScheduleComesOutOfTheDefaultQueuePageByPage)
{
    ASSERT_TRUE(exchangeWindowsState().printerSettings) << "the default queue was loaded at start";
    EXPECT_EQ(exchangeWindowsState().printerSettings->device, PrivateCups::QUEUE);
    // Three schedules go to the queue one after the other; their PDFs are read afterwards.
    struct Job {
        int entries;
        int id = 0;
        PrintLayout layout;
    };
    std::vector<Job> jobs(3);
    jobs[0].entries = 39;
    jobs[1].entries = 40;
    jobs[2].entries = 1161;
    for (Job& job : jobs) {
        scheduleOf(job.entries);
        job.layout = layoutOn(*exchangeWindowsState().printerSettings);
        const size_t printed = printedDocuments().size();
        choose(PRINT_SCHEDULE);
        ASSERT_EQ(printedDocuments().size(), printed + 1) << cups_.errorLog();
        job.id = printedDocuments().back().jobId;
        EXPECT_EQ(printedDocuments().back().pages, job.layout.pageCount);
        EXPECT_TRUE(IsWindowEnabled(shell().mainWindow));
        EXPECT_EQ(exchangeWindowsState().printDialog, nullptr);
    }
    for (Job& job : jobs) {
        scheduleOf(job.entries);
        std::string pdf = cups_.pdfOfJob(job.id);
        ASSERT_NE(pdf, "") << "cups-pdf wrote nothing for job " << job.id << cups_.errorLog();
        expectPrintedSchedule(pdfPages(pdf), job.layout);
    }
}

TEST_F(PrintingOnQueue, PrintSetupCancelKeepsThePrinterAndAChangeMeanwhileIsAppliedAfter)
{
    const PrinterSettings chosen = pdfFile("chosen.pdf");
    exchangeWindowsState().printerSettings = chosen;
    bool shown = false;
    later(100, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        shown = dialog != nullptr;
        if (!dialog)
            return;
        EXPECT_FALSE(IsWindowEnabled(shell().mainWindow)) << "the dialog is modal";
        // Another printer is picked in the dialog, then the dialog is cancelled.
        if (auto* printers = dialog->findChild<QComboBox*>())
            printers->setCurrentIndex(0);
        dialog->reject();
    });
    choose(PRINT_SETUP);
    EXPECT_TRUE(shown) << "Qt's printer dialog opened";
    ASSERT_TRUE(exchangeWindowsState().printerSettings);
    EXPECT_EQ(*exchangeWindowsState().printerSettings, chosen) << "Cancel restores the printer exactly";
    EXPECT_EQ(exchangeWindowsState().printSetupActive, 0);

    // OK takes the printer chosen in the dialog.
    later(100, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
            const int queue = box->findText(QString::fromLatin1(PrivateCups::QUEUE));
            if (queue >= 0)
                box->setCurrentIndex(queue);
        }
        dialog->accept();
    });
    choose(PRINT_SETUP);
    ASSERT_TRUE(exchangeWindowsState().printerSettings);
    EXPECT_EQ(exchangeWindowsState().printerSettings->driver, "CUPS");
    EXPECT_EQ(exchangeWindowsState().printerSettings->device, PrivateCups::QUEUE);

    // The default queue changes while the dialog is open: applied once it closes.
    ASSERT_EQ(cups_.addQueue("second"), "");
    checkPrinterChanges();   // a new queue is a printer change too: the default is loaded
    EXPECT_EQ(exchangeWindowsState().printerSettings->device, PrivateCups::QUEUE);
    exchangeWindowsState().printerSettings = chosen;
    later(100, [&] {
        ASSERT_TRUE(cups_.lpadmin({"-d", "second"}));
        checkPrinterChanges();
        EXPECT_EQ(exchangeWindowsState().printSetupActive, 2) << "the change waits for the dialog";
        EXPECT_EQ(*exchangeWindowsState().printerSettings, chosen);
        if (QWidget* dialog = QApplication::activeModalWidget())
            static_cast<QDialog*>(dialog)->reject();
    });
    choose(PRINT_SETUP);
    ASSERT_TRUE(exchangeWindowsState().printerSettings);
    EXPECT_EQ(exchangeWindowsState().printerSettings->device, "second");
    EXPECT_EQ(exchangeWindowsState().printSetupActive, 0);

    // Outside the dialog a change is applied at once.
    ASSERT_TRUE(cups_.lpadmin({"-d", PrivateCups::QUEUE}));
    checkPrinterChanges();
    pump();
    EXPECT_EQ(exchangeWindowsState().printerSettings->device, PrivateCups::QUEUE);
}

TEST_F(PrintingOnQueue, AQueueThatRefusesTheJobSaysPrinterError)
{
    scheduleOf(40);
    cups_.run("cupsreject", {PrivateCups::QUEUE});
    answerBoxes({IDOK});
    choose(PRINT_SCHEDULE);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Printer error.  Could not print table.");
    EXPECT_TRUE(IsWindowEnabled(shell().mainWindow));
    EXPECT_EQ(exchangeWindowsState().printDialog, nullptr);
}

TEST_F(PrintingTest, AScheduleOnAPdfFileWithoutThePrintingService)
{
    exchangeWindowsState().printerSettings = pdfFile("schedule.pdf");
    for (int entries : {0, 40}) {
        scheduleOf(entries);
        choose(PRINT_SCHEDULE);
        expectPrintedSchedule(pdfPages(path("schedule.pdf")), layoutOn(*exchangeWindowsState().printerSettings));
    }
}

TEST_F(PrintingTest, CancelStopsTheJobAtOnceWithoutAWord)
{
    exchangeWindowsState().printerSettings = pdfFile("cancelled.pdf");
    scheduleOf(1161);
    const size_t printed = printedDocuments().size();
    bool clicked = false;
    // Once the job runs (the Printing dialog is up), Cancel is clicked.
    std::function<void()> cancelWhenPrinting = [&] {
        HWND dialog = exchangeWindowsState().printDialog;
        if (!dialog) {
            later(0, cancelWhenPrinting);
            return;
        }
        EXPECT_FALSE(IsWindowEnabled(shell().mainWindow)) << "disabled while printing";
        EXPECT_FALSE(IsWindowEnabled(shell().calculatorWindow));
        QWidget* cancel = widgetOf(GetDlgItem(dialog, 147));
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
        clicked = true;
    };
    later(0, cancelWhenPrinting);
    choose(PRINT_SCHEDULE);   // the watchdog fails the test on any message box
    EXPECT_TRUE(clicked);
    EXPECT_EQ(exchangeWindowsState().printAborted, 1);
    EXPECT_EQ(exchangeWindowsState().printDialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(shell().mainWindow));
    EXPECT_TRUE(IsWindowEnabled(shell().calculatorWindow));
    EXPECT_EQ(printedDocuments().size(), printed) << "nothing was handed over";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("cancelled.pdf"))));
}

TEST_F(PrintingTest, TheCommandsAnswersWhenItCannotPrint)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"an invalid calculation",
         [&] { SendMessage(shell().mainWindow, WM_CALCSTATE, CALCSTATE_REQUIRED, 1); },
         "Current calculation is not valid."},
        {"less than 100,000 bytes free", [&] { setFreeSpaceForTesting(99999); },
         "Low memory; cannot print. Try closing some applications."},
        {"no printer at all",
         [&] {
             exchangeWindowsState().printerSettings.reset();
             cupsSetServer(path("no-cups.sock").c_str());
         },
         "Failed to find printer. Use Control Panel to install and select a default printer."},
        {"a PDF file in a folder that does not exist",
         [&] { exchangeWindowsState().printerSettings = pdfFile("missing/schedule.pdf"); },
         "Printer error.  Could not print table."},
        {"paper too short for a row below the header block",
         [&] {
             PrinterSettings label = pdfFile("label.pdf");
             label.pageSizeId = -1;
             label.pageWidthMm = 100;
             label.pageHeightMm = 80;
             exchangeWindowsState().printerSettings = label;
         },
         "Printer error.  Could not print table."},
    };
    for (const Case& c : cases) {
        scheduleOf(40);
        exchangeWindowsState().printerSettings = pdfFile("ok.pdf");
        setFreeSpaceForTesting(std::nullopt);
        c.arrange();
        answerBoxes({IDOK});
        boxes_.clear();
        PostMessage(shell().mainWindow, WM_COMMAND, PRINT_SCHEDULE, 0);
        pump();
        ASSERT_EQ(boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes()[0].text, c.message) << c.what;
        EXPECT_TRUE(IsWindowEnabled(shell().mainWindow)) << c.what;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("label.pdf"))));

    // Print Setup without any printer says so.
    exchangeWindowsState().printerSettings.reset();
    answerBoxes({IDOK});
    boxes_.clear();
    choose(PRINT_SETUP);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Print Setup could not find a default printer. Use Control Panel "
                               "to install and select a default printer.");
    cupsSetServer(nullptr);
}

} // namespace
