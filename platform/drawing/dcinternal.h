// What the DC's two files share: the record behind an HDC (dc.cpp makes, keeps and ends it;
// dctext.cpp writes and measures text on it) and the checks both make before painting.
#pragma once

#include "platform/types.h"
#include "platform/drawing/gdi.h"
#include "platform/printing/printjob.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPoint>
#include <QPrinter>
#include <QRect>

#include <memory>
#include <vector>

struct DeviceContext {
    enum Target { Image, Memory, Surface, Painter, Printer };
    Target target = Image;
    QImage* image = nullptr;             // Image, Memory (the selected bitmap), Surface
    std::unique_ptr<QPainter> own;
    QPainter* painter = nullptr;
    QPagedPaintDevice* printer = nullptr;   // a printer's pages (a QPdfWriter or a QPrinter)
    bool pageStarted = false;
    int pages = 0;
    HWND hwnd = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    QPoint current;
    QPoint brushOrigin;
    std::vector<QPainter*> saved;
    std::unique_ptr<PrintJob> job;       // a printer DC made by CreateDC; DeleteDC ends the
                                         // painter before the job (and its printer) goes
};

namespace platform_internal {

// Whether the DC can paint now; a printer DC opens its page first.
bool dcReady(HDC dc);

inline QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace platform_internal
