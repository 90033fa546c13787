/*
 * Portable SHA-1 block compression, with a dispatcher that takes the SHA-extensions path when
 * CpuFeatures reports it. Each 64-byte block is loaded as sixteen big-endian words into Registers.
 * Eighty steps, expanded at compile time, then update a to e and extend the schedule in a
 * sixteen-word ring, and the results are added into the state.
 */
#include "hash/sha1.h"

#include <bit>
#include <utility>

#include "hash/byte_order.h"
#include "hash/cpu_features.h"

namespace orvalin::sha1 {
namespace {

struct Registers {
  std::uint32_t a, b, c, d, e;
  std::uint32_t w[16];  // the last sixteen schedule words
};

// Step t, unrolled at compile time so the function, constant and schedule
// index are fixed.
template <int t>
inline void Step(Registers& r) {
  std::uint32_t f, k;
  if constexpr (t < 20)
    f = r.d ^ (r.b & (r.c ^ r.d)), k = 0x5A827999;
  else if constexpr (t < 40)
    f = r.b ^ r.c ^ r.d, k = 0x6ED9EBA1;
  else if constexpr (t < 60)
    f = (r.b & r.c) | (r.d & (r.b | r.c)), k = 0x8F1BBCDC;
  else
    f = r.b ^ r.c ^ r.d, k = 0xCA62C1D6;
  std::uint32_t& w = r.w[t & 15];
  // Slot t & 15 still holds w[t-16]; from step 16 it becomes rotl 1 of w[t-3] ^ w[t-8] ^ w[t-14] ^
  // w[t-16], so only sixteen words are ever kept.
  if constexpr (t >= 16) w = std::rotl(r.w[(t - 3) & 15] ^ r.w[(t - 8) & 15] ^ r.w[(t - 14) & 15] ^ w, 1);
  const std::uint32_t temp = std::rotl(r.a, 5) + f + r.e + k + w;
  r.e = r.d;
  r.d = r.c;
  r.c = std::rotl(r.b, 30);
  r.b = r.a;
  r.a = temp;
}

template <int... t>
inline void Steps(Registers& r, std::integer_sequence<int, t...>) {
  (Step<t>(r), ...);
}

}  // namespace

void CompressBlocksPortable(State& state, const std::uint8_t* blocks, std::size_t count) {
  for (; count > 0; --count, blocks += 64) {
    bytes::PrefetchAhead(blocks);
    Registers r{state[0], state[1], state[2], state[3], state[4], {}};
    for (int i = 0; i < 16; ++i) r.w[i] = bytes::LoadBe32(blocks + 4 * i);
    Steps(r, std::make_integer_sequence<int, 80>());
    state[0] += r.a, state[1] += r.b, state[2] += r.c, state[3] += r.d, state[4] += r.e;
  }
}

bool HasExtensionsPath() { return CpuFeatures().sha; }

void CompressBlocks(State& state, const std::uint8_t* blocks, std::size_t count) {
  if (HasExtensionsPath()) {
    CompressBlocksExtensions(state, blocks, count);
  } else {
    CompressBlocksPortable(state, blocks, count);
  }
}

}  // namespace orvalin::sha1
