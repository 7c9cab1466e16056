// Edits: a one-line Qt edit with the selection, limit and replacement messages, which takes
// the focus from a click in the loop's own time.
#include "platform/dialogs/controlsinternal.h"

#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <cstdint>

using namespace platform_internal;

namespace {

// EM_LIMITTEXT limits what the user types, not what the program sets: a text set longer than
// the limit stays whole, and the user can only shorten it until it fits.
constexpr const char* EDIT_LIMIT_PROPERTY = "nsEditLimit";

void limitEdit(QLineEdit* edit, qsizetype textLength)
{
    const QVariant limit = edit->property(EDIT_LIMIT_PROPERTY);
    const int typed = limit.isValid() ? limit.toInt() : 30000;
    edit->setMaxLength(std::max<int>(typed, static_cast<int>(textLength)));
}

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

} // namespace

namespace platform_internal {

void fitEditLimit(QWidget* widget, qsizetype textLength)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        limitEdit(edit, textLength);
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
        limitEdit(edit, edit->text().size());
        notifyParent(hwnd, EN_CHANGE);
        applyControlColours(hwnd);
    });
    return edit;
}

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* edit = qobject_cast<QLineEdit*>(hwnd->widget.data());
    if (!edit)
        return 0;
    switch (message) {
    case EM_LIMITTEXT:
        edit->setProperty(EDIT_LIMIT_PROPERTY, wParam ? static_cast<int>(wParam) : 30000);
        limitEdit(edit, edit->text().size());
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

} // namespace platform_internal
