// Conversions between the UTF-8 text used in memory and the UTF-16 text that
// the stored formats carry. File names are bytes and need not be UTF-8, so the
// conversion is exact for any bytes: a byte outside a valid UTF-8 sequence
// becomes the lone surrogate U+DC80 + byte and turns back into that byte (the
// convention of Python's os.fsdecode). Other lone surrogates become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

// The code point at `pos`, advancing past it. A byte that does not start a
// valid sequence gives U+DC80 + byte and advances one byte.
char32_t NextUtf8(std::string_view text, std::size_t& pos);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// UTF-8 text as UTF-16LE bytes, appended to `out`.
void AppendUtf16Le(std::string& out, std::string_view utf8);
// UTF-16 bytes (little- or big-endian) as UTF-8; an odd last byte is ignored.
std::string Utf16BytesToUtf8(std::string_view bytes, bool big_endian = false);

}  // namespace orvalin
