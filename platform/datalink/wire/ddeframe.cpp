/*
 * Converts frames to bytes and back, and cuts an incoming byte stream into frames.
 * encodeDdeFrame() writes a head and then a body whose layout depends on the kind; decodeDdeBody()
 * reads the same fields in the same order, so the two switches must change together.
 * DdeFrameReader collects bytes through feed() and gives out complete frames through next(),
 * checking each head before its body. Its first error is final: from then on it takes no bytes and
 * returns no frames.
 */
#include "platform/datalink/wire/ddeframe.h"

#include <cstring>

namespace {

void putU8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
void putU16(std::string& out, std::uint16_t v)
{
    putU8(out, static_cast<std::uint8_t>(v & 0xFF));
    putU8(out, static_cast<std::uint8_t>(v >> 8));
}
// Numbers go out low byte first: 0x12345678 becomes 78 56 34 12.
void putU32(std::string& out, std::uint32_t v)
{
    putU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(v >> 16));
}
// One length byte, then the characters: "abc" becomes 03 61 62 63. DDEFRAME_MAX_NAME must
// therefore stay within 255. A refused name leaves out unchanged.
bool putName(std::string& out, const std::string& name)
{
    if (name.size() > DDEFRAME_MAX_NAME || name.find('\0') != std::string::npos)
        return false;
    putU8(out, static_cast<std::uint8_t>(name.size()));
    out += name;
    return true;
}
// A block may contain NUL bytes, unlike a name, as its four-byte length alone marks its end.
bool putBlock(std::string& out, const std::string& block)
{
    if (block.size() > DDEFRAME_MAX_BLOCK)
        return false;
    putU32(out, static_cast<std::uint32_t>(block.size()));
    out += block;
    return true;
}

// Reads fields off a body; any read past its end marks it failed.
class BodyReader {
public:
    explicit BodyReader(std::string_view body) : body_(body) {}

    // Reads a number of up to 4 bytes, low byte first. Failure is lasting: later reads return 0 or
    // an empty string, so callers can read all fields and check done() once.
    std::uint32_t u(int bytes)
    {
        // at_ never passes the end of the body, so the subtraction cannot wrap; adding n to at_
        // instead could overflow for a large n.
        if (failed_ || body_.size() - at_ < static_cast<std::size_t>(bytes)) {
            failed_ = true;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(body_[at_ + i])) << (8 * i);
        at_ += static_cast<std::size_t>(bytes);
        return v;
    }
    std::string bytes(std::size_t n)
    {
        if (failed_ || body_.size() - at_ < n) {
            failed_ = true;
            return {};
        }
        std::string s(body_.substr(at_, n));
        at_ += n;
        return s;
    }
    std::string name()
    {
        // If the length byte is missing, u() gives 0 and bytes() sees the failure and returns an
        // empty string.
        std::string s = bytes(u(1));
        if (s.find('\0') != std::string::npos)
            failed_ = true;
        return s;
    }
    std::string block()
    {
        std::uint32_t n = u(4);
        // The limit is checked before anything is copied.
        if (n > DDEFRAME_MAX_BLOCK) {
            failed_ = true;
            return {};
        }
        return bytes(n);
    }
    // Bytes left over count as failure too, so a body must match its kind exactly.
    bool done() const { return !failed_ && at_ == body_.size(); }

private:
    std::string_view body_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// Nine values, as many as the kinds the switches below handle. next() relies on this before it
// casts the byte to DdeKind.
bool knownKind(std::uint8_t kind) { return kind >= 0xE0 && kind <= 0xE8; }

} // namespace

// An empty string means the frame cannot be sent: a name or block breaks its limits, or the kind
// or answers value is unknown. A valid frame is never empty, since it always has a head.
std::string encodeDdeFrame(const DdeFrame& f)
{
    std::string body;
    putU32(body, f.from);
    putU32(body, f.to);
    bool ok = true;
    switch (f.kind) {
    case DdeKind::Initiate:
        ok = putName(body, f.application) && putName(body, f.topic);
        break;
    case DdeKind::Terminate:
        break;
    case DdeKind::Unadvise:
    case DdeKind::Request:
        putU16(body, f.format);
        ok = putName(body, f.item);
        break;
    case DdeKind::Advise:
    case DdeKind::Poke:
    case DdeKind::Data:
        ok = putName(body, f.item);
        putU32(body, f.handle);
        // After a refused name the handle has still been written, but ok stays false and the whole
        // body is thrown away below.
        ok = ok && putBlock(body, f.block);
        break;
    case DdeKind::Execute:
        putU32(body, f.handle);
        ok = putBlock(body, f.block);
        break;
    case DdeKind::Ack:
        putU16(body, f.status);
        putU8(body, f.answers);
        // answers selects what follows: two names, an item, or a handle with a block.
        if (f.answers == ACK_TO_INITIATE) {
            ok = putName(body, f.application) && putName(body, f.topic);
        } else if (f.answers == ACK_TO_ITEM) {
            ok = putName(body, f.item);
        } else if (f.answers == ACK_TO_HANDLE) {
            putU32(body, f.handle);
            ok = putBlock(body, f.block);
        } else {
            ok = false;
        }
        break;
    default:
        ok = false;
    }
    // The same limit next() applies, so a frame encoded here is not refused there for its length.
    if (!ok || body.size() > DDEFRAME_MAX_BODY)
        return {};
    std::string out;
    out.reserve(DDEFRAME_HEAD_SIZE + body.size());
    putU8(out, DDEFRAME_VERSION);
    putU8(out, static_cast<std::uint8_t>(f.kind));
    putU16(out, 0);
    putU32(out, f.sequence);
    putU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    return out;
}

// Fills only the fields that belong to the kind, and may leave f partly filled when it returns
// false. The sequence number is not part of the body; next() sets it.
bool decodeDdeBody(DdeKind kind, std::string_view body, DdeFrame& f)
{
    BodyReader in(body);
    f.kind = kind;
    f.from = in.u(4);
    f.to = in.u(4);
    switch (kind) {
    case DdeKind::Initiate:
        f.application = in.name();
        f.topic = in.name();
        break;
    case DdeKind::Terminate:
        break;
    case DdeKind::Unadvise:
    case DdeKind::Request:
        f.format = static_cast<std::uint16_t>(in.u(2));
        f.item = in.name();
        break;
    case DdeKind::Advise:
    case DdeKind::Poke:
    case DdeKind::Data:
        f.item = in.name();
        f.handle = in.u(4);
        f.block = in.block();
        break;
    case DdeKind::Execute:
        f.handle = in.u(4);
        f.block = in.block();
        break;
    case DdeKind::Ack:
        f.status = static_cast<std::uint16_t>(in.u(2));
        f.answers = static_cast<std::uint8_t>(in.u(1));
        if (f.answers == ACK_TO_INITIATE) {
            f.application = in.name();
            f.topic = in.name();
        } else if (f.answers == ACK_TO_ITEM) {
            f.item = in.name();
        } else if (f.answers == ACK_TO_HANDLE) {
            f.handle = in.u(4);
            f.block = in.block();
        } else {
            return false;
        }
        break;
    default:
        return false;
    }
    return in.done();
}

const char* ddeFrameErrorText(DdeFrameError error)
{
    switch (error) {
    case DdeFrameError::None: return "no error";
    case DdeFrameError::Version: return "a frame of an unknown version";
    case DdeFrameError::Kind: return "a frame of an unknown kind";
    case DdeFrameError::Reserved: return "a frame with its reserved word set";
    case DdeFrameError::Sequence: return "a frame out of order";
    case DdeFrameError::TooLong: return "a frame longer than allowed";
    case DdeFrameError::Malformed: return "a frame whose body does not match its kind";
    }
    return "an unknown error";
}

void DdeFrameReader::feed(const char* data, std::size_t size)
{
    if (error_ != DdeFrameError::None)
        return;
    // Consumed bytes are removed lazily: at no cost when everything was used, otherwise only once
    // more than 65536 have piled up, so the rest is not moved for every small frame.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 65536) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(data, size);
}

// An empty result means either that more bytes are needed or that the stream is refused; error()
// tells which. One feed() may complete several frames, so callers repeat this until it returns
// nothing.
std::optional<DdeFrame> DdeFrameReader::next()
{
    if (error_ != DdeFrameError::None || buffer_.size() - start_ < DDEFRAME_HEAD_SIZE)
        return std::nullopt;
    auto byte = [this](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(buffer_[start_ + i]));
    };
    auto fail = [this](DdeFrameError e) {
        error_ = e;
        buffer_.clear();
        start_ = 0;
        return std::nullopt;
    };
    // The head is judged as soon as it is complete, so a huge length is refused before any of
    // its body is waited for.
    if (byte(0) != DDEFRAME_VERSION)
        return fail(DdeFrameError::Version);
    if (!knownKind(static_cast<std::uint8_t>(byte(1))))
        return fail(DdeFrameError::Kind);
    if (byte(2) != 0 || byte(3) != 0)
        return fail(DdeFrameError::Reserved);
    std::uint32_t sequence = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    std::uint32_t length = byte(8) | byte(9) << 8 | byte(10) << 16 | byte(11) << 24;
    // Repeated, skipped and reordered numbers are all refused.
    if (sequence != expected_)
        return fail(DdeFrameError::Sequence);
    if (length > DDEFRAME_MAX_BODY)
        return fail(DdeFrameError::TooLong);
    // An incomplete body consumes nothing, and the head is read again on the next call. A
    // TERMINATE has 12 bytes of head and 8 of body, so it waits for 20.
    if (buffer_.size() - start_ < DDEFRAME_HEAD_SIZE + length)
        return std::nullopt;
    DdeFrame frame;
    // A view into buffer_, valid only while the buffer is unchanged; decoding copies names and
    // blocks out of it.
    std::string_view body(buffer_.data() + start_ + DDEFRAME_HEAD_SIZE, length);
    if (!decodeDdeBody(static_cast<DdeKind>(byte(1)), body, frame))
        return fail(DdeFrameError::Malformed);
    frame.sequence = sequence;
    start_ += DDEFRAME_HEAD_SIZE + length;
    ++expected_;
    return frame;
}
