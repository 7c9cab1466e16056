// Titles in the calculation file are Windows-1252, the code page the file format was made
// for: one byte a character, so a file's 50 characters are 50 bytes and files pass unchanged
// between this program and the original. In the program a title is UTF-8 text.
//
// Windows-1252 holds ASCII, the Latin-1 letters and signs (U+00A0 to U+00FF, the same numbers
// as their bytes) and, in 0x80 to 0x9F, 27 more characters such as the euro sign (0x80), the
// curly quotes (0x91 to 0x94), the dashes (0x96, 0x97) and Œ, œ, Š, š, Ž, ž, Ÿ; 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D name nothing. Every character it holds is at most 3 bytes of UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The Windows-1252 bytes of a UTF-8 text. Characters with no place in the code page (and
// bytes that are not UTF-8) are left out and named in missing, as UTF-8; true when none was.
bool utf8ToWindows1252(std::string_view utf8, std::string& bytes, std::string* missing = nullptr);

// The UTF-8 text of Windows-1252 bytes; a byte that names nothing becomes U+FFFD.
std::string windows1252ToUtf8(std::string_view bytes);

// A title's text from the bytes of a file, up to the first zero byte: Windows-1252, except that
// a title that is valid UTF-8 with letters beyond ASCII is taken as UTF-8 (this program wrote
// titles so for a while). A Windows-1252 title is valid UTF-8 only in unlikely pairs such as
// "Ã©", so the two kinds of file read right.
std::string titleFromFile(std::string_view bytes);

// The number of characters of a UTF-8 text (bytes that do not continue a character).
size_t utf8Length(std::string_view utf8);
