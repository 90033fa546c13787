// A 128-bit verification digest for content keys that are only 32 bits wide
// (CRC32, CRC32B, Adler32): MurmurHash3 x64 128 (Austin Appleby's published
// design), streaming, so it can be computed in the same pass over a file as the
// engine digest (see file_digest.h). Not cryptographic: it tells accidental
// CRC collisions apart, nothing more. One object per thread.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvalin {

struct Digest128 {
  std::uint64_t h1 = 0;
  std::uint64_t h2 = 0;
  auto operator<=>(const Digest128&) const = default;
};

// The 16 digest bytes (h1 then h2, each little-endian) as 32 lower-case hex digits.
std::string Digest128Hex(const Digest128& digest);

class VerificationDigest {
 public:
  explicit VerificationDigest(std::uint32_t seed = 0);

  void Update(const void* bytes, std::size_t length);
  // The digest of everything fed so far; the object stays usable.
  Digest128 Final() const;

 private:
  void Mix(const std::uint8_t* block);

  std::uint64_t h1_, h2_;
  std::uint8_t pending_[16];
  std::size_t pending_size_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace orvalin
