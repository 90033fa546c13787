// HAVAL (Zheng, Pieprzyk, Seberry; version 1) with 3 passes, tailored to 128,
// 160 or 192 bits.
#include <array>
#include <bit>
#include <memory>
#include <utility>

#include "hash/block_buffer.h"
#include "hash/byte_order.h"
#include "hash/hash_families.h"
#include "hash/hex_digits.h"

namespace orvalin {
namespace {

// Both go into the first trailer byte in Final; kPasses also fixes the step count at 32 per pass,
// 96 in all.
constexpr int kPasses = 3;
constexpr int kVersion = 1;

// The fraction of pi: the first eight words start the state, the next 64 are
// the constants of passes 2 and 3.
constexpr std::array<std::uint32_t, 8> kInitial = {0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344,
                                                   0xA4093822, 0x299F31D0, 0x082EFA98, 0xEC4E6C89};
// Row p - 1 holds the additive constants of pass p, for p = 1 and 2; pass 0 adds none.
constexpr std::uint32_t kConstants[2][32] = {
    {0x452821E6, 0x38D01377, 0xBE5466CF, 0x34E90C6C, 0xC0AC29B7, 0xC97C50DD, 0x3F84D5B5, 0xB5470917,
     0x9216D5D9, 0x8979FB1B, 0xD1310BA6, 0x98DFB5AC, 0x2FFD72DB, 0xD01ADFB7, 0xB8E1AFED, 0x6A267E96,
     0xBA7C9045, 0xF12C7F99, 0x24A19947, 0xB3916CF7, 0x0801F2E2, 0x858EFC16, 0x636920D8, 0x71574E69,
     0xA458FEA3, 0xF4933D7E, 0x0D95748F, 0x728EB658, 0x718BCD58, 0x82154AEE, 0x7B54A41D, 0xC25A59B5},
    {0x9C30D539, 0x2AF26013, 0xC5D1B023, 0x286085F0, 0xCA417918, 0xB8DB38EF, 0x8E79DCB0, 0x603A180E,
     0x6C9E0E8B, 0xB01E8A3E, 0xD71577C1, 0xBD314B27, 0x78AF2FDA, 0x55605C60, 0xE65525F3, 0xAA55AB94,
     0x57489862, 0x63E81440, 0x55CA396A, 0x2AAB10B6, 0xB4CC5C34, 0x1141E8CE, 0xA15486AF, 0x7C72E993,
     0xB3EE1411, 0x636FBC2A, 0x2BA9C55D, 0x741831F6, 0xCE5C3E16, 0x9B87931E, 0xAFD6BA33, 0x6C24CF5C},
};

// Row p gives, for step s of pass p, which block word that step adds; pass 0 reads the words in
// order.
constexpr int kWordOrder[3][32] = {
    {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
    {5,  14, 26, 18, 11, 28, 7,  16, 0,  23, 20, 22, 1, 10, 4,  8,
     30, 3,  21, 9,  17, 24, 29, 6,  19, 12, 15, 13, 2, 25, 31, 27},
    {19, 9,  4, 20, 28, 17, 8,  22, 29, 14, 25, 12, 24, 30, 16, 26,
     31, 15, 7, 3,  1,  0,  18, 27, 13, 6,  21, 10, 23, 11, 5,  2},
};

using Word = std::uint32_t;

// The boolean functions, arguments in the paper's order x6 ... x0.
inline Word F1(Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
  return (x1 & (x0 ^ x4)) ^ (x2 & x5) ^ (x3 & x6) ^ x0;
}
inline Word F2(Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
  return (x2 & ((x1 & ~x3) ^ (x4 & x5) ^ x6 ^ x0)) ^ (x4 & (x1 ^ x5)) ^ (x3 & x5) ^ x0;
}
inline Word F3(Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
  return (x3 & ((x1 & x2) ^ x6 ^ x0)) ^ (x1 & x4) ^ (x2 & x5) ^ x0;
}

// Pass p's function after its word permutation phi(3, p).
template <int kPass>
inline Word Phi(Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
  // Each pass gives its boolean function its own fixed reordering of the seven register values;
  // the choice is made at compile time.
  if constexpr (kPass == 0)
    return F1(x1, x0, x3, x5, x6, x2, x4);
  else if constexpr (kPass == 1)
    return F2(x4, x2, x1, x0, x5, x3, x6);
  else
    return F3(x6, x1, x2, x3, x4, x5, x0);
}

// Step i (0..95): the register names rotate by one each step.
template <int i>
inline void Step(Word (&t)[8], const Word* w) {
  constexpr int pass = i / 32;
  constexpr int s = i % 32;
  // Adding 128, a multiple of 8 larger than any i, keeps the index non-negative without changing
  // it mod 8. At i = 1, x(0) is t[7], the word written by step 0, so each new word becomes x(0) of
  // the next step.
  auto x = [&t](int k) -> Word& { return t[(k - i + 8 * 16) & 7]; };
  const Word f = Phi<pass>(x(6), x(5), x(4), x(3), x(2), x(1), x(0));
  // Additions wrap modulo 2^32, and the sum replaces x(7), the oldest register.
  Word sum = std::rotr(f, 7) + std::rotr(x(7), 11) + w[kWordOrder[pass][s]];
  if constexpr (pass > 0) sum += kConstants[pass - 1][s];
  x(7) = sum;
}

template <int... i>
inline void Steps(Word (&t)[8], const Word* w, std::integer_sequence<int, i...>) {
  (Step<i>(t, w), ...);
}

void Compress(std::array<Word, 8>& h, const std::uint8_t* blocks, std::size_t count) {
  // `count` is a number of 128-byte blocks, each read as 32 little-endian words.
  for (; count > 0; --count, blocks += 128) {
    bytes::PrefetchAhead(blocks);
    Word w[32];
    for (int i = 0; i < 32; ++i) w[i] = bytes::LoadLe32(blocks + 4 * i);
    Word t[8] = {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]};
    Steps(t, w, std::make_integer_sequence<int, 32 * kPasses>());
    // 96 steps is a multiple of 8 rotations, so t[i] again holds register i and adds straight into
    // h[i].
    for (int i = 0; i < 8; ++i) h[i] += t[i];
  }
}

// Folds words 4-7 (128), 5-7 (160) or 6-7 (192) into the leading words.
void Tailor(std::array<Word, 8>& h, int output_bits) {
  // For 128 bits, each of h[0] to h[3] gains one byte from each of h[4] to h[7], taken from
  // different lanes and rotated.
  if (output_bits == 128) {
    h[0] +=
        std::rotr((h[7] & 0x000000FF) | (h[6] & 0xFF000000) | (h[5] & 0x00FF0000) | (h[4] & 0x0000FF00), 8);
    h[1] +=
        std::rotr((h[7] & 0x0000FF00) | (h[6] & 0x000000FF) | (h[5] & 0xFF000000) | (h[4] & 0x00FF0000), 16);
    h[2] +=
        std::rotr((h[7] & 0x00FF0000) | (h[6] & 0x0000FF00) | (h[5] & 0x000000FF) | (h[4] & 0xFF000000), 24);
    h[3] += (h[7] & 0xFF000000) | (h[6] & 0x00FF0000) | (h[5] & 0x0000FF00) | (h[4] & 0x000000FF);
  } else if (output_bits == 160) {
    // For 160 bits, h[5] to h[7] are cut into fields of 6, 6, 7, 6 and 7 bits from the bottom, and
    // each of h[0] to h[4] gains one field from each.
    h[0] += std::rotr((h[7] & 0x3F) | (h[6] & (0x7Fu << 25)) | (h[5] & (0x3Fu << 19)), 19);
    h[1] += std::rotr((h[7] & (0x3Fu << 6)) | (h[6] & 0x3F) | (h[5] & (0x7Fu << 25)), 25);
    h[2] += (h[7] & (0x7Fu << 12)) | (h[6] & (0x3Fu << 6)) | (h[5] & 0x3F);
    h[3] += ((h[7] & (0x3Fu << 19)) | (h[6] & (0x7Fu << 12)) | (h[5] & (0x3Fu << 6))) >> 6;
    h[4] += ((h[7] & (0x7Fu << 25)) | (h[6] & (0x3Fu << 19)) | (h[5] & (0x7Fu << 12))) >> 12;
  } else {  // 192
    // For 192 bits, only h[6] and h[7] are folded, cut into fields of 5, 5, 6, 5, 5 and 6 bits,
    // one pair per leading word.
    h[0] += std::rotr((h[7] & 0x1F) | (h[6] & (0x3Fu << 26)), 26);
    h[1] += (h[7] & (0x1Fu << 5)) | (h[6] & 0x1F);
    h[2] += ((h[7] & (0x3Fu << 10)) | (h[6] & (0x1Fu << 5))) >> 5;
    h[3] += ((h[7] & (0x1Fu << 16)) | (h[6] & (0x3Fu << 10))) >> 10;
    h[4] += ((h[7] & (0x1Fu << 21)) | (h[6] & (0x1Fu << 16))) >> 16;
    h[5] += ((h[7] & (0x3Fu << 26)) | (h[6] & (0x1Fu << 21))) >> 21;
  }
}

class HavalState final : public HashState {
 public:
  // The factories pass 128, 160 or 192; Tailor treats any value other than 128 or 160 as 192.
  explicit HavalState(int output_bits) : output_bits_(output_bits) {}

  void Update(const std::uint8_t* bytes, std::size_t length) override {
    buffer_.Update(bytes, length, [this](const std::uint8_t* b, std::size_t n) { Compress(h_, b, n); });
  }

  void Final(std::string& text) override {
    std::uint8_t trailer[10];
    // Byte 0 packs the low 2 bits of output_bits, the pass count and the version, and byte 1 holds
    // output_bits >> 2. For 160: (0 << 6) | (3 << 3) | 1 = 0x19, then 160 >> 2 = 40.
    trailer[0] = static_cast<std::uint8_t>(((output_bits_ & 3) << 6) | ((kPasses & 7) << 3) | (kVersion & 7));
    trailer[1] = static_cast<std::uint8_t>(output_bits_ >> 2);
    // Bytes 2 to 9 hold the byte total times 8, as little-endian 64 bits.
    bytes::StoreLe64(trailer + 2, buffer_.total_bytes() * 8);
    buffer_.Pad(0x01, trailer, sizeof trailer,
                [this](const std::uint8_t* b, std::size_t n) { Compress(h_, b, n); });
    // Tailoring works on the state after the last block, so it never feeds into compression.
    Tailor(h_, output_bits_);
    std::uint8_t digest[32];
    // All eight words are stored, but only output_bits / 8 bytes become text: 16, 20 or 24 bytes,
    // giving 32, 40 or 48 digits, as in the table.
    for (int i = 0; i < 8; ++i) bytes::StoreLe32(digest + 4 * i, h_[i]);
    // The digest replaces `text`, because AppendHexBytes appends to it.
    text.clear();
    AppendHexBytes(text, digest, static_cast<std::size_t>(output_bits_ / 8));
  }

 private:
  int output_bits_;
  std::array<Word, 8> h_ = kInitial;
  BlockBuffer<128> buffer_;
};

}  // namespace

// Each factory sets only the output width; all three run the same 3 passes.
std::unique_ptr<HashState> MakeHaval128State() { return std::make_unique<HavalState>(128); }
std::unique_ptr<HashState> MakeHaval160State() { return std::make_unique<HavalState>(160); }
std::unique_ptr<HashState> MakeHaval192State() { return std::make_unique<HavalState>(192); }

}  // namespace orvalin
