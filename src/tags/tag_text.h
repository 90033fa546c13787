// Text conversions shared by the tag readers. Every result is UTF-8; bytes that
// a format defines as ISO-8859-1 are read as Windows-1252, its common superset,
// so no character is lost or turned into "?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalin {

void AppendUtf8(std::string& out, char32_t code_point);

std::string Windows1252ToUtf8(std::string_view bytes);

// UTF-8 with every invalid byte replaced by U+FFFD; a sequence cut off by the
// end of `bytes` is dropped.
std::string SanitizeUtf8(std::string_view bytes);

// The longest leading part of `bytes` that is valid UTF-8.
std::string_view ValidUtf8Prefix(std::string_view bytes);

// Trimming of characters with codes up to 0x20 (spaces, controls, zeros).
std::string_view TrimControl(std::string_view text);
std::string_view TrimControlRight(std::string_view text);
std::u16string_view TrimControl(std::u16string_view text);

}  // namespace orvalin
