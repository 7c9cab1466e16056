// The help file from any bytes: reading never fails, every topic found by its context is the
// first topic of that context in the file, and no two topics share a context.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "exchange/helpfile.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HelpFile file;
    file.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    std::set<uint32_t> contexts;
    for (const HelpTopic& topic : file.topics()) {
        require(contexts.insert(topic.context).second);
        const HelpTopic* found = file.find(topic.context);
        require(found == &topic);
        for (const std::string& paragraph : topic.paragraphs)
            require(!paragraph.empty());
    }
    return 0;
}
