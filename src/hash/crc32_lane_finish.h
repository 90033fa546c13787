// What the folding paths share: one 128-bit fold step, and the common end of
// the wide paths (the folded 128-bit lane is turned back into 16 message bytes
// and run through the table path, and the bytes after the last whole round
// follow on the 128-bit path). x86-64 only; include from files built with
// PCLMUL and SSSE3 or more.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "hash/crc32.h"

namespace orvalin::crc32 {
// Internal linkage: every including file is built for its own instruction set,
// and the linker must not hand one file's copy (say, AVX-512 encoded) to a path
// that runs on a CPU without it.
namespace {

// Folds a 128-bit lane forward by the distance whose multipliers `k` holds
// (high and low quadword), ready to be XORed into the lane that far ahead.
inline __m128i Fold128(__m128i lane, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x11), _mm_clmulepi64_si128(lane, k, 0x00));
}

// `lane` holds register bits in message order (lowest lane byte first).
inline std::uint32_t FinishReflectedLane(__m128i lane, const std::uint8_t* rest, std::size_t length) {
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), lane);
  return UpdateReflectedFolding(UpdateReflectedPortable(0, last, 16), rest, length);
}

// `lane` holds byte-swapped register bits, as the MSB-first paths fold them.
inline std::uint32_t FinishMsbFirstLane(__m128i lane, const std::uint8_t* rest, std::size_t length) {
  const __m128i swap = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), _mm_shuffle_epi8(lane, swap));
  return UpdateMsbFirstFolding(UpdateMsbFirstPortable(0, last, 16), rest, length);
}

}  // namespace
}  // namespace orvalin::crc32
