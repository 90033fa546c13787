#include "similar/audio_fingerprint.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orvalin {

// Maps an error rate linearly with rounding: 0 gives 100, 0.25 gives 50, 0.5 gives 0. Rates above
// one half clamp to 0.
int AudioSimilarityOfErrorRate(double bit_error_rate) {
  // Half the bits wrong is chance; scale so that chance is 0.
  const double similarity = 100.0 * (1.0 - 2.0 * bit_error_rate);
  return static_cast<int>(std::clamp(std::floor(similarity + 0.5), 0.0, 100.0));
}

AudioMatch CompareAudioFingerprints(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                                    int max_offset) {
  const auto a_size = static_cast<int>(a.size());
  const auto b_size = static_cast<int>(b.size());
  // The overlap needed is at least kMinAudioOverlapItems and half the longer fingerprint rounded
  // up. For 100 and 60 items that is 50.
  const int needed = std::max(kMinAudioOverlapItems, (std::max(a_size, b_size) + 1) / 2);
  AudioMatch best;
  std::int64_t best_errors = 0;
  for (int offset = -max_offset; offset <= max_offset; ++offset) {
    // a[i] lines up with b[i + offset].
    const int first = std::max(0, -offset);
    // With a of 100 items, b of 60 and offset 5: first 0, end min(100, 55) = 55, overlap 55, which
    // is enough.
    const int end = std::min(a_size, b_size - offset);
    const int overlap = end - first;
    if (overlap < needed) continue;
    std::int64_t errors = 0;
    for (int i = first; i < end; ++i) errors += std::popcount(a[i] ^ b[i + offset]);
    // Compared as rates without division: errors / overlap.
    if (best.overlap == 0 || errors * best.overlap < best_errors * overlap) {
      // The similarity is left 0 here and computed once, for the winning offset only.
      best = {0, offset, overlap};
      best_errors = errors;
    }
  }
  // No offset overlapped enough: an all-zero match.
  if (best.overlap == 0) return best;
  // Each item has 32 bits, so the rate is the wrong bits over 32 times the overlap.
  best.similarity = AudioSimilarityOfErrorRate(static_cast<double>(best_errors) / (32.0 * best.overlap));
  return best;
}

std::string EncodeAudioFingerprint(std::span<const std::uint32_t> items) {
  std::string bytes;
  bytes.reserve(items.size() * 4);
  for (const std::uint32_t item : items) {
    // Lowest byte first, four bytes per item.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(item >> (8 * i));
  }
  return bytes;
}

std::optional<std::vector<std::uint32_t>> DecodeAudioFingerprint(std::string_view bytes) {
  // An empty string is a whole number of items and decodes to an empty list, not to none.
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint32_t> items(bytes.size() / 4);
  for (std::size_t k = 0; k < items.size(); ++k) {
    std::uint32_t item = 0;
    // Each byte is cast to uint8_t before widening, so a negative char does not sign-extend into
    // the higher bytes.
    for (int i = 0; i < 4; ++i) item |= std::uint32_t{static_cast<std::uint8_t>(bytes[4 * k + i])} << (8 * i);
    items[k] = item;
  }
  return items;
}

}  // namespace orvalin
