// Drop-down lists: a Qt combo box that is never edited, with the CB_ messages; what the program
// sets sends no CBN_SELCHANGE.
#include "platform/dialogs/controlsinternal.h"

#include <QComboBox>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstdint>

using namespace platform_internal;

namespace {

using ComboWidget = FocusNotifyingWidget<QComboBox, CBN_SETFOCUS, CBN_KILLFOCUS>;

struct ComboGuard {
    static bool& active()
    {
        static bool value = false;
        return value;
    }
};

} // namespace

namespace platform_internal {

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

} // namespace platform_internal
