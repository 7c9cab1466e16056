// The one message queue: posted messages and held-back input in order, timers, the
// message-filter hook, the loops' GetMessage / PeekMessage / DispatchMessage, and the keyboard
// state as the queue has seen it.
#include "platform/datalink/ddeinternal.h"
#include "platform/dialogs/dialog.h"
#include "platform/windows/internal.h"
#include "platform/windows/qtinterop.h"
#include "platform/system/system.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <bitset>
#include <optional>

using namespace platform_internal;

struct Hook {
    int kind = 0;
    HookProc proc = nullptr;
};

namespace {

struct TimerRecord {
    HWND hwnd = nullptr;
    UINT id = 0;
    TimerProc proc = nullptr;
    QTimer* timer = nullptr;
    bool due = false;
};

using KeyState = std::bitset<256>;

struct QueueState {
    std::deque<QueuedMessage> messages;
    std::vector<QueuedMessage> heldInput;       // taken input, waiting for DispatchMessage
    std::vector<std::unique_ptr<TimerRecord>> timers;
    std::optional<int> timerLimit;
    std::vector<std::unique_ptr<Hook>> hooks;   // newest last
    bool quitPosted = false;
    int quitCode = 0;
    std::uint64_t nextInputId = 1;
    KeyState liveKeys;                          // as the input arrives
    KeyState currentKeys;                       // as of the message being handled
    DWORD currentTime = 0;
    std::vector<const QEvent*> redelivering;   // events on their way to their control
    bool correcting = false;
};

QueueState& state()
{
    static QueueState s;
    return s;
}

DWORD tickNow()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return static_cast<DWORD>(clock.elapsed());
}

int vkFromQtKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0xFF;   // keys no procedure names (punctuation, ...) travel as their event
    }
}

int qtKeyFromVk(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

void setModifierKeys(KeyState& keys, Qt::KeyboardModifiers modifiers)
{
    keys[VK_SHIFT] = modifiers.testFlag(Qt::ShiftModifier);
    keys[VK_CONTROL] = modifiers.testFlag(Qt::ControlModifier);
    keys[VK_MENU] = modifiers.testFlag(Qt::AltModifier);
}

bool isRoutedEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

// Statics, group boxes and disabled controls let clicks through to the window under them.
HWND mouseTarget(HWND hwnd)
{
    while (hwnd && hwnd->parent) {
        bool transparent = hwnd->kind == WindowKind::Static
            || (hwnd->kind == WindowKind::Button && (hwnd->style & 0x0F) == BS_GROUPBOX)
            || !hwnd->widget || !hwnd->widget->isEnabled();
        if (!transparent)
            break;
        hwnd = hwnd->parent;
    }
    return hwnd;
}

UINT mouseMessage(const QMouseEvent* event, HWND target)
{
    bool right = event->button() == Qt::RightButton;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    case QEvent::MouseButtonRelease:
        return right ? WM_RBUTTONUP : WM_LBUTTONUP;
    case QEvent::MouseButtonDblClick:
        if (right)
            return WM_RBUTTONDOWN;
        return (target->kind == WindowKind::Dialog || (target->classStyle & CS_DBLCLKS)
                || target->kind != WindowKind::Own)
            ? WM_LBUTTONDBLCLK
            : WM_LBUTTONDOWN;
    default:
        return WM_MOUSEMOVE;
    }
}

void windowActivated(QObject* object);

// The shown, enabled top-level window that owner waits for: the innermost modal dialog when
// owner is among its owners, else a window owner owns directly (the COMPUTING box).
HWND enabledPopupOf(HWND owner)
{
    auto usable = [](HWND hwnd) {
        return isLive(hwnd) && hwnd->topLevel && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
    };
    if (HWND modal = activeModalWindow(); usable(modal)) {
        for (HWND o = modal->owner; isLive(o); o = o->owner)
            if (o == owner)
                return modal;
    }
    for (HWND hwnd : liveTopLevelWindows())
        if (hwnd->owner == owner && usable(hwnd))
            return hwnd;
    return nullptr;
}

bool isCharacterKey(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return false;
    const QString text = static_cast<const QKeyEvent&>(event).text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Holds keyboard and mouse input for the layer's windows back in the queue.
class InputRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            windowActivated(object);
            return false;
        }
        if (event->type() == QEvent::FocusIn) {
            if (auto* widget = qobject_cast<QWidget*>(object))
                noteFocusIn(widget, static_cast<QFocusEvent*>(event)->reason());
            return false;
        }
        if (!isRoutedEvent(event->type()))
            return false;
        noteInputForKeyState(event);
        // A redelivered event goes to its control (and on to the parents Qt passes it to);
        // any other input, even while one is being redelivered (in a dialog a click opened),
        // is queued.
        auto& redelivering = state().redelivering;
        if (std::find(redelivering.begin(), redelivering.end(), event) != redelivering.end())
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            return false;
        HWND hwnd = windowOf(widget);
        if (!hwnd || !isLive(hwnd) || !hwnd->widget)
            return false;
        // The menu bar is the frame's, not the window's: it takes its keys and clicks itself,
        // as a menu's own loop would.
        if (widget != hwnd->widget && !hwnd->widget->isAncestorOf(widget))
            return false;
        QueuedMessage entry;
        entry.receiver = widget;
        entry.input.reset(event->clone());
        MSG& msg = entry.msg;
        msg.time = tickNow();
        QPoint cursor = QCursor::pos();
        msg.pt = POINT{cursor.x(), cursor.y()};
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            bool down = event->type() == QEvent::KeyPress;
            bool alt = key->modifiers().testFlag(Qt::AltModifier) && key->key() != Qt::Key_Alt;
            msg.hwnd = hwnd;
            msg.message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            msg.wParam = static_cast<WPARAM>(vkFromQtKey(key->key()));
            DWORD flags = 1;
            if (key->isAutoRepeat())
                flags |= 0x40000000;
            if (!down)
                flags |= 0xC0000000;
            msg.lParam = static_cast<LPARAM>(flags);
        } else {
            auto* mouse = static_cast<QMouseEvent*>(event);
            HWND target = mouseTarget(hwnd);
            QPoint at = widget->mapTo(widget->window(), mouse->position().toPoint());
            QWidget* client = target->widget;
            if (!client)
                return false;
            at = client->mapFrom(widget->window(), at);
            msg.hwnd = target;
            msg.message = mouseMessage(mouse, target);
            msg.wParam = 0;
            msg.lParam = MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y()));
            if (target != hwnd)
                entry.receiver = nullptr;   // the window under the control takes it; nothing to re-deliver
            // A click that brings the program forward asks its top-level window first.
            if (event->type() == QEvent::MouseButtonPress
                && QGuiApplication::applicationState() != Qt::ApplicationActive) {
                HWND top = topLevelOf(target);
                SendMessage(top, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, msg.message));
            }
        }
        msg.inputId = state().nextInputId++;
        // GetKeyState answers for this message with the keys as they were when it arrived.
        entry.keys = state().liveKeys;
        state().messages.push_back(std::move(entry));
        wakeLoop();
        return true;
    }
};

// An own-class top-level window that becomes active gets the focus itself, so its procedure's
// WM_SETFOCUS decides where it goes (the main window sends it on to a field). Dialogs keep
// Qt's way: the control that had the focus gets it back.
//
// The window system may report an activation late, for a window shown and hidden again before
// the report arrived (a message box answered at once, a dialog closed): a window that is no
// longer shown cannot be active, so the window the layer last activated is made active again,
// quietly, without a focus change of its own.
void windowActivated(QObject* object)
{
    auto* top = qobject_cast<QWidget*>(object);
    if (!top || !top->isWindow() || state().correcting)
        return;
    if (!top->isVisible()) {
        HWND intended = intendedActiveWindow();
        QWidget* target = isLive(intended) && intended->widget ? intended->widget->window() : nullptr;
        if (target && target->isVisible() && target != top) {
            state().correcting = true;
            QApplication::setActiveWindow(target);
            state().correcting = false;
        }
        return;
    }
    HWND hwnd = windowOf(top);
    if (!hwnd || !isLive(hwnd))
        return;
    // A window disabled while its dialog runs hands the activation to that dialog, so the
    // keyboard never goes to a window that cannot take it (a click on the owner's title bar).
    if (hwnd->topLevel && !IsWindowEnabled(hwnd)) {
        if (HWND popup = enabledPopupOf(hwnd)) {
            SetActiveWindow(popup);
            return;
        }
    }
    noteActiveWindow(hwnd);
    if (hwnd->kind != WindowKind::Own || !hwnd->topLevel || !hwnd->widget)
        return;
    if (!hwnd->widget->isEnabled() || hwnd->iconic)
        return;
    hwnd->widget->setFocus(Qt::ActiveWindowFocusReason);
}

bool matches(const MSG& msg, HWND hwnd, UINT first, UINT last)
{
    if (hwnd && msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd))
        return false;
    if (first == 0 && last == 0)
        return true;
    return msg.message >= first && msg.message <= last;
}

void rememberTaken(const QueuedMessage& entry)
{
    if (entry.input)
        state().currentKeys = entry.keys;
    state().currentTime = entry.msg.time;
    if (entry.input) {
        state().heldInput.push_back(entry);
        // Input a filter consumed is never dispatched; keep only the recent ones.
        if (state().heldInput.size() > 64)
            state().heldInput.erase(state().heldInput.begin());
    }
}

bool takeMessage(MSG* out, HWND hwnd, UINT first, UINT last, bool remove)
{
    auto& s = state();
    for (auto it = s.messages.begin(); it != s.messages.end(); ++it) {
        if (!matches(it->msg, hwnd, first, last))
            continue;
        *out = it->msg;
        if (remove) {
            QueuedMessage entry = std::move(*it);
            s.messages.erase(it);
            rememberTaken(entry);
        }
        return true;
    }
    if (s.quitPosted && !hwnd && (first == 0 || first <= WM_QUIT) && (last == 0 || last >= WM_QUIT)) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(s.quitCode);
        if (remove)
            s.quitPosted = false;
        return true;
    }
    for (auto& timer : s.timers) {
        if (!timer->due)
            continue;
        MSG msg;
        msg.hwnd = timer->hwnd;
        msg.message = WM_TIMER;
        msg.wParam = timer->id;
        msg.lParam = reinterpret_cast<LPARAM>(timer->proc);
        msg.time = tickNow();
        if (!matches(msg, hwnd, first, last))
            continue;
        *out = msg;
        if (remove)
            timer->due = false;
        return true;
    }
    return false;
}

void runQtEvents(bool wait)
{
    // Windows hidden before this round are deleted after it, once the window system's late
    // reports about them have been taken.
    std::vector<QPointer<QWidget>> buried = takeBuriedWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    for (QPointer<QWidget>& widget : buried)
        delete widget.data();
}

} // namespace

namespace platform_internal {

std::deque<QueuedMessage>& queue() { return state().messages; }

void wakeLoop()
{
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void dropMessagesFor(HWND hwnd)
{
    auto& messages = state().messages;
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; }),
                   messages.end());
    auto& held = state().heldInput;
    held.erase(std::remove_if(held.begin(), held.end(),
                              [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; }),
               held.end());
}

void killTimersOf(HWND hwnd)
{
    auto& timers = state().timers;
    for (auto& timer : timers) {
        if (timer->hwnd == hwnd)
            delete timer->timer;
    }
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [hwnd](const auto& t) { return t->hwnd == hwnd; }),
                 timers.end());
}

void installInputRouting()
{
    static InputRouter* router = nullptr;
    if (!router) {
        router = new InputRouter(qApp);
        qApp->installEventFilter(router);
    }
}

void noteInputForKeyState(const QEvent* event)
{
    auto& keys = state().liveKeys;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<const QKeyEvent*>(event);
        setModifierKeys(keys, key->modifiers());
        int vk = vkFromQtKey(key->key());
        if (vk != 0xFF)
            keys[static_cast<size_t>(vk)] = event->type() == QEvent::KeyPress;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<const QMouseEvent*>(event);
        keys[VK_LBUTTON] = mouse->buttons().testFlag(Qt::LeftButton);
        keys[VK_RBUTTON] = mouse->buttons().testFlag(Qt::RightButton);
        setModifierKeys(keys, mouse->modifiers());
        break;
    }
    default:
        break;
    }
}

DWORD messageTime() { return state().currentTime; }

void syncCurrentKeys() { state().currentKeys = state().liveKeys; }

LRESULT callHook(int code, MSG* msg)
{
    auto& hooks = state().hooks;
    if (hooks.empty())
        return 0;
    return hooks.back()->proc(code, 0, reinterpret_cast<LPARAM>(msg));
}

bool deliverInput(const QueuedMessage& entry, const MSG& msg)
{
    QWidget* receiver = entry.receiver;
    if (!receiver || !entry.input)
        return false;
    if ((msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP) && isCharacterKey(*entry.input)) {
        // Alt with a character that is no control's mnemonic and no menu's: no control types
        // it, the user hears that it did nothing.
        if (msg.message == WM_SYSKEYDOWN)
            QApplication::beep();
        return true;
    }
    std::unique_ptr<QEvent> event;
    const MSG& original = entry.msg;
    bool isKey = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP
        || msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
    if (isKey && (msg.wParam != original.wParam || msg.message != original.message)) {
        // A filter rewrote the key (Down into Tab): the control gets the key it was turned into.
        auto* before = static_cast<QKeyEvent*>(entry.input.get());
        int key = qtKeyFromVk(static_cast<int>(msg.wParam));
        Qt::KeyboardModifiers modifiers = before->modifiers();
        if (msg.wParam == VK_TAB)
            modifiers &= ~Qt::ShiftModifier;
        bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        QString text = key == Qt::Key_Tab ? QStringLiteral("\t")
            : key == Qt::Key_Return       ? QStringLiteral("\r")
                                          : QString();
        event = std::make_unique<QKeyEvent>(down ? QEvent::KeyPress : QEvent::KeyRelease, key,
                                            modifiers, text);
    } else {
        event.reset(entry.input->clone());
    }
    state().redelivering.push_back(event.get());
    QCoreApplication::sendEvent(receiver, event.get());
    state().redelivering.pop_back();
    return true;
}

} // namespace platform_internal

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!isLive(hwnd))
        return 0;
    return sendToWindow(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !isLive(hwnd))
        return FALSE;
    // A window of another program (the data link) gets the message on its connection now.
    if (hwnd && isRemoteWindow(hwnd))
        return postToRemote(hwnd, message, wParam, lParam);
    QueuedMessage entry;
    entry.msg.hwnd = hwnd;
    entry.msg.message = message;
    entry.msg.wParam = wParam;
    entry.msg.lParam = lParam;
    entry.msg.time = tickNow();
    state().messages.push_back(std::move(entry));
    wakeLoop();
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    state().quitPosted = true;
    state().quitCode = exitCode;
    wakeLoop();
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last)
{
    for (;;) {
        if (takeMessage(msg, hwnd, first, last, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        runQtEvents(true);
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags)
{
    if (takeMessage(msg, hwnd, first, last, (flags & PM_REMOVE) != 0))
        return TRUE;
    runQtEvents(false);
    return takeMessage(msg, hwnd, first, last, (flags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg->hwnd || !isLive(msg->hwnd))
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TimerProc>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), tickNow());
        return 0;
    }
    // F10 (without Shift or Ctrl) opens the menu bar, as on every desktop.
    constexpr WPARAM VK_F10 = VK_F1 + 9;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0
        && GetKeyState(VK_CONTROL) >= 0 && openMenuBar(msg->hwnd)) {
        if (msg->inputId) {
            auto& held = state().heldInput;
            held.erase(std::remove_if(held.begin(), held.end(),
                                      [msg](const QueuedMessage& m) { return m.msg.inputId == msg->inputId; }),
                       held.end());
        }
        return 0;
    }
    if (msg->inputId) {
        auto& held = state().heldInput;
        auto found = std::find_if(held.begin(), held.end(), [msg](const QueuedMessage& m) {
            return m.msg.inputId == msg->inputId;
        });
        if (found != held.end()) {
            QueuedMessage entry = std::move(*found);
            held.erase(found);
            bool builtIn = msg->hwnd->kind != WindowKind::Own && msg->hwnd->kind != WindowKind::Dialog;
            if (builtIn && msg->hwnd == entry.msg.hwnd && deliverInput(entry, *msg))
                return 0;
        }
    }
    return sendToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL InSendMessage() { return FALSE; }

UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, TimerProc proc)
{
    auto& s = state();
    for (auto& timer : s.timers) {
        if (timer->hwnd == hwnd && timer->id == id) {
            timer->proc = proc;
            timer->timer->start(static_cast<int>(std::max(1u, milliseconds)));
            return id;
        }
    }
    if (s.timerLimit && static_cast<int>(s.timers.size()) >= *s.timerLimit)
        return 0;
    if (hwnd && !isLive(hwnd))
        return 0;
    auto record = std::make_unique<TimerRecord>();
    record->hwnd = hwnd;
    record->id = id;
    record->proc = proc;
    record->timer = new QTimer(qApp);
    record->timer->setTimerType(Qt::PreciseTimer);
    TimerRecord* raw = record.get();
    QObject::connect(record->timer, &QTimer::timeout, [raw]() {
        raw->due = true;
        wakeLoop();
    });
    record->timer->start(static_cast<int>(std::max(1u, milliseconds)));
    s.timers.push_back(std::move(record));
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT id)
{
    auto& timers = state().timers;
    auto found = std::find_if(timers.begin(), timers.end(), [&](const auto& t) {
        return t->hwnd == hwnd && t->id == id;
    });
    if (found == timers.end())
        return FALSE;
    delete (*found)->timer;
    timers.erase(found);
    return TRUE;
}

void setTimerLimitForTesting(std::optional<int> timers) { state().timerLimit = timers; }

HHOOK SetWindowsHookEx(int idHook, HookProc proc, HINSTANCE, DWORD)
{
    if (idHook != WH_MSGFILTER || !proc)
        return nullptr;
    state().hooks.push_back(std::make_unique<Hook>(Hook{idHook, proc}));
    return state().hooks.back().get();
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& hooks = state().hooks;
    auto found = std::find_if(hooks.begin(), hooks.end(), [hook](const auto& h) { return h.get() == hook; });
    if (found == hooks.end())
        return FALSE;
    hooks.erase(found);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& hooks = state().hooks;
    auto found = std::find_if(hooks.begin(), hooks.end(), [hook](const auto& h) { return h.get() == hook; });
    if (found == hooks.end() || found == hooks.begin())
        return 0;
    return (*(found - 1))->proc(code, wParam, lParam);
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* hook)
{
    return hook ? CallNextHookEx(*hook, code, wParam, lParam) : 0;
}

BOOL CallMsgFilter(MSG* msg, int code) { return callHook(code, msg) ? TRUE : FALSE; }

short GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return state().currentKeys[static_cast<size_t>(virtualKey)] ? static_cast<short>(0x8000) : 0;
}

short GetAsyncKeyState(int virtualKey)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return state().liveKeys[static_cast<size_t>(virtualKey)] ? static_cast<short>(0x8000) : 0;
}

DWORD GetTickCount() { return tickNow(); }
