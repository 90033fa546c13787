/*
 * Builds an inverted index from item values to the fingerprints holding them. Each index entry is
 * a value and a fingerprint number, sorted by value and then by number, with repeats removed. For
 * one fingerprint, Candidates looks up each distinct value by binary search. It skips values held
 * by more than common_limit_ fingerprints, counts the values shared with each other fingerprint,
 * and reports those sharing at least kMinSharedValues.
 */
#include "similar/audio_item_index.h"

#include <algorithm>
#include <unordered_map>

namespace orvalin {

AudioItemIndex::AudioItemIndex(std::span<const std::span<const std::uint32_t>> fingerprints)
    : fingerprints_(fingerprints.begin(), fingerprints.end()) {
  std::size_t total = 0;
  for (const auto fingerprint : fingerprints_) total += fingerprint.size();
  entries_.reserve(total);
  for (std::uint32_t f = 0; f < fingerprints_.size(); ++f) {
    for (const std::uint32_t value : fingerprints_[f]) entries_.push_back({value, f});
  }
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.value != b.value ? a.value < b.value : a.fingerprint < b.fingerprint;
  });
  // Removing repeats leaves each fingerprint at most once per value, so a value's range length is
  // its number of holders.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) {
                               return a.value == b.value && a.fingerprint == b.fingerprint;
                             }),
                 entries_.end());
  // The limit on holders grows with the number of fingerprints and never drops below
  // kCommonHolders.
  common_limit_ = std::max(kCommonHolders, fingerprints_.size() / kCommonShare);
}

void AudioItemIndex::Candidates(std::size_t which, std::vector<std::uint32_t>& out) const {
  std::vector<std::uint32_t> values(fingerprints_[which].begin(), fingerprints_[which].end());
  std::sort(values.begin(), values.end());
  // Repeated items of the queried fingerprint are counted once.
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::unordered_map<std::uint32_t, int> shared;
  const auto by_value = [](const Entry& entry, std::uint32_t value) { return entry.value < value; };
  for (const std::uint32_t value : values) {
    const auto first = std::lower_bound(entries_.begin(), entries_.end(), value, by_value);
    const auto end = std::upper_bound(first, entries_.end(), value,
                                      [](std::uint32_t v, const Entry& entry) { return v < entry.value; });
    // Values held too widely say little about a match and would cost a long scan, so they are
    // skipped.
    if (static_cast<std::size_t>(end - first) > common_limit_) continue;
    for (auto entry = first; entry != end; ++entry) {
      if (entry->fingerprint != which) ++shared[entry->fingerprint];
    }
  }
  // Candidates are appended to out without clearing it, in the map's unspecified order.
  for (const auto& [fingerprint, count] : shared) {
    if (count >= kMinSharedValues) out.push_back(fingerprint);
  }
}

}  // namespace orvalin
