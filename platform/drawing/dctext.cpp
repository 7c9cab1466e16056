// Text on a DC and its metrics: TextOut, ExtTextOut (with each character at its own step) and
// DrawText in the font and colours selected into the DC, and the extents and metrics measured
// on the DC's own device, so a printer's fonts measure at its resolution.
#include "platform/drawing/dcinternal.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/windows/internal.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cstring>

using namespace platform_internal;

namespace {

QString textOf(const char* text, int length)
{
    if (!text)
        return QString();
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

} // namespace

BOOL TextOut(HDC dc, int x, int y, const char* text, int length)
{
    if (!dcReady(dc))
        return FALSE;
    QString value = textOf(text, length);
    QFont font = dcFont(dc);
    QFontMetrics metrics = metricsOf(dc, font);
    // Measuring the text costs as much as shaping it again: only an opaque background needs it.
    if (dc->bkMode == OPAQUE)
        fillOpaqueText(dc, QRect(x, y, metrics.horizontalAdvance(value), metrics.height()));
    dc->painter->setFont(font);
    dc->painter->setPen(colorOf(dc->textColor));
    dc->painter->drawText(QPoint(x, y + metrics.ascent()), value);
    return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                UINT length, const int* dx)
{
    if (!dcReady(dc))
        return FALSE;
    QString value = textOf(text, static_cast<int>(length));
    QFont font = dcFont(dc);
    QFontMetrics metrics = metricsOf(dc, font);
    dc->painter->save();
    if (rect && (options & ETO_OPAQUE))
        dc->painter->fillRect(qrect(*rect), colorOf(dc->bkColor));
    if (rect && (options & ETO_CLIPPED))
        dc->painter->setClipRect(qrect(*rect), Qt::IntersectClip);
    dc->painter->setFont(font);
    dc->painter->setPen(colorOf(dc->textColor));
    if (!dx) {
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
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (!(options & ETO_OPAQUE))
                fillOpaqueText(dc, QRect(at, y, dx[i], metrics.height()));
            positions.append(QPointF(at - x, 0));
            at += dx[i];
        }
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
    if (format & DT_SINGLELINE)
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    QRect box = qrect(*rect);
    QRect needed = metrics.boundingRect(box.width() > 0 && (format & DT_WORDBREAK) ? box : QRect(box.topLeft(), QSize(100000, 100000)),
                                        flags, value);
    if (format & DT_CALCRECT) {
        rect->right = rect->left + needed.width();
        rect->bottom = rect->top + needed.height();
        return needed.height();
    }
    if (!dcReady(dc))
        return 0;
    dc->painter->save();
    if (!(format & DT_NOCLIP))
        dc->painter->setClipRect(box, Qt::IntersectClip);
    dc->painter->setFont(font);
    if (dc->bkMode == OPAQUE) {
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
    metrics->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    metrics->tmExternalLeading = std::max(0, fm.leading());
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    metrics->tmWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    return TRUE;
}
