// The device context: a QPainter on a window's picture, an image, a bitmap in a memory DC, a
// list row being drawn, or a printer, with the pen, brush, font and colours selected into it.
#include "platform/gdiobjects.h"
#include "platform/internal.h"
#include "platform/printjob.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>

#include <cstring>
#include <memory>
#include <vector>

using namespace platform_internal;

// The state behind an HDC. Drawing goes through painter; own holds that painter when the DC made
// it, and stays empty when makePainterDC borrowed one. image and printer are plain pointers that
// own nothing, so what they point to must last as long as the painting does.
struct DeviceContext {
    enum Target { Image, Memory, Surface, Painter, Printer };
    Target target = Image;
    QImage* image = nullptr;             // Image, Memory (the selected bitmap), Surface
    std::unique_ptr<QPainter> own;
    QPainter* painter = nullptr;
    QPagedPaintDevice* printer = nullptr;   // a printer's pages (a QPdfWriter or a QPrinter)
    // Set by StartPage and cleared by EndPage, which refuses to run without it.
    bool pageStarted = false;
    // Pages ended since StartDoc; while it is 0, StartPage uses the page that is already open.
    int pages = 0;
    HWND hwnd = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    // Where the next LineTo starts.
    QPoint current;
    QPoint brushOrigin;
    // One entry for each SaveDC not yet restored, so the size is the current save level.
    std::vector<QPainter*> saved;
    std::unique_ptr<PrintJob> job;       // a printer DC made by CreateDC; DeleteDC ends the
                                         // painter before the job (and its printer) goes
};

namespace {

// The new DC has no painter yet, so ready() refuses it until the caller runs beginOn or lends a
// painter. DeleteDC frees it.
HDC newDC(DeviceContext::Target target)
{
    auto* dc = new DeviceContext;
    dc->target = target;
    dc->pen = stockGdiObject(BLACK_PEN);
    dc->brush = stockGdiObject(WHITE_BRUSH);
    dc->font = stockGdiObject(SYSTEM_FONT);
    return dc;
}

void beginOn(HDC dc, QPaintDevice* device)
{
    dc->own = std::make_unique<QPainter>(device);
    dc->painter = dc->own.get();
    // Without antialiasing, shapes cover whole pixels in pure colours. FloodFill needs that, since
    // it compares the border colour exactly.
    dc->painter->setRenderHint(QPainter::Antialiasing, false);
    dc->painter->setRenderHint(QPainter::TextAntialiasing, true);
}

// Drawing calls pass through here first, and it is more than a test: on a job DC it opens the page
// that is due, so a page begins with the first call that needs it.
bool ready(HDC dc)
{
    if (dc && dc->job)
        openJobPage(dc);
    return dc && dc->painter && dc->painter->isActive();
}

QPen penOf(HDC dc)
{
    HPEN pen = dc->pen;
    if (!pen || pen->penStyle == PS_NULL)
        return QPen(Qt::NoPen);
    QPen result(pen->color);
    // Widths 0 and 1 both become Qt's cosmetic width 0, one device pixel whatever the scale; a
    // width of 3 stays 3 and scales.
    result.setWidth(pen->width > 1 ? pen->width : 0);
    result.setCosmetic(pen->width <= 1);
    if (pen->penStyle == PS_DOT)
        result.setStyle(Qt::DotLine);
    return result;
}

bool brushColor(HBRUSH brush, QColor* color)
{
    // False means there is nothing to fill with (no brush, a hollow one or another kind of
    // object), and the colour is left unset.
    HBRUSH real = resolveBrush(brush);
    if (!real || real->type != GdiObject::Brush || real->hollow)
        return false;
    *color = real->color;
    return true;
}

QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The end point a line leaves out: one step back from the target along the line.
QPoint shortened(QPoint from, QPoint to)
{
    int dx = to.x() - from.x();
    int dy = to.y() - from.y();
    if (dx == 0 && dy == 0)
        return to;
    int ax = std::abs(dx);
    int ay = std::abs(dy);
    // The longer axis steps back by one, and both do on an exact diagonal: (0,0) to (5,3) ends at
    // (4,3), and (0,0) to (4,4) ends at (3,3).
    int sx = ax >= ay ? (dx > 0 ? 1 : -1) : 0;
    int sy = ay >= ax ? (dy > 0 ? 1 : -1) : 0;
    return QPoint(to.x() - sx, to.y() - sy);
}

void lineTo(HDC dc, QPoint to)
{
    QPen pen = penOf(dc);
    if (pen.style() != Qt::NoPen) {
        dc->painter->setPen(pen);
        QPoint end = shortened(dc->current, to);
        if (dc->current == to)
            ;   // a zero-length line draws nothing
        else if (end == dc->current)
            dc->painter->drawPoint(end);
        else
            dc->painter->drawLine(dc->current, end);
    }
    // The position becomes the full target, not the shortened end, so the next line starts on the
    // pixel this one left out. It moves even when the pen draws nothing.
    dc->current = to;
}

QString textOf(const char* text, int length)
{
    if (!text)
        return QString();
    // A negative length means the text ends at its NUL. Otherwise length counts UTF-8 bytes, so
    // the result can hold fewer characters than that.
    return QString::fromUtf8(text, length < 0 ? static_cast<int>(std::strlen(text)) : length);
}

QFont dcFont(HDC dc) { return deviceFont(dc->font, deviceFontResolution(dc)); }

// Metrics on the DC's own device, so a printer's fonts measure at its resolution.
QFontMetrics metricsOf(HDC dc, const QFont& font)
{
    if (dc->printer)
        return QFontMetrics(font, dc->printer);
    return QFontMetrics(font);
}

void fillOpaqueText(HDC dc, const QRect& cell)
{
    if (dc->bkMode == OPAQUE)
        dc->painter->fillRect(cell, colorOf(dc->bkColor));
}

// Ends only a painter the DC owns; a borrowed one is just forgotten, since whoever lent it still
// uses it. Calling this again does no harm.
void endDevice(HDC dc)
{
    if (dc->own && dc->own->isActive())
        dc->own->end();
    dc->own.reset();
    dc->painter = nullptr;
}

} // namespace

namespace platform_internal {

// hwnd is used without a test, so callers check it first, as BeginPaint and GetDC do. The DC
// points into the window's own surface and must go before the window does.
HDC makeWidgetSurfaceDC(HWND hwnd, bool forPaint)
{
    if (!hwnd->widget)
        return nullptr;
    ensureSurface(hwnd);
    HDC dc = newDC(DeviceContext::Surface);
    dc->hwnd = hwnd;
    dc->image = &hwnd->surface;
    beginOn(dc, dc->image);
    // Painting is confined to the invalid region; with nothing invalid the whole surface stays
    // open.
    if (forPaint && !hwnd->invalid.isEmpty())
        dc->painter->setClipRegion(hwnd->invalid);
    return dc;
}

HDC makeJobDC(std::unique_ptr<PrintJob> job)
{
    HDC dc = newDC(DeviceContext::Printer);
    // The pointer has to be read before the move, which leaves job empty.
    dc->printer = job->output.get();
    dc->job = std::move(job);
    return dc;
}

PrintJob* jobOf(HDC dc) { return dc ? dc->job.get() : nullptr; }

QPagedPaintDevice* printerOf(HDC dc) { return dc ? dc->printer : nullptr; }

bool endJobDocument(HDC dc)
{
    // The result of end() must be caught here, because endDevice drops the painter without
    // reporting anything. Without an active painter the answer is false.
    bool ended = dc->own && dc->own->isActive() ? dc->own->end() : false;
    endDevice(dc);
    return ended;
}

// Runs through ready() on a job DC and does something only while the document is started,
// unfinished and between pages. If newPage fails, pageOpen stays false and the next drawing call
// tries again.
void openJobPage(HDC dc)
{
    PrintJob* job = dc->job.get();
    if (!job || !job->started || job->finished || job->pageOpen || !dc->printer)
        return;
    if (dc->printer->newPage())
        job->pageOpen = true;
}

int deviceFontResolution(HDC dc)
{
    // Anything but a printer counts as 96 dots per inch.
    return dc && dc->printer ? dc->printer->logicalDpiY() : 96;
}

// The painter stays the caller's: own remains empty, so DeleteDC does not end it.
HDC makePainterDC(QPainter* painter, const QRect&)
{
    HDC dc = newDC(DeviceContext::Painter);
    dc->painter = painter;
    return dc;
}

} // namespace platform_internal

HDC createImageDC(QImage* image)
{
    if (!image || image->isNull())
        return nullptr;
    HDC dc = newDC(DeviceContext::Image);
    dc->image = image;
    beginOn(dc, image);
    return dc;
}

// No painter is made here; StartDoc begins it, and until then drawing calls fail.
HDC createPrinterDC(QPrinter* printer)
{
    if (!printer)
        return nullptr;
    HDC dc = newDC(DeviceContext::Printer);
    dc->printer = printer;
    return dc;
}

HDC CreateCompatibleDC(HDC)
{
    return newDC(DeviceContext::Memory);   // drawing waits for a bitmap to be selected
}

BOOL DeleteDC(HDC dc)
{
    if (!dc)
        return FALSE;
    // Members are destroyed in reverse order, so job would go before own. Ending the painter first
    // keeps it from outliving the printer it paints on.
    endDevice(dc);
    delete dc;
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    if (!IsWindow(hwnd) || !hwnd->widget)
        return nullptr;
    HDC dc = makeWidgetSurfaceDC(hwnd, true);
    QRect bounds = hwnd->invalid.isEmpty() ? hwnd->widget->rect() : hwnd->invalid.boundingRect();
    paint->hdc = dc;
    // QRect's right and bottom are the last pixels inside, while a RECT ends one past them: left
    // 10 and width 5 give right() 14, stored as 15.
    paint->rcPaint = RECT{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    paint->fErase = FALSE;
    if (hwnd->eraseInvalid) {
        // The window erases through this same clipped DC. An answer of 0 means it did not, and
        // fErase passes the work to the caller.
        if (!sendToWindow(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0))
            paint->fErase = TRUE;
    }
    // Cleared only now, because the DC's clip and the paint rectangle were both taken from it.
    hwnd->invalid = QRegion();
    hwnd->eraseInvalid = false;
    return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    // The painter ends before the repaint is asked for. The window is tested afterwards because
    // the painting code may have destroyed it.
    DeleteDC(paint->hdc);
    if (IsWindow(hwnd) && hwnd->widget)
        hwnd->widget->update(qrect(paint->rcPaint));
}

HDC GetDC(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return nullptr;
    return makeWidgetSurfaceDC(hwnd, false);
}

int ReleaseDC(HWND hwnd, HDC dc)
{
    DeleteDC(dc);
    // Nothing recorded where the caller drew, so the whole widget is repainted.
    if (IsWindow(hwnd) && hwnd->widget)
        hwnd->widget->update();
    return 1;
}

int SaveDC(HDC dc)
{
    if (!ready(dc))
        return 0;
    dc->painter->save();
    dc->saved.push_back(dc->painter);
    // The level starts at 1, which leaves 0 free to mean failure.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    if (!ready(dc) || saved <= 0 || saved > static_cast<int>(dc->saved.size()))
        return FALSE;
    // Restores the given level and those saved after it: with three saves, RestoreDC(dc, 2) pops
    // twice and leaves one.
    while (static_cast<int>(dc->saved.size()) >= saved) {
        dc->painter->restore();
        dc->saved.pop_back();
    }
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!dc)
        return 0;
    // A memory DC without a bitmap has none of the three, so its caps read as 0.
    QPaintDevice* device = dc->printer ? static_cast<QPaintDevice*>(dc->printer)
        : dc->image                    ? static_cast<QPaintDevice*>(dc->image)
        : dc->painter                  ? dc->painter->device()
                                       : nullptr;
    if (!device)
        return 0;
    switch (index) {
    case HORZRES: return device->width();
    case VERTRES: return device->height();
    case LOGPIXELSX: return dc->printer ? device->logicalDpiX() : 96;
    case LOGPIXELSY: return dc->printer ? device->logicalDpiY() : 96;
    default: return 0;
    }
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    auto* object = new GdiObject;
    object->type = GdiObject::Bitmap;
    // A side of 0 would make a null image that no painter can use, so the smallest bitmap is 1 by
    // 1. It is filled because QImage leaves new pixels uninitialised.
    object->image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    object->image.fill(Qt::black);
    return object;
}

// Only the handle is stored, so an object must stay alive while it is selected. The previous one
// is returned for the caller to put back.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!dc || !object)
        return nullptr;
    HGDIOBJ previous = nullptr;
    object = resolveBrush(object);
    switch (object->type) {
    case GdiObject::Pen: previous = dc->pen; dc->pen = object; break;
    case GdiObject::Brush: previous = dc->brush; dc->brush = object; break;
    case GdiObject::Font: previous = dc->font; dc->font = object; break;
    case GdiObject::Bitmap:
        // Other DCs are tied to their device from the start; only a memory DC takes its image from
        // a bitmap.
        if (dc->target != DeviceContext::Memory)
            return nullptr;
        previous = dc->bitmap;
        // The painter on the old bitmap must end before the image changes. The first selection
        // returns null, as there was no bitmap before it.
        endDevice(dc);
        dc->bitmap = object;
        dc->image = &object->image;
        beginOn(dc, dc->image);
        break;
    }
    return previous;
}

POINT SetBrushOrg(HDC dc, int x, int y)
{
    POINT previous{dc ? dc->brushOrigin.x() : 0, dc ? dc->brushOrigin.y() : 0};
    if (dc)
        dc->brushOrigin = QPoint(x, y);
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    COLORREF previous = dc->textColor;
    dc->textColor = color;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    COLORREF previous = dc->bkColor;
    dc->bkColor = color;
    return previous;
}

// A null DC reads as 0, the same value as black.
COLORREF GetTextColor(HDC dc) { return dc ? dc->textColor : 0; }
COLORREF GetBkColor(HDC dc) { return dc ? dc->bkColor : 0; }

int SetBkMode(HDC dc, int mode)
{
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int length)
{
    if (!ready(dc))
        return FALSE;
    QString value = textOf(text, length);
    QFont font = dcFont(dc);
    QFontMetrics metrics = metricsOf(dc, font);
    // Measuring the text costs as much as shaping it again: only an opaque background needs it.
    if (dc->bkMode == OPAQUE)
        fillOpaqueText(dc, QRect(x, y, metrics.horizontalAdvance(value), metrics.height()));
    dc->painter->setFont(font);
    dc->painter->setPen(colorOf(dc->textColor));
    // y is the top of the text cell, but drawText wants the baseline: y 10 with an ascent of 12
    // draws at 22.
    dc->painter->drawText(QPoint(x, y + metrics.ascent()), value);
    return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                UINT length, const int* dx)
{
    if (!ready(dc))
        return FALSE;
    QString value = textOf(text, static_cast<int>(length));
    QFont font = dcFont(dc);
    QFontMetrics metrics = metricsOf(dc, font);
    // The clip set below must not outlast this call, so the painter's state is saved here and
    // restored at the end.
    dc->painter->save();
    // The fill ignores bkMode and comes before the text, which would otherwise be covered.
    if (rect && (options & ETO_OPAQUE))
        dc->painter->fillRect(qrect(*rect), colorOf(dc->bkColor));
    if (rect && (options & ETO_CLIPPED))
        dc->painter->setClipRect(qrect(*rect), Qt::IntersectClip);
    dc->painter->setFont(font);
    dc->painter->setPen(colorOf(dc->textColor));
    if (!dx) {
        // With ETO_OPAQUE the background was the rectangle's job, so no cell is filled behind the
        // text.
        if (!(options & ETO_OPAQUE))
            fillOpaqueText(dc, QRect(x, y, metrics.horizontalAdvance(value), metrics.height()));
        dc->painter->drawText(QPoint(x, y + metrics.ascent()), value);
    } else {
        // Each character at its own step: one run of glyphs placed by the steps, not shaped.
        const QRawFont raw = QRawFont::fromFont(font);
        QList<quint32> glyphs = raw.glyphIndexesForString(value);
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        int at = x;
        // dx needs an entry for each UTF-16 unit of the decoded text. With x 10 and steps 8, 8, 6
        // the cells start at 10, 18 and 26, and the positions, counted from x, are 0, 8 and 16.
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (!(options & ETO_OPAQUE))
                fillOpaqueText(dc, QRect(at, y, dx[i], metrics.height()));
            positions.append(QPointF(at - x, 0));
            at += dx[i];
        }
        // The steps fit the glyphs only if there is one glyph per unit; otherwise the units are
        // drawn one by one at the same positions.
        if (raw.isValid() && glyphs.size() == value.size()) {
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            dc->painter->drawGlyphRun(QPointF(x, y + metrics.ascent()), run);
        } else {
            for (qsizetype i = 0; i < value.size(); ++i)
                dc->painter->drawText(QPointF(x + positions[i].x(), y + metrics.ascent()), QString(value[i]));
        }
    }
    dc->painter->restore();
    return TRUE;
}

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format)
{
    if (!dc || !rect)
        return 0;
    QString value = textOf(text, length);
    QFont font = dcFont(dc);
    QFontMetrics metrics(font);
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    // Vertical alignment counts only for a single line; other text starts at the top.
    if (format & DT_SINGLELINE)
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    // Unless DT_NOPREFIX is given, an ampersand underlines the character after it instead of being
    // shown.
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    QRect box = qrect(*rect);
    // Only wrapped text is measured against the real box; the rest gets a huge one, so its size
    // does not depend on the caller's rectangle.
    QRect needed = metrics.boundingRect(box.width() > 0 && (format & DT_WORDBREAK) ? box : QRect(box.topLeft(), QSize(100000, 100000)),
                                        flags, value);
    // Measuring returns before ready(), so it works without a painter and opens no page on a job
    // DC.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + needed.width();
        rect->bottom = rect->top + needed.height();
        return needed.height();
    }
    if (!ready(dc))
        return 0;
    dc->painter->save();
    if (!(format & DT_NOCLIP))
        dc->painter->setClipRect(box, Qt::IntersectClip);
    dc->painter->setFont(font);
    if (dc->bkMode == OPAQUE) {
        // The background covers the text as placed in the box, not the whole box.
        QRect drawn = metrics.boundingRect(box, flags, value);
        dc->painter->fillRect(drawn, colorOf(dc->bkColor));
    }
    dc->painter->setPen(colorOf(dc->textColor));
    dc->painter->drawText(box, flags, value);
    dc->painter->restore();
    return needed.height();
}

BOOL GetTextExtentPoint(HDC dc, const char* text, int length, SIZE* size)
{
    if (!dc || !size)
        return FALSE;
    QFontMetrics metrics = metricsOf(dc, dcFont(dc));
    size->cx = metrics.horizontalAdvance(textOf(text, length));
    size->cy = metrics.height();
    return TRUE;
}

DWORD GetTextExtent(HDC dc, const char* text, int length)
{
    SIZE size;
    if (!GetTextExtentPoint(dc, text, length, &size))
        return 0;
    // Width goes in the low word and height in the high one: 120 by 16 gives 16 * 65536 + 120 =
    // 1048696.
    return MAKELONG(static_cast<unsigned>(size.cx), static_cast<unsigned>(size.cy));
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics)
{
    if (!dc || !metrics)
        return FALSE;
    QFont font = dcFont(dc);
    QFontMetrics fm = metricsOf(dc, font);
    metrics->tmHeight = fm.height();
    metrics->tmAscent = fm.ascent();
    metrics->tmDescent = fm.descent();
    // Clamped at 0, so a font whose pixel size exceeds its measured height gives no negative
    // leading.
    metrics->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    metrics->tmExternalLeading = std::max(0, fm.leading());
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    metrics->tmWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (!ready(dc) || right <= left || bottom <= top)
        return FALSE;
    QColor fill;
    if (brushColor(dc->brush, &fill))
        dc->painter->fillRect(QRect(left, top, right - left, bottom - top), fill);
    QPen pen = penOf(dc);
    if (pen.style() != Qt::NoPen) {
        dc->painter->setPen(pen);
        dc->painter->setBrush(Qt::NoBrush);
        // drawRect's outline reaches one pixel past the given width: for left 10 and right 20 the
        // fill covers 10 to 19, and a width of 9 puts a thin outline on the same pixels.
        dc->painter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    QColor fill;
    // A hollow brush paints nothing and returns 0, the same as a failure.
    if (!ready(dc) || !rect || !brushColor(brush, &fill))
        return 0;
    dc->painter->fillRect(qrect(*rect), fill);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    QColor color;
    if (!ready(dc) || !rect || !brushColor(brush, &color))
        return 0;
    QRect r = qrect(*rect);
    if (r.isEmpty())
        return 0;
    // The four strips lie inside the rectangle and are one pixel thick; the selected pen plays no
    // part.
    dc->painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    dc->painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    dc->painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    dc->painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    if (!ready(dc) || !rect || dc->target == DeviceContext::Printer)
        return FALSE;
    dc->painter->save();
    // XOR with white flips every colour bit, so inverting the same rectangle twice brings the
    // picture back.
    dc->painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc->painter->fillRect(qrect(*rect), Qt::white);
    dc->painter->restore();
    return TRUE;
}

void DrawFocusRect(HDC dc, const RECT* rect)
{
    if (!ready(dc) || !rect || dc->target == DeviceContext::Printer)
        return;
    QRect r = qrect(*rect);
    if (r.width() < 1 || r.height() < 1)
        return;
    dc->painter->save();
    // Drawn with XOR, so a second call with the same rectangle removes the dots.
    dc->painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc->painter->setPen(Qt::white);
    for (int x = r.left(); x <= r.right(); x += 2) {
        dc->painter->drawPoint(x, r.top());
        dc->painter->drawPoint(x, r.bottom());
    }
    // The sides start two pixels below the top, which keeps the spacing and avoids the top
    // corners, where a second XOR would erase a dot.
    for (int y = r.top() + 2; y < r.bottom(); y += 2) {
        dc->painter->drawPoint(r.left(), y);
        dc->painter->drawPoint(r.right(), y);
    }
    dc->painter->restore();
}

POINT MoveTo(HDC dc, int x, int y)
{
    // Only the stored position changes, so this needs no painter.
    POINT previous{dc->current.x(), dc->current.y()};
    dc->current = QPoint(x, y);
    return previous;
}

BOOL LineTo(HDC dc, int x, int y)
{
    if (!ready(dc))
        return FALSE;
    lineTo(dc, QPoint(x, y));
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    if (!ready(dc) || count < 2)
        return FALSE;
    QPoint keep = dc->current;
    // lineTo works from the current position, so it is lent to the polyline. Each segment leaves
    // out its end and the next one draws it, so only the very last point stays unpainted.
    dc->current = QPoint(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        lineTo(dc, QPoint(points[i].x, points[i].y));
    dc->current = keep;   // Polyline leaves the current position alone
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    if (!ready(dc) || count < 2)
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    QColor fill;
    // Brush and pen are both set anew because the painter still holds what earlier calls left,
    // such as Rectangle's empty brush.
    dc->painter->setBrush(brushColor(dc->brush, &fill) ? QBrush(fill) : QBrush(Qt::NoBrush));
    dc->painter->setPen(penOf(dc));
    // drawPolygon joins the last point to the first by itself, and no end points are left out as
    // in lineTo.
    dc->painter->drawPolygon(polygon);
    return TRUE;
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF border)
{
    QColor fill;
    // The fill has to read pixels, so a DC without an image, such as a printer or a borrowed
    // painter, is refused.
    if (!ready(dc) || !dc->image || !brushColor(dc->brush, &fill))
        return FALSE;
    const QImage& image = *dc->image;
    if (!image.rect().contains(x, y))
        return FALSE;
    // The alpha byte is forced on here and in isBorder, so only red, green and blue decide what is
    // border.
    QRgb stop = colorOf(border).rgb() | 0xFF000000u;
    auto isBorder = [&](int px, int py) { return (image.pixel(px, py) | 0xFF000000u) == stop; };
    if (isBorder(x, y))
        return FALSE;
    // Span fill: read the image, collect the spans inside the border, then paint them.
    std::vector<bool> seen(static_cast<size_t>(image.width() * image.height()), false);
    std::vector<QPoint> stack{QPoint(x, y)};
    std::vector<QRect> spans;
    while (!stack.empty()) {
        QPoint p = stack.back();
        stack.pop_back();
        int py = p.y();
        int left = p.x();
        // A pixel can be pushed from several spans before it is visited; the copies that come
        // later are dropped here.
        if (seen[static_cast<size_t>(py * image.width() + left)] || isBorder(left, py))
            continue;
        // The span grows both ways until the border or the image edge: with borders at 2 and 7 and
        // a start at 4 it runs from 3 to 6, stored with width 4.
        while (left > 0 && !isBorder(left - 1, py))
            --left;
        int right = p.x();
        while (right + 1 < image.width() && !isBorder(right + 1, py))
            ++right;
        for (int px = left; px <= right; ++px)
            seen[static_cast<size_t>(py * image.width() + px)] = true;
        spans.emplace_back(left, py, right - left + 1, 1);
        // The open pixels just above and below the span seed the next ones, so the fill spreads
        // through edges and not through corners.
        for (int ny : {py - 1, py + 1}) {
            if (ny < 0 || ny >= image.height())
                continue;
            for (int px = left; px <= right; ++px)
                if (!seen[static_cast<size_t>(ny * image.width() + px)] && !isBorder(px, ny))
                    stack.emplace_back(px, ny);
        }
    }
    // Painting waits until the search is over; painting earlier would change the pixels the border
    // test reads.
    for (const QRect& span : spans)
        dc->painter->fillRect(span, fill);
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    // 0xFFFFFFFF cannot be mistaken for a colour, since an RGB value uses only the low 24 bits.
    if (!dc || !dc->image || !dc->image->rect().contains(x, y))
        return 0xFFFFFFFF;
    return colorRefOf(QColor(dc->image->pixel(x, y)));
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rasterOp)
{
    // The source needs only an image, not an active painter. Both rectangles have the same size,
    // so nothing is scaled.
    if (!ready(dest) || !source || !source->image)
        return FALSE;
    dest->painter->save();
    // With SRCINVERT, the same blit done twice restores the destination.
    if (rasterOp == SRCINVERT)
        dest->painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dest->painter->drawImage(QRect(x, y, width, height), *source->image, QRect(sourceX, sourceY, width, height));
    dest->painter->restore();
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    if (!ready(dc) || !icon)
        return FALSE;
    dc->painter->drawImage(QPoint(x, y), icon->image);
    return TRUE;
}

int StartDoc(HDC dc, const DOCINFO* info)
{
    if (!dc || !dc->printer)
        return -1;
    if (info && info->lpszDocName) {
        const QString name = QString::fromUtf8(info->lpszDocName);
        // The two kinds of printer device name the document through different setters, so the
        // actual type decides.
        if (auto* writer = dynamic_cast<QPdfWriter*>(dc->printer))
            writer->setTitle(name);
        else if (auto* printer = dynamic_cast<QPrinter*>(dc->printer))
            printer->setDocName(name);
    }
    beginOn(dc, dc->printer);
    dc->pages = 0;
    // The painter stays inactive when it cannot begin on the device, for example when the output
    // cannot be opened.
    return dc->painter->isActive() ? 1 : -1;
}

int StartPage(HDC dc)
{
    if (!ready(dc) || !dc->printer)
        return -1;
    // Beginning the painter already opened the first page, so newPage is called only from the
    // second on: twice for a three-page document.
    if (dc->pages > 0 && !dc->printer->newPage())
        return -1;
    dc->pageStarted = true;
    return 1;
}

int EndPage(HDC dc)
{
    if (!ready(dc) || !dc->printer || !dc->pageStarted)
        return -1;
    dc->pageStarted = false;
    // A page counts once it has ended; that count makes the next StartPage ask for a new sheet.
    ++dc->pages;
    return 1;
}

int EndDoc(HDC dc)
{
    if (!ready(dc) || !dc->printer)
        return -1;
    // Ending the painter completes the document. The DC keeps its printer but cannot draw until
    // another StartDoc.
    endDevice(dc);
    return 1;
}

int AbortDoc(HDC dc)
{
    if (!dc || !dc->printer)
        return -1;
    // Only QPrinter offers abort(), and it is called before the painter ends, since ending is what
    // finishes a document. Unlike EndDoc, this also accepts a DC whose painter was never started.
    if (auto* printer = dynamic_cast<QPrinter*>(dc->printer))
        printer->abort();
    endDevice(dc);
    return 1;
}
