// PrintDlg over Qt Print Support: the default printer without a dialog, and the printer dialog
// of Print Setup, with CommDlgExtendedError saying why it failed.
#include "platform/printing/printer.h"
#include "platform/dialogs/commdlg.h"
#include "platform/windows/internal.h"
#include "platform/printing/printjob.h"
#include "platform/windows/qtinterop.h"

#include <QDialogButtonBox>
#include <QPageSize>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

using namespace platform_internal;

namespace {

BOOL fail(DWORD error)
{
    setCommonDialogError(error);
    return FALSE;
}

// Why there is no default printer: none at all, or none chosen as the default.
DWORD missingDefaultError()
{
    return queueNames().empty() ? PDERR_NODEVICES : PDERR_NODEFAULTPRN;
}

PrinterSettings queueSettings(const std::string& queue)
{
    PrinterSettings settings;
    settings.driver = PRINTER_DRIVER_CUPS;
    settings.device = queue;
    settings.port = queue;
    return settings;
}

void loadIntoPrinter(QPrinter& printer, const PrinterSettings& settings)
{
    if (upper(settings.driver) == PRINTER_DRIVER_PDF) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(settings.port));
    } else {
        printer.setPrinterName(QString::fromStdString(settings.device));
    }
    if (settings.pageSizeId >= 0 && settings.pageSizeId < QPageSize::LastPageSize)
        printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(settings.pageSizeId)));
    else if (settings.pageWidthMm > 0 && settings.pageHeightMm > 0)
        printer.setPageSize(QPageSize(QSizeF(settings.pageWidthMm, settings.pageHeightMm),
                                      QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(std::max(1, settings.copies));
    printer.setDuplex(settings.duplex == 1   ? QPrinter::DuplexLongSide
                      : settings.duplex == 2 ? QPrinter::DuplexShortSide
                                             : QPrinter::DuplexNone);
    printer.setColorMode(settings.color ? QPrinter::Color : QPrinter::GrayScale);
    if (settings.resolution > 0)
        printer.setResolution(settings.resolution);
}

PrinterSettings settingsOf(const QPrinter& printer)
{
    PrinterSettings settings;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        settings.driver = PRINTER_DRIVER_PDF;
        settings.device = "PDF";
        settings.port = printer.outputFileName().toStdString();
    } else {
        settings = queueSettings(printer.printerName().toStdString());
    }
    QPageSize size = printer.pageLayout().pageSize();
    if (size.id() != QPageSize::Custom) {
        settings.pageSizeId = size.id();
    } else {
        QSizeF mm = size.size(QPageSize::Millimeter);
        settings.pageWidthMm = mm.width();
        settings.pageHeightMm = mm.height();
    }
    settings.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    settings.copies = printer.copyCount();
    settings.duplex = printer.duplex() == QPrinter::DuplexLongSide    ? 1
                      : printer.duplex() == QPrinter::DuplexShortSide ? 2
                                                                      : 0;
    settings.color = printer.colorMode() == QPrinter::Color ? 1 : 0;
    settings.resolution = printer.resolution();
    return settings;
}

BOOL printSetupDialog(PRINTDLG* pd)
{
    if (!pd->printer) {
        std::string queue = defaultQueueName();
        if (queue.empty())
            return fail(missingDefaultError());
        pd->printer = queueSettings(queue);
    }
    QPrinter printer(QPrinter::HighResolution);
    loadIntoPrinter(printer, *pd->printer);
    HWND owner = pd->hwndOwner ? topLevelOf(pd->hwndOwner) : nullptr;
    QPrintDialog dialog(&printer, owner ? widgetOf(owner) : nullptr);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The dialog chooses a printer here; it prints nothing.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    bool wasEnabled = owner && IsWindowEnabled(owner);
    if (wasEnabled)
        EnableWindow(owner, FALSE);
    int answer = dialog.exec();
    if (wasEnabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (answer != QDialog::Accepted)
        return fail(0);
    pd->printer = settingsOf(printer);
    return TRUE;
}

} // namespace

BOOL PrintDlg(PRINTDLG* pd)
{
    setCommonDialogError(0);
    if (!pd)
        return fail(CDERR_INITIALIZATION);
    if (pd->lStructSize != sizeof(PRINTDLG))
        return fail(CDERR_STRUCTSIZE);
    watchPrinters();
    if (pd->Flags & PD_RETURNDEFAULT) {
        std::string queue = defaultQueueName();
        if (queue.empty())
            return fail(missingDefaultError());
        pd->printer = queueSettings(queue);
        return TRUE;
    }
    return printSetupDialog(pd);
}
