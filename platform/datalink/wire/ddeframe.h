// The frames of the data link between running programs: one DDE message per frame, carried
// over a local stream socket. The layout is written out for other programs in docs/DDEWIRE.md.
//
// Every frame is a 12-byte head and a body, all integers little-endian:
//
//    0  u8   version (DDEFRAME_VERSION)
//    1  u8   kind: the low byte of the WM_DDE_* message (0xE0 INITIATE ... 0xE8 EXECUTE)
//    2  u16  reserved, 0
//    4  u32  sequence number: 1 for the first frame each side sends, then one more each time
//    8  u32  body length (at most DDEFRAME_MAX_BODY)
//
// The body opens with the sending window's and the receiving window's numbers (u32 each; the
// receiver of an INITIATE is 0, everyone) and goes on by kind; a name is a u8 length and that
// many bytes (0 to 255, no NUL; empty is the wildcard or "no atom"), a block is a u32 length
// and its bytes (at most DDEFRAME_MAX_BLOCK):
//
//    INITIATE   name application, name topic
//    TERMINATE  nothing
//    ADVISE     name item, u32 handle, block options (flags word, clipboard format)
//    UNADVISE   u16 format, name item
//    REQUEST    u16 format, name item
//    POKE       name item, u32 handle, block data (flags word, format, the data)
//    DATA       name item, u32 handle, block data (flags word, format, the data)
//    EXECUTE    u32 handle, block command text
//    ACK        u16 status, u8 answers (ACK_TO_INITIATE, ACK_TO_ITEM, ACK_TO_HANDLE) and then
//               for ACK_TO_INITIATE name application, name topic; for ACK_TO_ITEM name item;
//               for ACK_TO_HANDLE u32 handle and block clipboard text (what the answering
//               side put on its clipboard for the command, empty if nothing)
//
// A handle is the sender's own number for the block; the answer to an EXECUTE names the
// command by the number its sender gave it. A frame whose version, kind, reserved word,
// sequence number or length is wrong, whose body does not hold exactly its fields, or whose
// names carry a NUL is refused whole, and the connection it came on is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint8_t DDEFRAME_VERSION = 1;
constexpr std::size_t DDEFRAME_HEAD_SIZE = 12;
constexpr std::uint32_t DDEFRAME_MAX_BLOCK = 1u << 20;
constexpr std::uint32_t DDEFRAME_MAX_BODY = DDEFRAME_MAX_BLOCK + 1024;
constexpr std::size_t DDEFRAME_MAX_NAME = 255;

// The kinds: the low byte of the message numbers WM_DDE_INITIATE (0x3E0) to WM_DDE_EXECUTE.
enum class DdeKind : std::uint8_t {
    Initiate = 0xE0,
    Terminate = 0xE1,
    Advise = 0xE2,
    Unadvise = 0xE3,
    Ack = 0xE4,
    Data = 0xE5,
    Request = 0xE6,
    Poke = 0xE7,
    Execute = 0xE8,
};
constexpr unsigned ddeMessageOf(DdeKind kind) { return 0x300u + static_cast<unsigned>(kind); }

constexpr std::uint8_t ACK_TO_INITIATE = 0;
constexpr std::uint8_t ACK_TO_ITEM = 1;
constexpr std::uint8_t ACK_TO_HANDLE = 2;

// Bits of a DDE status or flags word.
constexpr std::uint16_t DDE_FACK = 0x8000;
constexpr std::uint16_t DDE_FBUSY = 0x4000;
constexpr std::uint16_t DDE_FACKREQ = 0x8000;   // in a data block's flags word
constexpr std::uint16_t DDE_FDEFERUPD = 0x4000; // in an advise options word
constexpr std::uint16_t DDE_FRELEASE = 0x2000;
constexpr std::uint16_t DDE_FRESPONSE = 0x1000;
constexpr std::uint16_t DDE_CF_TEXT = 1;

// One message as it travels. Fields a kind does not carry stay empty.
struct DdeFrame {
    DdeKind kind = DdeKind::Terminate;
    std::uint32_t sequence = 0;
    std::uint32_t from = 0;       // the sending window's number
    std::uint32_t to = 0;         // the receiving window's number (0 for INITIATE)
    std::string application;      // INITIATE, ACK_TO_INITIATE
    std::string topic;
    std::string item;             // ADVISE, UNADVISE, REQUEST, POKE, DATA, ACK_TO_ITEM
    std::uint16_t format = 0;     // UNADVISE, REQUEST
    std::uint16_t status = 0;     // ACK
    std::uint8_t answers = ACK_TO_ITEM;
    std::uint32_t handle = 0;     // ADVISE, POKE, DATA, EXECUTE, ACK_TO_HANDLE
    std::string block;            // options, data, command, or an ACK_TO_HANDLE's clipboard text
};

// The frame as bytes (head and body). The caller keeps names within 255 bytes and blocks
// within DDEFRAME_MAX_BLOCK; encodeDdeFrame gives an empty result otherwise.
std::string encodeDdeFrame(const DdeFrame& frame);

// Why a stream of frames was refused.
enum class DdeFrameError {
    None,
    Version,
    Kind,
    Reserved,
    Sequence,
    TooLong,
    Malformed,
};
const char* ddeFrameErrorText(DdeFrameError error);

// Takes frames out of a byte stream in arrival order. feed() appends what a read gave; next()
// hands out the next complete frame, or nothing while a frame is still partial or after an
// error. An error is final: the reader refuses everything after it, and the caller closes the
// connection. A stream that ends inside a frame is truncated (see truncated()).
class DdeFrameReader {
public:
    void feed(const char* data, std::size_t size);
    std::optional<DdeFrame> next();
    DdeFrameError error() const { return error_; }
    // Bytes of an unfinished frame are waiting (at the end of the stream: it was truncated).
    bool truncated() const { return error_ == DdeFrameError::None && buffer_.size() > start_; }

private:
    std::string buffer_;
    std::size_t start_ = 0;
    std::uint32_t expected_ = 1;
    DdeFrameError error_ = DdeFrameError::None;
};

// Decodes one frame's body for the kind (the head already checked). False when the body does
// not hold exactly the kind's fields.
bool decodeDdeBody(DdeKind kind, std::string_view body, DdeFrame& frame);
