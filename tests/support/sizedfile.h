// A file whose first four bytes hold its length, as every calculation file begins, and zeros
// after them: enough for the checks that look at a file's size before reading it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

inline void writeSizedFile(const std::filesystem::path& path, std::size_t length)
{
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t n = std::uint32_t(length);
    const unsigned char head[4] = {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16),
                                   std::uint8_t(n >> 24)};
    out.write(reinterpret_cast<const char*>(head), 4);
    for (std::size_t i = 4; i < length; ++i)
        out.put('\0');
}
