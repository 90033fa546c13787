// Comparing the acoustic fingerprints of a similar-music search. A
// fingerprint is Chromaprint's list of 32-bit items, one about every 0.124 s
// of sound; two recordings of the same music give items that differ in few
// bits once lined up. They are compared at every offset within a few seconds
// (a copy may start a little earlier or later), and the best offset's bit
// error rate over the overlap becomes a similarity.
//
// Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

// Items per second of sound (11025 Hz, a step of 1365 samples).
inline constexpr double kAudioItemsPerSecond = 11025.0 / 1365.0;
// Offsets tried, in items each way: about five seconds.
inline constexpr int kMaxAudioOffsetItems = 40;
// Two fingerprints are compared only where they overlap by this many items
// and by half of the longer one at least.
inline constexpr int kMinAudioOverlapItems = 16;

struct AudioMatch {
  int similarity = 0;  // 0 (unrelated) to 100 (the same items)
  int offset = 0;      // b's items are a's shifted by this many
  int overlap = 0;     // items compared at that offset
  bool operator==(const AudioMatch&) const = default;
};

// The best match of `a` and `b` at offsets within `max_offset` items; a
// similarity of 0 where no offset gives enough overlap. Unrelated music sits
// near half its bits wrong, which counts as 0; every bit equal counts as 100.
AudioMatch CompareAudioFingerprints(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                                    int max_offset = kMaxAudioOffsetItems);

// The similarity a bit error rate (0-1) gives.
int AudioSimilarityOfErrorRate(double bit_error_rate);

// The match level a music search uses when none is given; chosen on real
// music against its transcodes (other formats and bitrates, silence added
// or cut, volume lowered, resampled: grouped) and other pieces (not grouped).
inline constexpr int kDefaultMusicMatch = 70;

// Little-endian bytes for the cache, and back; none when the bytes are not a
// whole number of items.
std::string EncodeAudioFingerprint(std::span<const std::uint32_t> items);
std::optional<std::vector<std::uint32_t>> DecodeAudioFingerprint(std::string_view bytes);

}  // namespace orvalin
