// The layer's drawing objects behind HPEN, HBRUSH, HFONT, HBITMAP and HICON (platform/ only).
#pragma once

#include "platform/drawing/gdi.h"

#include <QColor>
#include <QFont>
#include <QImage>

struct GdiObject {
    enum Type { Pen, Brush, Font, Bitmap };
    Type type = Pen;
    bool stock = false;
    QColor color;
    int penStyle = PS_SOLID;
    int width = 1;
    bool hollow = false;
    QFont font;
    LOGFONT logFont;
    int points = 0;          // stock fonts: their size in points, whatever the device
    QImage image;
};

struct Icon {
    QImage image;
};

namespace platform_internal {
GdiObject* stockGdiObject(int index);
// The font of a DC whose device has this many dots per inch: stock fonts keep their size in
// points; other fonts are sized in device pixels already.
QFont deviceFont(HFONT font, int dotsPerInch);
}
