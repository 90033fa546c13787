// The check digest of the bytes behind a content key: SHA-256, streaming, so
// it is computed in the same pass over a file as the engine digest (see
// file_digest.h). Two files match on contents only when their check digests
// agree too, whatever the chosen algorithm: a 32-bit checksum or a broken
// hash can be aimed at, SHA-256 cannot. Unkeyed, so it can be stored.
// One object per thread.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

#include "hash/sha256.h"

namespace orvalin {

struct CheckDigest {
  std::array<std::uint8_t, 32> bytes{};
  auto operator<=>(const CheckDigest&) const = default;
};

// The 32 digest bytes as 64 lower-case hex digits.
std::string CheckDigestHex(const CheckDigest& digest);

class VerificationDigest {
 public:
  void Update(const void* bytes, std::size_t length) { hasher_.Update(bytes, length); }
  // The digest of everything fed so far; the object stays usable.
  CheckDigest Final() const { return {hasher_.Final()}; }

 private:
  sha256::Hasher hasher_;
};

}  // namespace orvalin
