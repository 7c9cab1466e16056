// Windows: classes, creation and destruction, the widgets of own-class windows and dialogs,
// relations, focus, enabling, showing, text, geometry, painting and extra bytes.
//
// A window's handle stays valid as an address after the window is destroyed (the record is
// kept and marked dead), so IsWindow answers FALSE for it and a later window never takes it.
#include "platform/internal.h"
#include "platform/menu.h"
#include "platform/qtinterop.h"
#include "platform/system.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

using namespace platform_internal;

namespace {

// The state shared by the functions in this file. A record outlives its window, so a pointer that
// can still be read proves nothing. Membership in live is what tells a usable handle from a dead
// one.
struct WindowRegistry {
    std::unordered_set<HWND> live;
    // A window with a separate frame has two entries here, one for the frame and one for the
    // client widget, and both lead to the same handle.
    QHash<const QWidget*, HWND> byWidget;
    std::map<std::string, WindowClass> classes;   // by upper-case name
    HWND capture = nullptr;
    // The window last asked to become active, noted before Qt is told. It can therefore differ for
    // a while from what GetActiveWindow reports.
    HWND active = nullptr;
    // Hidden top-level widgets of destroyed windows. QPointer turns null if Qt deletes one of them
    // first.
    std::vector<QPointer<QWidget>> buried;
};

WindowRegistry& registry()
{
    static WindowRegistry r;
    return r;
}

// Nominal sizes used to convert between a window's outer size and its client size. The title bar
// on the screen is drawn by the window manager and may have another height.
constexpr int FRAME_BORDER = 1;
constexpr int CAPTION_HEIGHT = 20;
constexpr int MENU_HEIGHT = 18;

// The widget of an own-class window or a dialog: shows the window's picture, and turns Qt's
// focus, close and resize events into the window's messages.
class OwnWidget : public QWidget {
public:
    OwnWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd)
    {
        // Tells Qt not to fill the background first. paintEvent covers the whole exposed region
        // with the surface, so a fill would be wasted and could flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Qt must not move the focus here by a click or the Tab key. SetFocus still works, because
        // setFocus in code ignores this policy.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The widget can outlive its window, waiting in the buried list or for deleteLater, and
        // may still receive events. The liveness test keeps them from reaching a destroyed
        // window's procedure.
        if (isLive(hwnd_))
            paintWindowSurface(hwnd_, this, event->region());
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (!isLive(hwnd_))
            return;
        // Dialogs get no WM_SIZE from here, just the repaint below. The width goes in the low word
        // and the height in the high word: a client area of 398 by 278 gives 0x0116018E.
        if (hwnd_->kind == WindowKind::Own)
            sendToWindow(hwnd_, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width()), static_cast<WORD>(height())));
        invalidateAll(hwnd_, true);
    }
    void focusInEvent(QFocusEvent*) override
    {
        if (isLive(hwnd_) && !hwnd_->destroying)
            sendToWindow(hwnd_, WM_SETFOCUS, 0, 0);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        // An opening popup, such as a menu, takes Qt's focus for a while, but to the procedure the
        // window has not lost it. No WM_KILLFOCUS is sent for that.
        if (!isLive(hwnd_) || hwnd_->destroying || event->reason() == Qt::PopupFocusReason)
            return;
        sendToWindow(hwnd_, WM_KILLFOCUS, 0, 0);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // Qt must not close the widget by itself. The request is posted as WM_CLOSE, so the
        // procedure can refuse it; DefWindowProc answers that message by destroying the window.
        event->ignore();
        if (isLive(hwnd_))
            PostMessage(hwnd_, WM_CLOSE, 0, 0);
    }
    void changeEvent(QEvent* event) override
    {
        // When this widget is the client area inside a FrameWidget it is not a window, and the
        // frame reports the state change instead.
        if (event->type() == QEvent::WindowStateChange && isWindow())
            noteWindowState(hwnd_, this);
        QWidget::changeEvent(event);
    }

public:
    static void noteWindowState(HWND hwnd, QWidget* frame)
    {
        if (!isLive(hwnd))
            return;
        bool minimized = frame->isMinimized();
        // The window manager has already restored the window at this point, so WM_QUERYOPEN is a
        // notification and its answer is not used. ShowWindow clears iconic before restoring,
        // which keeps the message from being sent a second time here.
        if (hwnd->iconic && !minimized)
            sendToWindow(hwnd, WM_QUERYOPEN, 0, 0);
        hwnd->iconic = minimized;
    }

private:
    HWND hwnd_;
};

// A top-level window with a menu bar above its client area, or one without a caption whose
// edge the layer draws itself (a window manager draws no frame where there is no title bar).
class FrameWidget : public QWidget {
public:
    FrameWidget(HWND hwnd, bool edge) : hwnd_(hwnd), edge_(edge) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!edge_)
            return;
        QPainter painter(this);
        // Fills everything, but the layout leaves uncovered just the margin of FRAME_BORDER
        // pixels, so what remains visible is a thin black outline.
        painter.fillRect(rect(), Qt::black);
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (isLive(hwnd_))
            PostMessage(hwnd_, WM_CLOSE, 0, 0);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            OwnWidget::noteWindowState(hwnd_, this);
        QWidget::changeEvent(event);
    }

private:
    HWND hwnd_;
    bool edge_;
};

// Expects a name already passed through upper. The same test keeps RegisterClass from taking these
// names and makes CreateWindow route them to createControl.
bool isBuiltInClass(const std::string& upperName)
{
    return upperName == "BUTTON" || upperName == "EDIT" || upperName == "STATIC"
        || upperName == "LISTBOX" || upperName == "COMBOBOX";
}

// The widget to show, move, enable or title: the frame if there is one, else the client widget.
// Painting, focus and client coordinates use hwnd->widget instead.
QWidget* outer(HWND hwnd) { return hwnd->frame ? hwnd->frame.data() : hwnd->widget.data(); }

// A caption takes both of its bits: WS_BORDER or WS_DLGFRAME alone is a frame without a title.
bool hasCaption(HWND hwnd) { return (hwnd->style & WS_CAPTION) == WS_CAPTION; }

// A top-level window with a frame but no caption: its edge is drawn by the layer.
bool hasDrawnEdge(HWND hwnd)
{
    if (!hwnd->topLevel || hasCaption(hwnd))
        return false;
    // A dialog with DS_MODALFRAME counts as framed even if neither WS_BORDER nor WS_DLGFRAME is
    // set.
    const bool dialogFrame = hwnd->kind == WindowKind::Dialog && (hwnd->style & DS_MODALFRAME);
    return (hwnd->style & (WS_BORDER | WS_DLGFRAME)) || dialogFrame;
}

// Tears down the window and everything below it. Windows it owns go first, then the window gets
// WM_DESTROY, then its children follow. Its procedure can therefore still reach live children
// while handling WM_DESTROY, and the handle stays valid until forgetWindow.
void destroyTree(HWND hwnd)
{
    hwnd->destroying = true;
    // Works on a copy, because DestroyWindow removes entries from live during the loop. Each entry
    // is tested again, since destroying one window may have taken others in the list with it.
    for (HWND other : std::vector<HWND>(registry().live.begin(), registry().live.end())) {
        if (isLive(other) && other->owner == hwnd && !other->destroying)
            DestroyWindow(other);
    }
    sendToWindow(hwnd, WM_DESTROY, 0, 0);
    // A copy again: a WM_DESTROY handler may destroy a child itself, and DestroyWindow then edits
    // the children list.
    for (HWND child : std::vector<HWND>(hwnd->children))
        if (isLive(child))
            destroyTree(child);
    if (registry().capture == hwnd)
        registry().capture = nullptr;
    dropMessagesFor(hwnd);
    killTimersOf(hwnd);
    forgetMenuOwner(hwnd);
    // From here on isLive answers false for the handle, so the calls that check it turn it away.
    forgetWindow(hwnd);
    // The record stays (its address is never reused); what it held goes.
    if (hwnd->kind == WindowKind::Dialog && hwnd->font) {
        DeleteObject(hwnd->font);   // the dialog's own font, made from its template
        hwnd->font = nullptr;
    }
    // Records are never freed, so the large parts have to be released by hand or each destroyed
    // window would keep its picture. clear alone leaves the capacity of extra allocated, hence
    // shrink_to_fit.
    hwnd->surface = QImage();
    hwnd->invalid = QRegion();
    hwnd->extra.clear();
    hwnd->extra.shrink_to_fit();
}

} // namespace

namespace platform_internal {

void registerWindow(HWND hwnd) { registry().live.insert(hwnd); }

void forgetWindow(HWND hwnd)
{
    registry().live.erase(hwnd);
    auto& byWidget = registry().byWidget;
    // The map is keyed by widget, not by handle, and one window may have two entries. The whole
    // map is searched instead of stopping at the first match.
    for (auto it = byWidget.begin(); it != byWidget.end();) {
        if (it.value() == hwnd)
            it = byWidget.erase(it);
        else
            ++it;
    }
}

bool isLive(HWND hwnd) { return hwnd && registry().live.count(hwnd) != 0; }

// Hides the widget at once but leaves its deletion to whoever collects the list with
// takeBuriedWindows.
void buryWindow(QWidget* top)
{
    top->hide();
    registry().buried.emplace_back(top);
}

std::vector<QPointer<QWidget>> takeBuriedWindows()
{
    std::vector<QPointer<QWidget>> buried;
    // The swap leaves the registry's list empty, so a buried widget is handed out once.
    buried.swap(registry().buried);
    return buried;
}

void noteActiveWindow(HWND hwnd) { registry().active = hwnd; }

HWND intendedActiveWindow() { return isLive(registry().active) ? registry().active : nullptr; }

// The order is that of an unordered set and must not be relied on. Owned windows and dialogs are
// included, because topLevel just means that WS_CHILD is not set.
std::vector<HWND> liveTopLevelWindows()
{
    std::vector<HWND> result;
    for (HWND hwnd : registry().live)
        if (hwnd->topLevel)
            result.push_back(hwnd);
    return result;
}

void attachWidget(HWND hwnd, QWidget* widget) { registry().byWidget.insert(widget, hwnd); }

HWND createWindowRecord(WindowKind kind, const std::string& className, DWORD style, HWND parent,
                        int id)
{
    auto* hwnd = new Window;   // kept after destruction: see the note at the top
    hwnd->kind = kind;
    hwnd->className = className;
    hwnd->style = style;
    // The parent argument has two meanings. With WS_CHILD it becomes the parent, which contains
    // this window; otherwise it becomes the owner. At most one of the two fields is set, and
    // GetParent returns whichever it is.
    hwnd->parent = (style & WS_CHILD) ? parent : nullptr;
    hwnd->owner = (style & WS_CHILD) ? nullptr : parent;
    hwnd->topLevel = !(style & WS_CHILD);
    hwnd->id = id;
    if (hwnd->parent)
        hwnd->parent->children.push_back(hwnd);
    // The handle is live before it has a widget. That is why so many functions test hwnd->widget
    // as well as isLive.
    registerWindow(hwnd);
    return hwnd;
}

// Builds one of three shapes: a child is a plain widget inside its parent, a top-level window with
// a menu bar or drawn edge is a frame around a client widget, and other top-level windows are a
// single widget. The style must already be in the record, because the edge and the window flags
// are derived from it.
void makeOwnWidgets(HWND hwnd, HWND parent, bool withMenuBar)
{
    if (!hwnd->topLevel) {
        auto* widget = new OwnWidget(hwnd, parent ? parent->widget.data() : nullptr);
        hwnd->widget = widget;
        attachWidget(hwnd, widget);
        return;
    }
    const bool edge = hasDrawnEdge(hwnd);
    if (withMenuBar || edge) {
        auto* frame = new FrameWidget(hwnd, edge);
        auto* layout = new QVBoxLayout(frame);
        const int margin = edge ? FRAME_BORDER : 0;
        layout->setContentsMargins(margin, margin, margin, margin);
        layout->setSpacing(0);
        if (withMenuBar) {
            auto* bar = new QMenuBar(frame);
            layout->addWidget(bar);
            hwnd->menuBar = bar;
        }
        auto* client = new OwnWidget(hwnd, frame);
        layout->addWidget(client, 1);
        hwnd->frame = frame;
        hwnd->widget = client;
        // The frame is entered too, so that windowOf finds the handle from the frame itself or
        // from the menu bar inside it.
        attachWidget(hwnd, frame);
        attachWidget(hwnd, client);
    } else {
        auto* widget = new OwnWidget(hwnd, nullptr);
        hwnd->widget = widget;
        attachWidget(hwnd, widget);
    }
    QWidget* top = outer(hwnd);
    // An owned window or a dialog box is a dialog to the window manager: it stays above its
    // owner, has no task-bar entry of its own and no minimize or maximize button. Only an
    // unowned window of the program's own class is an ordinary window.
    const bool dialogType = parent || hwnd->kind == WindowKind::Dialog;
    Qt::WindowFlags flags = dialogType ? Qt::Dialog : Qt::Window;
    if (hasCaption(hwnd)) {
        // CustomizeWindowHint switches off Qt's default set of title-bar buttons, leaving the ones
        // requested here.
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (hwnd->style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((hwnd->style & WS_MINIMIZEBOX) && !dialogType)
            flags |= Qt::WindowMinimizeButtonHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    // Changing the flags hides a visible widget, so this has to happen before the window is first
    // shown.
    top->setWindowFlags(flags);
}

// An owned window is transient for its owner's window: the window manager keeps it above the
// owner. Set just before the window is first shown: a native window made earlier would take
// its later moves as the place of its client area instead of its frame.
void linkToOwner(HWND hwnd)
{
    if (!hwnd->topLevel || !isLive(hwnd->owner) || !hwnd->owner->widget)
        return;
    QWidget* top = outer(hwnd);
    // The owner may itself be a child window or a control, so the link goes to the Qt window that
    // contains it.
    QWidget* ownerTop = hwnd->owner->widget->window();
    // winId forces Qt to create the native window. Without it windowHandle would return null for a
    // widget not yet shown.
    top->winId();
    ownerTop->winId();
    if (top->windowHandle()->transientParent() != ownerTop->windowHandle())
        top->windowHandle()->setTransientParent(ownerTop->windowHandle());
}

// The difference between outer and client size. A captioned window with a menu has 2 by 40: two
// borders of 1 in each direction, plus 20 for the caption and 18 for the menu.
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

// Width and height are outer sizes. For 400 by 300 with a caption and no menu the allowance is 2
// by 22, so the client gets 398 by 278. The sizes are set as fixed, which also keeps the user from
// resizing the window.
void setTopLevelGeometry(HWND hwnd, int x, int y, int width, int height)
{
    QSize nc = nonClientSize(hwnd);
    int clientW = std::max(0, width - nc.width());
    int clientH = std::max(0, height - nc.height());
    hwnd->widget->setFixedSize(clientW, clientH);
    QWidget* top = outer(hwnd);
    if (hwnd->frame) {
        // The frame widget needs the real height of Qt's menu bar, not the nominal MENU_HEIGHT;
        // otherwise the layout could not give the client its full size.
        int barHeight = hwnd->menuBar ? hwnd->menuBar->sizeHint().height() : 0;
        int edge = hasDrawnEdge(hwnd) ? 2 * FRAME_BORDER : 0;
        top->setFixedSize(clientW + edge, clientH + barHeight + edge);
    }
    top->move(x, y);
}

// Follows parents but not owners, so an owned dialog is its own top-level window.
HWND topLevelOf(HWND hwnd)
{
    while (hwnd && hwnd->parent)
        hwnd = hwnd->parent;
    return hwnd;
}

void placeChild(HWND hwnd, int x, int y, int width, int height)
{
    if (hwnd->widget)
        hwnd->widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

void invalidateAll(HWND hwnd, bool erase)
{
    if (!hwnd->widget)
        return;
    hwnd->invalid = QRegion(hwnd->widget->rect());
    // An erase request is remembered until the next WM_PAINT. A later call with erase false must
    // not cancel it.
    hwnd->eraseInvalid = hwnd->eraseInvalid || erase;
    hwnd->widget->update();
}

// Makes the surface match the widget's size. The old picture is kept at the top left and the rest
// gets the window colour, then everything is marked invalid so the procedure redraws it. If the
// size already matches, the invalid region is left alone.
void ensureSurface(HWND hwnd)
{
    QWidget* widget = hwnd->widget;
    if (!widget || hwnd->surface.size() == widget->size())
        return;
    QImage grown(widget->size(), QImage::Format_RGB32);
    grown.fill(colorOf(GetSysColor(COLOR_WINDOW)));
    if (!hwnd->surface.isNull()) {
        QPainter copy(&grown);
        copy.drawImage(0, 0, hwnd->surface);
    }
    hwnd->surface = grown;
    hwnd->invalid = QRegion(widget->rect());
    hwnd->eraseInvalid = true;
}

void paintWindowSurface(HWND hwnd, QWidget* widget, const QRegion& region)
{
    ensureSurface(hwnd);
    if (!hwnd->invalid.isEmpty() && !hwnd->painting) {
        // Guards against recursion: if the procedure causes another paint while it handles
        // WM_PAINT, the surface is copied as it stands and no second message is sent.
        hwnd->painting = true;
        sendToWindow(hwnd, WM_PAINT, 0, 0);
        hwnd->painting = false;
        hwnd->invalid = QRegion();   // a procedure that did not paint has still been asked
        hwnd->eraseInvalid = false;
    }
    QPainter painter(widget);
    // Source and target rectangles are the same, because the surface and the widget share one
    // coordinate system.
    for (const QRect& r : region)
        painter.drawImage(r, hwnd->surface, r);
}

// Calls the handler for the window's kind directly, bypassing the queue. It does not test the
// handle: callers must pass one that is not null, and normally check isLive first. The handler may
// destroy the window, so test again before relying on it afterwards.
LRESULT sendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (hwnd->kind) {
    case WindowKind::Own:
        return hwnd->proc ? hwnd->proc(hwnd, message, wParam, lParam)
                          : DefWindowProc(hwnd, message, wParam, lParam);
    case WindowKind::Dialog:
        return defDialogProc(hwnd, message, wParam, lParam);
    default:
        return controlProc(hwnd, message, wParam, lParam);
    }
}

// Changes ASCII letters alone, whatever the locale, so the bytes of UTF-8 characters pass through
// untouched. "MyWnd1" becomes "MYWND1".
std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string copyTruncated(const std::string& text, char* buffer, int size)
{
    // Without a usable buffer nothing is written and the whole text is returned, so callers that
    // take its size report the full length.
    if (!buffer || size <= 0)
        return text;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    // text[n] is the first byte left out. If it continues a UTF-8 character, the cut moves back to
    // that character's start. "ab" followed by the bytes C3 A9 into a buffer of 4 starts with n =
    // 3; byte 3 is A9, so n becomes 2 and "ab" is copied.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;   // never cut a character in two
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return text.substr(0, n);
}

} // namespace platform_internal

QWidget* widgetOf(HWND hwnd) { return isLive(hwnd) ? hwnd->widget.data() : nullptr; }

HWND windowOf(const QWidget* widget)
{
    auto& byWidget = registry().byWidget;
    // Qt may report a widget deep inside a control, so the search climbs until it meets one that
    // is attached to a handle. The window at the top is itself looked up before the loop stops.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto found = byWidget.find(w);
        if (found != byWidget.end())
            return found.value();
        if (w->isWindow())
            break;   // a popup of a control (a combo box's list) is not the control
    }
    return nullptr;
}

ATOM RegisterClass(const WNDCLASS* wc)
{
    std::string key = upper(wc->lpszClassName);
    if (key.empty() || isBuiltInClass(key) || registry().classes.count(key))
        return 0;
    registry().classes[key] = WindowClass{*wc};
    // Zero means failure, so the result starts at 0xC001 for the first class. CreateWindow and the
    // other functions here find a class by name, not by this number.
    return static_cast<ATOM>(0xC000 + registry().classes.size());
}

// Windows already created from these classes keep working, because CreateWindow copied the
// procedure, brush and icon into their records.
void platform_internal::unregisterClassesOf(HINSTANCE instance)
{
    auto& classes = registry().classes;
    for (auto it = classes.begin(); it != classes.end();)
        it = it->second.wc.hInstance == instance ? classes.erase(it) : std::next(it);
}

// The instance is ignored: names are shared by the whole program. A built-in class gives FALSE,
// because RegisterClass never lets one into the map.
BOOL UnregisterClass(const char* className, HINSTANCE)
{
    return registry().classes.erase(upper(className ? className : "")) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc)
{
    auto found = registry().classes.find(upper(className ? className : ""));
    if (found == registry().classes.end())
        return FALSE;
    // wc may be null when the caller just wants to know whether the class is registered.
    if (wc)
        *wc = found->second.wc;
    return TRUE;
}

int GetClassName(HWND hwnd, char* buffer, int size)
{
    if (!isLive(hwnd))
        return 0;
    return static_cast<int>(copyTruncated(hwnd->className, buffer, size).size());
}

HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    std::string name = className ? className : "";
    std::string key = upper(name);
    std::string text = windowName ? windowName : "";
    // A child cannot exist without a live parent. Any other window may have a null parent and then
    // has no owner.
    if ((style & WS_CHILD) && !isLive(parent))
        return nullptr;
    if (isBuiltInClass(key)) {
        // For a child window the menu argument carries its id as a number, not a menu handle.
        int id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
        return createControl(name, text, style, x, y, width, height, parent, id, instance);
    }
    auto found = registry().classes.find(key);
    if (found == registry().classes.end())
        return nullptr;
    const WNDCLASS& wc = found->second.wc;
    int id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
    HWND hwnd = createWindowRecord(WindowKind::Own, wc.lpszClassName, style, parent, id);
    hwnd->proc = wc.lpfnWndProc;
    hwnd->classStyle = wc.style;
    hwnd->background = wc.hbrBackground;
    hwnd->icon = wc.hIcon;
    hwnd->extra.assign(static_cast<size_t>(std::max(0, wc.cbWndExtra)), 0);
    hwnd->text = text;
    HMENU windowMenu = nullptr;
    // A menu passed by the caller takes precedence over the one named by the class.
    if (!(style & WS_CHILD))
        windowMenu = menu ? menu : (wc.lpszMenuName.empty() ? nullptr : LoadMenu(instance, wc.lpszMenuName.c_str()));
    // The menu has to be known by now, because it decides whether a frame with a menu bar is
    // built. The geometry comes later still, as it reads the bar's height.
    makeOwnWidgets(hwnd, parent, windowMenu != nullptr);
    // CW_USEDEFAULT in x replaces y too, and below, in width it replaces height too, whatever the
    // caller passed for them.
    if (x == CW_USEDEFAULT)
        x = y = 40;
    if (width == CW_USEDEFAULT) {
        width = 400;
        height = 300;
    }
    if (hwnd->topLevel) {
        outer(hwnd)->setWindowTitle(QString::fromStdString(text));
        if (windowMenu)
            attachMenu(hwnd, windowMenu);
        setTopLevelGeometry(hwnd, x, y, width, height);
    } else {
        placeChild(hwnd, x, y, width, height);
    }
    if (style & WS_DISABLED)
        outer(hwnd)->setEnabled(false);
    invalidateAll(hwnd, true);
    // Lives on this stack frame, so the procedure may use the pointer in lParam just during
    // WM_CREATE. Position and size are the values after the defaults were filled in.
    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = windowMenu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = style;
    create.lpszName = text;
    create.lpszClass = wc.lpszClassName;
    // The window has its widgets and size but is not shown yet. An answer of -1 refuses the
    // creation, and the half-made window is destroyed.
    if (sendToWindow(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE without returning -1. Showing
    // it can run more of the procedure's code, so the handle is tested once more before it is
    // returned.
    if (isLive(hwnd) && (style & WS_VISIBLE))
        ShowWindow(hwnd, SW_SHOW);
    return isLive(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    // The destroying test stops a WM_DESTROY handler that calls DestroyWindow on the same handle
    // from starting the teardown again.
    if (!isLive(hwnd) || hwnd->destroying)
        return FALSE;
    QPointer<QWidget> top = outer(hwnd);
    // Must be asked before the teardown, which can move the focus elsewhere.
    bool hadFocus = top && top->isAncestorOf(QApplication::focusWidget());
    destroyTree(hwnd);
    // Just the root of the destroyed tree is taken out of its parent's list. Windows further down
    // stay listed in their dead parents' records.
    if (hwnd->parent) {
        auto& siblings = hwnd->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    if (top) {
        if (top->isWindow())
            buryWindow(top);
        else
            top->deleteLater();
    }
    // A destroyed top-level window hands the activation back to its owner.
    if (hwnd->topLevel && hwnd->owner && isLive(hwnd->owner) && hadFocus) {
        HWND owner = topLevelOf(hwnd->owner);
        SetActiveWindow(owner);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return isLive(hwnd) ? TRUE : FALSE; }

LRESULT CallWindowProc(WindowProc proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!isLive(hwnd))
        return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = resolveBrush(hwnd->background);
        // Zero says that the background was not erased, because the class has no brush to do it
        // with.
        if (!brush)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    // Agrees by default. ShowWindow depends on this answer to WM_QUERYOPEN: zero would leave the
    // window minimized.
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_SETTEXT:
        // SetWindowText stores the text without sending WM_SETTEXT, so the two do not call each
        // other endlessly.
        SetWindowText(hwnd, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return GetWindowText(hwnd, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    default:
        return 0;
    }
}

HWND GetParent(HWND hwnd)
{
    if (!isLive(hwnd))
        return nullptr;
    return hwnd->parent ? hwnd->parent : hwnd->owner;
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    if (!isLive(parent) || !isLive(hwnd))
        return FALSE;
    // Starts at the parent, so a window is not its own child. Owners are not followed.
    for (HWND p = hwnd->parent; p; p = p->parent)
        if (p == parent)
            return TRUE;
    return FALSE;
}

BOOL EnumChildWindows(HWND parent, EnumChildProc proc, LPARAM lParam)
{
    if (!isLive(parent))
        return FALSE;
    // Visits each child before that child's own children, in order of creation. The callback may
    // destroy windows, hence the copy and the liveness test. FALSE from it ends the whole
    // enumeration, not just the current level.
    for (HWND child : std::vector<HWND>(parent->children)) {
        if (!isLive(child))
            continue;
        if (!proc(child, lParam))
            return FALSE;
        if (!child->children.empty() && !EnumChildWindows(child, proc, lParam))
            return FALSE;
    }
    return TRUE;
}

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
    // Qt delivers the focus just inside the active window, so a visible window is activated first.
    // For a hidden one Qt remembers the focus widget until the window is shown.
    if (QApplication::activeWindow() != window && window->isVisible()) {
        // Noted before the activation, because the window manager may carry that out later.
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
    // A child's handle activates the window that contains it.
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
    // WA_ForceDisabled is set when this widget itself was disabled. isEnabled would also be false
    // because of a disabled parent, and would mix up the two cases.
    bool wasDisabled = w->testAttribute(Qt::WA_ForceDisabled);
    // Nothing changes, so no WM_ENABLE is sent. Disabling an enabled window twice returns FALSE
    // with a message, then TRUE without one.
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
    // Has to precede every branch that shows the window, so the window manager knows the owner
    // from the start.
    if (command != SW_HIDE)
        linkToOwner(hwnd);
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
            // The attribute applies to this one showing and is taken back right after, so that
            // later calls activate the window normally.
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
            // The procedure may refuse to be restored. The window then stays minimized, though its
            // WS_VISIBLE bit is already set.
            if (!sendToWindow(hwnd, WM_QUERYOPEN, 0, 0))
                break;
            // Cleared before showNormal, because the resulting state change reaches
            // noteWindowState, which would otherwise send WM_QUERYOPEN again.
            hwnd->iconic = false;
            w->showNormal();
        } else if (hwnd->topLevel && hwnd->iconic) {
            w->show();
        } else {
            w->show();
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
    // A minimized window counts as visible if its style says so, whatever Qt reports for the
    // widget.
    return (outer(hwnd)->isVisible() || (hwnd->iconic && (hwnd->style & WS_VISIBLE))) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) { return (isLive(hwnd) && hwnd->iconic) ? TRUE : FALSE; }

HWND SetCapture(HWND hwnd)
{
    HWND previous = registry().capture;
    registry().capture = isLive(hwnd) ? hwnd : nullptr;
    if (registry().capture && hwnd->widget)
        hwnd->widget->grabMouse();
    return previous;
}

BOOL ReleaseCapture()
{
    HWND captured = registry().capture;
    registry().capture = nullptr;
    if (isLive(captured) && captured->widget)
        captured->widget->releaseMouse();
    return TRUE;
}

HWND GetCapture() { return isLive(registry().capture) ? registry().capture : nullptr; }

BOOL SetWindowText(HWND hwnd, const char* text)
{
    if (!isLive(hwnd))
        return FALSE;
    std::string value = text ? text : "";
    // A control keeps its text itself; just own-class windows and dialogs keep it in the record.
    if (hwnd->kind != WindowKind::Own && hwnd->kind != WindowKind::Dialog) {
        setControlText(hwnd, value);
        return TRUE;
    }
    hwnd->text = value;
    if (hwnd->topLevel)
        outer(hwnd)->setWindowTitle(QString::fromStdString(value));
    else
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

std::string getWindowText(HWND hwnd)
{
    if (!isLive(hwnd))
        return {};
    if (hwnd->kind != WindowKind::Own && hwnd->kind != WindowKind::Dialog)
        return controlText(hwnd);
    return hwnd->text;
}

int GetWindowText(HWND hwnd, char* buffer, int size)
{
    return static_cast<int>(copyTruncated(getWindowText(hwnd), buffer, size).size());
}

// Counts bytes of UTF-8, not characters. A buffer for GetWindowText needs one more for the
// terminating zero.
int GetWindowTextLength(HWND hwnd) { return static_cast<int>(getWindowText(hwnd).size()); }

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

// Adds back the nominal allowance that setTopLevelGeometry took off, so the result can be passed
// to MoveWindow unchanged. A client of 398 by 278 with a caption at 40, 40 gives 40, 40, 440, 340.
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

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    if (!isLive(hwnd) || !hwnd->widget)
        return FALSE;
    // Controls draw themselves through Qt and have no invalid region to maintain, so the whole
    // widget is updated and rect is ignored.
    if (hwnd->kind != WindowKind::Own && hwnd->kind != WindowKind::Dialog) {
        hwnd->widget->update();
        if (hwnd->kind == WindowKind::Edit)
            applyControlColours(hwnd);
        return TRUE;
    }
    // Right and bottom are exclusive, so the size is a plain difference: 10, 10, 30, 20 becomes 20
    // by 10. A null rect means the whole client area.
    QRect r = rect ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                   : hwnd->widget->rect();
    hwnd->invalid += r;
    hwnd->eraseInvalid = hwnd->eraseInvalid || erase;
    hwnd->widget->update(r);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    if (!isLive(hwnd))
        return FALSE;
    if (rect)
        hwnd->invalid -= QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    else
        hwnd->invalid = QRegion();
    return TRUE;
}

namespace {

// Sends WM_PAINT to the window and then to each of its children that has something invalid.
void paintInvalidTree(HWND hwnd)
{
    bool own = hwnd->kind == WindowKind::Own || hwnd->kind == WindowKind::Dialog;
    // Comes before the test of invalid, because after a change of size it marks the whole window
    // invalid.
    if (own)
        ensureSurface(hwnd);
    if (own && !hwnd->invalid.isEmpty() && !hwnd->painting) {
        hwnd->painting = true;
        sendToWindow(hwnd, WM_PAINT, 0, 0);
        hwnd->painting = false;
        hwnd->invalid = QRegion();
        hwnd->eraseInvalid = false;
    }
    // A copy, since the procedures called further down may create or destroy children.
    const std::vector<HWND> children = hwnd->children;
    for (HWND child : children)
        if (isLive(child) && child->widget)
            paintInvalidTree(child);
}

} // namespace

// Paints at once, children included, and puts the picture on the screen before returning: a
// long operation that runs no message loop (a file export) shows its progress this way.
BOOL UpdateWindow(HWND hwnd)
{
    if (!isLive(hwnd) || !hwnd->widget)
        return FALSE;
    paintInvalidTree(hwnd);
    if (hwnd->widget->isVisible())
        hwnd->widget->repaint();
    else
        hwnd->widget->update();
    return TRUE;
}

WORD GetWindowWord(HWND hwnd, int offset)
{
    if (!isLive(hwnd))
        return 0;
    if (offset == GWW_ID)
        return static_cast<WORD>(hwnd->id);
    // Both bytes of the word must lie inside the extra bytes: with 4 of them, 2 is the last valid
    // offset.
    if (offset < 0 || static_cast<size_t>(offset) + 2 > hwnd->extra.size())
        return 0;
    // The low byte comes first: 0x34 followed by 0x12 reads as 0x1234.
    return static_cast<WORD>(hwnd->extra[static_cast<size_t>(offset)]
                             | (hwnd->extra[static_cast<size_t>(offset) + 1] << 8));
}

WORD SetWindowWord(HWND hwnd, int offset, WORD value)
{
    WORD previous = GetWindowWord(hwnd, offset);
    if (!isLive(hwnd) || offset < 0 || static_cast<size_t>(offset) + 2 > hwnd->extra.size())
        return 0;
    hwnd->extra[static_cast<size_t>(offset)] = static_cast<BYTE>(value & 0xFF);
    hwnd->extra[static_cast<size_t>(offset) + 1] = static_cast<BYTE>(value >> 8);
    return previous;
}

LONG GetWindowLong(HWND hwnd, int offset)
{
    if (!isLive(hwnd))
        return 0;
    if (offset == GWL_STYLE)
        return static_cast<LONG>(hwnd->style);
    // Joined from two words, the low one first. Each is checked on its own, so a word beyond the
    // end reads as zero.
    return static_cast<LONG>(GetWindowWord(hwnd, offset) | (static_cast<DWORD>(GetWindowWord(hwnd, offset + 2)) << 16));
}

LONG SetWindowLong(HWND hwnd, int offset, LONG value)
{
    LONG previous = GetWindowLong(hwnd, offset);
    if (!isLive(hwnd))
        return 0;
    if (offset == GWL_STYLE) {
        // Just the record changes; Qt's window flags are not worked out again. Later size
        // calculations do use the new style.
        hwnd->style = static_cast<DWORD>(value);
        return previous;
    }
    // 0x12345678 is stored as the word 0x5678 here and 0x1234 two bytes further on, the order
    // GetWindowLong expects.
    SetWindowWord(hwnd, offset, static_cast<WORD>(value & 0xFFFF));
    SetWindowWord(hwnd, offset + 2, static_cast<WORD>((static_cast<DWORD>(value) >> 16) & 0xFFFF));
    return previous;
}

QImage grabWindowImage(HWND hwnd)
{
    if (!isLive(hwnd) || !hwnd->widget)
        return QImage();
    // For a top-level window this includes the menu bar and the drawn edge, but not the window
    // manager's title bar.
    QWidget* w = hwnd->topLevel ? outer(hwnd) : hwnd->widget.data();
    // A widget that was never shown may not have its style and fonts applied yet. The grab then
    // runs its paint event, which sends WM_PAINT for anything still invalid.
    w->ensurePolished();
    return w->grab().toImage();
}
