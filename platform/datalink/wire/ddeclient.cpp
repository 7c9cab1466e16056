/*
 * Holds one conversation at a time with a listening program, as blocking calls over a local
 * socket. initiate() has to succeed first, since it sets the socket, the reader and the partner's
 * window that every later message uses. A call then builds a frame with toServer(), sendFrame()
 * numbers and writes it, and waitFor() takes frames off the reader until one fits the caller's
 * test. DATA frames that do not fit are put in kept_, which later waits search before the socket.
 * A failed write, a broken read or an unexpected TERMINATE closes the socket, after which sending
 * fails.
 */
#include "platform/datalink/wire/ddeclient.h"

#include "platform/datalink/wire/ddesocket.h"

#include <chrono>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The idle function runs this often while a wait goes on.
constexpr int IDLE_SLICE_MS = 5;

// Time left for a wait, never negative. Fractions of a millisecond are cut off, so 0.6 ms left
// gives 0 and callers treat the wait as over. With forever the deadline is ignored and the result
// is never 0.
int millisecondsLeft(Clock::time_point deadline, bool forever)
{
    if (forever)
        return 1 << 30;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Low byte first, the order nextData() reads back: 0x1234 becomes the bytes 34 12.
std::string word(std::uint16_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

} // namespace

const char* ddeResultText(DdeResult result)
{
    switch (result) {
    case DdeResult::Ok: return "done";
    case DdeResult::Refused: return "the program refused the request";
    case DdeResult::NoServer: return "no running Norvale Sumwise answered";
    case DdeResult::Timeout: return "the program did not answer in time";
    case DdeResult::Broken: return "the program ended the conversation";
    }
    return "unknown";
}

DdeClient::DdeClient(std::string folder) : folder_(std::move(folder)) {}

DdeClient::~DdeClient() { closeConnection(); }

// Frames already received stay in reader_ and kept_, so a wait can still return them after the
// socket is gone. The -1 is what connected() and sendFrame() test, and it keeps a second call from
// closing the descriptor again.
void DdeClient::closeConnection()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

// Reads what arrived on fd within timeoutMs (0: only what is there) into the reader. False
// when the connection ended or broke.
bool DdeClient::readInto(int fd, DdeFrameReader& reader, int timeoutMs)
{
    pollfd p {fd, POLLIN, 0};
    int ready = poll(&p, 1, timeoutMs);
    // A timeout (0) leaves the connection usable; only a poll error (negative) counts as broken.
    if (ready <= 0)
        return ready == 0;
    char buffer[65536];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    reader.feed(buffer, static_cast<std::size_t>(n));
    // feed() only stores bytes, so an error seen here was set by an earlier next().
    return reader.error() == DdeFrameError::None;
}

DdeResult DdeClient::initiate(const std::string& service, const std::string& topic, int timeoutMs)
{
    closeConnection();
    struct Candidate {
        int fd;
        DdeFrameReader reader;
    };
    std::vector<Candidate> candidates;
    DdeFrame frame;
    frame.kind = DdeKind::Initiate;
    frame.sequence = 1;
    frame.from = CLIENT_WINDOW;
    frame.application = service;
    frame.topic = topic;
    std::string bytes = encodeDdeFrame(frame);
    // A service or topic name that cannot be encoded ends the call before any program is
    // contacted.
    if (bytes.empty())
        return DdeResult::NoServer;
    for (const std::string& path : ddeSocketFiles(folder_)) {
        int fd = connectDdeSocket(path);
        if (fd < 0)
            continue;
        // A program that cannot be reached or written to is passed over, so it does not spoil the
        // attempt for the others.
        if (writeAllDde(fd, bytes.data(), bytes.size(), 1000))
            candidates.push_back({fd, DdeFrameReader()});
        else
            close(fd);
    }
    if (candidates.empty())
        return DdeResult::NoServer;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<pollfd> polls;
    while (fd_ < 0 && !candidates.empty()) {
        int left = millisecondsLeft(deadline, timeoutMs < 0);
        if (left == 0)
            break;
        polls.clear();
        for (auto& c : candidates)
            polls.push_back({c.fd, POLLIN, 0});
        // With an idle function the poll is cut into slices: 3000 ms left polls for 5 ms, 3 ms
        // left for 3. The idle function runs before each poll, so a program served by it can
        // answer in that same pass.
        int wait = idle_ ? std::min(left, IDLE_SLICE_MS) : left;
        if (idle_)
            idle_();
        if (poll(polls.data(), polls.size(), wait) <= 0)
            continue;
        // polls[i] belongs to candidates[i] only while the list keeps its order, so dead entries
        // are just marked here and removed after the loop.
        for (std::size_t i = 0; i < candidates.size() && fd_ < 0; ++i) {
            if (!polls[i].revents)
                continue;
            auto& c = candidates[i];
            bool alive = readInto(c.fd, c.reader, 0);
            while (auto answer = c.reader.next()) {
                if (answer->kind == DdeKind::Ack && answer->answers == ACK_TO_INITIATE
                    && answer->to == CLIENT_WINDOW) {
                    // The winner's reader moves along with its socket, because it may already hold
                    // frames that followed the acknowledgement and it knows the next sequence
                    // number.
                    fd_ = c.fd;
                    reader_ = std::move(c.reader);
                    server_ = answer->from;
                    application_ = answer->application;
                    topic_ = answer->topic;
                    // -1 marks the socket as handed over to fd_, so the clean-up below does not
                    // close it; -2 marks one that is already closed.
                    c.fd = -1;
                    break;
                }
            }
            if (!alive && c.fd >= 0) {
                close(c.fd);
                c.fd = -2;
            }
        }
        std::erase_if(candidates, [](const Candidate& c) { return c.fd == -2; });
    }
    for (auto& c : candidates)
        if (c.fd >= 0)
            close(c.fd);
    if (fd_ < 0)
        return DdeResult::NoServer;
    // The INITIATE went out as number 1, and a frame reader accepts only consecutive numbers.
    sequence_ = 2;
    return DdeResult::Ok;
}

// Any sequence number set by the caller is overwritten. A failure closes the connection: a broken
// write may have left part of a frame in the stream, and a frame that could not be encoded has
// already used up its number, which would leave a gap.
bool DdeClient::sendFrame(DdeFrame frame)
{
    if (fd_ < 0)
        return false;
    frame.sequence = sequence_++;
    std::string bytes = encodeDdeFrame(frame);
    if (bytes.empty() || !writeAllDde(fd_, bytes.data(), bytes.size(), 3000)) {
        closeConnection();
        return false;
    }
    return true;
}

// Returns the first frame that passes wanted, oldest kept frame first, then what the reader holds,
// then new input. failure is set only when nothing is returned. A timeoutMs of 0 looks at kept and
// buffered frames without reading the socket; a negative one waits without limit.
std::optional<DdeFrame> DdeClient::waitFor(const std::function<bool(const DdeFrame&)>& wanted,
                                           int timeoutMs, DdeResult& failure)
{
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (wanted(*it)) {
            DdeFrame frame = std::move(*it);
            kept_.erase(it);
            return frame;
        }
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        while (auto frame = reader_.next()) {
            // Tested before the TERMINATE check, so terminate() and receiveFrame() can receive
            // that frame as their answer instead of Broken.
            if (wanted(*frame))
                return frame;
            if (frame->kind == DdeKind::Terminate) {
                closeConnection();
                failure = DdeResult::Broken;
                return std::nullopt;
            }
            // Only DATA is kept; other frames that do not fit, such as an acknowledgement for
            // another item, are dropped.
            if (frame->kind == DdeKind::Data)
                kept_.push_back(std::move(*frame));
        }
        // Checked after the reader is drained, so frames that arrived before the connection closed
        // are still delivered.
        if (fd_ < 0) {
            failure = DdeResult::Broken;
            return std::nullopt;
        }
        int left = millisecondsLeft(deadline, timeoutMs < 0);
        if (left == 0) {
            failure = DdeResult::Timeout;
            return std::nullopt;
        }
        if (idle_)
            idle_();
        if (!readInto(fd_, reader_, idle_ ? std::min(left, IDLE_SLICE_MS) : left)) {
            closeConnection();
            failure = DdeResult::Broken;
            return std::nullopt;
        }
    }
}

DdeResult DdeClient::ackResult(const DdeFrame& frame) const
{
    return (frame.status & DDE_FACK) ? DdeResult::Ok : DdeResult::Refused;
}

DdeFrame DdeClient::toServer(DdeKind kind) const
{
    DdeFrame frame;
    frame.kind = kind;
    frame.from = CLIENT_WINDOW;
    frame.to = server_;
    return frame;
}

// Shared by advise, unadvise and poke. The answer is matched by item name alone, and the handle in
// the frame plays no part.
DdeResult DdeClient::sendAwaitingItemAck(const DdeFrame& frame, int timeoutMs)
{
    if (!sendFrame(frame))
        return DdeResult::Broken;
    DdeResult failure = DdeResult::Ok;
    auto answer = waitFor(
        [&](const DdeFrame& f) {
            return f.kind == DdeKind::Ack && f.answers == ACK_TO_ITEM && f.item == frame.item;
        },
        timeoutMs, failure);
    return answer ? ackResult(*answer) : failure;
}

DdeResult DdeClient::request(const std::string& item, DdeData& data, std::uint16_t format,
                             int timeoutMs)
{
    DdeFrame frame = toServer(DdeKind::Request);
    frame.format = format;
    frame.item = item;
    if (!sendFrame(frame))
        return DdeResult::Broken;
    DdeResult failure = DdeResult::Ok;
    auto answer = waitFor(
        [&](const DdeFrame& f) {
            if (f.kind == DdeKind::Ack && f.answers == ACK_TO_ITEM && f.item == item)
                return true;
            if (f.kind != DdeKind::Data || f.item != item || f.block.size() < 4)
                return false;
            // The flags word is stored low byte first, so block[1] is its high byte and the mask
            // is shifted down by 8 to fit. Advise updates lack this bit and go to kept_ instead of
            // being taken for the answer.
            return (static_cast<unsigned char>(f.block[1]) & (DDE_FRESPONSE >> 8)) != 0;
        },
        timeoutMs, failure);
    if (!answer)
        return failure;
    if (answer->kind == DdeKind::Ack)
        return ackResult(*answer);
    // Put at the front so that nextData() picks this answer and not an older kept update, and
    // decodes and acknowledges it as usual. No wait is needed, hence the 0.
    kept_.push_front(std::move(*answer));
    return nextData(data, 0);
}

DdeResult DdeClient::nextData(DdeData& data, int timeoutMs, bool autoAck)
{
    DdeResult failure = DdeResult::Ok;
    auto frame = waitFor([](const DdeFrame& f) { return f.kind == DdeKind::Data; }, timeoutMs,
                         failure);
    if (!frame)
        return failure;
    data = DdeData();
    data.item = frame->item;
    // The block starts with two bytes of flags and two of format, so anything shorter than 4 bytes
    // carries no data.
    data.hasData = frame->block.size() >= 4;
    if (data.hasData) {
        auto byte = [&](int i) { return static_cast<unsigned char>(frame->block[i]); };
        data.flags = static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
        data.format = static_cast<std::uint16_t>(byte(2) | byte(3) << 8);
        std::string text = frame->block.substr(4);
        // Without a NUL, find() gives npos and the whole text is taken.
        data.text = text.substr(0, text.find('\0'));
    }
    // count() comes first so that looking up an item that was never advised does not add it to the
    // map.
    bool wanted = data.hasData ? (data.flags & DDE_FACKREQ) != 0
                               : advised_.count(data.item) && (advised_[data.item] & DDE_FACKREQ);
    // The result of the acknowledgement is ignored: the data is returned as Ok even if sending it
    // closed the connection.
    if (autoAck && wanted)
        acknowledge(data.item, true);
    return DdeResult::Ok;
}

bool DdeClient::acknowledge(const std::string& item, bool positive)
{
    DdeFrame frame = toServer(DdeKind::Ack);
    frame.status = positive ? DDE_FACK : 0;
    frame.answers = ACK_TO_ITEM;
    frame.item = item;
    return sendFrame(frame);
}

DdeResult DdeClient::advise(const std::string& item, std::uint16_t options, std::uint16_t format,
                            int timeoutMs)
{
    DdeFrame frame = toServer(DdeKind::Advise);
    frame.item = item;
    frame.handle = nextHandle_++;
    frame.block = word(options) + word(format);
    DdeResult result = sendAwaitingItemAck(frame, timeoutMs);
    // Recorded only after a positive acknowledgement; nextData() uses the options to decide
    // whether a notification needs an answer.
    if (result == DdeResult::Ok)
        advised_[item] = options;
    return result;
}

DdeResult DdeClient::unadvise(const std::string& item, std::uint16_t format, int timeoutMs)
{
    DdeFrame frame = toServer(DdeKind::Unadvise);
    frame.format = format;
    frame.item = item;
    DdeResult result = sendAwaitingItemAck(frame, timeoutMs);
    if (result == DdeResult::Ok) {
        // An empty item name drops the record of every advised item.
        if (item.empty())
            advised_.clear();
        else
            advised_.erase(item);
    }
    return result;
}

DdeResult DdeClient::poke(const std::string& item, const std::string& text, int timeoutMs)
{
    DdeFrame frame = toServer(DdeKind::Poke);
    frame.item = item;
    frame.handle = nextHandle_++;
    // Flags, format, text, NUL: the text "42" gives a block of 2 + 2 + 2 + 1 = 7 bytes.
    frame.block = word(DDE_FRELEASE) + word(DDE_CF_TEXT) + text + std::string(1, '\0');
    return sendAwaitingItemAck(frame, timeoutMs);
}

DdeResult DdeClient::execute(const std::string& command, std::string* clipboard, int timeoutMs)
{
    DdeFrame frame = toServer(DdeKind::Execute);
    frame.handle = nextHandle_++;
    frame.block = command + std::string(1, '\0');
    if (!sendFrame(frame))
        return DdeResult::Broken;
    // The acknowledgement names the command by this number, not by its text.
    std::uint32_t handle = frame.handle;
    DdeResult failure = DdeResult::Ok;
    auto answer = waitFor(
        [&](const DdeFrame& f) {
            return f.kind == DdeKind::Ack && f.answers == ACK_TO_HANDLE && f.handle == handle;
        },
        timeoutMs, failure);
    if (!answer)
        return failure;
    // Filled for a refusal too, but left untouched when no answer came.
    if (clipboard)
        *clipboard = answer->block;
    return ackResult(*answer);
}

DdeResult DdeClient::terminate(int timeoutMs)
{
    DdeFrame frame = toServer(DdeKind::Terminate);
    if (!sendFrame(frame))
        return DdeResult::Broken;
    DdeResult failure = DdeResult::Ok;
    auto answer = waitFor([](const DdeFrame& f) { return f.kind == DdeKind::Terminate; },
                          timeoutMs, failure);
    // Closed even when the partner did not answer in time, so the conversation is over whatever
    // the result.
    closeConnection();
    return answer ? DdeResult::Ok : failure;
}

// An empty result means timeout or a broken connection alike, as the reason is dropped. A
// TERMINATE is handed to the caller and leaves the socket open.
std::optional<DdeFrame> DdeClient::receiveFrame(int timeoutMs)
{
    DdeResult failure = DdeResult::Ok;
    if (!kept_.empty()) {
        DdeFrame frame = std::move(kept_.front());
        kept_.pop_front();
        return frame;
    }
    return waitFor([](const DdeFrame&) { return true; }, timeoutMs, failure);
}
