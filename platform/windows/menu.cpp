// Menus from menu templates on Qt's menu bar and menus: commands posted as WM_COMMAND,
// WM_INITMENU before a popup opens, enabling and graying, and F1 on a highlighted item.
#include "platform/windows/menu.h"
#include "platform/windows/internal.h"
#include "platform/windows/qtinterop.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>

#include <algorithm>
#include <map>

using namespace platform_internal;

// Turns registered menu templates into trees of menus and gives them life as Qt widgets in two
// stages. LoadMenu builds the tree, with a widget for each popup but none for the bar; attachMenu
// later puts the bar's items on a window's QMenuBar and records that window as owner. Popups keep
// a pointer to their bar and look the owner up there when something happens, so a menu can be
// built before it has a window. The item flags hold the state that callers read and change, and
// applyState copies it to the QAction once there is one.
struct MenuItem {
    std::string text;
    UINT id = 0;
    UINT flags = 0;
    // The item's submenu, or null for a command or separator; it belongs to this item and
    // destroyMenuTree frees it with the parent.
    HMENU popup = nullptr;
    // Null for an item on the bar until attachMenu creates the action; Qt owns the action, and the
    // pointer clears itself when Qt deletes it.
    QPointer<QAction> action;
};

struct Menu {
    bool bar = false;
    std::vector<MenuItem> items;
    QPointer<QMenu> widget;      // popups
    HMENU root = nullptr;        // the menu bar this popup belongs to
    // Set only on the bar, by attachMenu; popups reach it through root.
    HWND owner = nullptr;
};

namespace {

// The local static is created on first use, so templates can be registered even while other files'
// globals are still being initialized.
std::map<std::string, MenuTemplate>& menuTemplates()
{
    static std::map<std::string, MenuTemplate> templates;
    return templates;
}

// Without an action the flags simply wait: an item grayed before SetMenu gets its state when
// attachMenu calls this.
void applyState(MenuItem& item)
{
    if (!item.action)
        return;
    item.action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    if (!item.popup) {
        // An action once checkable stays so: after checking and unchecking, it is checkable but
        // shows no mark.
        item.action->setCheckable((item.flags & MF_CHECKED) != 0 || item.action->isCheckable());
        item.action->setChecked((item.flags & MF_CHECKED) != 0);
    }
}

// Before an open menu acts on a key, the message filter hook (MSGF_MENU) sees it; F1 asks the
// owner for help on the highlighted item (WM_ENTERIDLE with F1 down), and a VK_RETURN the owner
// posts to itself in answer goes to the menu.
class MenuKeys : public QObject {
public:
    MenuKeys(HMENU menu, QObject* parent) : QObject(parent), menu_(menu) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        HWND owner = menu_->root ? menu_->root->owner : menu_->owner;
        if (!isLive(owner))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys for an open menu bypass the message queue, which normally updates what GetKeyState
        // reports, so the live keys are copied before the hook or the owner asks.
        syncCurrentKeys();
        MSG msg;
        msg.hwnd = owner;
        msg.message = WM_KEYDOWN;
        // Only F1 and Return are told apart for the hook; Down, for example, arrives as 0xFF.
        msg.wParam = key->key() == Qt::Key_F1 ? VK_F1 : key->key() == Qt::Key_Return ? VK_RETURN : 0xFF;
        if (callHook(MSGF_MENU, &msg))
            return true;
        if (key->key() != Qt::Key_F1)
            return false;
        // SendMessage returns after the owner has handled the message, so a VK_RETURN it posted in
        // answer is already in the queue below.
        SendMessage(owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(menu_));
        auto& queued = queue();
        auto found = std::find_if(queued.begin(), queued.end(), [owner](const QueuedMessage& m) {
            return m.msg.hwnd == owner && m.msg.message == WM_KEYDOWN && m.msg.wParam == VK_RETURN;
        });
        if (found != queued.end()) {
            // Removed before anything else runs, so the message loop does not deliver the same
            // Return again and the iterator is not used after the queue may have changed.
            queued.erase(found);
            if (!carryOutGrayedForHelp(owner, object)) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                // This Return passes through the same filter again; not being F1, it goes on to
                // the menu unless the hook takes it.
                QCoreApplication::sendEvent(object, &enter);
            }
        }
        // F1 is consumed even when the owner posted no answer.
        return true;
    }

private:
    // The owner asked for the highlighted item in answer to F1, to show its help topic. A
    // grayed item can be highlighted but not chosen, so its command is handed to the owner
    // here, for the topic only; the menus close as after a choice.
    bool carryOutGrayedForHelp(HWND owner, QObject* object)
    {
        auto* menu = qobject_cast<QMenu*>(object);
        QAction* active = menu ? menu->activeAction() : nullptr;
        if (!active || active->isEnabled() || active->menu() || active->isSeparator())
            return false;
        for (const MenuItem& item : menu_->items) {
            if (item.action != active)
                continue;
            // Closing the topmost popup makes the one beneath it active, so the loop works outward
            // through nested menus until none is open.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            PostMessage(owner, WM_COMMAND, item.id, 0);
            return true;
        }
        return false;
    }

    HMENU menu_;
};

// Grayed items can be highlighted, with the keyboard as with the mouse, so that F1 can ask for
// their help topic; choosing one still does nothing.
class MenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QStyle* menuStyle()
{
    static auto* style = new MenuStyle;   // lives as long as the program, as the menus do
    return style;
}

HMENU buildPopup(const MenuItemTemplate& source, HMENU root);

// Fills in the item records only; buildPopup and attachMenu create the actions afterwards. An
// entry with children becomes a popup, and one with neither children nor text a separator, which
// still takes up a position.
void addItems(HMENU menu, const std::vector<MenuItemTemplate>& items, HMENU root)
{
    for (const MenuItemTemplate& source : items) {
        MenuItem item;
        item.text = source.text;
        item.id = source.id;
        item.flags = source.flags;
        if (!source.items.empty())
            item.popup = buildPopup(source, root);
        else if (source.text.empty())
            item.flags |= MF_SEPARATOR;
        menu->items.push_back(item);
    }
}

HMENU buildPopup(const MenuItemTemplate& source, HMENU root)
{
    auto* popup = new Menu;
    popup->root = root;
    popup->widget = new QMenu(QString::fromStdString(source.text));
    popup->widget->installEventFilter(new MenuKeys(popup, popup->widget));
    // setStyle does not take ownership, so all popups can share the one style object.
    popup->widget->setStyle(menuStyle());
    // Submenus are built completely here, so their widgets exist when addMenu needs them below.
    addItems(popup, source.items, root);
    for (MenuItem& item : popup->items) {
        if (item.popup) {
            item.action = popup->widget->addMenu(item.popup->widget);
        } else if (item.flags & MF_SEPARATOR) {
            item.action = popup->widget->addSeparator();
        } else {
            item.action = popup->widget->addAction(QString::fromStdString(item.text));
            UINT id = item.id;
            // The owner is read when the item is chosen, not when it is built, because root has no
            // owner until attachMenu runs.
            QObject::connect(item.action, &QAction::triggered, popup->widget, [root, id]() {
                if (isLive(root->owner))
                    PostMessage(root->owner, WM_COMMAND, id, 0);
            });
        }
        applyState(item);
    }
    return popup;
}

// By position only the given menu is searched. By command the search goes depth first into popups
// and the first match wins; popups and separators never match by their own id.
MenuItem* findItem(HMENU menu, UINT item, UINT flags)
{
    if (!menu)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return item < menu->items.size() ? &menu->items[item] : nullptr;
    for (MenuItem& candidate : menu->items) {
        if (!candidate.popup && !(candidate.flags & MF_SEPARATOR) && candidate.id == item)
            return &candidate;
        if (candidate.popup)
            if (MenuItem* inner = findItem(candidate.popup, item, flags))
                return inner;
    }
    return nullptr;
}

// Frees submenus before their parent; the caller must pass a non-null menu. Popup widgets are
// deleted later, from the event loop, so a menu can be destroyed while its widget is still
// handling an event.
void destroyMenuTree(HMENU menu)
{
    for (MenuItem& item : menu->items)
        if (item.popup)
            destroyMenuTree(item.popup);
    if (menu->widget && !menu->root)
        delete menu->widget;
    else if (menu->widget)
        menu->widget->deleteLater();
    delete menu;
}

} // namespace

namespace platform_internal {

void attachMenu(HWND hwnd, HMENU menu)
{
    if (!hwnd->menuBar || !menu)
        return;
    hwnd->menu = menu;
    menu->owner = hwnd;
    QMenuBar* bar = hwnd->menuBar;
    bar->clear();
    for (MenuItem& item : menu->items) {
        if (item.popup) {
            item.action = bar->addMenu(item.popup->widget);
            // Sent synchronously, so the owner's EnableMenuItem and CheckMenuItem calls take
            // effect before the popup appears. Only popups directly on the bar do this, and wParam
            // is the bar, not the popup.
            QObject::connect(item.popup->widget, &QMenu::aboutToShow, bar, [menu]() {
                if (isLive(menu->owner))
                    SendMessage(menu->owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            });
        } else if (!(item.flags & MF_SEPARATOR)) {
            item.action = bar->addAction(QString::fromStdString(item.text));
            UINT id = item.id;
            QObject::connect(item.action, &QAction::triggered, bar, [menu, id]() {
                if (isLive(menu->owner))
                    PostMessage(menu->owner, WM_COMMAND, id, 0);
            });
        }
        applyState(item);
    }
}

// Highlights the first usable entry: with the first grayed, the second is taken. DispatchMessage
// calls this for F10 and treats the key as an ordinary one when the result is false.
bool openMenuBar(HWND hwnd)
{
    HWND top = isLive(hwnd) ? topLevelOf(hwnd) : nullptr;
    if (!top || !top->menuBar || !top->menuBar->isVisible() || !IsWindowEnabled(top))
        return false;
    for (QAction* action : top->menuBar->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            top->menuBar->setActiveAction(action);
            return true;
        }
    }
    return false;
}

void forgetMenuOwner(HWND hwnd)
{
    // A menu since attached to another window has that window as owner and must keep it.
    if (hwnd->menu && hwnd->menu->owner == hwnd)
        hwnd->menu->owner = nullptr;
}

} // namespace platform_internal

void registerMenuTemplate(const MenuTemplate& menu) { menuTemplates()[upper(menu.name)] = menu; }

// The pointer leads into the map and stays valid when further templates are registered.
const MenuTemplate* findMenuTemplate(const char* name)
{
    auto found = menuTemplates().find(upper(name ? name : ""));
    return found == menuTemplates().end() ? nullptr : &found->second;
}

HMENU LoadMenu(HINSTANCE, const char* name)
{
    const MenuTemplate* source = findMenuTemplate(name);
    if (!source)
        return nullptr;
    auto* bar = new Menu;
    bar->bar = true;
    // The popups get the bar as root while the bar's own root stays null. Each call builds a
    // separate tree, to be freed with DestroyMenu.
    addItems(bar, source->items, bar);
    return bar;
}

HMENU GetMenu(HWND hwnd) { return isLive(hwnd) ? hwnd->menu : nullptr; }

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    if (!isLive(hwnd) || !hwnd->menuBar)
        return FALSE;
    attachMenu(hwnd, menu);
    return TRUE;
}

BOOL DestroyMenu(HMENU menu)
{
    if (!menu)
        return FALSE;
    destroyMenuTree(menu);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return nullptr;
    return menu->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu) { return menu ? static_cast<int>(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position)
{
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = menu->items[static_cast<size_t>(position)];
    return item.popup ? static_cast<UINT>(-1) : item.id;
}

// The flags carry both the lookup mode and the new state. With neither MF_GRAYED nor MF_DISABLED
// the item is enabled, so enabling a grayed item clears both bits and returns those it had;
// MF_CHECKED is untouched.
int EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* found = findItem(menu, item, flags);
    if (!found)
        return -1;
    int previous = static_cast<int>(found->flags & (MF_GRAYED | MF_DISABLED));
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    applyState(*found);
    return previous;
}

// On a popup the mark is only recorded in the flags, since applyState checks commands alone.
int CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* found = findItem(menu, item, flags);
    if (!found)
        return -1;
    int previous = static_cast<int>(found->flags & MF_CHECKED);
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    applyState(*found);
    return previous;
}

// The -1 for a missing item has every bit set, so compare with it before testing single bits.
UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* found = findItem(menu, item, flags);
    if (!found)
        return static_cast<UINT>(-1);
    return (found->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR)) | (found->popup ? MF_POPUP : 0);
}

// Nothing needs redrawing here, as Qt repaints the bar itself when an action changes.
BOOL DrawMenuBar(HWND hwnd) { return isLive(hwnd) ? TRUE : FALSE; }

// The flags serve only to find the item; state bits among them are ignored, and for a popup so is
// newId.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT newId, const char* text)
{
    MenuItem* found = findItem(menu, item, flags);
    if (!found || (found->flags & MF_SEPARATOR) || !text)
        return FALSE;
    // The command an item posts is bound when the menu is built; only its text changes here.
    if (!found->popup && newId != found->id)
        return FALSE;
    found->text = text;
    if (found->action)
        found->action->setText(QString::fromStdString(found->text));
    return TRUE;
}

// Also null for an item on a bar that has not been attached yet.
QAction* menuItemAction(HMENU menu, UINT id)
{
    MenuItem* found = findItem(menu, id, MF_BYCOMMAND);
    return found ? found->action.data() : nullptr;
}

// Null for a menu bar, which has no popup widget of its own.
QMenu* popupMenuWidget(HMENU menu) { return menu ? menu->widget.data() : nullptr; }
