// SHA-256 (FIPS 180-4): the check digest that proves two files' compared
// bytes equal, since nobody can make two inputs share it. CompressBlocks uses
// the CPU's SHA extensions when present (decided once per process) and the
// portable code elsewhere; the explicit variants let tests compare them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvalin::sha256 {

using State = std::array<std::uint32_t, 8>;
using Digest = std::array<std::uint8_t, 32>;

// The 64 round constants, in order.
const std::uint32_t* RoundConstants();

void CompressBlocks(State& state, const std::uint8_t* blocks, std::size_t count);
void CompressBlocksPortable(State& state, const std::uint8_t* blocks, std::size_t count);
// Only when the CPU has the SHA extensions.
void CompressBlocksExtensions(State& state, const std::uint8_t* blocks, std::size_t count);

// Streaming digest; one object per thread.
class Hasher {
 public:
  void Update(const void* bytes, std::size_t length);
  // The digest of everything fed so far; the object stays usable.
  Digest Final() const;

 private:
  State state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::uint8_t pending_[64];
  std::size_t pending_size_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace orvalin::sha256
