// The data link's frame reader from any bytes, fed in pieces of the sizes the first byte
// picks: it never crashes, every frame it hands out encodes back to the very bytes it was read
// from, and after an error it hands out nothing more.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/datalink/wire/ddeframe.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
    DdeFrameReader reader;
    std::string reencoded;
    std::uint32_t expected = 1;
    bool failed = false;
    for (size_t at = 0; at < stream.size(); at += piece) {
        reader.feed(stream.data() + at, std::min(piece, stream.size() - at));
        while (auto frame = reader.next()) {
            require(!failed);
            require(frame->sequence == expected++);
            std::string bytes = encodeDdeFrame(*frame);
            require(!bytes.empty());
            reencoded += bytes;
        }
        if (reader.error() != DdeFrameError::None)
            failed = true;
    }
    require(stream.compare(0, reencoded.size(), reencoded) == 0);
    return 0;
}
