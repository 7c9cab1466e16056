// The worker thread that speaks to CUPS, and the window thread's side of it: requests are
// queued to the worker, whose answers the window's thread picks up from a short timer (the
// worker never touches Qt, so a request still running when the program ends does no harm).
#include "platform/printing/printworker.h"
#include "platform/dialogs/dialog.h"
#include "platform/windows/internal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform_internal {

namespace {

constexpr int ANSWER_POLL_MS = 20;

// The worker: one thread taking tasks in order. It is never joined; the program may end while
// it waits on a late answer, and then nothing of it is needed any more.
class Worker {
public:
    void post(std::function<void()> task)
    {
        std::lock_guard<std::mutex> hold(state_->mutex);
        state_->tasks.push_back(std::move(task));
        if (!state_->started) {
            state_->started = true;
            std::thread([state = state_] { run(*state); }).detach();
        }
        state_->wake.notify_one();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> tasks;
        bool started = false;
    };

    static void run(State& state)
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> hold(state.mutex);
                state.wake.wait(hold, [&] { return !state.tasks.empty(); });
                task = std::move(state.tasks.front());
                state.tasks.pop_front();
            }
            task();
        }
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

Worker& worker()
{
    static Worker* w = new Worker;   // outlives everything: its thread may still be running
    return *w;
}

// One request's answer, filled by the worker and read by the window's thread once done is set.
template <typename T>
struct Ticket {
    std::atomic<bool> done{false};
    T answer{};
};

struct LookRequest {
    bool detailed = false;
    std::string server;
    std::shared_ptr<Ticket<PrinterLook>> ticket;
};

struct WindowSide {
    std::vector<LookRequest> pending;
    std::unique_ptr<PrinterLook> last;
    std::map<int, PrinterLookListener> listeners;
    int nextListener = 1;
    QTimer* poll = nullptr;
};

WindowSide& side()
{
    static WindowSide s;
    return s;
}

void takeAnswers();

void pollWhilePending()
{
    WindowSide& s = side();
    if (!QCoreApplication::instance())
        return;
    if (!s.poll) {
        s.poll = new QTimer(QCoreApplication::instance());
        s.poll->setInterval(ANSWER_POLL_MS);
        QObject::connect(s.poll, &QTimer::timeout, [] { takeAnswers(); });
    }
    if (!s.pending.empty() && !s.poll->isActive())
        s.poll->start();
}

void takeAnswers()
{
    WindowSide& s = side();
    std::vector<PrinterLook> answered;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        if (it->ticket->done.load()) {
            answered.push_back(std::move(it->ticket->answer));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    if (s.pending.empty() && s.poll)
        s.poll->stop();
    for (PrinterLook& look : answered) {
        // A detailed look knows the papers; every later plain one keeps those of queues it lists.
        if (!look.detailed && s.last) {
            for (QueueFacts& queue : look.queues)
                if (const QueueFacts* known = s.last->queue(queue.name); known && !known->papers.empty()) {
                    queue.defaultPaper = known->defaultPaper;
                    queue.papers = known->papers;
                }
        }
        s.last = std::make_unique<PrinterLook>(std::move(look));
        std::map<int, PrinterLookListener> listeners = s.listeners;   // they may add or remove
        for (auto& [id, listener] : listeners)
            if (s.listeners.count(id))
                listener(*s.last);
    }
}

// A look on its way already answers for this one, unless a fresh one is wanted: one asked for
// after a change, which a look started before it may not see.
std::shared_ptr<Ticket<PrinterLook>> requestLook(bool detailed, bool fresh = false)
{
    WindowSide& s = side();
    const std::string server = cupsServer();
    for (const LookRequest& request : s.pending)
        if (!fresh && (request.detailed == detailed || request.detailed) && request.server == server)
            return request.ticket;
    auto ticket = std::make_shared<Ticket<PrinterLook>>();
    worker().post([ticket, server, detailed] {
        ticket->answer = lookAtPrinters(server, detailed);
        ticket->done.store(true);
    });
    s.pending.push_back({detailed, server, ticket});
    pollWhilePending();
    return ticket;
}

// Lets the window's messages run until done() or ms have passed; false when time ran out (or
// the program is quitting).
bool runMessagesUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= ms)
            return false;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));   // the outer loop ends too
                return done();
            }
            HWND active = GetActiveWindow();
            if (!active || !IsDialogMessage(active, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        } else {
            QThread::msleep(5);
        }
    }
    return true;
}

} // namespace

const QueueFacts* PrinterLook::queue(const std::string& name) const
{
    for (const QueueFacts& q : queues)
        if (q.name == name)
            return &q;
    return nullptr;
}

void askForPrinterLook(bool detailed) { requestLook(detailed); }

const PrinterLook* lastPrinterLook() { return side().last.get(); }

int addPrinterLookListener(PrinterLookListener listener)
{
    WindowSide& s = side();
    const int id = s.nextListener++;
    s.listeners[id] = std::move(listener);
    return id;
}

void removePrinterLookListener(int id) { side().listeners.erase(id); }

const PrinterLook* waitForPrinterLook(bool detailed, int ms)
{
    std::shared_ptr<Ticket<PrinterLook>> ticket = requestLook(detailed, true);
    if (!runMessagesUntil([&] { return ticket->done.load(); }, ms))
        return nullptr;
    takeAnswers();
    return lastPrinterLook();
}

int submitOnWorker(const std::string& queue, const std::string& file, const std::string& title,
                   const PrinterSettings& settings, const std::string& media, int ms,
                   std::string* error)
{
    struct Submitted {
        int job = 0;
        std::string error;
    };
    auto ticket = std::make_shared<Ticket<Submitted>>();
    const std::string server = cupsServer();
    worker().post([=] {
        ticket->answer.job =
            submitToQueue(server, queue, file, title, settings, media, &ticket->answer.error);
        ticket->done.store(true);
    });
    if (!runMessagesUntil([&] { return ticket->done.load(); }, ms)) {
        *error = "the printing service did not answer in time";
        return 0;
    }
    *error = ticket->answer.error;
    return ticket->answer.job;
}

} // namespace platform_internal
