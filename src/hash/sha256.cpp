/*
 * SHA-256 compression, portable and dispatched, plus the streaming Hasher built on it.
 * Hasher::Update fills the 64-byte pending_ buffer, compresses whole blocks through
 * CompressBlocks, and counts bytes in total_. Final pads copies of the state and buffer, so later
 * Update calls are not disturbed. CompressBlocks checks CpuFeatures().sha on each call and takes
 * the extensions path when it is set.
 */
#include "hash/sha256.h"

#include <bit>
#include <cstring>

#include "hash/byte_order.h"
#include "hash/cpu_features.h"

namespace orvalin::sha256 {
namespace {

constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

}  // namespace

// Lets the extensions path read the same table.
const std::uint32_t* RoundConstants() { return kRoundConstants; }

void CompressBlocksPortable(State& state, const std::uint8_t* blocks, std::size_t count) {
  using std::rotr;
  for (; count > 0; --count, blocks += 64) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) w[t] = bytes::LoadBe32(blocks + 4 * t);
    // Schedule words 16 to 63, each built from words t-2, t-7, t-15 and t-16.
    for (int t = 16; t < 64; ++t) {
      const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
      const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t) {
      const std::uint32_t big_s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
      const std::uint32_t choose = (e & f) ^ (~e & g);
      const std::uint32_t t1 = h + big_s1 + choose + kRoundConstants[t] + w[t];
      const std::uint32_t big_s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
      const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
      const std::uint32_t t2 = big_s0 + majority;
      // All eight words shift down one place; only e and a take new values.
      h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    state[0] += a, state[1] += b, state[2] += c, state[3] += d;
    state[4] += e, state[5] += f, state[6] += g, state[7] += h;
  }
}

void CompressBlocks(State& state, const std::uint8_t* blocks, std::size_t count) {
  if (CpuFeatures().sha) {
    CompressBlocksExtensions(state, blocks, count);
  } else {
    CompressBlocksPortable(state, blocks, count);
  }
}

void Hasher::Update(const void* bytes, std::size_t length) {
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  total_ += length;
  // First tops up a partly filled block; if the input still leaves it short, everything is kept
  // and the call returns.
  if (pending_size_ > 0) {
    const std::size_t take = std::min(length, sizeof pending_ - pending_size_);
    std::memcpy(pending_ + pending_size_, data, take);
    pending_size_ += take, data += take, length -= take;
    if (pending_size_ < sizeof pending_) return;
    CompressBlocks(state_, pending_, 1);
    pending_size_ = 0;
  }
  // Whole blocks are compressed straight from the caller's memory, without copying.
  const std::size_t whole = length / 64;
  if (whole > 0) CompressBlocks(state_, data, whole);
  data += 64 * whole, length -= 64 * whole;
  // Fewer than 64 bytes remain, possibly none; they wait in pending_.
  std::memcpy(pending_, data, length);
  pending_size_ = length;
}

Digest Hasher::Final() const {
  // Works on copies, so Final can be called again and feeding can go on.
  State state = state_;
  std::uint8_t tail[128] = {};
  std::memcpy(tail, pending_, pending_size_);
  tail[pending_size_] = 0x80;
  // The 0x80 byte plus the 8-byte length need 9 more bytes: 55 pending bytes fit one block (55 + 9
  // = 64), while 56 need two.
  const std::size_t tail_size = pending_size_ + 9 <= 64 ? 64 : 128;
  // The bit length goes big-endian into the last 8 bytes; the zero initializer supplies the fill
  // between.
  bytes::StoreBe64(tail + tail_size - 8, total_ * 8);
  CompressBlocks(state, tail, tail_size / 64);
  Digest digest;
  for (int i = 0; i < 8; ++i) bytes::StoreBe32(digest.data() + 4 * i, state[i]);
  return digest;
}

}  // namespace orvalin::sha256
