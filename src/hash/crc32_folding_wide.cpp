// CRC folding with 256-bit carry-less multiplication (VPCLMULQDQ on AVX2
// registers): eight registers of two 128-bit lanes absorb 256 bytes per
// round, twice the 128-bit path's width. The result is folded down to one
// 128-bit lane and finished like the 128-bit path. (512-bit registers were no
// faster on blocks read from a file, and need AVX-512.) Built with -mavx2
// -mvpclmulqdq; only called when the CPU and the OS support them.
#include "hash/crc32.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "hash/byte_order.h"
#include "hash/crc32_fold_constants.h"
#include "hash/crc32_lane_finish.h"

namespace orvalin::crc32 {
namespace {

constexpr unsigned kRegisters = 8;
constexpr unsigned kRoundBytes = kRegisters * 32;
constexpr std::size_t kMinimumLength = 2 * kRoundBytes;

inline __m256i Broadcast(fold::Multipliers m) {
  const auto high = static_cast<long long>(m.high_qword), low = static_cast<long long>(m.low_qword);
  return _mm256_set_epi64x(high, low, high, low);
}

inline __m256i FoldInto(__m256i v, __m256i k, __m256i next) {
  return _mm256_xor_si256(
      _mm256_xor_si256(_mm256_clmulepi64_epi128(v, k, 0x11), _mm256_clmulepi64_epi128(v, k, 0x00)), next);
}

inline __m256i Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

constexpr fold::WideMultipliers kMsbFirstMultipliers = fold::MsbFirstWide(kRoundBytes, 256);
constexpr fold::WideMultipliers kReflectedMultipliers = fold::ReflectedWide(kRoundBytes, 256);

template <class Prepare>
__m128i FoldAll(__m128i first_xor, const std::uint8_t*& data, std::size_t& length,
                const fold::WideMultipliers& multipliers, Prepare prepare) {
  const __m256i round_k = Broadcast(multipliers.round);
  const __m256i register_k = Broadcast(multipliers.register_step);
  __m256i x[kRegisters];
  for (unsigned i = 0; i < kRegisters; ++i) x[i] = prepare(Load(data + 32 * i));
  x[0] = _mm256_xor_si256(x[0], _mm256_zextsi128_si256(first_xor));
  data += kRoundBytes;
  length -= kRoundBytes;
  for (; length >= kRoundBytes; data += kRoundBytes, length -= kRoundBytes) {
    for (unsigned i = 0; i < kRegisters; i += 2) bytes::PrefetchAhead(data + 32 * i, 4096);
    for (unsigned i = 0; i < kRegisters; ++i) x[i] = FoldInto(x[i], round_k, prepare(Load(data + 32 * i)));
  }
  __m256i value = x[0];
  for (unsigned i = 1; i < kRegisters; ++i) value = FoldInto(value, register_k, x[i]);
  for (; length >= 32; data += 32, length -= 32) value = FoldInto(value, register_k, prepare(Load(data)));
  // The lower lane holds the earlier bytes.
  const fold::Multipliers lane_m = multipliers.lane;
  const __m128i lane_k =
      _mm_set_epi64x(static_cast<long long>(lane_m.high_qword), static_cast<long long>(lane_m.low_qword));
  return _mm_xor_si128(Fold128(_mm256_castsi256_si128(value), lane_k), _mm256_extracti128_si256(value, 1));
}

}  // namespace

std::uint32_t UpdateMsbFirstWideFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < kMinimumLength) return UpdateMsbFirstFolding(reg, data, length);
  const __m256i swap = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12,
                                        11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const auto prepare = [swap](__m256i v) { return _mm256_shuffle_epi8(v, swap); };
  const __m128i lane =
      FoldAll(_mm_set_epi32(static_cast<int>(reg), 0, 0, 0), data, length, kMsbFirstMultipliers, prepare);
  return FinishMsbFirstLane(lane, data, length);
}

std::uint32_t UpdateReflectedWideFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < kMinimumLength) return UpdateReflectedFolding(reg, data, length);
  const auto prepare = [](__m256i v) { return v; };
  const __m128i lane =
      FoldAll(_mm_cvtsi32_si128(static_cast<int>(reg)), data, length, kReflectedMultipliers, prepare);
  return FinishReflectedLane(lane, data, length);
}

}  // namespace orvalin::crc32

#endif
