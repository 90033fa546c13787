// Lower-case hexadecimal digest text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvalin {

// Appends `count` (at most 16) hex digits of `value`, most significant first,
// zero-padded, with the digits "0123456789abcdef".
void AppendHexDigits(std::string& text, std::uint64_t value, int count);

// Appends two digits per byte, in byte order.
void AppendHexBytes(std::string& text, const std::uint8_t* bytes, std::size_t length);

}  // namespace orvalin
