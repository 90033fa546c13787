/*
 * Turns 64-bit values and byte buffers into lower-case hex text appended to a string.
 */
#include "hash/hex_digits.h"

namespace orvalin {
namespace {
constexpr char kDigits[] = "0123456789abcdef";
}  // namespace

void AppendHexDigits(std::string& text, std::uint64_t value, int count) {
  if (count > 16) count = 16;
  // A count of zero or less gives a negative start shift, so nothing is appended.
  for (int shift = (count - 1) * 4; shift >= 0; shift -= 4) {
    text.push_back(kDigits[(value >> shift) & 0xF]);
  }
}

void AppendHexBytes(std::string& text, const std::uint8_t* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0xF]);
  }
}

}  // namespace orvalin
