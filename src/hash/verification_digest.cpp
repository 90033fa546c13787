/*
 * Formats a check digest as hex text, appending its 32 bytes in order.
 */
#include "hash/verification_digest.h"

#include "hash/hex_digits.h"

namespace orvalin {

std::string CheckDigestHex(const CheckDigest& digest) {
  std::string text;
  AppendHexBytes(text, digest.bytes.data(), digest.bytes.size());
  return text;
}

}  // namespace orvalin
