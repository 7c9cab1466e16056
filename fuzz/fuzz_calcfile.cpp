// The calculation file reader from any bytes, in memory. A file is either refused, leaving the
// calculation as it was, or read whole: then every value is within its range and writing it
// again gives back the bytes it was read from, the extension of extra payments after the entries
// included. Nothing else runs, so the reader gets tens of thousands of inputs a second;
// fuzz_calcoutput shows what it reads in every output form.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/calculation.h"
#include "exchange/calcfile.h"
#include "exchange/calcfileextras.h"

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file(data, size);
    calculationFileLengthMatches(file);

    Calculation calc;
    std::strcpy(calc.state.title, "untouched");
    if (!readCalculationFile(calc, file)) {
        require(std::strcmp(calc.state.title, "untouched") == 0 && calc.state.count == 0);
        return 0;
    }
    // Whatever follows the entries was read as one whole extension of extra payments.
    const size_t extension = encodeExtrasExtension(calc).size();
    const size_t length = CALCFILE_HEADER_SIZE + 56 * static_cast<size_t>(calc.state.count) + extension;
    require(calc.state.count >= 1 && calc.state.count <= 1161 && size == length);
    require(extension == 0 || extrasAreSound(calc.extras));
    require(std::memchr(calc.state.title, 0, sizeof calc.state.title) != nullptr);

    MemoryFile again;
    require(writeCalculationFile(calc, again) == 1);
    require(again.bytes().size() == length);
    require(std::memcmp(again.bytes().data() + 6, data + 6, length - 6) == 0);
    return 0;
}
