// Geometry: the non-client parts a top-level window's size includes (frame, caption, menu bar),
// placing windows, their rectangles and the mapping between client and screen coordinates.
#include "platform/windows/internal.h"

#include <QCursor>
#include <QMenuBar>

#include <algorithm>

using namespace platform_internal;

namespace {

constexpr int CAPTION_HEIGHT = 20;
constexpr int MENU_HEIGHT = 18;

} // namespace

namespace platform_internal {

// A caption takes both of its bits: WS_BORDER or WS_DLGFRAME alone is a frame without a title.
bool hasCaption(HWND hwnd) { return (hwnd->style & WS_CAPTION) == WS_CAPTION; }

// A top-level window with a frame but no caption: its edge is drawn by the layer.
bool hasDrawnEdge(HWND hwnd)
{
    if (!hwnd->topLevel || hasCaption(hwnd))
        return false;
    const bool dialogFrame = hwnd->kind == WindowKind::Dialog && (hwnd->style & DS_MODALFRAME);
    return (hwnd->style & (WS_BORDER | WS_DLGFRAME)) || dialogFrame;
}

QSize nonClientSize(HWND hwnd)
{
    if (!hwnd->topLevel)
        return QSize(0, 0);
    int w = 0;
    int h = 0;
    if (hasCaption(hwnd) || hasDrawnEdge(hwnd)) {
        w += 2 * FRAME_BORDER;
        h += 2 * FRAME_BORDER;
    }
    if (hasCaption(hwnd))
        h += CAPTION_HEIGHT;
    if (hwnd->menuBar)
        h += MENU_HEIGHT;
    return QSize(w, h);
}

void setTopLevelGeometry(HWND hwnd, int x, int y, int width, int height)
{
    QSize nc = nonClientSize(hwnd);
    int clientW = std::max(0, width - nc.width());
    int clientH = std::max(0, height - nc.height());
    hwnd->widget->setFixedSize(clientW, clientH);
    QWidget* top = outer(hwnd);
    if (hwnd->frame) {
        int barHeight = hwnd->menuBar ? hwnd->menuBar->sizeHint().height() : 0;
        int edge = hasDrawnEdge(hwnd) ? 2 * FRAME_BORDER : 0;
        top->setFixedSize(clientW + edge, clientH + barHeight + edge);
    }
    top->move(x, y);
}

void placeChild(HWND hwnd, int x, int y, int width, int height)
{
    if (hwnd->widget)
        hwnd->widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

} // namespace platform_internal

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    if (!isLive(hwnd))
        return FALSE;
    if (hwnd->topLevel)
        setTopLevelGeometry(hwnd, x, y, width, height);
    else
        placeChild(hwnd, x, y, width, height);
    if (repaint)
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    if (!isLive(hwnd) || !hwnd->widget)
        return FALSE;
    *rect = RECT{0, 0, hwnd->widget->width(), hwnd->widget->height()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    if (!isLive(hwnd) || !hwnd->widget)
        return FALSE;
    if (hwnd->topLevel) {
        QPoint at = outer(hwnd)->pos();
        QSize nc = nonClientSize(hwnd);
        *rect = RECT{at.x(), at.y(), at.x() + hwnd->widget->width() + nc.width(),
                     at.y() + hwnd->widget->height() + nc.height()};
    } else {
        QPoint at = hwnd->widget->mapToGlobal(QPoint(0, 0));
        *rect = RECT{at.x(), at.y(), at.x() + hwnd->widget->width(), at.y() + hwnd->widget->height()};
    }
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    if (!isLive(hwnd) || !hwnd->widget)
        return FALSE;
    QPoint p = hwnd->widget->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    if (!isLive(hwnd) || !hwnd->widget)
        return FALSE;
    QPoint p = hwnd->widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}
