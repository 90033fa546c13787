// MD2 (RFC 1319), MD4 (RFC 1320) and MD5 (RFC 1321).
#include <array>
#include <bit>
#include <memory>

#include "hash/block_buffer.h"
#include "hash/byte_order.h"
#include "hash/hash_families.h"
#include "hash/hex_digits.h"

namespace orvalin {
namespace {

using std::rotl;

// The permutation of 0..255 that RFC 1319 derives from the digits of pi.
constexpr std::array<std::uint8_t, 256> kMd2Substitution = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,   243,
    192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212, 224, 22,
    103, 66,  111, 24,  138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160, 251, 245, 142,
    187, 47,  238, 122, 169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137, 11,  34,  95,  33,
    128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151, 3,   255, 25,  48,  179,
    72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198, 79,  184, 56,  210, 150, 164, 125, 182,
    118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,  100, 113, 135, 32,  134, 91,  207, 101,
    230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246, 28,  70,  97,  105, 52,  64,  126, 15,
    85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249, 206, 186, 197, 234, 38,  44,  83,  13,  110,
    133, 40,  132, 9,   211, 223, 205, 244, 65,  129, 77,  82,  106, 220, 55,  200, 108, 193, 171, 250,
    36,  225, 123, 8,   12,  189, 177, 74,  120, 136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254,
    59,  0,   29,  57,  242, 239, 183, 14,  102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,
    49,  68,  80,  180, 143, 237, 31,  26,  219, 153, 141, 51,  159, 17,  131, 20,
};

// MD2 state fed one byte at a time. Each byte goes into the block and the checksum at once, and
// every sixteenth byte runs the transform over all 48 bytes of x_.
class Md2State final : public HashState {
 public:
  void Update(const std::uint8_t* bytes, std::size_t length) override {
    for (std::size_t i = 0; i < length; ++i) AddByte(bytes[i]);
  }

  void Final(std::string& text) override {
    // count_ is 0 to 15 here, so 1 to 16 bytes of value pad are added and a block always ends: 3
    // bytes fed gives thirteen bytes of 13, a full block gives sixteen bytes of 16.
    const std::uint8_t pad = static_cast<std::uint8_t>(16 - count_);
    for (int i = 0; i < pad; ++i) AddByte(pad);
    // A snapshot, since AddByte keeps XORing into checksum_ while these sixteen bytes are fed.
    const std::array<std::uint8_t, 16> checksum = checksum_;
    for (std::uint8_t b : checksum) AddByte(b);
    text.clear();
    // The digest is the first sixteen bytes of x_, the state part, after the checksum block has
    // been transformed.
    AppendHexBytes(text, x_.data(), 16);
  }

 private:
  // Puts m at position count_ of the block and of the state-XOR-block area, and folds it into the
  // running checksum through the substitution table, keyed by the previous checksum byte.
  void AddByte(std::uint8_t m) {
    x_[16 + count_] = m;
    x_[32 + count_] = m ^ x_[count_];
    checksum_[count_] ^= kMd2Substitution[m ^ last_];
    last_ = checksum_[count_];
    // After the sixteenth byte of a block, count_ wraps to 0 and the 18-pass transform runs.
    if (++count_ < 16) return;
    count_ = 0;
    std::uint8_t t = 0;
    // Each pass XORs every one of the 48 bytes with the table entry of t, t following the byte
    // just written; between passes t grows by the pass number, wrapping at 256.
    for (int round = 0; round < 18; ++round) {
      for (std::uint8_t& b : x_) t = b ^= kMd2Substitution[t];
      t = static_cast<std::uint8_t>(t + round);
    }
  }

  std::array<std::uint8_t, 48> x_{};  // state, block, state XOR block
  // Running checksum over every block fed, padding included.
  std::array<std::uint8_t, 16> checksum_{};
  // Bytes of the current block filled so far, 0 to 15 between calls.
  int count_ = 0;
  std::uint8_t last_ = 0;
};

// Chaining values that both MD4 and MD5 start from.
constexpr std::array<std::uint32_t, 4> kMdInitial = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// One MD4 step, arranged like Md5Step below so little work waits for b.
template <int kRound>
inline std::uint32_t Md4Step(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                             std::uint32_t x, int s) {
  constexpr std::uint32_t kRoundConstant[3] = {0, 0x5A827999u, 0x6ED9EBA1u};
  const std::uint32_t early = a + x + kRoundConstant[kRound];
  std::uint32_t sum;
  // Round one is b choosing between c and d, round two the majority, round three parity; the forms
  // keep only one operation waiting on b.
  if constexpr (kRound == 0)
    sum = early + (d ^ (b & (c ^ d)));
  else if constexpr (kRound == 1)
    sum = (early + (c & d)) + (b & (c ^ d));  // majority, as two disjoint parts
  else
    sum = early + (b ^ (c ^ d));
  return rotl(sum, s);
}

// Compresses count consecutive 64-byte blocks into h: sixteen little-endian words per block, three
// rounds of sixteen steps, then each word added back into h modulo 2^32.
void CompressMd4(std::array<std::uint32_t, 4>& h, const std::uint8_t* blocks, std::size_t count) {
  for (; count > 0; --count, blocks += 64) {
    bytes::PrefetchAhead(blocks);
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = bytes::LoadLe32(blocks + 4 * i);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    // Round one takes words 0 to 15 in order, with shifts 3, 7, 11, 19.
    for (int i = 0; i < 16; i += 4) {
      a = Md4Step<0>(a, b, c, d, x[i], 3);
      d = Md4Step<0>(d, a, b, c, x[i + 1], 7);
      c = Md4Step<0>(c, d, a, b, x[i + 2], 11);
      b = Md4Step<0>(b, c, d, a, x[i + 3], 19);
    }
    // Round two goes by columns, i, i + 4, i + 8, i + 12, giving words 0, 4, 8, 12, 1, 5, and so
    // on.
    for (int i = 0; i < 4; ++i) {
      a = Md4Step<1>(a, b, c, d, x[i], 3);
      d = Md4Step<1>(d, a, b, c, x[i + 4], 5);
      c = Md4Step<1>(c, d, a, b, x[i + 8], 9);
      b = Md4Step<1>(b, c, d, a, x[i + 12], 13);
    }
    // With this start order and offsets 0, 8, 4, 12, round three takes words 0, 8, 4, 12, 2, 10,
    // 6, 14, 1, 9, and so on.
    constexpr int kOrder[4] = {0, 2, 1, 3};
    for (int i : kOrder) {
      a = Md4Step<2>(a, b, c, d, x[i], 3);
      d = Md4Step<2>(d, a, b, c, x[i + 8], 9);
      c = Md4Step<2>(c, d, a, b, x[i + 4], 11);
      b = Md4Step<2>(b, c, d, a, x[i + 12], 15);
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
  }
}

// One additive constant per MD5 step, read in order through the pointer t below.
constexpr std::uint32_t kMd5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// One MD5 step; the round function and message index are compile-time so the
// compiler can keep everything in registers. Each function is arranged so
// that as little work as possible waits for b, the value of the step before.
template <int kRound>
inline std::uint32_t Md5Step(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                             std::uint32_t x, std::uint32_t t, int s) {
  const std::uint32_t early = a + x + t;
  std::uint32_t sum;
  if constexpr (kRound == 0)
    sum = early + (d ^ (b & (c ^ d)));
  else if constexpr (kRound == 1)
    sum = (early + (c & ~d)) + (b & d);  // the two halves of G never overlap
  else if constexpr (kRound == 2)
    sum = early + (b ^ (c ^ d));
  else
    sum = early + (c ^ (b | ~d));
  // MD5 adds the previous b after rotating, which MD4 does not.
  return b + rotl(sum, s);
}

// Same shape as CompressMd4 but with four rounds of sixteen steps, each step adding its own
// constant.
void CompressMd5(std::array<std::uint32_t, 4>& h, const std::uint8_t* blocks, std::size_t count) {
  for (; count > 0; --count, blocks += 64) {
    bytes::PrefetchAhead(blocks);
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = bytes::LoadLe32(blocks + 4 * i);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    // Sixteen macro uses of four steps consume all 64 constants in order.
    const std::uint32_t* t = kMd5Sines;
// One row of four steps, a, d, c, b in turn taking the new value; K are message word indexes and S
// the rotations.
#define ORVALIN_MD5_ROUND(R, K0, K1, K2, K3, S0, S1, S2, S3) \
  a = Md5Step<R>(a, b, c, d, x[K0], *t++, S0);               \
  d = Md5Step<R>(d, a, b, c, x[K1], *t++, S1);               \
  c = Md5Step<R>(c, d, a, b, x[K2], *t++, S2);               \
  b = Md5Step<R>(b, c, d, a, x[K3], *t++, S3);
    // Word indexes per round: i; (1 + 5i) mod 16; (5 + 3i) mod 16; 7i mod 16. Round two, for
    // example, starts 1, 6, 11, 0.
    ORVALIN_MD5_ROUND(0, 0, 1, 2, 3, 7, 12, 17, 22)
    ORVALIN_MD5_ROUND(0, 4, 5, 6, 7, 7, 12, 17, 22)
    ORVALIN_MD5_ROUND(0, 8, 9, 10, 11, 7, 12, 17, 22)
    ORVALIN_MD5_ROUND(0, 12, 13, 14, 15, 7, 12, 17, 22)
    ORVALIN_MD5_ROUND(1, 1, 6, 11, 0, 5, 9, 14, 20)
    ORVALIN_MD5_ROUND(1, 5, 10, 15, 4, 5, 9, 14, 20)
    ORVALIN_MD5_ROUND(1, 9, 14, 3, 8, 5, 9, 14, 20)
    ORVALIN_MD5_ROUND(1, 13, 2, 7, 12, 5, 9, 14, 20)
    ORVALIN_MD5_ROUND(2, 5, 8, 11, 14, 4, 11, 16, 23)
    ORVALIN_MD5_ROUND(2, 1, 4, 7, 10, 4, 11, 16, 23)
    ORVALIN_MD5_ROUND(2, 13, 0, 3, 6, 4, 11, 16, 23)
    ORVALIN_MD5_ROUND(2, 9, 12, 15, 2, 4, 11, 16, 23)
    ORVALIN_MD5_ROUND(3, 0, 7, 14, 5, 6, 10, 15, 21)
    ORVALIN_MD5_ROUND(3, 12, 3, 10, 1, 6, 10, 15, 21)
    ORVALIN_MD5_ROUND(3, 8, 15, 6, 13, 6, 10, 15, 21)
    ORVALIN_MD5_ROUND(3, 4, 11, 2, 9, 6, 10, 15, 21)
#undef ORVALIN_MD5_ROUND
    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
  }
}

// MD4 and MD5 differ only in their compression function.
template <void (*Compress)(std::array<std::uint32_t, 4>&, const std::uint8_t*, std::size_t)>
class Md45State final : public HashState {
 public:
  // Bytes go through buffer_, whose callback runs Compress over n whole 64-byte blocks into h_.
  void Update(const std::uint8_t* bytes, std::size_t length) override {
    buffer_.Update(bytes, length,
                   [this](const std::uint8_t* blocks, std::size_t n) { Compress(h_, blocks, n); });
  }

  void Final(std::string& text) override {
    std::uint8_t trailer[8];
    // The message length in bits, as a little-endian 64-bit trailer.
    bytes::StoreLe64(trailer, buffer_.total_bytes() * 8);
    buffer_.Pad(0x80, trailer, 8,
                [this](const std::uint8_t* blocks, std::size_t n) { Compress(h_, blocks, n); });
    std::uint8_t digest[16];
    // The digest is the four state words written little-endian, h_[0] first.
    for (int i = 0; i < 4; ++i) bytes::StoreLe32(digest + 4 * i, h_[i]);
    text.clear();
    AppendHexBytes(text, digest, 16);
  }

 private:
  std::array<std::uint32_t, 4> h_ = kMdInitial;
  BlockBuffer<64> buffer_;
};

}  // namespace

std::unique_ptr<HashState> MakeMd2State() { return std::make_unique<Md2State>(); }
std::unique_ptr<HashState> MakeMd4State() { return std::make_unique<Md45State<CompressMd4>>(); }
std::unique_ptr<HashState> MakeMd5State() { return std::make_unique<Md45State<CompressMd5>>(); }

}  // namespace orvalin
