// SHA-256 through the x86 SHA extensions: two rounds per SHA256RNDS2 with the
// state split as ABEF and CDGH, the schedule through SHA256MSG1/SHA256MSG2.
// Built with -msha -msse4.1; only called when the CPU has them.
#include <utility>

#include "hash/byte_order.h"
#include "hash/sha256.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace orvalin::sha256 {
namespace {

// The eight state words as two registers in the lane order SHA256RNDS2 uses: A, B, E, F in one and
// C, D, G, H in the other.
struct Lanes {
  __m128i abef;
  __m128i cdgh;
  __m128i w[4];  // the last four groups of schedule words
};

// Rounds 4 * kGroup .. 4 * kGroup + 3.
template <int kGroup>
inline void Group(Lanes& s, const std::uint8_t* block, __m128i byte_swap, const std::uint32_t* k) {
  __m128i w;
  if constexpr (kGroup < 4) {
    // Groups 0 to 3 load the block, byte_swap making each 32-bit word big-endian.
    w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * kGroup)), byte_swap);
  } else {
    // w[t] = w[t-16] + s0(w[t-15]) + w[t-7] + s1(w[t-2]), four at a time.
    const __m128i& oldest = s.w[kGroup & 3];
    const __m128i& older = s.w[(kGroup + 1) & 3];
    const __m128i& newer = s.w[(kGroup + 2) & 3];
    const __m128i& newest = s.w[(kGroup + 3) & 3];
    // msg1 gives w[t-16] + s0(w[t-15]) for four words, the alignr supplies w[t-7] to w[t-4], and
    // msg2 finishes with the s1 terms from the newest words.
    w = _mm_sha256msg2_epu32(
        _mm_add_epi32(_mm_sha256msg1_epu32(oldest, older), _mm_alignr_epi8(newest, newer, 4)), newest);
  }
  s.w[kGroup & 3] = w;
  // Round constants are added in before the rounds, four per group.
  __m128i message = _mm_add_epi32(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + 4 * kGroup)));
  // Each call runs two rounds on the low two lanes of message, after which the old A, B, E, F are
  // the new C, D, G, H. The registers trade roles, and the second call, fed the upper pair moved
  // down by the 0x0E shuffle, brings them back.
  s.cdgh = _mm_sha256rnds2_epu32(s.cdgh, s.abef, message);
  message = _mm_shuffle_epi32(message, 0x0E);
  s.abef = _mm_sha256rnds2_epu32(s.abef, s.cdgh, message);
}

template <int... kGroups>
inline void Groups(Lanes& s, const std::uint8_t* block, __m128i byte_swap, const std::uint32_t* k,
                   std::integer_sequence<int, kGroups...>) {
  (Group<kGroups>(s, block, byte_swap, k), ...);
}

}  // namespace

void CompressBlocksExtensions(State& state, const std::uint8_t* blocks, std::size_t count) {
  // Reverses the bytes inside each 32-bit lane.
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  const std::uint32_t* k = RoundConstants();
  Lanes s;
  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data()));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data() + 4));
  // State holds a to h in order; these shuffles and the blend rebuild the ABEF and CDGH lane
  // order, and the shuffles after the loop undo it.
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  s.abef = _mm_alignr_epi8(cdab, efgh, 8);
  s.cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; count > 0; --count, blocks += 64) {
    bytes::PrefetchAhead(blocks);
    // Saved for the feed-forward after all 64 rounds.
    const __m128i abef_saved = s.abef;
    const __m128i cdgh_saved = s.cdgh;
    Groups(s, blocks, byte_swap, k, std::make_integer_sequence<int, 16>());
    s.abef = _mm_add_epi32(s.abef, abef_saved);
    s.cdgh = _mm_add_epi32(s.cdgh, cdgh_saved);
  }
  const __m128i feba = _mm_shuffle_epi32(s.abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(s.cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data() + 4), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace orvalin::sha256

#else

namespace orvalin::sha256 {
// Off x86 the portable code does the work.
void CompressBlocksExtensions(State& state, const std::uint8_t* blocks, std::size_t count) {
  CompressBlocksPortable(state, blocks, count);
}
}  // namespace orvalin::sha256

#endif
