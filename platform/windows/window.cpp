// Windows: the class registry, creation and destruction, relations, the default procedure,
// and the mouse capture. The widgets and painting of own-class windows are in windowwidgets.cpp,
// focus, activation, enabling and showing in windowstate.cpp, geometry in windowgeometry.cpp,
// text and extra bytes in windowdata.cpp.
//
// A window's handle stays valid as an address after the window is destroyed (the record is
// kept and marked dead), so IsWindow answers FALSE for it and a later window never takes it.
#include "platform/windows/internal.h"
#include "platform/windows/menu.h"
#include "platform/windows/qtinterop.h"
#include "platform/system/system.h"

#include <QApplication>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

using namespace platform_internal;

namespace {

// Process-wide window state. A handle is valid exactly while it is in live. The records themselves
// are never freed, so code here may still read a dead one, but anything that outlives a call into
// a window procedure has to ask isLive again.
struct WindowRegistry {
    std::unordered_set<HWND> live;
    QHash<const QWidget*, HWND> byWidget;
    std::map<std::string, WindowClass> classes;   // by upper-case name
    HWND capture = nullptr;
    // Not cleared when the window dies, so intendedActiveWindow filters out a dead handle.
    HWND active = nullptr;
    std::vector<QPointer<QWidget>> buried;
};

WindowRegistry& registry()
{
    static WindowRegistry r;
    return r;
}

bool isBuiltInClass(const std::string& upperName)
{
    return upperName == "BUTTON" || upperName == "EDIT" || upperName == "STATIC"
        || upperName == "LISTBOX" || upperName == "COMBOBOX";
}

// Kills hwnd and everything below it: owned windows go first, then hwnd hears WM_DESTROY while its
// children are still live, then the children follow, and only then is its own state released.
// Widgets and the parent's child list are left to DestroyWindow.
void destroyTree(HWND hwnd)
{
    // Set before any handler runs, so a DestroyWindow on the same window from inside its
    // WM_DESTROY returns FALSE instead of starting over.
    hwnd->destroying = true;
    // Walks a copy because DestroyWindow erases from live. One owned window may take others with
    // it, hence the isLive test on each entry.
    for (HWND other : std::vector<HWND>(registry().live.begin(), registry().live.end())) {
        if (isLive(other) && other->owner == hwnd && !other->destroying)
            DestroyWindow(other);
    }
    sendToWindow(hwnd, WM_DESTROY, 0, 0);
    // A copy again: a handler that destroys a sibling removes it from hwnd->children during the
    // loop.
    for (HWND child : std::vector<HWND>(hwnd->children))
        if (isLive(child))
            destroyTree(child);
    if (registry().capture == hwnd)
        registry().capture = nullptr;
    // After WM_DESTROY and the children, so messages posted and timers started by those handlers
    // are dropped too.
    dropMessagesFor(hwnd);
    killTimersOf(hwnd);
    forgetMenuOwner(hwnd);
    forgetWindow(hwnd);
    // The record stays (its address is never reused); what it held goes.
    if (hwnd->kind == WindowKind::Dialog && hwnd->font) {
        DeleteObject(hwnd->font);   // the dialog's own font, made from its template
        hwnd->font = nullptr;
    }
    hwnd->surface = QImage();
    hwnd->invalid = QRegion();
    hwnd->extra.clear();
    // clear() keeps the capacity, and the record is never freed, so the memory has to be given
    // back here.
    hwnd->extra.shrink_to_fit();
}

} // namespace

namespace platform_internal {

void registerWindow(HWND hwnd) { registry().live.insert(hwnd); }

// Searches byWidget by value, since attachWidget may have entered several widgets for one window.
void forgetWindow(HWND hwnd)
{
    registry().live.erase(hwnd);
    auto& byWidget = registry().byWidget;
    for (auto it = byWidget.begin(); it != byWidget.end();) {
        if (it.value() == hwnd)
            it = byWidget.erase(it);
        else
            ++it;
    }
}

// Compares the address without reading through it, so a stale handle may be passed; null gives
// false.
bool isLive(HWND hwnd) { return hwnd && registry().live.count(hwnd) != 0; }

// Hides the widget at once and keeps it until takeBuriedWindows collects it. The QPointer turns
// null if Qt deletes the widget in between.
void buryWindow(QWidget* top)
{
    top->hide();
    registry().buried.emplace_back(top);
}

std::vector<QPointer<QWidget>> takeBuriedWindows()
{
    std::vector<QPointer<QWidget>> buried;
    buried.swap(registry().buried);
    return buried;
}

void noteActiveWindow(HWND hwnd) { registry().active = hwnd; }

HWND intendedActiveWindow() { return isLive(registry().active) ? registry().active : nullptr; }

// The order is unspecified, as live is a hash set. Hidden windows are included, and so are those
// still inside their WM_DESTROY.
std::vector<HWND> liveTopLevelWindows()
{
    std::vector<HWND> result;
    for (HWND hwnd : registry().live)
        if (hwnd->topLevel)
            result.push_back(hwnd);
    return result;
}

void attachWidget(HWND hwnd, QWidget* widget) { registry().byWidget.insert(widget, hwnd); }

// The one parent argument becomes the parent with WS_CHILD and the owner without it, never both.
// The window is live from here on although it has no widget yet, so widgetOf can return null for a
// live handle.
HWND createWindowRecord(WindowKind kind, const std::string& className, DWORD style, HWND parent,
                        int id)
{
    auto* hwnd = new Window;   // kept after destruction: see the note at the top
    hwnd->kind = kind;
    hwnd->className = className;
    hwnd->style = style;
    hwnd->parent = (style & WS_CHILD) ? parent : nullptr;
    hwnd->owner = (style & WS_CHILD) ? nullptr : parent;
    hwnd->topLevel = !(style & WS_CHILD);
    hwnd->id = id;
    if (hwnd->parent)
        hwnd->parent->children.push_back(hwnd);
    registerWindow(hwnd);
    return hwnd;
}

// Follows parents, not owners: an owned popup is its own top-level window.
HWND topLevelOf(HWND hwnd)
{
    while (hwnd && hwnd->parent)
        hwnd = hwnd->parent;
    return hwnd;
}

// Calls the procedure directly, bypassing the queue. It reads hwnd->kind without a check, so
// callers must pass a handle whose record exists.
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

// Changes ASCII letters only, whatever the locale, and leaves the bytes of multi-byte UTF-8
// characters alone.
std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Returns what was copied, or the whole text when there is no buffer, so callers can then report
// the full length. For "aé" (3 bytes) and size 3, n starts at 2; text[2] is a continuation byte,
// so n drops to 1 and only "a" and the terminator are written.
std::string copyTruncated(const std::string& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return text;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;   // never cut a character in two
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return text.substr(0, n);
}

} // namespace platform_internal

QWidget* widgetOf(HWND hwnd) { return isLive(hwnd) ? hwnd->widget.data() : nullptr; }

// Climbs from an inner widget to the nearest ancestor with an entry. The lookup comes before the
// isWindow test, so a top-level widget with its own entry is still found.
HWND windowOf(const QWidget* widget)
{
    auto& byWidget = registry().byWidget;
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
    // The size is taken after the insertion, so the first class gets 0xC001; 0 is left to mean
    // failure.
    return static_cast<ATOM>(0xC000 + registry().classes.size());
}

// Windows already created keep working, because CreateWindow copies the procedure, style and brush
// into the record.
void platform_internal::unregisterClassesOf(HINSTANCE instance)
{
    auto& classes = registry().classes;
    for (auto it = classes.begin(); it != classes.end();)
        it = it->second.wc.hInstance == instance ? classes.erase(it) : std::next(it);
}

BOOL UnregisterClass(const char* className, HINSTANCE)
{
    return registry().classes.erase(upper(className ? className : "")) ? TRUE : FALSE;
}

// Built-in controls are not in the map and give FALSE. A null wc only asks whether the class
// exists.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc)
{
    auto found = registry().classes.find(upper(className ? className : ""));
    if (found == registry().classes.end())
        return FALSE;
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

// Builds in a fixed order: record, widgets, title and geometry, WM_CREATE, then showing. The
// WM_CREATE handler can therefore use the handle and create children before the window appears.
HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    std::string name = className ? className : "";
    std::string key = upper(name);
    std::string text = windowName ? windowName : "";
    // createWindowRecord appends a child to its parent's list, so the parent must be live.
    if ((style & WS_CHILD) && !isLive(parent))
        return nullptr;
    if (isBuiltInClass(key)) {
        int id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
        return createControl(name, text, style, x, y, width, height, parent, id, instance);
    }
    auto found = registry().classes.find(key);
    if (found == registry().classes.end())
        return nullptr;
    // A reference into the map, last read before WM_CREATE is sent, so that handler may unregister
    // the class.
    const WNDCLASS& wc = found->second.wc;
    int id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
    HWND hwnd = createWindowRecord(WindowKind::Own, wc.lpszClassName, style, parent, id);
    hwnd->proc = wc.lpfnWndProc;
    hwnd->classStyle = wc.style;
    hwnd->background = wc.hbrBackground;
    hwnd->icon = wc.hIcon;
    // A negative count is raised to 0 first, as the cast to size_t would make it huge.
    hwnd->extra.assign(static_cast<size_t>(std::max(0, wc.cbWndExtra)), 0);
    hwnd->text = text;
    // For a child the menu argument is an id and must not be treated as a menu. Otherwise an
    // explicit menu wins over the class's menu resource.
    HMENU windowMenu = nullptr;
    if (!(style & WS_CHILD))
        windowMenu = menu ? menu : (wc.lpszMenuName.empty() ? nullptr : LoadMenu(instance, wc.lpszMenuName.c_str()));
    makeOwnWidgets(hwnd, parent, windowMenu != nullptr);
    // A default x replaces y as well: x = CW_USEDEFAULT with y = 7 places the window at 40, 40.
    // Width governs height in the same way.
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
    // Lives on this stack frame, so a handler must copy what it wants to keep. Position and size
    // are those after the defaults were filled in.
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
    if (sendToWindow(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The handler may have destroyed the window and still returned something other than -1, and
    // showing may run handlers too, so liveness is tested both times.
    if (isLive(hwnd) && (style & WS_VISIBLE))
        ShowWindow(hwnd, SW_SHOW);
    return isLive(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    if (!isLive(hwnd) || hwnd->destroying)
        return FALSE;
    // Both are read before destroyTree, whose handlers may move the focus or delete the widget;
    // the QPointer notices the latter.
    QPointer<QWidget> top = outer(hwnd);
    bool hadFocus = top && top->isAncestorOf(QApplication::focusWidget());
    destroyTree(hwnd);
    // Only the root of the destroyed tree is unlinked from its parent.
    if (hwnd->parent) {
        auto& siblings = hwnd->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    // deleteLater waits for the event loop, so a child can be destroyed from within its own
    // widget's event handler.
    if (top) {
        if (top->isWindow())
            buryWindow(top);
        else
            top->deleteLater();
    }
    // A destroyed top-level window hands the activation back to its owner.
    if (hwnd->topLevel && hwnd->owner && isLive(hwnd->owner) && hadFocus) {
        // The owner may itself be a child window, while activation belongs to a top-level one.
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
    // Returns 1 when the background was filled, 0 when the class gave no brush.
    case WM_ERASEBKGND: {
        HBRUSH brush = resolveBrush(hwnd->background);
        if (!brush)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_SETTEXT:
        SetWindowText(hwnd, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return GetWindowText(hwnd, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    // Also lets WM_CREATE succeed, since CreateWindow gives up only on -1.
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

// Starts at the parent, so a window is not its own child; any depth counts, but ownership does
// not.
BOOL IsChild(HWND parent, HWND hwnd)
{
    if (!isLive(parent) || !isLive(hwnd))
        return FALSE;
    for (HWND p = hwnd->parent; p; p = p->parent)
        if (p == parent)
            return TRUE;
    return FALSE;
}

// Visits each child before its own children: A, A's children, then B. The list is copied because
// proc may create or destroy windows, and a zero from proc ends the walk at every level.
BOOL EnumChildWindows(HWND parent, EnumChildProc proc, LPARAM lParam)
{
    if (!isLive(parent))
        return FALSE;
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
    // Cleared before releaseMouse, so code reached through that call already finds no capture.
    registry().capture = nullptr;
    if (isLive(captured) && captured->widget)
        captured->widget->releaseMouse();
    return TRUE;
}

HWND GetCapture() { return isLive(registry().capture) ? registry().capture : nullptr; }
