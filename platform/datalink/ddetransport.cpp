/*
 * Carries DDE messages between programs over local sockets. Incoming bytes go from a read notifier
 * through processConnection and the frame reader to deliverFrame, which rebuilds atoms and blocks
 * and hands a window message to the target. The peer's windows are represented by local window
 * records, and a message for one goes through postToRemote and sendFrame to the socket. The shared
 * LinkState is driven from the Qt event loop, so the application object has to exist before
 * listening starts. A closed connection is first marked, then destroyed in a later event-loop
 * turn, because callers may still hold it.
 */
#include "platform/datalink/ddetransport.h"

#include "platform/datalink/ddeinternal.h"
#include "platform/windows/internal.h"
#include "platform/system/system.h"
#include "platform/datalink/wire/ddeframe.h"
#include "platform/datalink/wire/ddesocket.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using namespace platform_internal;

namespace {

// Limits that keep a misbehaving peer from taking the program over.
constexpr int MAX_CONNECTIONS = 32;
constexpr int MAX_REMOTE_WINDOWS = 64;       // per connection: its conversations
constexpr std::size_t MAX_HELD_BYTES = 16u << 20;
constexpr std::size_t MAX_OUTGOING = 8u << 20;
constexpr int FRAMES_PER_ROUND = 32;
constexpr std::size_t READ_PER_ROUND = 256u << 10;
// A connection outside any conversation, or in the middle of a frame, that has sent no complete
// frame for this long is closed: only 32 places exist, so idle peers must not keep them.
constexpr int SILENCE_LIMIT_MS = 10000;
constexpr int SILENCE_CHECK_MS = 1000;

using Clock = std::chrono::steady_clock;

struct Connection {
    int serial = 0;
    int fd = -1;
    QSocketNotifier* readable = nullptr;
    QSocketNotifier* writable = nullptr;
    DdeFrameReader frames;
    std::uint32_t sequence = 1;
    std::string outgoing;
    std::map<std::uint32_t, HWND> remotes;           // the peer's window numbers
    std::set<std::uint32_t> given;                   // our window numbers the peer was told
    std::set<std::pair<HWND, HWND>> talks;           // (our window, remote window)
    bool closed = false;
    // Set while processConnection has this object in use: it turns away nested calls from a
    // handler's own event loop and holds off the purge.
    bool processing = false;
    bool ended = false;                              // the peer closed its end
    Clock::time_point lastFrame = Clock::now();      // the last complete frame, or the opening
};

struct RemoteWindow {
    Connection* connection = nullptr;
    std::uint32_t number = 0;
};

struct LinkState {
    int listener = -1;
    std::string folder;
    std::string path;
    QSocketNotifier* accepting = nullptr;
    std::vector<std::unique_ptr<Connection>> connections;
    int nextSerial = 1;
    std::unordered_map<HWND, RemoteWindow> remotes;
    std::unordered_map<HWND, std::uint32_t> numberOf;
    std::unordered_map<std::uint32_t, HWND> windowOf;
    std::uint32_t nextNumber = 1;
    HWND initiatingFrom = nullptr;   // the remote window whose INITIATE is being delivered
    QMetaObject::Connection focusWatch;
    bool purgeScheduled = false;
    QTimer* silenceCheck = nullptr;
    int silenceLimitMs = SILENCE_LIMIT_MS;
};

LinkState& link()
{
    static LinkState s;
    return s;
}

// Gives a window its number at first use and the same one from then on. Numbers start at 1, since
// 0 stands for no window and deliverFrame refuses it as a sender.
std::uint32_t numberOfWindow(HWND hwnd)
{
    if (!hwnd)
        return 0;
    auto& s = link();
    auto found = s.numberOf.find(hwnd);
    if (found != s.numberOf.end())
        return found->second;
    std::uint32_t number = s.nextNumber++;
    s.numberOf[hwnd] = number;
    s.windowOf[number] = hwnd;
    return number;
}

Connection* connectionBySerial(int serial)
{
    for (auto& c : link().connections)
        if (c->serial == serial && !c->closed)
            return c.get();
    return nullptr;
}

void processConnection(int serial);
void closeConnection(Connection* c);

// Destruction waits for a zero timer so that the code that closed a connection can finish with it.
// Several closes before the timer fires share one purge; a connection still in processing is
// passed over, and processConnection asks again when it is done.
void schedulePurge()
{
    auto& s = link();
    if (s.purgeScheduled)
        return;
    s.purgeScheduled = true;
    QTimer::singleShot(0, qApp, [] {
        auto& s = link();
        s.purgeScheduled = false;
        std::erase_if(s.connections, [](const std::unique_ptr<Connection>& c) {
            return c->closed && !c->processing;
        });
    });
}

bool flushOutgoing(Connection* c)
{
    while (!c->outgoing.empty()) {
        ssize_t n = send(c->fd, c->outgoing.data(), c->outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c->outgoing.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return false;
    }
    // An idle socket is usually writable, so the notifier is on only while bytes wait; otherwise
    // it would fire continually.
    if (c->writable)
        c->writable->setEnabled(!c->outgoing.empty());
    return true;
}

bool sendFrame(Connection* c, DdeFrame& frame)
{
    if (c->closed)
        return false;
    frame.sequence = c->sequence;
    std::string bytes = encodeDdeFrame(frame);
    if (bytes.empty())
        return false;
    // The number is used up only once a frame has been encoded, so one that cannot be encoded
    // leaves no gap.
    ++c->sequence;
    if (frame.from)
        c->given.insert(frame.from);
    c->outgoing += bytes;
    // A peer that stops reading makes the queue grow; past 8 MiB, counting the new frame, the
    // connection is closed.
    if (c->outgoing.size() > MAX_OUTGOING || !flushOutgoing(c)) {
        closeConnection(c);
        return false;
    }
    return true;
}

HWND remoteWindowFor(Connection* c, std::uint32_t number);

LRESULT remoteWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_DDE_INITIATE && message <= WM_DDE_EXECUTE)
        postToRemote(hwnd, message, wParam, lParam);
    return 0;
}

// Finds or creates the local window that stands for one of the peer's. At the 64-window limit a
// new number gives null, which makes deliverFrame refuse the frame and the connection close.
HWND remoteWindowFor(Connection* c, std::uint32_t number)
{
    auto found = c->remotes.find(number);
    if (found != c->remotes.end())
        return found->second;
    if (static_cast<int>(c->remotes.size()) >= MAX_REMOTE_WINDOWS)
        return nullptr;
    HWND hwnd = createWindowRecord(WindowKind::Own, "#DDERemote", WS_CHILD, nullptr, 0);
    hwnd->proc = remoteWindowProc;
    c->remotes[number] = hwnd;
    link().remotes[hwnd] = RemoteWindow{c, number};
    return hwnd;
}

void closeConnection(Connection* c)
{
    if (c->closed)
        return;
    // Marked first, so that anything the steps below set off returns at once instead of closing
    // twice.
    c->closed = true;
    for (QSocketNotifier* n : {c->readable, c->writable}) {
        if (n) {
            n->setEnabled(false);
            n->deleteLater();
        }
    }
    c->readable = c->writable = nullptr;
    if (c->fd >= 0)
        close(c->fd);
    c->fd = -1;
    // Every conversation with the other end ends as if it had said so.
    for (const auto& [local, remote] : c->talks)
        PostMessage(local, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(remote), 0);
    c->talks.clear();
    for (const auto& [number, hwnd] : c->remotes) {
        link().remotes.erase(hwnd);
        DestroyWindow(hwnd);
    }
    c->remotes.clear();
    freeBlocksOf(c);
    schedulePurge();
}

// An empty name gives atom 0 and is not an error; ok turns false only when the atom table refuses
// the name. The caller owns the new reference.
ATOM atomFor(const std::string& name, bool& ok)
{
    if (name.empty())
        return 0;
    ATOM atom = GlobalAddAtom(name.c_str());
    if (!atom)
        ok = false;
    return atom;
}

// The block is tagged with its connection before the total is checked, so when ok turns false,
// closing the connection frees it too. Holding 15.5 MiB, a 1 MiB block makes 16.5 and goes over
// the 16 MiB limit.
HGLOBAL blockFor(Connection* c, const DdeFrame& frame, bool& ok)
{
    HGLOBAL h = allocBlockWith(frame.block);
    if (!h) {
        ok = false;
        return 0;
    }
    setBlockOrigin(h, c, frame.handle);
    if (bytesHeldFor(c) > MAX_HELD_BYTES)
        ok = false;
    return h;
}

// Offers the INITIATE to this program's own top-level windows one by one with SendMessage, so
// their acknowledgements can come back while initiatingFrom names the remote window; postToRemote
// relies on that to recognise them. The old value is restored because deliveries can nest.
void deliverInitiate(Connection* c, HWND remote, const DdeFrame& frame)
{
    bool ok = true;
    ATOM application = atomFor(frame.application, ok);
    ATOM topic = atomFor(frame.topic, ok);
    if (ok) {
        HWND before = link().initiatingFrom;
        link().initiatingFrom = remote;
        for (HWND top : liveTopLevelWindows()) {
            // A handler may destroy windows later in the list or close the connection, so both are
            // tested before each send.
            if (top->kind == WindowKind::Own && IsWindow(top) && !c->closed)
                SendMessage(top, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(remote),
                            MAKELPARAM(application, topic));
        }
        link().initiatingFrom = before;
    }
    if (application)
        GlobalDeleteAtom(application);
    if (topic)
        GlobalDeleteAtom(topic);
    if (!ok)
        closeConnection(c);
}

// One frame from the peer; false when the connection is to be closed.
bool deliverFrame(Connection* c, const DdeFrame& frame)
{
    if (frame.from == 0)
        return false;
    HWND remote = remoteWindowFor(c, frame.from);
    if (!remote)
        return false;
    if (frame.kind == DdeKind::Initiate) {
        if (frame.to != 0)
            return false;
        deliverInitiate(c, remote, frame);
        return !c->closed;
    }
    // The peer may address only windows that sendFrame has named to it; any other number closes
    // the connection.
    if (!c->given.count(frame.to))
        return false;
    HWND target = link().windowOf[frame.to];
    if (!IsWindow(target))
        return true;   // the window ended meanwhile; nothing to deliver
    bool ok = true;
    UINT message = ddeMessageOf(frame.kind);
    WORD low = 0;
    WORD high = 0;
    switch (frame.kind) {
    case DdeKind::Terminate:
        break;
    case DdeKind::Ack:
        if (frame.answers == ACK_TO_INITIATE) {
            low = atomFor(frame.application, ok);
            high = atomFor(frame.topic, ok);
        } else if (frame.answers == ACK_TO_ITEM) {
            low = frame.status;
            high = atomFor(frame.item, ok);
        } else {
            // The range test comes before the narrowing: 0x10005 cast to 16 bits would be 5 and
            // name an unrelated block.
            low = frame.status;
            // Our own block's number comes back; anything else names nothing here.
            high = frame.handle <= HGLOBAL_LAST ? static_cast<WORD>(frame.handle) : 0;
        }
        break;
    case DdeKind::Advise:
    case DdeKind::Poke:
    case DdeKind::Data:
        low = blockFor(c, frame, ok);
        high = atomFor(frame.item, ok);
        break;
    case DdeKind::Unadvise:
    case DdeKind::Request:
        low = frame.format;
        high = atomFor(frame.item, ok);
        break;
    case DdeKind::Execute:
        high = blockFor(c, frame, ok);
        break;
    default:
        return false;
    }
    if (!ok)
        return false;
    c->talks.insert({target, remote});
    if (frame.kind == DdeKind::Ack && frame.answers == ACK_TO_INITIATE)
        SendMessage(target, message, reinterpret_cast<WPARAM>(remote), MAKELPARAM(low, high));
    else
        PostMessage(target, message, reinterpret_cast<WPARAM>(remote), MAKELPARAM(low, high));
    return true;
}

// Expects a descriptor that does not block, since EAGAIN is what ends the loop early. The 256 KiB
// limit is tested between reads, so the last one can pass it by less than 64 KiB. End of stream
// and hard errors only set ended; frames already buffered are still delivered.
void readFrom(Connection* c)
{
    char buffer[65536];
    std::size_t taken = 0;
    while (taken < READ_PER_ROUND && !c->ended) {
        ssize_t n = read(c->fd, buffer, sizeof buffer);
        if (n > 0) {
            c->frames.feed(buffer, static_cast<std::size_t>(n));
            taken += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        c->ended = true;
    }
}

void processConnection(int serial)
{
    Connection* c = connectionBySerial(serial);
    if (!c || c->processing)
        return;
    c->processing = true;
    // Handlers called below may run an event loop of their own; a live notifier would keep firing
    // there for data nobody reads.
    if (c->readable)
        c->readable->setEnabled(false);
    readFrom(c);
    int handled = 0;
    bool more = false;
    while (!c->closed) {
        // After 32 frames the rest waits for a zero timer, which lets other events in. The timer
        // is needed because buffered frames do not make the socket readable.
        if (handled == FRAMES_PER_ROUND) {
            more = true;
            break;
        }
        std::optional<DdeFrame> frame = c->frames.next();
        if (!frame)
            break;
        ++handled;
        c->lastFrame = Clock::now();
        if (!deliverFrame(c, *frame))
            closeConnection(c);
    }
    // A peer that has hung up is kept until its buffered frames are used: with 40 frames buffered,
    // the first round delivers 32, the second delivers 8 and closes.
    if (!c->closed && (c->frames.error() != DdeFrameError::None || (c->ended && !more)))
        closeConnection(c);
    c->processing = false;
    if (c->closed) {
        schedulePurge();
        return;
    }
    if (c->readable)
        c->readable->setEnabled(true);
    if (more)
        QTimer::singleShot(0, qApp, [serial] { processConnection(serial); });
}

// A quarter of the limit, held between 1 ms and 1 s: 10000 gives 1000, 200 gives 50, and 2 gives 1
// rather than 0.
int silenceCheckInterval(int limitMs) { return std::clamp(limitMs / 4, 1, SILENCE_CHECK_MS); }

// Closes the connections that have held a place too long without a complete frame. One in a
// conversation may stay quiet between frames as long as it likes (an advise waits for updates);
// one that never got into a conversation, or stopped in the middle of a frame, may not. A
// connection whose frame is being delivered is left until the delivery returns.
void closeSilentConnections()
{
    auto& s = link();
    const auto now = Clock::now();
    const auto limit = std::chrono::milliseconds(s.silenceLimitMs);
    bool open = false;
    for (auto& c : s.connections) {
        if (c->closed)
            continue;
        const bool waiting = c->talks.empty() || c->frames.truncated();
        // closeConnection marks the connection but does not take it out of the vector, so closing
        // inside this loop is valid.
        if (!c->processing && waiting && now - c->lastFrame >= limit)
            closeConnection(c.get());
        else
            open = true;
    }
    if (!open && s.silenceCheck)
        s.silenceCheck->stop();
}

void watchSilence()
{
    auto& s = link();
    if (!s.silenceCheck) {
        s.silenceCheck = new QTimer(qApp);
        QObject::connect(s.silenceCheck, &QTimer::timeout, qApp, [] { closeSilentConnections(); });
    }
    if (!s.silenceCheck->isActive())
        s.silenceCheck->start(silenceCheckInterval(s.silenceLimitMs));
}

// One activation may stand for several waiting peers, so it accepts until none is left. Peers over
// the limit are accepted and closed at once.
void acceptPeers()
{
    auto& s = link();
    for (;;) {
        int fd = acceptDdePeer(s.listener);
        if (fd < 0)
            return;
        int open = 0;
        for (auto& c : s.connections)
            open += c->closed ? 0 : 1;
        if (open >= MAX_CONNECTIONS) {
            close(fd);
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->serial = s.nextSerial++;
        c->fd = fd;
        int serial = c->serial;
        c->readable = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
        QObject::connect(c->readable, &QSocketNotifier::activated, qApp,
                         [serial] { processConnection(serial); });
        c->writable = new QSocketNotifier(fd, QSocketNotifier::Write, qApp);
        c->writable->setEnabled(false);
        QObject::connect(c->writable, &QSocketNotifier::activated, qApp, [serial] {
            if (Connection* c = connectionBySerial(serial); c && !flushOutgoing(c))
                closeConnection(c);
        });
        s.connections.push_back(std::move(c));
        watchSilence();
    }
}

} // namespace

namespace platform_internal {

bool isRemoteWindow(HWND hwnd) { return link().remotes.count(hwnd) != 0; }

// Turns a message for a remote window into a frame. FALSE means no atom reference was released;
// after TRUE those the message carried are gone, since the peer works from names and bytes, not
// from these numbers.
BOOL postToRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = link().remotes.find(hwnd);
    if (found == link().remotes.end() || found->second.connection->closed)
        return FALSE;
    Connection* c = found->second.connection;
    HWND sender = reinterpret_cast<HWND>(wParam);
    DdeFrame frame;
    frame.from = numberOfWindow(sender);
    frame.to = found->second.number;
    WORD low = LOWORD(static_cast<std::uintptr_t>(lParam));
    WORD high = HIWORD(static_cast<std::uintptr_t>(lParam));
    std::vector<ATOM> passed;
    HGLOBAL freeAfter = 0;
    switch (message) {
    case WM_DDE_ACK:
        frame.kind = DdeKind::Ack;
        // An acknowledgement is told apart by context. During an INITIATE from this window, the
        // first one from a given sender opens the conversation and adds the pair to talks, so a
        // second from the same sender is read as an ordinary one. Otherwise the high word decides:
        // 0x0005 is a block, 0xC005 an item atom.
        if (link().initiatingFrom == hwnd && !c->talks.count({sender, hwnd})) {
            frame.answers = ACK_TO_INITIATE;
            frame.application = atomName(low);
            frame.topic = atomName(high);
            passed = {low, high};
        } else if (high != 0 && high <= HGLOBAL_LAST) {
            frame.answers = ACK_TO_HANDLE;
            frame.status = low;
            std::uint32_t senderHandle = 0;
            // The peer's block 7 may live here as block 12: an ACK for 12 goes out with handle 7,
            // and 12 is freed once the frame is accepted. A block of other origin goes out as 0.
            if (blockOrigin(high, c, &senderHandle))
                freeAfter = high;
            frame.handle = senderHandle;
            if (low & DDE_FACK)
                frame.block = GetClipboardText().value_or(std::string());
        } else {
            frame.answers = ACK_TO_ITEM;
            frame.status = low;
            frame.item = atomName(high);
            passed = {high};
        }
        break;
    case WM_DDE_DATA:
    case WM_DDE_POKE: {
        frame.kind = message == WM_DDE_DATA ? DdeKind::Data : DdeKind::Poke;
        frame.item = atomName(high);
        frame.handle = low;
        frame.block = blockBytes(low);
        // The block starts with a 16-bit flag word, low byte first: bytes 00 20 make 0x2000,
        // DDE_FRELEASE. With that bit the receiver frees the data, and here the link does so in
        // its place; without it the block stays with the sender.
        auto* flags = static_cast<const BYTE*>(GlobalLock(low));
        if (flags && GlobalSize(low) >= 2 && ((flags[0] | flags[1] << 8) & DDE_FRELEASE))
            freeAfter = low;
        passed = {high};
        break;
    }
    case WM_DDE_ADVISE:
        frame.kind = DdeKind::Advise;
        frame.item = atomName(high);
        frame.handle = low;
        frame.block = blockBytes(low);
        passed = {high};
        break;
    case WM_DDE_UNADVISE:
    case WM_DDE_REQUEST:
        frame.kind = message == WM_DDE_REQUEST ? DdeKind::Request : DdeKind::Unadvise;
        frame.format = low;
        frame.item = atomName(high);
        passed = {high};
        break;
    case WM_DDE_EXECUTE:
        frame.kind = DdeKind::Execute;
        frame.handle = high;
        frame.block = blockBytes(high);
        break;
    case WM_DDE_TERMINATE:
        frame.kind = DdeKind::Terminate;
        break;
    default:
        return FALSE;
    }
    if (!sendFrame(c, frame))
        return FALSE;
    if (message == WM_DDE_TERMINATE)
        c->talks.erase({sender, hwnd});
    else
        c->talks.insert({sender, hwnd});
    // The message took our references with it.
    for (ATOM atom : passed)
        if (atom)
            GlobalDeleteAtom(atom);
    if (freeAfter)
        GlobalFree(freeAfter);
    return TRUE;
}

} // namespace platform_internal

// Calling it again while listening changes nothing. State is stored only after the socket listens,
// so a failed call can be tried again.
BOOL ddeStartListening(std::string* reason)
{
    auto& s = link();
    if (s.listener >= 0)
        return TRUE;
    std::optional<std::string> folder = ddeLinkFolder(reason);
    if (!folder)
        return FALSE;
    removeStaleDdeSockets(*folder);
    std::string path = ddeSocketPath(*folder, static_cast<long>(getpid()));
    int fd = listenDdeSocket(path, reason);
    if (fd < 0)
        return FALSE;
    s.listener = fd;
    s.folder = *folder;
    s.path = path;
    s.accepting = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
    QObject::connect(s.accepting, &QSocketNotifier::activated, qApp, [] { acceptPeers(); });
    s.focusWatch = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qApp,
                                    [](QWindow* window) {
                                        if (window)
                                            ddeNoteActivated();
                                    });
    // A program just started is the one the user is looking at.
    noteDdeActivation(path);
    return TRUE;
}

// The connection objects themselves go in the purge on a later event-loop turn. Clearing the path
// also makes ddeNoteActivated do nothing.
void ddeStopListening()
{
    auto& s = link();
    for (auto& c : s.connections)
        closeConnection(c.get());
    if (s.accepting) {
        s.accepting->setEnabled(false);
        s.accepting->deleteLater();
        s.accepting = nullptr;
    }
    if (s.listener >= 0) {
        close(s.listener);
        unlink(s.path.c_str());
    }
    QObject::disconnect(s.focusWatch);
    if (s.silenceCheck)
        s.silenceCheck->stop();
    s.listener = -1;
    s.path.clear();
}

std::string ddeListeningPath() { return link().path; }

BOOL ddeIsMostRecentlyActive()
{
    auto& s = link();
    if (s.listener < 0)
        return TRUE;
    return isMostRecentlyActiveDdeProgram(s.folder, s.path) ? TRUE : FALSE;
}

void ddeNoteActivated()
{
    if (!link().path.empty())
        noteDdeActivation(link().path);
}

int ddeConnectionCount()
{
    int open = 0;
    for (auto& c : link().connections)
        open += c->closed ? 0 : 1;
    return open;
}

void ddeSetSilenceLimit(int ms)
{
    auto& s = link();
    // Zero or less brings back the 10 s default. A running timer is restarted at once with the new
    // interval: 400 ms means a check every 100 ms.
    s.silenceLimitMs = ms > 0 ? ms : SILENCE_LIMIT_MS;
    if (s.silenceCheck && s.silenceCheck->isActive())
        s.silenceCheck->start(silenceCheckInterval(s.silenceLimitMs));
}
