#include "exchange/windows1252.h"

#include <cstdint>

namespace {

// The characters of the bytes 0x80 to 0x9F; 0 where a byte names nothing.
constexpr char32_t HIGH_CONTROLS[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character starting at text[at] and its length in bytes; length 0 for a byte that does
// not start a well-formed UTF-8 character.
char32_t decodeAt(std::string_view text, size_t at, size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    length = 0;
    size_t need = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (at + need >= text.size())
        return 0;
    for (size_t i = 1; i <= need; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((need == 2 && c < 0x800) || (need == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    length = need + 1;
    return c;
}

// The Windows-1252 byte of a character, or -1.
int byteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (HIGH_CONTROLS[i] == c && c != 0)
            return 0x80 + i;
    return -1;
}

}  // namespace

bool utf8ToWindows1252(std::string_view utf8, std::string& bytes, std::string* missing)
{
    bytes.clear();
    bool complete = true;
    for (size_t at = 0; at < utf8.size();) {
        size_t length = 0;
        const char32_t c = decodeAt(utf8, at, length);
        if (length == 0) {
            complete = false;
            ++at;
            continue;
        }
        const int byte = byteOf(c);
        if (byte < 0) {
            complete = false;
            if (missing)
                missing->append(utf8.substr(at, length));
        } else {
            bytes += static_cast<char>(byte);
        }
        at += length;
    }
    return complete;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    for (char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        char32_t c = byte;
        if (byte >= 0x80 && byte <= 0x9F)
            c = HIGH_CONTROLS[byte - 0x80] ? HIGH_CONTROLS[byte - 0x80] : 0xFFFD;
        appendUtf8(out, c);
    }
    return out;
}

std::string titleFromFile(std::string_view bytes)
{
    const size_t end = bytes.find('\0');
    const std::string_view title = bytes.substr(0, end);
    bool utf8 = true;
    for (size_t at = 0; at < title.size();) {
        size_t length = 0;
        decodeAt(title, at, length);
        if (length == 0) {
            utf8 = false;
            break;
        }
        at += length;
    }
    if (utf8)
        return std::string(title);   // ASCII, or this program's UTF-8
    return windows1252ToUtf8(title);
}

size_t utf8Length(std::string_view utf8)
{
    size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
