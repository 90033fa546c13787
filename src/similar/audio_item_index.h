// An index of acoustic fingerprints that answers "which fingerprints share
// items with this one" without comparing against every fingerprint. Copies
// of one recording, even at another bitrate or offset, keep a good part of
// their 32-bit items exactly (a fifth to two thirds of them on real music),
// while different music shares almost none; so a table from each item value
// to the fingerprints holding it, and a count of shared values, finds the
// candidates that CompareAudioFingerprints then judges.
//
// Values held by very many fingerprints (near-silence, a steady tone) say
// little and are left out of the table, so no single value makes every
// fingerprint a candidate of every other.
//
// Built once, then read-only: any number of threads may query it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvalin {

class AudioItemIndex {
 public:
  // Fingerprint i is fingerprints[i]; the spans must outlive the index.
  explicit AudioItemIndex(std::span<const std::span<const std::uint32_t>> fingerprints);

  // Appends to `out` every other fingerprint that shares at least
  // kMinSharedValues distinct item values with fingerprint `which`, each once.
  void Candidates(std::size_t which, std::vector<std::uint32_t>& out) const;

  static constexpr int kMinSharedValues = 2;
  // A value held by more fingerprints than this (and by more than
  // kCommonShare of them) is left out of the table.
  static constexpr std::size_t kCommonHolders = 64;
  static constexpr std::size_t kCommonShare = 50;  // one in this many

 private:
  std::vector<std::span<const std::uint32_t>> fingerprints_;
  // (value, fingerprint) pairs ordered by value, each pair once.
  struct Entry {
    std::uint32_t value;
    std::uint32_t fingerprint;
  };
  std::vector<Entry> entries_;
  std::size_t common_limit_ = 0;
};

}  // namespace orvalin
