// Tiger (Anderson and Biham), 3 passes, with the original 0x01 padding byte.
// The S-boxes are generated once, on first use, by the authors' published
// procedure, which shuffles bytes under control of Tiger's own compression
// (too much work for compile-time evaluation); they are constant afterwards.
#include <array>
#include <memory>

#include "hash/block_buffer.h"
#include "hash/byte_order.h"
#include "hash/hash_families.h"
#include "hash/hex_digits.h"

namespace orvalin {
namespace {

using Sboxes = std::array<std::uint64_t, 1024>;  // t1, t2, t3, t4 in a row
using TigerWords = std::array<std::uint64_t, 3>;

// Starting value of the three chaining words for every new TigerState, and also the state that
// GenerateSboxes starts from before it shuffles the tables.
constexpr TigerWords kInitial = {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull, 0xF096A5B4C3B2E187ull};

// Index 0 is the least significant byte: Byte(0x0123456789ABCDEF, 0) is 0xEF and
// Byte(0x0123456789ABCDEF, 7) is 0x01.
constexpr unsigned Byte(std::uint64_t v, int index) { return static_cast<unsigned>(v >> (8 * index)) & 0xFF; }

// The four 256-entry tables sit back to back in t, at offsets 0, 256, 512 and 768. After c absorbs
// x, its even bytes pick from the tables in that order and the XOR is subtracted from a. Its odd
// bytes pick from them in reverse order and the XOR is added to b. All of this wraps modulo 2^64.
constexpr void Round(const Sboxes& t, std::uint64_t& a, std::uint64_t& b, std::uint64_t& c, std::uint64_t x,
                     std::uint64_t multiplier) {
  c ^= x;
  a -= t[Byte(c, 0)] ^ t[256 + Byte(c, 2)] ^ t[512 + Byte(c, 4)] ^ t[768 + Byte(c, 6)];
  b += t[768 + Byte(c, 1)] ^ t[512 + Byte(c, 3)] ^ t[256 + Byte(c, 5)] ^ t[Byte(c, 7)];
  b *= multiplier;
}

// Each call rotates the roles of a, b and c, so every register takes the place of c once per three
// rounds. The eight rounds use the eight message words in order.
constexpr void Pass(const Sboxes& t, std::uint64_t& a, std::uint64_t& b, std::uint64_t& c,
                    const std::uint64_t (&x)[8], std::uint64_t multiplier) {
  Round(t, a, b, c, x[0], multiplier);
  Round(t, b, c, a, x[1], multiplier);
  Round(t, c, a, b, x[2], multiplier);
  Round(t, a, b, c, x[3], multiplier);
  Round(t, b, c, a, x[4], multiplier);
  Round(t, c, a, b, x[5], multiplier);
  Round(t, a, b, c, x[6], multiplier);
  Round(t, b, c, a, x[7], multiplier);
}

// The eight words are mixed in place between passes, so the second and third passes see words
// derived from the whole block. The shifts drop bits instead of rotating them.
constexpr void KeySchedule(std::uint64_t (&x)[8]) {
  x[0] -= x[7] ^ 0xA5A5A5A5A5A5A5A5ull;
  x[1] ^= x[0];
  x[2] += x[1];
  x[3] -= x[2] ^ ((~x[1]) << 19);
  x[4] ^= x[3];
  x[5] += x[4];
  x[6] -= x[5] ^ ((~x[4]) >> 23);
  x[7] ^= x[6];
  x[0] += x[7];
  x[1] -= x[0] ^ ((~x[7]) << 19);
  x[2] ^= x[1];
  x[3] += x[2];
  x[4] -= x[3] ^ ((~x[2]) >> 23);
  x[5] ^= x[4];
  x[6] += x[5];
  x[7] -= x[6] ^ 0x0123456789ABCDEFull;
}

// The block is copied into x because KeySchedule rewrites its words. GenerateSboxes relies on
// this, since it compresses the same seed_words array again and again. The feed-forward combines
// the old state with XOR, subtraction and addition in turn.
constexpr void CompressWords(const Sboxes& t, TigerWords& state, const std::uint64_t (&block)[8]) {
  std::uint64_t x[8] = {block[0], block[1], block[2], block[3], block[4], block[5], block[6], block[7]};
  std::uint64_t a = state[0], b = state[1], c = state[2];
  Pass(t, a, b, c, x, 5);
  KeySchedule(x);
  Pass(t, c, a, b, x, 7);
  KeySchedule(x);
  Pass(t, b, c, a, x, 9);
  state[0] = a ^ state[0];
  state[1] = b - state[1];
  state[2] = c + state[2];
}

// seed_words takes the 64 characters before the terminator, little-endian, eight to a word. Every
// entry starts as its low index byte repeated eight times, so each byte column of each box begins
// as 0..255.
constexpr Sboxes GenerateSboxes() {
  constexpr char kSeed[] = "Tiger - A Fast New Hash Function, by Ross Anderson and Eli Biham";
  static_assert(sizeof kSeed == 65);
  std::uint64_t seed_words[8] = {};
  for (int i = 0; i < 64; ++i) {
    seed_words[i / 8] |= static_cast<std::uint64_t>(static_cast<unsigned char>(kSeed[i])) << (8 * (i % 8));
  }
  Sboxes t{};
  for (int i = 0; i < 1024; ++i) t[i] = 0x0101010101010101ull * static_cast<std::uint64_t>(i & 0xFF);
  TigerWords state = kInitial;
  // Starting at 2 makes the first step wrap to 0 and compress before any swap. After that, one
  // state word is used for each box step, with a fresh compression every third step.
  int abc = 2;
  for (int cycle = 0; cycle < 5; ++cycle) {
    for (int i = 0; i < 256; ++i) {
      for (int box = 0; box < 1024; box += 256) {
        if (++abc == 3) {
          abc = 0;
          CompressWords(t, state, seed_words);
        }
        for (int column = 0; column < 8; ++column) {
          // other stays in the same box because Byte is at most 255. Swapping one byte column
          // between two entries of the same box keeps every column a permutation of 0..255. When
          // other equals box + i, the swap changes nothing.
          const int other = box + static_cast<int>(Byte(state[abc], column));
          const int shift = 8 * column;
          const std::uint64_t mask = 0xFFull << shift;
          const std::uint64_t mine = t[box + i] & mask;
          const std::uint64_t theirs = t[other] & mask;
          t[box + i] = (t[box + i] & ~mask) | theirs;
          t[other] = (t[other] & ~mask) | mine;
        }
      }
    }
  }
  return t;
}

// Thread-safe one-time initialisation.
const Sboxes& TigerSboxes() {
  // The first caller pays for the generation; every later call returns the same array.
  static const Sboxes sboxes = GenerateSboxes();
  return sboxes;
}

// Only whole 64-byte blocks are processed, count of them, and each is read as eight little-endian
// words.
void Compress(TigerWords& state, const std::uint8_t* blocks, std::size_t count) {
  const Sboxes& sboxes = TigerSboxes();
  for (; count > 0; --count, blocks += 64) {
    bytes::PrefetchAhead(blocks);
    std::uint64_t x[8];
    for (int i = 0; i < 8; ++i) x[i] = bytes::LoadLe64(blocks + 8 * i);
    CompressWords(sboxes, state, x);
  }
}

class TigerState final : public HashState {
 public:
  explicit TigerState(int digits) : digits_(digits) {}

  void Update(const std::uint8_t* bytes, std::size_t length) override {
    buffer_.Update(bytes, length, [this](const std::uint8_t* b, std::size_t n) { Compress(h_, b, n); });
  }

  // The trailer holds the message length in bits, little-endian. The three words give 48 hex
  // digits, and resize then keeps the first digits_ of them.
  void Final(std::string& text) override {
    std::uint8_t trailer[8];
    bytes::StoreLe64(trailer, buffer_.total_bytes() * 8);
    buffer_.Pad(0x01, trailer, 8, [this](const std::uint8_t* b, std::size_t n) { Compress(h_, b, n); });
    text.clear();
    for (std::uint64_t word : h_) AppendHexDigits(text, word, 16);
    text.resize(static_cast<std::size_t>(digits_));
  }

 private:
  int digits_;  // TIGER128 and TIGER160 are prefixes of the 48-digit text
  TigerWords h_ = kInitial;
  BlockBuffer<64> buffer_;
};

}  // namespace

// Masking maps any int into the 1024 entries; for example, -1 becomes entry 1023.
std::uint64_t TigerSboxEntry(int index) { return TigerSboxes()[static_cast<std::size_t>(index) & 1023]; }

// 32, 40 and 48 hex digits correspond to 128, 160 and 192 bits.
std::unique_ptr<HashState> MakeTiger128State() { return std::make_unique<TigerState>(32); }
std::unique_ptr<HashState> MakeTiger160State() { return std::make_unique<TigerState>(40); }
std::unique_ptr<HashState> MakeTiger192State() { return std::make_unique<TigerState>(48); }

}  // namespace orvalin
