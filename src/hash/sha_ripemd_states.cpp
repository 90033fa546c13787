// The engine states of SHA-1 (FIPS 180-1), RIPEMD-128 and RIPEMD-160
// (Dobbertin, Bosselaers, Preneel).
#include <array>
#include <bit>
#include <memory>
#include <utility>

#include "hash/block_buffer.h"
#include "hash/byte_order.h"
#include "hash/hash_families.h"
#include "hash/hex_digits.h"
#include "hash/sha1.h"

namespace orvalin {
namespace {

// SHA-1 state: the same buffering and padding as the MD4 and MD5 states, but with a big-endian
// length and digest.
class Sha1State final : public HashState {
 public:
  void Update(const std::uint8_t* bytes, std::size_t length) override {
    buffer_.Update(bytes, length,
                   [this](const std::uint8_t* b, std::size_t n) { sha1::CompressBlocks(h_, b, n); });
  }

  void Final(std::string& text) override {
    std::uint8_t trailer[8];
    // SHA-1 appends the bit length big-endian.
    bytes::StoreBe64(trailer, buffer_.total_bytes() * 8);
    buffer_.Pad(0x80, trailer, 8,
                [this](const std::uint8_t* b, std::size_t n) { sha1::CompressBlocks(h_, b, n); });
    text.clear();
    // Eight digits per word, most significant first, spell the words in big-endian byte order,
    // which is the SHA-1 digest order.
    for (std::uint32_t word : h_) AppendHexDigits(text, word, 8);
  }

 private:
  sha1::State h_ = sha1::kInitialState;
  BlockBuffer<64> buffer_;
};

// Message word order and rotations of the left and right lines, five rounds
// of sixteen steps (RIPEMD-128 uses the first four).
constexpr int kLeftWord[80] = {0,  1, 2,  3, 4,  5,  6, 7,  8, 9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                               10, 6, 15, 3, 12, 0,  9, 5,  2, 14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                               2,  7, 0,  6, 13, 11, 5, 12, 1, 9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                               14, 5, 6,  2, 4,  0,  5, 9,  7, 12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
// This table and the two shift tables below are indexed by step j, 0 to 79.
constexpr int kRightWord[80] = {5,  14, 7,  0,  9,  2,  11, 4,  13, 6, 15, 8, 1,  10, 3,  12, 6, 11, 3, 7,
                                0,  13, 5,  10, 14, 15, 8,  12, 4,  9, 1,  2, 15, 5,  1,  3,  7, 14, 6, 9,
                                11, 8,  12, 2,  10, 0,  4,  13, 8,  6, 4,  1, 3,  11, 15, 0,  5, 12, 2, 13,
                                9,  7,  10, 14, 12, 15, 10, 4,  1,  5, 8,  7, 6,  2,  13, 14, 0, 3,  9, 11};
constexpr int kLeftShift[80] = {11, 14, 15, 12, 5, 8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
                                11, 9,  7,  15, 7, 12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
                                14, 8,  13, 6,  5, 12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
                                8,  6,  5,  12, 9, 15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr int kRightShift[80] = {
    8, 9,  9,  11, 13, 15, 15, 5,  7,  7, 8, 11, 14, 14, 12, 6, 9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12,
    7, 6,  15, 13, 11, 9,  7,  15, 11, 8, 6, 6,  14, 12, 13, 5, 14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14,
    6, 14, 6,  9,  12, 9,  12, 5,  15, 8, 8, 5,  12, 9,  12, 5, 14, 6,  8,  13, 6,  5,  15, 13, 11, 11};

// The five bitwise functions: round r of the left line uses F<r>, and the right line uses the same
// ones in reverse order.
template <int kFunction>
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  if constexpr (kFunction == 0)
    return x ^ y ^ z;
  else if constexpr (kFunction == 1)
    return z ^ (x & (y ^ z));
  else if constexpr (kFunction == 2)
    return (x | ~y) ^ z;
  else if constexpr (kFunction == 3)
    return y ^ (z & (x ^ y));
  else
    return x ^ (y | ~z);
}

// Left-line constants per round, the first zero.
constexpr std::uint32_t kLeftConstant[5] = {0, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
// Right-line constants for RIPEMD-160, per round, the last zero.
constexpr std::uint32_t kRight160Constant[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0};
// The RIPEMD-128 right line has only four rounds, so its table stops at four, the last zero.
constexpr std::uint32_t kRight128Constant[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0};

// One line's working words; RIPEMD-128 uses only a to d.
struct Line {
  std::uint32_t a, b, c, d, e;
};

// RIPEMD-160 step j of both lines; the right line runs the functions backwards.
template <int j>
inline void Step160(Line& l, Line& r, const std::uint32_t* x) {
  // Sixteen steps per round: j from 0 to 15 is round 0, and j from 64 to 79 is round 4.
  constexpr int round = j / 16;
  std::uint32_t t =
      std::rotl(l.a + F<round>(l.b, l.c, l.d) + x[kLeftWord[j]] + kLeftConstant[round], kLeftShift[j]) + l.e;
  // Rotate the words: the new value becomes b, old b moves to c, old c rotated by 10 to d, d to e
  // and e to a.
  l.a = l.e, l.e = l.d, l.d = std::rotl(l.c, 10), l.c = l.b, l.b = t;
  t = std::rotl(r.a + F<4 - round>(r.b, r.c, r.d) + x[kRightWord[j]] + kRight160Constant[round],
                kRightShift[j]) +
      r.e;
  r.a = r.e, r.e = r.d, r.d = std::rotl(r.c, 10), r.c = r.b, r.b = t;
}

template <int j>
inline void Step128(Line& l, Line& r, const std::uint32_t* x) {
  constexpr int round = j / 16;
  // Unlike RIPEMD-160, no e is added and c is not rotated by 10; four words turn instead of five.
  std::uint32_t t =
      std::rotl(l.a + F<round>(l.b, l.c, l.d) + x[kLeftWord[j]] + kLeftConstant[round], kLeftShift[j]);
  l.a = l.d, l.d = l.c, l.c = l.b, l.b = t;
  // The right line runs F<3 - round> over the four rounds only.
  t = std::rotl(r.a + F<3 - round>(r.b, r.c, r.d) + x[kRightWord[j]] + kRight128Constant[round],
                kRightShift[j]);
  r.a = r.d, r.d = r.c, r.c = r.b, r.b = t;
}

template <int... j>
inline void Steps160(Line& l, Line& r, const std::uint32_t* x, std::integer_sequence<int, j...>) {
  (Step160<j>(l, r, x), ...);
}
template <int... j>
inline void Steps128(Line& l, Line& r, const std::uint32_t* x, std::integer_sequence<int, j...>) {
  (Step128<j>(l, r, x), ...);
}

// Flattened: at -O3 GCC clones the step templates instead of inlining them,
// which made both RIPEMDs almost three times slower.
[[gnu::flatten]] void CompressRipemd160(std::array<std::uint32_t, 5>& h, const std::uint8_t* blocks,
                                        std::size_t count) {
  // Per 64-byte block: sixteen little-endian words are loaded, both lines start from h and run 80
  // steps side by side, and the results are combined with h.
  for (; count > 0; --count, blocks += 64) {
    bytes::PrefetchAhead(blocks);
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = bytes::LoadLe32(blocks + 4 * i);
    Line l{h[0], h[1], h[2], h[3], h[4]};
    Line r = l;
    Steps160(l, r, x, std::make_integer_sequence<int, 80>());
    // Each new word mixes one old h word with one word of each line, shifted by one position; t
    // holds the new h[0] because h[0] is still needed for h[4].
    const std::uint32_t t = h[1] + l.c + r.d;
    h[1] = h[2] + l.d + r.e;
    h[2] = h[3] + l.e + r.a;
    h[3] = h[4] + l.a + r.b;
    h[4] = h[0] + l.b + r.c;
    h[0] = t;
  }
}

[[gnu::flatten]] void CompressRipemd128(std::array<std::uint32_t, 4>& h, const std::uint8_t* blocks,
                                        std::size_t count) {
  // The same loop as RIPEMD-160, with four words and 64 steps.
  for (; count > 0; --count, blocks += 64) {
    bytes::PrefetchAhead(blocks);
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = bytes::LoadLe32(blocks + 4 * i);
    // e stays unused in RIPEMD-128, so it starts at 0.
    Line l{h[0], h[1], h[2], h[3], 0};
    Line r = l;
    Steps128(l, r, x, std::make_integer_sequence<int, 64>());
    // Same combination over four words: h[1] takes h[2], left d and right a, and so on around,
    // with t keeping the new h[0] until h[0] has fed h[3].
    const std::uint32_t t = h[1] + l.c + r.d;
    h[1] = h[2] + l.d + r.a;
    h[2] = h[3] + l.a + r.b;
    h[3] = h[0] + l.b + r.c;
    h[0] = t;
  }
}

// RIPEMD-128 and RIPEMD-160 states, differing in word count and compression; the length trailer
// and digest words are little-endian, giving a 16- or 20-byte digest.
template <std::size_t kWords,
          void (*Compress)(std::array<std::uint32_t, kWords>&, const std::uint8_t*, std::size_t)>
class RipemdState final : public HashState {
 public:
  void Update(const std::uint8_t* bytes, std::size_t length) override {
    buffer_.Update(bytes, length, [this](const std::uint8_t* b, std::size_t n) { Compress(h_, b, n); });
  }

  void Final(std::string& text) override {
    std::uint8_t trailer[8];
    // Bit length, little-endian, as in MD4 and MD5.
    bytes::StoreLe64(trailer, buffer_.total_bytes() * 8);
    buffer_.Pad(0x80, trailer, 8, [this](const std::uint8_t* b, std::size_t n) { Compress(h_, b, n); });
    std::uint8_t digest[4 * kWords];
    // Words written little-endian, h_[0] first.
    for (std::size_t i = 0; i < kWords; ++i) bytes::StoreLe32(digest + 4 * i, h_[i]);
    text.clear();
    AppendHexBytes(text, digest, sizeof digest);
  }

 private:
  std::array<std::uint32_t, kWords> h_ = MakeInitial();
  BlockBuffer<64> buffer_;

  // Takes the first kWords of the five initial words, so RIPEMD-128 drops the fifth.
  static constexpr std::array<std::uint32_t, kWords> MakeInitial() {
    constexpr std::uint32_t kWordsInit[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::array<std::uint32_t, kWords> init{};
    for (std::size_t i = 0; i < kWords; ++i) init[i] = kWordsInit[i];
    return init;
  }
};

}  // namespace

// Factories; each returns a fresh state at the initial values.
std::unique_ptr<HashState> MakeSha1State() { return std::make_unique<Sha1State>(); }
std::unique_ptr<HashState> MakeRipemd128State() {
  return std::make_unique<RipemdState<4, CompressRipemd128>>();
}
std::unique_ptr<HashState> MakeRipemd160State() {
  return std::make_unique<RipemdState<5, CompressRipemd160>>();
}

}  // namespace orvalin
