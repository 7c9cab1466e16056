// The data link's frames: every kind survives the trip, and the reader refuses every kind of
// broken stream for good.
#include "platform/datalink/wire/ddeframe.h"

#include <gtest/gtest.h>

namespace {

DdeFrame frameOf(DdeKind kind)
{
    // Fields not set here keep the defaults of DdeFrame, and sequence is left for the caller:
    // streamOf numbers whole streams, while a test that encodes a single frame sets it itself.
    DdeFrame f;
    f.kind = kind;
    f.from = 7;
    // Initiate goes out with receiver 0. The other kinds use a number whose four bytes all differ,
    // so a swapped byte order would show up in a comparison.
    f.to = kind == DdeKind::Initiate ? 0 : 0x01020304;
    switch (kind) {
    case DdeKind::Initiate:
        f.application = "NSUMWISE";
        f.topic = "DDEDATA";
        break;
    case DdeKind::Unadvise:
    case DdeKind::Request:
        f.format = 1;
        f.item = "Schedule";
        break;
    case DdeKind::Advise:
    case DdeKind::Poke:
    case DdeKind::Data:
        f.item = "N";
        f.handle = 0xBFFF;
        // The length is given because the block begins with a NUL, which would otherwise end the
        // string at once. The literal spells 11 bytes, and its own terminator is the twelfth.
        f.block = std::string("\x00\x30\x01\x00text\r\n\x00", 12);
        break;
    case DdeKind::Execute:
        f.handle = 42;
        f.block = std::string("[CLIPBOARD]\0", 12);
        break;
    case DdeKind::Ack:
        f.status = 0x8000;
        f.answers = ACK_TO_HANDLE;
        f.handle = 42;
        f.block = "the schedule";
        break;
    default:
        break;
    }
    return f;
}

std::string streamOf(std::vector<DdeFrame> frames)
{
    // The frames are taken by value, so numbering them from 1 leaves the caller's frames as they
    // were. A frame the encoder refuses would add no bytes but still use up a number.
    std::string out;
    std::uint32_t sequence = 1;
    for (DdeFrame& f : frames) {
        f.sequence = sequence++;
        out += encodeDdeFrame(f);
    }
    return out;
}

TEST(DdeFrame, EveryKindArrivesAsSentEvenByteByByte)
{
    const DdeKind kinds[] = {DdeKind::Initiate, DdeKind::Terminate, DdeKind::Advise,
                             DdeKind::Unadvise, DdeKind::Ack,       DdeKind::Data,
                             DdeKind::Request,  DdeKind::Poke,      DdeKind::Execute};
    std::vector<DdeFrame> sent;
    for (DdeKind kind : kinds)
        sent.push_back(frameOf(kind));
    // An acknowledgement carries different fields depending on what it answers. frameOf covers the
    // handle form; the two copies below cover the item and initiate forms, with the block and
    // handle left over from frameOf cleared.
    DdeFrame ackItem = frameOf(DdeKind::Ack);
    ackItem.answers = ACK_TO_ITEM;
    ackItem.item = "ROWNUM";
    ackItem.block.clear();
    ackItem.handle = 0;
    sent.push_back(ackItem);
    DdeFrame ackInitiate = frameOf(DdeKind::Ack);
    ackInitiate.answers = ACK_TO_INITIATE;
    ackInitiate.application = "NSUMWISE";
    ackInitiate.topic = "TRANSMIT";
    ackInitiate.block.clear();
    ackInitiate.handle = 0;
    ackInitiate.status = 0;
    sent.push_back(ackInitiate);

    std::string stream = streamOf(sent);
    DdeFrameReader reader;
    std::vector<DdeFrame> got;
    // One byte per feed makes every split point inside a head or a body occur once. Draining after
    // each byte shows that a frame comes out as soon as its last byte is in.
    for (char byte : stream) {
        reader.feed(&byte, 1);
        while (auto f = reader.next())
            got.push_back(*f);
    }
    ASSERT_EQ(reader.error(), DdeFrameError::None);
    EXPECT_FALSE(reader.truncated());
    ASSERT_EQ(got.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, sent[i].kind);
        // The frames in sent were never numbered, since streamOf worked on copies, so the expected
        // number comes from the position: the first frame has 1.
        EXPECT_EQ(got[i].sequence, i + 1);
        EXPECT_EQ(got[i].from, sent[i].from);
        EXPECT_EQ(got[i].to, sent[i].to);
        EXPECT_EQ(got[i].application, sent[i].application);
        EXPECT_EQ(got[i].topic, sent[i].topic);
        EXPECT_EQ(got[i].item, sent[i].item);
        EXPECT_EQ(got[i].format, sent[i].format);
        EXPECT_EQ(got[i].status, sent[i].status);
        EXPECT_EQ(got[i].handle, sent[i].handle);
        EXPECT_EQ(got[i].block, sent[i].block);
    }
}

TEST(DdeFrame, HeadIsTheDocumentedLayout)
{
    DdeFrame f = frameOf(DdeKind::Request);
    f.sequence = 1;
    std::string bytes = encodeDdeFrame(f);
    // version, kind 0xE6, reserved, sequence 1, body 4 + 4 + 2 + 1 + 8 = 19
    const std::string head("\x01\xE6\x00\x00\x01\x00\x00\x00\x13\x00\x00\x00", 12);
    EXPECT_EQ(bytes.substr(0, 12), head);
    EXPECT_EQ(bytes.size(), 12u + 19u);
    // The body opens with the sender, 7, and the receiver, 0x01020304, each four bytes with the
    // lowest first, so the receiver reads 04 03 02 01.
    EXPECT_EQ(bytes.substr(12, 8), std::string("\x07\x00\x00\x00\x04\x03\x02\x01", 8));
}

TEST(DdeFrame, EncoderRefusesWhatCannotTravel)
{
    DdeFrame f = frameOf(DdeKind::Request);
    // A name travels behind a one-byte length, which reaches 255 at most, so 256 characters is the
    // first size that can't be written.
    f.item = std::string(256, 'S');
    EXPECT_TRUE(encodeDdeFrame(f).empty());
    // The explicit length 3 keeps the NUL and the x after it in the item; without it the item
    // would be a plain "S" and would encode normally.
    f.item = std::string("S\0x", 3);
    EXPECT_TRUE(encodeDdeFrame(f).empty());
    f = frameOf(DdeKind::Data);
    f.block.assign(DDEFRAME_MAX_BLOCK + 1, 'x');
    EXPECT_TRUE(encodeDdeFrame(f).empty());
}

// One way to damage a stream, and the error the reader must then report; the name labels a failure
// in the test output.
struct Broken {
    const char* name;
    std::function<void(std::string&)> spoil;   // spoils the second frame of two
    DdeFrameError expected;
};

TEST(DdeFrame, ReaderRefusesBrokenStreamsAndStaysRefused)
{
    // The size of the first frame is the offset at which the second begins. It has to be built
    // like the first frame of the stream below, or the spoilers would hit the wrong bytes.
    const std::size_t second = encodeDdeFrame([] {
        DdeFrame f = frameOf(DdeKind::Terminate);
        f.sequence = 1;
        return f;
    }()).size();
    auto setU32 = [second](std::string& s, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[second + at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Offsets within the second frame: version 0, kind 1, reserved 2 and 3, sequence 4, body
    // length 8, body 12. In a Request body the two addresses take 8 bytes and the format 2, so the
    // item's length byte is at 22 and its first character at 23.
    const Broken cases[] = {
        {"unknown version", [&](std::string& s) { s[second] = 2; }, DdeFrameError::Version},
        {"kind below the range", [&](std::string& s) { s[second + 1] = '\xDF'; }, DdeFrameError::Kind},
        {"kind above the range", [&](std::string& s) { s[second + 1] = '\xE9'; }, DdeFrameError::Kind},
        {"reserved word set", [&](std::string& s) { s[second + 3] = 1; }, DdeFrameError::Reserved},
        {"sequence repeated", [&](std::string& s) { setU32(s, 4, 1); }, DdeFrameError::Sequence},
        {"sequence skipped", [&](std::string& s) { setU32(s, 4, 3); }, DdeFrameError::Sequence},
        {"huge length", [&](std::string& s) { setU32(s, 8, 0xFFFFFFFF); }, DdeFrameError::TooLong},
        {"body one byte short of its fields",
         [&](std::string& s) {
             // The low byte is the whole length here, since the body has 19 bytes. Claiming 18 and
             // dropping the last byte keeps head and stream in agreement, but the item still
             // announces 8 characters and only 7 follow.
             std::uint32_t length = static_cast<std::uint8_t>(s[second + 8]);
             setU32(s, 8, length - 1);
             s.erase(s.size() - 1);
         },
         DdeFrameError::Malformed},
        {"trailing byte in the body",
         [&](std::string& s) {
             // The length goes from 19 to 20 and a byte is added to match. Without that byte the
             // frame would merely look unfinished, and the reader would wait instead of reporting
             // an error.
             std::uint32_t length = static_cast<std::uint8_t>(s[second + 8]);
             setU32(s, 8, length + 1);
             s.push_back('x');
         },
         DdeFrameError::Malformed},
        {"name longer than the body",
         [&](std::string& s) { s[second + 12 + 8 + 2] = '\xFF'; }, DdeFrameError::Malformed},
        {"NUL in a name", [&](std::string& s) { s[second + 12 + 8 + 3] = '\0'; }, DdeFrameError::Malformed},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        std::string stream = streamOf({frameOf(DdeKind::Terminate), frameOf(DdeKind::Request)});
        c.spoil(stream);
        DdeFrameReader reader;
        reader.feed(stream.data(), stream.size());
        // The intact first frame must still be delivered although the damage behind it has already
        // been fed; the error belongs to the second call.
        EXPECT_TRUE(reader.next().has_value());
        EXPECT_FALSE(reader.next().has_value());
        EXPECT_EQ(reader.error(), c.expected);
        // Nothing after the fault is taken, not even a good frame.
        std::string good = streamOf({frameOf(DdeKind::Terminate)});
        reader.feed(good.data(), good.size());
        EXPECT_FALSE(reader.next().has_value());
    }
}

TEST(DdeFrame, HugeLengthIsRefusedBeforeItsBodyArrives)
{
    // Bytes 8 to 11 are 00 00 20 00, lowest first, which is 0x200000. Only the 12 bytes of the
    // head are fed, so the refusal has to come from the length alone.
    std::string head("\x01\xE5\x00\x00\x01\x00\x00\x00\x00\x00\x20\x00", 12);   // 2 MB body
    DdeFrameReader reader;
    reader.feed(head.data(), head.size());
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_EQ(reader.error(), DdeFrameError::TooLong);
}

TEST(DdeFrame, UnfinishedFrameIsTruncatedNotTaken)
{
    std::string stream = streamOf({frameOf(DdeKind::Data)});
    DdeFrameReader reader;
    // With one byte held back the reader reports a truncated stream but no error: an incomplete
    // frame may still be completed, unlike a malformed one.
    reader.feed(stream.data(), stream.size() - 1);
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_TRUE(reader.truncated());
    EXPECT_EQ(reader.error(), DdeFrameError::None);
}

TEST(DdeFrame, AckWithUnknownAnswerKindIsMalformed)
{
    DdeFrame f = frameOf(DdeKind::Ack);
    f.sequence = 1;
    std::string bytes = encodeDdeFrame(f);
    // The byte after the two addresses and the two-byte status says what is being answered. It is
    // changed after encoding, so the test depends on the reader's own check.
    bytes[12 + 8 + 2] = 3;   // answers
    DdeFrameReader reader;
    reader.feed(bytes.data(), bytes.size());
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_EQ(reader.error(), DdeFrameError::Malformed);
}

} // namespace
