// Focus, activation, enabling and showing: what the user can reach, and how a window appears.
#include "platform/windows/internal.h"
#include "platform/windows/qtinterop.h"

#include <QApplication>

using namespace platform_internal;

HWND GetFocus() { return windowOf(QApplication::focusWidget()); }

HWND SetFocus(HWND hwnd)
{
    HWND previous = GetFocus();
    if (!hwnd) {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        return previous;
    }
    if (!isLive(hwnd) || !hwnd->widget)
        return previous;
    QWidget* window = hwnd->widget->window();
    if (QApplication::activeWindow() != window && window->isVisible()) {
        noteActiveWindow(windowOf(window));
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    hwnd->widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetActiveWindow() { return windowOf(QApplication::activeWindow()); }

HWND SetActiveWindow(HWND hwnd)
{
    HWND previous = GetActiveWindow();
    if (!isLive(hwnd) || !hwnd->widget)
        return previous;
    QWidget* window = hwnd->widget->window();
    if (!window->isVisible())
        return previous;
    noteActiveWindow(windowOf(window));
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return previous;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    if (!isLive(hwnd))
        return FALSE;
    QWidget* w = outer(hwnd);
    bool wasDisabled = w->testAttribute(Qt::WA_ForceDisabled);
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    w->setEnabled(enable != FALSE);
    if (enable)
        hwnd->style &= ~WS_DISABLED;
    else
        hwnd->style |= WS_DISABLED;
    sendToWindow(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (hwnd->kind == WindowKind::Edit)
        applyControlColours(hwnd);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    if (!isLive(hwnd))
        return FALSE;
    return outer(hwnd)->testAttribute(Qt::WA_ForceDisabled) ? FALSE : TRUE;
}

BOOL ShowWindow(HWND hwnd, int command)
{
    if (!isLive(hwnd))
        return FALSE;
    QWidget* w = outer(hwnd);
    bool wasVisible = w->isVisible();
    if (command != SW_HIDE)
        linkToOwner(hwnd);
    if (command != SW_HIDE && !wasVisible)
        askForDialogFunctions(hwnd);
    switch (command) {
    case SW_HIDE:
        w->hide();
        hwnd->style &= ~WS_VISIBLE;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        hwnd->style |= WS_VISIBLE;
        if (hwnd->topLevel) {
            if (command == SW_SHOWMINNOACTIVE)
                w->setAttribute(Qt::WA_ShowWithoutActivating);
            w->showMinimized();
            w->setAttribute(Qt::WA_ShowWithoutActivating, false);
            hwnd->iconic = true;
        } else {
            w->show();
        }
        break;
    default:
        hwnd->style |= WS_VISIBLE;
        if (hwnd->topLevel && hwnd->iconic && command != SW_SHOW) {
            if (!sendToWindow(hwnd, WM_QUERYOPEN, 0, 0))
                break;
            hwnd->iconic = false;
            w->showNormal();
        } else if (hwnd->topLevel && hwnd->iconic) {
            w->show();
        } else {
            w->show();
            if (hwnd->topLevel && !wasVisible)
                hwnd->awaitingExposure = true;
            if (hwnd->topLevel && command != SW_SHOWNOACTIVATE)
                SetActiveWindow(hwnd);
        }
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    if (!isLive(hwnd))
        return FALSE;
    return (outer(hwnd)->isVisible() || (hwnd->iconic && (hwnd->style & WS_VISIBLE))) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) { return (isLive(hwnd) && hwnd->iconic) ? TRUE : FALSE; }
