// CRC folding with carry-less multiplication (PCLMULQDQ). Eight 128-bit lanes
// absorb 128 bytes per round; each lane is multiplied forward by x^D mod P, so
// the running value stays congruent to the message modulo the polynomial. The
// last 16-byte lane and the tail go through the portable table code from a
// zero register, which saves a Barrett reduction and its constants.
// Built with -mpclmul -msse4.1; only called when the CPU has them.
#include <array>

#include "hash/crc32.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace orvalin::crc32 {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

// x^n mod P, bit i standing for x^i.
constexpr std::uint32_t XPowerModP(unsigned n) {
  std::uint32_t r = 1;
  for (unsigned i = 0; i < n; ++i) r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
  return r;
}

constexpr std::uint32_t Reverse32(std::uint32_t v) {
  std::uint32_t r = 0;
  for (int i = 0; i < 32; ++i) r |= ((v >> i) & 1u) << (31 - i);
  return r;
}

// A remainder as a 64-bit operand of a reflected product (x^k at bit 63 - k).
constexpr std::uint64_t Reflect64(std::uint32_t r) { return static_cast<std::uint64_t>(Reverse32(r)) << 32; }

constexpr unsigned kLanes = 8;
constexpr unsigned kRoundBytes = kLanes * 16;

struct FoldConstants {
  std::uint64_t high_half;  // multiplies the lane's high-degree 64 bits
  std::uint64_t low_half;   // multiplies the lane's low-degree 64 bits
};

// Natural order: the high-degree half is the upper qword; products need no shift.
constexpr FoldConstants MsbFirstFold(unsigned distance_bits) {
  return {XPowerModP(distance_bits + 64), XPowerModP(distance_bits)};
}
// Reflected order: the high-degree half is the lower qword, and a reflected
// product comes out one degree short, so each exponent is one lower.
constexpr FoldConstants ReflectedFold(unsigned distance_bits) {
  return {Reflect64(XPowerModP(distance_bits + 63)), Reflect64(XPowerModP(distance_bits - 1))};
}

constexpr FoldConstants kMsbRound = MsbFirstFold(kRoundBytes * 8);
constexpr FoldConstants kMsbLane = MsbFirstFold(128);
constexpr FoldConstants kReflectedRound = ReflectedFold(kRoundBytes * 8);
constexpr FoldConstants kReflectedLane = ReflectedFold(128);

inline __m128i FoldMsbFirst(__m128i lane, __m128i k) {
  // k: upper qword multiplies the upper half, lower qword the lower half.
  return _mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x11), _mm_clmulepi64_si128(lane, k, 0x00));
}
inline __m128i FoldReflected(__m128i lane, __m128i k) { return FoldMsbFirst(lane, k); }

inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

inline __m128i ByteSwapMask() { return _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0); }

constexpr std::size_t kMinimumLength = 2 * kRoundBytes;

}  // namespace

std::uint32_t UpdateMsbFirstFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < kMinimumLength) return UpdateMsbFirstPortable(reg, data, length);
  const __m128i swap = ByteSwapMask();
  const __m128i round_k = _mm_set_epi64x(static_cast<long long>(kMsbRound.high_half),
                                         static_cast<long long>(kMsbRound.low_half));
  const __m128i lane_k = _mm_set_epi64x(static_cast<long long>(kMsbLane.high_half),
                                        static_cast<long long>(kMsbLane.low_half));
  __m128i lanes[kLanes];
  for (unsigned i = 0; i < kLanes; ++i) lanes[i] = _mm_shuffle_epi8(Load(data + 16 * i), swap);
  // The register stands for the first four message bytes, which sit at the top.
  lanes[0] = _mm_xor_si128(lanes[0], _mm_set_epi32(static_cast<int>(reg), 0, 0, 0));
  data += kRoundBytes;
  length -= kRoundBytes;
  for (; length >= kRoundBytes; data += kRoundBytes, length -= kRoundBytes) {
    for (unsigned i = 0; i < kLanes; ++i) {
      lanes[i] = _mm_xor_si128(FoldMsbFirst(lanes[i], round_k), _mm_shuffle_epi8(Load(data + 16 * i), swap));
    }
  }
  __m128i value = lanes[0];
  for (unsigned i = 1; i < kLanes; ++i) value = _mm_xor_si128(FoldMsbFirst(value, lane_k), lanes[i]);
  for (; length >= 16; data += 16, length -= 16) {
    value = _mm_xor_si128(FoldMsbFirst(value, lane_k), _mm_shuffle_epi8(Load(data), swap));
  }
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), _mm_shuffle_epi8(value, swap));
  return UpdateMsbFirstPortable(UpdateMsbFirstPortable(0, last, 16), data, length);
}

std::uint32_t UpdateReflectedFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < kMinimumLength) return UpdateReflectedPortable(reg, data, length);
  // k: lower qword multiplies the lane's lower qword (its high-degree half).
  const __m128i round_k = _mm_set_epi64x(static_cast<long long>(kReflectedRound.low_half),
                                         static_cast<long long>(kReflectedRound.high_half));
  const __m128i lane_k = _mm_set_epi64x(static_cast<long long>(kReflectedLane.low_half),
                                        static_cast<long long>(kReflectedLane.high_half));
  __m128i lanes[kLanes];
  for (unsigned i = 0; i < kLanes; ++i) lanes[i] = Load(data + 16 * i);
  lanes[0] = _mm_xor_si128(lanes[0], _mm_cvtsi32_si128(static_cast<int>(reg)));
  data += kRoundBytes;
  length -= kRoundBytes;
  for (; length >= kRoundBytes; data += kRoundBytes, length -= kRoundBytes) {
    for (unsigned i = 0; i < kLanes; ++i) {
      lanes[i] = _mm_xor_si128(FoldReflected(lanes[i], round_k), Load(data + 16 * i));
    }
  }
  __m128i value = lanes[0];
  for (unsigned i = 1; i < kLanes; ++i) value = _mm_xor_si128(FoldReflected(value, lane_k), lanes[i]);
  for (; length >= 16; data += 16, length -= 16) {
    value = _mm_xor_si128(FoldReflected(value, lane_k), Load(data));
  }
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), value);
  return UpdateReflectedPortable(UpdateReflectedPortable(0, last, 16), data, length);
}

}  // namespace orvalin::crc32

#else  // no carry-less multiplication on this architecture

namespace orvalin::crc32 {
std::uint32_t UpdateMsbFirstFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return UpdateMsbFirstPortable(reg, data, length);
}
std::uint32_t UpdateReflectedFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return UpdateReflectedPortable(reg, data, length);
}
}  // namespace orvalin::crc32

#endif
