// The layer's drawing objects behind HPEN, HBRUSH, HFONT, HBITMAP and HICON (platform/ only).
#pragma once

#include "platform/gdi.h"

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
    QImage image;
};

struct Icon {
    QImage image;
};

namespace platform_internal {
GdiObject* stockGdiObject(int index);
}
