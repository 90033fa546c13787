// Adler-32 (RFC 1950) over a running 32-bit value: s1 in the low half, s2 in
// the high half, starting at 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvalin::adler32 {

std::uint32_t Update(std::uint32_t adler, const std::uint8_t* data, std::size_t length);

}  // namespace orvalin::adler32
