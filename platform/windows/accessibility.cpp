// What a screen reader reads of the layer's windows, through Qt's accessibility interfaces
// (AT-SPI on a Linux desktop): a field is named after the static text or push button at its
// left (the calculator's fields after their solve buttons), texts and captions are read
// without their mnemonic marks and the blanks that pad them, radio buttons are radio buttons,
// dialogs are dialogs, a message box is an alert carrying its text, and a row of an
// owner-drawn list reads as its owner words it (WM_GETITEMTEXT).
#include "platform/windows/accessible.h"
#include "platform/dialogs/controlsinternal.h"
#include "platform/windows/internal.h"
#include "platform/windows/qtinterop.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace platform_internal;

namespace {

constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;
const char* const STATUS_PANE_NAME = "nsAccessibleStatus";

HWND layerWindowOf(QObject* object, bool& outerWidget)
{
    auto* widget = qobject_cast<QWidget*>(object);
    HWND hwnd = widget ? windowOf(widget) : nullptr;
    if (!hwnd || !isLive(hwnd))
        return nullptr;
    outerWidget = outer(hwnd) == widget;
    if (hwnd->widget != widget && !outerWidget)
        return nullptr;
    return hwnd;
}

// A radio button of the layer: Qt would call it a check box, since the layer keeps the
// exclusion of a group itself.
class RadioAccessible : public QAccessibleWidget {
public:
    explicit RadioAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return accessiblePlainText(button()->text().toStdString(), true);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A top-level window of the layer: a dialog (a message box an alert, described by its text)
// or the program's window, named by its caption without the blanks that pad it.
class TopLevelAccessible : public QAccessibleWidget {
public:
    TopLevelAccessible(QWidget* widget, HWND hwnd, QAccessible::Role role)
        : QAccessibleWidget(widget, role), hwnd_(hwnd)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isLive(hwnd_))
            return QAccessibleWidget::text(t);
        if (t == QAccessible::Name)
            return accessiblePlainText(hwnd_->text, false);
        if (t == QAccessible::Description && role() == QAccessible::AlertMessage) {
            for (HWND child : hwnd_->children)
                if (isLive(child) && child->id == MESSAGE_BOX_TEXT_ID)
                    return accessiblePlainText(child->text, false);
        }
        return QAccessibleWidget::text(t);
    }

private:
    HWND hwnd_;
};

QAccessibleInterface* layerAccessible(const QString&, QObject* object)
{
    if (object->objectName() == QLatin1String(STATUS_PANE_NAME) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    bool outerWidget = false;
    HWND hwnd = layerWindowOf(object, outerWidget);
    if (!hwnd)
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (outerWidget && hwnd->topLevel && (hwnd->kind == WindowKind::Dialog || hwnd->kind == WindowKind::Own)) {
        QAccessible::Role role = hwnd->kind == WindowKind::Own && !hwnd->owner ? QAccessible::Window
            : hwnd->templateName == "#MESSAGEBOX"                            ? QAccessible::AlertMessage
                                                                               : QAccessible::Dialog;
        return new TopLevelAccessible(widget, hwnd, role);
    }
    return nullptr;
}

// The static text or push button that labels an edit or a list: of those on its line ending at
// or left of its left edge, the nearest; without one, the nearest text just above it.
HWND labelOf(HWND control)
{
    if (!control->parent || !control->widget)
        return nullptr;
    const QRect at = control->widget->geometry();
    HWND left = nullptr;
    HWND above = nullptr;
    int leftRight = -1;
    int aboveBottom = -1;
    for (HWND other : control->parent->children) {
        if (other == control || !isLive(other) || !other->widget)
            continue;
        const bool text = other->kind == WindowKind::Static && (other->style & 0x0F) <= SS_RIGHT;
        if (!(text || isPushButton(other)) || accessiblePlainText(other->text, true).isEmpty())
            continue;
        const QRect g = other->widget->geometry();
        const int middle = g.center().y();
        if (middle >= at.top() && middle <= at.bottom() && g.left() < at.left() && g.right() <= at.left() + 2) {
            if (g.right() > leftRight) {
                leftRight = g.right();
                left = other;
            }
        } else if (text && g.bottom() <= at.top() + 2 && g.bottom() > at.top() - 2 * at.height()
                   && g.left() < at.right() && g.right() > at.left() && g.bottom() > aboveBottom) {
            aboveBottom = g.bottom();
            above = other;
        }
    }
    return left ? left : above;
}

}  // namespace

namespace platform_internal {

QString accessiblePlainText(const std::string& text, bool mnemonics)
{
    QString plain;
    const QString value = QString::fromStdString(text);
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (mnemonics && value[i] == QLatin1Char('&')) {
            if (i + 1 < value.size() && value[i + 1] == QLatin1Char('&'))
                plain += value[++i];
            continue;
        }
        plain += value[i];
    }
    return plain.simplified();
}

void makeRadioAccessible(QWidget* radio)
{
    // Qt's own interface for a QRadioButton is asked before any factory of the program's, so
    // the radio button's is registered as the button is made.
    QAccessible::registerAccessibleInterface(new RadioAccessible(radio));
}

void installAccessibility()
{
    QAccessible::installFactory(layerAccessible);
}

namespace {

void nameWidget(QWidget* widget, const QString& name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

}  // namespace

void refreshAccessibleNames(HWND parent)
{
    if (!isLive(parent))
        return;
    for (HWND child : parent->children) {
        if (!isLive(child) || !child->widget)
            continue;
        const bool prefix = !(child->kind == WindowKind::Static && (child->style & SS_NOPREFIX));
        switch (child->kind) {
        case WindowKind::Static:
        case WindowKind::Button:
            if (child->kind == WindowKind::Button || (child->style & 0x0F) <= SS_RIGHT)
                nameWidget(child->widget, accessiblePlainText(child->text, prefix));
            break;
        case WindowKind::Edit:
        case WindowKind::ListBox:
        case WindowKind::ComboBox:
            if (HWND label = labelOf(child))
                nameWidget(child->widget, accessiblePlainText(label->text, true));
            break;
        default:
            break;
        }
    }
}

} // namespace platform_internal

void setAccessibleStatus(HWND window, const RECT& area, const std::string& text)
{
    if (!isLive(window) || !window->widget)
        return;
    QWidget* client = window->widget;
    QWidget* pane = client->findChild<QWidget*>(QLatin1String(STATUS_PANE_NAME), Qt::FindDirectChildrenOnly);
    if (!pane) {
        // Draws nothing and takes no input: the window's own picture shows through.
        pane = new QWidget(client);
        pane->setObjectName(QLatin1String(STATUS_PANE_NAME));
        pane->setAttribute(Qt::WA_TransparentForMouseEvents);
        pane->setFocusPolicy(Qt::NoFocus);
        pane->show();
    }
    pane->setGeometry(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)));
    const QString name = accessiblePlainText(text, false);
    if (pane->accessibleName() == name)
        return;
    pane->setAccessibleName(name);
    // Told to the screen reader as a change of the status bar's name (Qt tells it of no name
    // a program sets).
    QAccessibleEvent changed(pane, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void setAccessibleText(HWND window, const std::string& name, const std::string& description)
{
    if (!isLive(window) || !window->widget)
        return;
    QWidget* widget = window->widget;
    const QString newName = QString::fromStdString(name);
    const QString newDescription = QString::fromStdString(description);
    if (widget->accessibleName() != newName)
        widget->setAccessibleName(newName);
    if (widget->accessibleDescription() != newDescription)
        widget->setAccessibleDescription(newDescription);
}
