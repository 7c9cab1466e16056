// The standard controls on Qt's widgets, and their class procedures: buttons (push, check,
// radio, group box), edits, static texts and icons, owner-drawn list boxes and drop-down lists.
// Each tells its parent what the user did with WM_COMMAND and a notification code, sent at once.
#include "platform/gdiobjects.h"
#include "platform/internal.h"
#include "platform/qtinterop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include <algorithm>

using namespace platform_internal;

namespace {

constexpr int ITEM_DATA_ROLE = Qt::UserRole + 1;

void notifyParent(HWND hwnd, UINT code)
{
    if (!isLive(hwnd) || !hwnd->parent || hwnd->parent->destroying || hwnd->destroying)
        return;
    SendMessage(hwnd->parent, WM_COMMAND, static_cast<WPARAM>(hwnd->id), MAKELPARAM(0, code));
}

DWORD buttonType(HWND hwnd) { return hwnd->style & 0x0F; }

bool focusNotificationWanted(QFocusEvent* event)
{
    return event->reason() != Qt::PopupFocusReason;
}

// EM_LIMITTEXT limits what the user types, not what the program sets: a text set longer than
// the limit stays whole, and the user can only shorten it until it fits.
constexpr const char* EDIT_LIMIT_PROPERTY = "nsEditLimit";

void fitEditLimit(QLineEdit* edit, qsizetype textLength)
{
    const QVariant limit = edit->property(EDIT_LIMIT_PROPERTY);
    const int typed = limit.isValid() ? limit.toInt() : 30000;
    edit->setMaxLength(std::max<int>(typed, static_cast<int>(textLength)));
}

// A Qt control that tells its parent when it gains and loses the focus, with the control's own
// notification codes (EN_SETFOCUS/EN_KILLFOCUS, CBN_SETFOCUS/CBN_KILLFOCUS).
template <typename Base, UINT SetFocusCode, UINT KillFocusCode>
class FocusNotifyingWidget : public Base {
public:
    explicit FocusNotifyingWidget(HWND hwnd, QWidget* parent) : Base(parent), hwnd_(hwnd) {}

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        Base::focusInEvent(event);
        if (focusNotificationWanted(event))
            notifyParent(hwnd_, SetFocusCode);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Base::focusOutEvent(event);
        if (focusNotificationWanted(event))
            notifyParent(hwnd_, KillFocusCode);
    }

private:
    HWND hwnd_;
};

// An edit takes the focus when its click is handled by the loop, not when the click arrives
// (Qt would give it at once): so whatever the parent does on EN_SETFOCUS, such as posting
// EM_SETSEL to select the whole text, comes after the click has placed the caret.
class EditWidget : public FocusNotifyingWidget<QLineEdit, EN_SETFOCUS, EN_KILLFOCUS> {
public:
    using FocusNotifyingWidget::FocusNotifyingWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!hasFocus() && isEnabled() && event->button() == Qt::LeftButton)
            setFocus(Qt::MouseFocusReason);
        FocusNotifyingWidget::mousePressEvent(event);
    }
};
using ComboWidget = FocusNotifyingWidget<QComboBox, CBN_SETFOCUS, CBN_KILLFOCUS>;

DRAWITEMSTRUCT drawItemFor(HWND hwnd, int row, const QRect& rect, UINT action, UINT state,
                           DWORD data)
{
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_LISTBOX;
    item.CtlID = static_cast<UINT>(hwnd->id);
    item.itemID = static_cast<UINT>(row);
    item.itemAction = action;
    item.itemState = state;
    item.hwndItem = hwnd;
    item.rcItem = RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    item.itemData = data;
    return item;
}

void sendDrawItem(HWND hwnd, QPainter* painter, DRAWITEMSTRUCT item)
{
    if (!isLive(hwnd) || !hwnd->parent)
        return;
    HDC dc = makePainterDC(painter, QRect(item.rcItem.left, item.rcItem.top,
                                          item.rcItem.right - item.rcItem.left,
                                          item.rcItem.bottom - item.rcItem.top));
    item.hDC = dc;
    SendMessage(hwnd->parent, WM_DRAWITEM, static_cast<WPARAM>(hwnd->id), reinterpret_cast<LPARAM>(&item));
    DeleteDC(dc);
}

// Rows of an owner-drawn list are drawn by the list's parent through WM_DRAWITEM.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(HWND hwnd, QObject* parent) : QStyledItemDelegate(parent), hwnd_(hwnd) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        UINT state = 0;
        if (option.state & QStyle::State_Selected)
            state |= ODS_SELECTED;
        bool focused = (option.state & QStyle::State_HasFocus) != 0;
        if (focused)
            state |= ODS_FOCUS;
        if (!(option.state & QStyle::State_Enabled))
            state |= ODS_DISABLED;
        DWORD data = index.data(ITEM_DATA_ROLE).toUInt();
        painter->save();
        sendDrawItem(hwnd_, painter, drawItemFor(hwnd_, index.row(), option.rect, ODA_DRAWENTIRE, state, data));
        painter->restore();
        if (focused) {
            painter->save();
            sendDrawItem(hwnd_, painter, drawItemFor(hwnd_, index.row(), option.rect, ODA_FOCUS, state, data));
            painter->restore();
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), QFontMetrics(option.font).height());
    }

private:
    HWND hwnd_;
};

class ListWidget : public QListWidget {
public:
    ListWidget(HWND hwnd, QWidget* parent) : QListWidget(parent), hwnd_(hwnd) {}
    bool programmatic = false;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QListWidget::focusInEvent(event);
        if (focusNotificationWanted(event) && (hwnd_->style & LBS_NOTIFY))
            notifyParent(hwnd_, LBN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QListWidget::focusOutEvent(event);
        if (focusNotificationWanted(event) && (hwnd_->style & LBS_NOTIFY))
            notifyParent(hwnd_, LBN_KILLFOCUS);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QListWidget::paintEvent(event);
        if (count() == 0 && hasFocus() && (hwnd_->style & LBS_OWNERDRAWFIXED)) {
            QPainter painter(viewport());
            QRect r(0, 0, viewport()->width(), QFontMetrics(font()).height());
            sendDrawItem(hwnd_, &painter, drawItemFor(hwnd_, -1, r, ODA_FOCUS, ODS_FOCUS, 0));
        }
    }

private:
    HWND hwnd_;
};

QString staticText(const std::string& text, bool prefix)
{
    QString value = QString::fromStdString(text);
    if (!prefix)
        value.replace(QStringLiteral("&"), QStringLiteral("&&"));
    return value;
}

QWidget* makeButton(HWND hwnd, const QString& text, QWidget* parent)
{
    DWORD type = buttonType(hwnd);
    if (type == BS_GROUPBOX) {
        auto* box = new QGroupBox(text, parent);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    QAbstractButton* button = nullptr;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
        button = new QCheckBox(text, parent);
    } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        auto* radio = new QRadioButton(text, parent);
        radio->setAutoExclusive(false);
        button = radio;
    } else {
        auto* push = new QPushButton(text, parent);
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        button = push;
    }
    button->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button, &QAbstractButton::clicked, button, [hwnd, button, type](bool checked) {
        if (!isLive(hwnd))
            return;
        if (type == BS_CHECKBOX || type == BS_RADIOBUTTON) {
            button->setChecked(!checked);   // the procedure decides
        } else if (type == BS_AUTORADIOBUTTON) {
            button->setChecked(true);
            // The other auto radio buttons of the group (up to the next WS_GROUP) go off.
            if (HWND parentWindow = hwnd->parent) {
                auto& siblings = parentWindow->children;
                auto at = std::find(siblings.begin(), siblings.end(), hwnd);
                auto first = at;
                while (first != siblings.begin() && !((*first)->style & WS_GROUP))
                    --first;
                for (auto it = first; it != siblings.end(); ++it) {
                    if (it != first && ((*it)->style & WS_GROUP))
                        break;
                    if (*it != hwnd && (*it)->kind == WindowKind::Button && buttonType(*it) == BS_AUTORADIOBUTTON)
                        SendMessage(*it, BM_SETCHECK, 0, 0);
                }
            }
        }
        notifyParent(hwnd, BN_CLICKED);
    });
    return button;
}

QWidget* makeStatic(HWND hwnd, const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    DWORD type = hwnd->style & 0x0F;
    if (type == SS_ICON) {
        if (const QImage* icon = registeredIcon(text))
            label->setPixmap(QPixmap::fromImage(*icon));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    if (type == SS_BLACKFRAME) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        return label;
    }
    label->setTextFormat(Qt::PlainText);
    label->setText(staticText(text, !(hwnd->style & SS_NOPREFIX)));
    Qt::Alignment align = Qt::AlignTop;
    align |= type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(align);
    label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    label->setContentsMargins(0, 0, 0, 0);
    label->setIndent(0);
    return label;
}

QWidget* makeEdit(HWND hwnd, const QString& text, QWidget* parent)
{
    auto* edit = new EditWidget(hwnd, parent);
    edit->setText(text);
    DWORD align = hwnd->style & 0x03;
    edit->setAlignment((align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft)
                       | Qt::AlignVCenter);
    edit->setReadOnly((hwnd->style & ES_READONLY) != 0);
    edit->setMaxLength(30000);
    edit->setTextMargins(1, 0, 1, 0);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [hwnd, edit]() {
        if (!isLive(hwnd))
            return;
        fitEditLimit(edit, edit->text().size());
        notifyParent(hwnd, EN_CHANGE);
        applyControlColours(hwnd);
    });
    return edit;
}

QWidget* makeList(HWND hwnd, QWidget* parent)
{
    auto* list = new ListWidget(hwnd, parent);
    list->setSelectionMode((hwnd->style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    if (hwnd->style & LBS_OWNERDRAWFIXED)
        list->setItemDelegate(new OwnerDrawDelegate(hwnd, list));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [hwnd, list]() {
        if (!list->programmatic && (hwnd->style & LBS_NOTIFY))
            notifyParent(hwnd, LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [hwnd]() {
        if (hwnd->style & LBS_NOTIFY)
            notifyParent(hwnd, LBN_DBLCLK);
    });
    return list;
}

struct ComboGuard {
    static bool& active()
    {
        static bool value = false;
        return value;
    }
};

QWidget* makeCombo(HWND hwnd, QWidget* parent)
{
    auto* combo = new ComboWidget(hwnd, parent);
    combo->setEditable(false);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [hwnd]() {
        if (!ComboGuard::active())
            notifyParent(hwnd, CBN_SELCHANGE);
    });
    return combo;
}

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    auto* button = qobject_cast<QAbstractButton*>(hwnd->widget.data());
    switch (message) {
    case BM_GETCHECK:
        return button && button->isChecked() ? 1 : 0;
    case BM_SETCHECK:
        if (button) {
            QSignalBlocker block(button);
            button->setChecked(wParam != 0);
        }
        return 0;
    case BM_SETSTYLE:
        if (qobject_cast<QPushButton*>(button)) {
            DWORD style = static_cast<DWORD>(wParam) & 0x0F;
            if (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON)
                setButtonDefaultLook(hwnd, style == BS_DEFPUSHBUTTON);
        }
        return 0;
    case WM_GETDLGCODE: {
        DWORD type = buttonType(hwnd);
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            return 0x0040;
        return (type == BS_DEFPUSHBUTTON) ? 0x2010 : 0x2020;
    }
    default:
        return 0;
    }
}

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* edit = qobject_cast<QLineEdit*>(hwnd->widget.data());
    if (!edit)
        return 0;
    switch (message) {
    case EM_LIMITTEXT:
        edit->setProperty(EDIT_LIMIT_PROPERTY, wParam ? static_cast<int>(wParam) : 30000);
        fitEditLimit(edit, edit->text().size());
        return 0;
    case EM_SETSEL: {
        int start = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        int end = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        int length = edit->text().size();
        if (start < 0) {
            edit->deselect();
            return 0;
        }
        if (end < 0 || end > length)
            end = length;
        start = std::min(start, length);
        edit->setSelection(start, end - start);
        return 0;
    }
    case EM_GETSEL: {
        int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
        return static_cast<LRESULT>(MAKELONG(static_cast<unsigned>(start), static_cast<unsigned>(end)));
    }
    case EM_REPLACESEL:
        edit->insert(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | 0x0008 | 0x0080;
    default:
        return 0;
    }
}

QListWidgetItem* makeItem(HWND hwnd, LPARAM lParam)
{
    auto* item = new QListWidgetItem;
    if (hwnd->style & LBS_HASSTRINGS || !(hwnd->style & LBS_OWNERDRAWFIXED)) {
        item->setText(QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : ""));
        item->setData(ITEM_DATA_ROLE, 0u);
    } else {
        item->setData(ITEM_DATA_ROLE, static_cast<unsigned>(static_cast<DWORD>(lParam)));
    }
    return item;
}

LRESULT listProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* list = static_cast<ListWidget*>(qobject_cast<QListWidget*>(hwnd->widget.data()));
    if (!list)
        return LB_ERR;
    int count = list->count();
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    QScopedValueRollback<bool> quiet(list->programmatic, true);
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        int at = message == LB_ADDSTRING || index < 0 || index > count ? count : index;
        if (message == LB_ADDSTRING && (hwnd->style & LBS_SORT)) {
            QString text = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
            at = 0;
            while (at < count && QString::compare(list->item(at)->text(), text, Qt::CaseInsensitive) <= 0)
                ++at;
        }
        list->insertItem(at, makeItem(hwnd, lParam));
        return at;
    }
    case LB_DELETESTRING:
        if (index < 0 || index >= count)
            return LB_ERR;
        delete list->takeItem(index);
        return list->count();
    case LB_RESETCONTENT:
        list->clear();
        return 0;
    case LB_SETSEL: {
        int row = static_cast<int>(lParam);
        if (row == -1) {
            if (wParam)
                list->selectAll();
            else
                list->clearSelection();
            return 0;
        }
        if (row < 0 || row >= count)
            return LB_ERR;
        list->item(row)->setSelected(wParam != 0);
        if (wParam)
            list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        return 0;
    }
    case LB_SETCURSEL:
        if (index < 0 || index >= count) {
            list->clearSelection();
            list->setCurrentRow(-1);
            return index == -1 ? 0 : LB_ERR;
        }
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        return index;
    case LB_GETSEL:
        return index >= 0 && index < count && list->item(index)->isSelected() ? 1 : 0;
    case LB_GETCURSEL: {
        int row = list->currentRow();
        if (!(hwnd->style & LBS_EXTENDEDSEL) && row >= 0 && !list->item(row)->isSelected())
            return LB_ERR;
        return row >= 0 ? row : LB_ERR;
    }
    case LB_GETTEXT:
        if (index < 0 || index >= count)
            return LB_ERR;
        if (lParam) {
            std::string text = list->item(index)->text().toStdString();
            std::copy(text.begin(), text.end(), reinterpret_cast<char*>(lParam));
            reinterpret_cast<char*>(lParam)[text.size()] = '\0';
        }
        return list->item(index)->text().toUtf8().size();
    case LB_GETTEXTLEN:
        return index >= 0 && index < count ? list->item(index)->text().toUtf8().size() : LB_ERR;
    case LB_GETCOUNT:
        return count;
    case LB_GETTOPINDEX: {
        QModelIndex top = list->indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }
    case LB_SETTOPINDEX:
        if (index < 0 || index >= count)
            return LB_ERR;
        list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
        return 0;
    case LB_GETSELCOUNT:
        return static_cast<LRESULT>(list->selectedItems().size());
    case LB_GETSELITEMS: {
        int* out = reinterpret_cast<int*>(lParam);
        int written = 0;
        for (int row = 0; row < count && written < index; ++row)
            if (list->item(row)->isSelected())
                out[written++] = row;
        return written;
    }
    case LB_GETITEMRECT: {
        if (index < 0 || index >= count)
            return LB_ERR;
        QRect r = list->visualItemRect(list->item(index)).translated(list->viewport()->pos());
        *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return 0;
    }
    case LB_GETITEMDATA:
        return index >= 0 && index < count ? static_cast<LRESULT>(list->item(index)->data(ITEM_DATA_ROLE).toUInt())
                                           : LB_ERR;
    case LB_SETITEMDATA:
        if (index < 0 || index >= count)
            return LB_ERR;
        list->item(index)->setData(ITEM_DATA_ROLE, static_cast<unsigned>(static_cast<DWORD>(lParam)));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | 0x0080;
    default:
        return 0;
    }
}

LRESULT comboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* combo = qobject_cast<QComboBox*>(hwnd->widget.data());
    if (!combo)
        return CB_ERR;
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    QScopedValueRollback<bool> quiet(ComboGuard::active(), true);
    switch (message) {
    case CB_ADDSTRING:
        combo->addItem(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
        return combo->count() - 1;
    case CB_INSERTSTRING: {
        int at = index < 0 || index > combo->count() ? combo->count() : index;
        combo->insertItem(at, QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
        return at;
    }
    case CB_RESETCONTENT:
        combo->clear();
        return CB_OKAY;
    case CB_SETCURSEL:
        if (index < 0 || index >= combo->count()) {
            combo->setCurrentIndex(-1);
            return CB_ERR;
        }
        combo->setCurrentIndex(index);
        return index;
    case CB_GETCURSEL:
        return combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
    case CB_GETCOUNT:
        return combo->count();
    case CB_GETLBTEXT: {
        if (index < 0 || index >= combo->count())
            return CB_ERR;
        std::string text = combo->itemText(index).toStdString();
        if (lParam) {
            std::copy(text.begin(), text.end(), reinterpret_cast<char*>(lParam));
            reinterpret_cast<char*>(lParam)[text.size()] = '\0';
        }
        return static_cast<LRESULT>(text.size());
    }
    case CB_SELECTSTRING: {
        QString prefix = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
        int n = combo->count();
        for (int step = 1; step <= n; ++step) {
            int row = ((index < 0 ? -1 : index) + step) % n;
            if (combo->itemText(row).startsWith(prefix, Qt::CaseInsensitive)) {
                combo->setCurrentIndex(row);
                return row;
            }
        }
        return CB_ERR;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    default:
        return 0;
    }
}

} // namespace

namespace platform_internal {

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

bool isPushButton(HWND hwnd)
{
    return isLive(hwnd) && hwnd->kind == WindowKind::Button
        && (buttonType(hwnd) == BS_PUSHBUTTON || buttonType(hwnd) == BS_DEFPUSHBUTTON);
}

void setButtonDefaultLook(HWND hwnd, bool isDefault)
{
    auto* push = qobject_cast<QPushButton*>(hwnd->widget.data());
    if (!push)
        return;
    hwnd->style = (hwnd->style & ~0x0Fu) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    push->setDefault(isDefault);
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
