// The standard controls on Qt's widgets: making one by its class name, the messages every
// control answers (font, text, redraw), its text and colours; each kind's own messages go to its
// class procedure (buttons.cpp, editcontrol.cpp, listbox.cpp, combobox.cpp). Each control tells
// its parent what the user did with WM_COMMAND and a notification code, sent at once.
#include "platform/dialogs/controlsinternal.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/windows/qtinterop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace platform_internal;

namespace platform_internal {

void notifyParent(HWND hwnd, UINT code)
{
    if (!isLive(hwnd) || !hwnd->parent || hwnd->parent->destroying || hwnd->destroying)
        return;
    SendMessage(hwnd->parent, WM_COMMAND, static_cast<WPARAM>(hwnd->id), MAKELPARAM(0, code));
}

bool focusNotificationWanted(QFocusEvent* event)
{
    return event->reason() != Qt::PopupFocusReason;
}

HWND createControl(const std::string& className, const std::string& text, DWORD style, int x,
                   int y, int width, int height, HWND parent, int id, HINSTANCE)
{
    if (!isLive(parent) || !parent->widget)
        return nullptr;
    std::string key = upper(className);
    WindowKind kind = key == "BUTTON" ? WindowKind::Button
        : key == "EDIT"              ? WindowKind::Edit
        : key == "STATIC"            ? WindowKind::Static
        : key == "LISTBOX"           ? WindowKind::ListBox
                                     : WindowKind::ComboBox;
    static const char* const names[] = {"", "", "Button", "Edit", "Static", "ListBox", "ComboBox"};
    HWND hwnd = createWindowRecord(kind, names[static_cast<int>(kind)], style | WS_CHILD, parent, id);
    hwnd->text = text;
    QWidget* host = parent->widget;
    QWidget* widget = nullptr;
    switch (kind) {
    case WindowKind::Button: widget = makeButton(hwnd, QString::fromStdString(text), host); break;
    case WindowKind::Edit: widget = makeEdit(hwnd, QString::fromStdString(text), host); break;
    case WindowKind::Static: widget = makeStatic(hwnd, text, host); break;
    case WindowKind::ListBox: widget = makeList(hwnd, host); break;
    default: widget = makeCombo(hwnd, host); break;
    }
    hwnd->widget = widget;
    attachWidget(hwnd, widget);
    if (kind == WindowKind::Static || (kind == WindowKind::Button && buttonType(hwnd) == BS_GROUPBOX))
        widget->setFocusPolicy(Qt::NoFocus);
    else if (kind == WindowKind::Edit)
        widget->setFocusPolicy(Qt::TabFocus);   // a click focuses it in its own time, above
    else if (kind != WindowKind::Button)
        widget->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    if (kind == WindowKind::ComboBox)
        height = widget->sizeHint().height();   // a drop-down list's height is that of its closed box
    if (kind == WindowKind::Static && (style & 0x0F) == SS_ICON) {
        // An icon static takes the size of its icon, whatever the template says.
        if (const QImage* icon = registeredIcon(text)) {
            width = icon->width();
            height = icon->height();
        }
    }
    placeChild(hwnd, x, y, width, height);
    if (kind == WindowKind::ListBox)
        fitListHeight(widget);   // a hidden list hears of its size only when shown
    if (style & WS_DISABLED)
        widget->setEnabled(false);
    if (style & WS_VISIBLE)
        widget->show();
    else
        widget->hide();
    return hwnd;
}

LRESULT controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        setControlFont(hwnd, reinterpret_cast<HFONT>(wParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(hwnd->font);
    case WM_SETTEXT:
        setControlText(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_GETTEXT:
        return static_cast<LRESULT>(copyTruncated(controlText(hwnd), reinterpret_cast<char*>(lParam),
                                                  static_cast<int>(wParam)).size());
    case WM_SETREDRAW:
        if (hwnd->widget)
            hwnd->widget->setUpdatesEnabled(wParam != 0);
        return 0;
    default:
        break;
    }
    switch (hwnd->kind) {
    case WindowKind::Button: return buttonProc(hwnd, message, wParam, lParam);
    case WindowKind::Edit: return editProc(hwnd, message, wParam, lParam);
    case WindowKind::ListBox: return listProc(hwnd, message, wParam, lParam);
    case WindowKind::ComboBox: return comboProc(hwnd, message, wParam, lParam);
    case WindowKind::Static: return message == WM_GETDLGCODE ? DLGC_STATIC : 0;
    default: return 0;
    }
}

void setControlFont(HWND hwnd, HFONT font)
{
    hwnd->font = font;
    if (hwnd->widget && font)
        hwnd->widget->setFont(fontOf(font));
}

std::string controlText(HWND hwnd)
{
    QWidget* w = hwnd->widget;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText().toStdString();
    return hwnd->text;
}

void setControlText(HWND hwnd, const std::string& text)
{
    hwnd->text = text;
    QWidget* w = hwnd->widget;
    QString value = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        fitEditLimit(edit, value.size());
        if (edit->text() != value)
            edit->setText(value);
        edit->setCursorPosition(0);
        applyControlColours(hwnd);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(value);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setTitle(value);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if ((hwnd->style & 0x0F) != SS_ICON) {
            label->setText(staticText(text, !(hwnd->style & SS_NOPREFIX)));
            linkMnemonicBuddy(hwnd);
        }
    }
    if (hwnd->kind == WindowKind::Button || hwnd->kind == WindowKind::Static)
        refreshAccessibleNames(hwnd->parent);
}

void applyControlColours(HWND hwnd)
{
    auto* edit = qobject_cast<QLineEdit*>(hwnd->widget.data());
    if (!edit || !isLive(hwnd->parent) || hwnd->parent->destroying)
        return;
    QImage scratch(1, 1, QImage::Format_RGB32);
    HDC dc = createImageDC(&scratch);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    auto brush = reinterpret_cast<HBRUSH>(SendMessage(hwnd->parent, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                                                      MAKELPARAM(static_cast<WORD>(hwnd->id), CTLCOLOR_EDIT)));
    QPalette palette = edit->palette();
    QPalette wanted = QApplication::palette(edit);
    if (brush) {
        QColor text = colorOf(GetTextColor(dc));
        QColor base = colorOf(GetBkColor(dc));
        HBRUSH real = resolveBrush(brush);
        if (real && real->type == GdiObject::Brush && !real->hollow)
            base = real->color;
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            wanted.setColor(group, QPalette::Text, text);
            wanted.setColor(group, QPalette::Base, base);
        }
    }
    DeleteDC(dc);
    if (palette != wanted)
        edit->setPalette(wanted);
}

} // namespace platform_internal
