// CRC folding with 512-bit carry-less multiplication (VPCLMULQDQ on AVX-512):
// four registers of four 128-bit lanes absorb 256 bytes per round, about 47
// GB/s from the CPU cache on Zen 5 (where a 512-bit multiplication takes no
// longer than a 128-bit one) and as fast as memory delivers over a mapped
// file. The result is folded down to one 128-bit lane and finished like the
// 128-bit path. Built with
// -mavx512f -mavx512bw -mvpclmulqdq; only called when the CPU and the OS
// support them.
#include "hash/crc32.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "hash/byte_order.h"
#include "hash/crc32_fold_constants.h"
#include "hash/crc32_lane_finish.h"

namespace orvalin::crc32 {
namespace {

constexpr unsigned kRegisters = 4;
constexpr unsigned kRoundBytes = kRegisters * 64;
constexpr std::size_t kMinimumLength = 4 * kRoundBytes;

// (GCC 12's broadcast and extract intrinsics trip -Wuninitialized; set and
// store avoid them.)
inline __m512i Broadcast(fold::Multipliers m) {
  const auto high = static_cast<long long>(m.high_qword), low = static_cast<long long>(m.low_qword);
  return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

// fold(v) XOR next in one pass: 0x96 is the three-way XOR.
inline __m512i FoldInto(__m512i v, __m512i k, __m512i next) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(v, k, 0x11), _mm512_clmulepi64_epi128(v, k, 0x00),
                                   next, 0x96);
}

inline __m512i Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }

constexpr fold::WideMultipliers kMsbFirstMultipliers = fold::MsbFirstWide(kRoundBytes, 512);
constexpr fold::WideMultipliers kReflectedMultipliers = fold::ReflectedWide(kRoundBytes, 512);

template <class Prepare>
__m128i FoldAll(__m128i first_xor, const std::uint8_t*& data, std::size_t& length,
                const fold::WideMultipliers& multipliers, Prepare prepare) {
  const __m512i round_k = Broadcast(multipliers.round);
  const __m512i register_k = Broadcast(multipliers.register_step);
  __m512i x[kRegisters];
  for (unsigned i = 0; i < kRegisters; ++i) x[i] = prepare(Load(data + 64 * i));
  x[0] = _mm512_xor_si512(x[0], _mm512_zextsi128_si512(first_xor));
  data += kRoundBytes;
  length -= kRoundBytes;
  for (; length >= kRoundBytes; data += kRoundBytes, length -= kRoundBytes) {
    for (unsigned i = 0; i < kRegisters; ++i) bytes::PrefetchAhead(data + 64 * i, 4096);
    for (unsigned i = 0; i < kRegisters; ++i) x[i] = FoldInto(x[i], round_k, prepare(Load(data + 64 * i)));
  }
  __m512i value = x[0];
  for (unsigned i = 1; i < kRegisters; ++i) value = FoldInto(value, register_k, x[i]);
  for (; length >= 64; data += 64, length -= 64) value = FoldInto(value, register_k, prepare(Load(data)));
  // Lane 0 holds the earliest bytes; fold each lane into the next.
  const fold::Multipliers lane_m = multipliers.lane;
  const __m128i lane_k =
      _mm_set_epi64x(static_cast<long long>(lane_m.high_qword), static_cast<long long>(lane_m.low_qword));
  alignas(64) __m128i lanes[4];
  _mm512_store_si512(lanes, value);
  __m128i lane = lanes[0];
  for (int i = 1; i < 4; ++i) lane = _mm_xor_si128(Fold128(lane, lane_k), lanes[i]);
  return lane;
}

}  // namespace

std::uint32_t UpdateMsbFirstAvx512Folding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < kMinimumLength) return UpdateMsbFirstFolding(reg, data, length);
  const __m512i swap = _mm512_set_epi64(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL, 0x0001020304050607LL,
                                        0x08090A0B0C0D0E0FLL, 0x0001020304050607LL, 0x08090A0B0C0D0E0FLL,
                                        0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  const auto prepare = [swap](__m512i v) { return _mm512_shuffle_epi8(v, swap); };
  const __m128i lane =
      FoldAll(_mm_set_epi32(static_cast<int>(reg), 0, 0, 0), data, length, kMsbFirstMultipliers, prepare);
  return FinishMsbFirstLane(lane, data, length);
}

std::uint32_t UpdateReflectedAvx512Folding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < kMinimumLength) return UpdateReflectedFolding(reg, data, length);
  const auto prepare = [](__m512i v) { return v; };
  const __m128i lane =
      FoldAll(_mm_cvtsi32_si128(static_cast<int>(reg)), data, length, kReflectedMultipliers, prepare);
  return FinishReflectedLane(lane, data, length);
}

}  // namespace orvalin::crc32

#endif
