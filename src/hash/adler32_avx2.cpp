// Adler-32 on 32-byte chunks with AVX2. Over a chunk b[0..31] the sums move by
//   s1 += sum b[i]        s2 += 32 s1 + sum (32 - i) b[i]
// so each chunk costs a byte sum (VPSADBW), a weighted sum (VPMADDUBSW,
// VPMADDWD) and a running total of s1 for the 32 s1 term. Built with -mavx2;
// only called when the CPU has it.
#include "hash/adler32.h"
#include "hash/byte_order.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace orvalin::adler32 {
namespace {

// A whole number of chunks that still cannot overflow 32-bit lanes.
constexpr std::size_t kRunBytes = kMaxRun / 32 * 32;

std::uint64_t SumLanes(__m256i v) {
  const __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  alignas(16) std::uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
  return std::uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
}

}  // namespace

std::uint32_t UpdateAvx2(std::uint32_t adler, const std::uint8_t* data, std::size_t length) {
  std::uint64_t s1 = adler & 0xFFFF;
  std::uint64_t s2 = adler >> 16;
  const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                           15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i zero = _mm256_setzero_si256();
  while (length >= 32) {
    const std::size_t run = (length < kRunBytes ? length : kRunBytes) & ~std::size_t{31};
    length -= run;
    s2 += s1 * run;
    __m256i byte_sums = zero, weighted = zero, earlier_sums = zero;
    for (const std::uint8_t* end = data + run; data < end; data += 32) {
      bytes::PrefetchAhead(data, 2048);
      const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
      earlier_sums = _mm256_add_epi32(earlier_sums, byte_sums);
      byte_sums = _mm256_add_epi32(byte_sums, _mm256_sad_epu8(chunk, zero));
      weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(chunk, weights), ones));
    }
    s1 += SumLanes(byte_sums);
    s2 += SumLanes(weighted) + 32 * SumLanes(earlier_sums);
    s1 %= kModulus;
    s2 %= kModulus;
  }
  return UpdatePortable(static_cast<std::uint32_t>((s2 << 16) | s1), data, length);
}

}  // namespace orvalin::adler32

#else

namespace orvalin::adler32 {
std::uint32_t UpdateAvx2(std::uint32_t adler, const std::uint8_t* data, std::size_t length) {
  return UpdatePortable(adler, data, length);
}
}  // namespace orvalin::adler32

#endif
