// CRC folding with 128-bit carry-less multiplication (PCLMULQDQ). Eight lanes
// absorb 128 bytes per round. The last lane and the tail go through the
// portable table code from a zero register, which saves a Barrett reduction.
// Built with -mpclmul -msse4.1; only called when the CPU has them.
#include "hash/crc32.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "hash/crc32_fold_constants.h"
#include "hash/crc32_lane_finish.h"

namespace orvalin::crc32 {
namespace {

constexpr unsigned kLanes = 8;
constexpr unsigned kRoundBytes = kLanes * 16;
constexpr std::size_t kMinimumLength = 2 * kRoundBytes;

constexpr fold::Multipliers kMsbFirstRound = fold::MsbFirst(kRoundBytes * 8);
constexpr fold::Multipliers kMsbFirstLane = fold::MsbFirst(128);
constexpr fold::Multipliers kReflectedRound = fold::Reflected(kRoundBytes * 8);
constexpr fold::Multipliers kReflectedLane = fold::Reflected(128);

inline __m128i Constants(fold::Multipliers m) {
  return _mm_set_epi64x(static_cast<long long>(m.high_qword), static_cast<long long>(m.low_qword));
}

inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Shared by both bit orders: `Prepare` turns 16 message bytes into a lane
// (a byte swap for MSB-first), and is its own inverse.
template <class Prepare>
__m128i FoldAll(__m128i first_xor, const std::uint8_t*& data, std::size_t& length, __m128i round_k,
                __m128i lane_k, Prepare prepare) {
  __m128i lanes[kLanes];
  for (unsigned i = 0; i < kLanes; ++i) lanes[i] = prepare(Load(data + 16 * i));
  lanes[0] = _mm_xor_si128(lanes[0], first_xor);
  data += kRoundBytes;
  length -= kRoundBytes;
  for (; length >= kRoundBytes; data += kRoundBytes, length -= kRoundBytes) {
    for (unsigned i = 0; i < kLanes; ++i)
      lanes[i] = _mm_xor_si128(Fold128(lanes[i], round_k), prepare(Load(data + 16 * i)));
  }
  __m128i value = lanes[0];
  for (unsigned i = 1; i < kLanes; ++i) value = _mm_xor_si128(Fold128(value, lane_k), lanes[i]);
  for (; length >= 16; data += 16, length -= 16)
    value = _mm_xor_si128(Fold128(value, lane_k), prepare(Load(data)));
  return value;
}

}  // namespace

std::uint32_t UpdateMsbFirstFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < kMinimumLength) return UpdateMsbFirstPortable(reg, data, length);
  const __m128i swap = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const auto prepare = [swap](__m128i v) { return _mm_shuffle_epi8(v, swap); };
  // The register stands for the first four message bytes, at the top after the swap.
  const __m128i value = FoldAll(_mm_set_epi32(static_cast<int>(reg), 0, 0, 0), data, length,
                                Constants(kMsbFirstRound), Constants(kMsbFirstLane), prepare);
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), prepare(value));
  return UpdateMsbFirstPortable(UpdateMsbFirstPortable(0, last, 16), data, length);
}

std::uint32_t UpdateReflectedFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  if (length < kMinimumLength) return UpdateReflectedPortable(reg, data, length);
  const auto prepare = [](__m128i v) { return v; };
  const __m128i value = FoldAll(_mm_cvtsi32_si128(static_cast<int>(reg)), data, length,
                                Constants(kReflectedRound), Constants(kReflectedLane), prepare);
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), value);
  return UpdateReflectedPortable(UpdateReflectedPortable(0, last, 16), data, length);
}

}  // namespace orvalin::crc32

#endif
