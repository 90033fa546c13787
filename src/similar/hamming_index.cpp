/*
 * Builds, for each of the four 16-bit parts, a counting-sorted list of item numbers with each
 * value's run bounds, plus the flip masks queries need. Within then reads the runs of values near
 * each of the query's own parts and keeps the items within the full distance. Everything is filled
 * in the constructor and only read afterwards.
 */
#include "similar/hamming_index.h"

#include <bit>

#include "similar/picture_fingerprint.h"

namespace orvalin {
namespace {

// Part 0 is the low 16 bits: part 2 of a hash is its bits 32 to 47.
std::uint32_t Part(std::uint64_t hash, int part) {
  return static_cast<std::uint32_t>((hash >> (16 * part)) & 0xFFFF);
}

}  // namespace

HammingIndex::HammingIndex(std::span<const std::uint64_t> hashes) : hashes_(hashes.begin(), hashes.end()) {
  constexpr std::size_t kValues = std::size_t{1} << kPartBits;
  for (int part = 0; part < kParts; ++part) {
    std::vector<std::uint32_t>& starts = starts_[part];
    // Counting sort: value v is counted in starts[v + 1], so after the running sum starts[v] is
    // where v's run begins and starts[v + 1] where it ends; the extra slot ends the last run at
    // the item count.
    starts.assign(kValues + 1, 0);
    for (const std::uint64_t hash : hashes_) ++starts[Part(hash, part) + 1];
    for (std::size_t v = 0; v < kValues; ++v) starts[v + 1] += starts[v];
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    items_[part].resize(hashes_.size());
    for (std::uint32_t i = 0; i < hashes_.size(); ++i) items_[part][next[Part(hashes_[i], part)]++] = i;
  }
  for (int bits = 0; bits <= kMaxPartRadius; ++bits) {
    for (std::uint32_t mask = 0; mask < kValues; ++mask) {
      // Masks are gathered by rising bit count, so the first masks_within_[k] of them are exactly
      // those of at most k bits: 1, 17, 137, 697 and 2517.
      if (std::popcount(mask) == bits) masks_.push_back(static_cast<std::uint16_t>(mask));
    }
    masks_within_[bits] = masks_.size();
  }
}

void HammingIndex::Within(std::uint64_t hash, int radius, std::vector<std::uint32_t>& out) const {
  if (radius < 0) return;
  const int part_radius = radius / kParts;
  // Radius 20 or more gives a part radius of 5, so every hash is checked directly; a negative
  // radius has already returned nothing.
  if (part_radius > kMaxPartRadius) {
    for (std::uint32_t i = 0; i < hashes_.size(); ++i) {
      if (HammingDistance(hashes_[i], hash) <= radius) out.push_back(i);
    }
    return;
  }
  for (int part = 0; part < kParts; ++part) {
    const std::uint32_t own = Part(hash, part);
    for (std::size_t m = 0; m < masks_within_[part_radius]; ++m) {
      const std::uint32_t value = own ^ masks_[m];
      for (std::uint32_t k = starts_[part][value]; k < starts_[part][value + 1]; ++k) {
        const std::uint32_t item = items_[part][k];
        const std::uint64_t other = hashes_[item];
        if (HammingDistance(other, hash) > radius) continue;
        // Reported by the first part that finds it, so once.
        bool found_before = false;
        for (int earlier = 0; earlier < part && !found_before; ++earlier)
          found_before = std::popcount(Part(other, earlier) ^ Part(hash, earlier)) <= part_radius;
        if (!found_before) out.push_back(item);
      }
    }
  }
}

}  // namespace orvalin
