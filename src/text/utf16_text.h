// Conversions between the UTF-8 text used in memory and the UTF-16 text that
// the stored formats carry. Malformed input never fails: each bad sequence
// becomes U+FFFD, so damaged files still load.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// UTF-8 text as UTF-16LE bytes, appended to `out`.
void AppendUtf16Le(std::string& out, std::string_view utf8);
// UTF-16 bytes (little- or big-endian) as UTF-8; an odd last byte is ignored.
std::string Utf16BytesToUtf8(std::string_view bytes, bool big_endian = false);

}  // namespace orvalin
