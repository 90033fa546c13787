// SHA-1 through the x86 SHA extensions: four rounds per SHA1RNDS4, the
// schedule through SHA1MSG1/SHA1MSG2, and E carried by SHA1NEXTE.
// Built with -msha -msse4.1; only called when the CPU has them.
#include <utility>

#include "hash/byte_order.h"
#include "hash/sha1.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace orvalin::sha1 {
namespace {

struct Lanes {
  __m128i abcd;
  __m128i previous_abcd;  // before the last four rounds: SHA1NEXTE derives E from it
  __m128i e0;             // the block's initial E, in the top lane
  __m128i w[4];           // the last four groups of schedule words
};

template <int kGroup>
inline void Group(Lanes& s, const std::uint8_t* block, __m128i byte_swap) {
  __m128i w;
  if constexpr (kGroup < 4) {
    w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * kGroup)), byte_swap);
  } else {
    w = _mm_sha1msg2_epu32(
        _mm_xor_si128(_mm_sha1msg1_epu32(s.w[kGroup & 3], s.w[(kGroup + 1) & 3]), s.w[(kGroup + 2) & 3]),
        s.w[(kGroup + 3) & 3]);
  }
  s.w[kGroup & 3] = w;
  __m128i e;
  if constexpr (kGroup == 0) {
    e = _mm_add_epi32(s.e0, w);
  } else {
    e = _mm_sha1nexte_epu32(s.previous_abcd, w);
  }
  s.previous_abcd = s.abcd;
  s.abcd = _mm_sha1rnds4_epu32(s.abcd, e, kGroup / 5);
}

template <int... kGroups>
inline void Groups(Lanes& s, const std::uint8_t* block, __m128i byte_swap,
                   std::integer_sequence<int, kGroups...>) {
  (Group<kGroups>(s, block, byte_swap), ...);
}

}  // namespace

void CompressBlocksExtensions(State& state, const std::uint8_t* blocks, std::size_t count) {
  const __m128i byte_swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  Lanes s;
  // A in the top lane, as SHA1RNDS4 expects.
  s.abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data())), 0x1B);
  s.e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; count > 0; --count, blocks += 64) {
    bytes::PrefetchAhead(blocks);
    const __m128i abcd_saved = s.abcd;
    Groups(s, blocks, byte_swap, std::make_integer_sequence<int, 20>());
    s.e0 = _mm_sha1nexte_epu32(s.previous_abcd, s.e0);
    s.abcd = _mm_add_epi32(s.abcd, abcd_saved);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), _mm_shuffle_epi32(s.abcd, 0x1B));
  state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(s.e0, 3));
}

}  // namespace orvalin::sha1

#else

namespace orvalin::sha1 {
void CompressBlocksExtensions(State& state, const std::uint8_t* blocks, std::size_t count) {
  CompressBlocksPortable(state, blocks, count);
}
}  // namespace orvalin::sha1

#endif
