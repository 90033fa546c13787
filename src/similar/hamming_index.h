// An index of 64-bit hashes that answers "which items lie within Hamming
// distance r of this hash" without comparing against every item: multi-index
// hashing. The hash is cut into four 16-bit parts, each with a table from its
// value to the items holding it; two hashes within r differ in some part by
// at most r / 4 (pigeonhole), so a query looks up, in each part's table, the
// values within r / 4 of its own (137 of them for r = 8) and checks only the
// items found there. Past r = 19 that stops paying and every item is checked.
//
// Built once, then read-only: any number of threads may query it at once.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace orvalin {

class HammingIndex {
 public:
  // Item i is hashes[i].
  explicit HammingIndex(std::span<const std::uint64_t> hashes);

  // Appends to `out` every item whose hash lies within `radius` of `hash`,
  // each once, in no particular order.
  void Within(std::uint64_t hash, int radius, std::vector<std::uint32_t>& out) const;

 private:
  static constexpr int kParts = 4;
  static constexpr int kPartBits = 16;
  // Part distances looked up value by value; beyond, a scan is cheaper.
  static constexpr int kMaxPartRadius = 4;

  std::vector<std::uint64_t> hashes_;
  // Per part: items ordered by the part's value, and where each value's run starts.
  std::array<std::vector<std::uint32_t>, kParts> items_;
  std::array<std::vector<std::uint32_t>, kParts> starts_;
  // Every 16-bit mask of at most kMaxPartRadius bits, fewest bits first, and
  // how many masks have at most k bits.
  std::vector<std::uint16_t> masks_;
  std::array<std::size_t, kMaxPartRadius + 1> masks_within_{};
};

}  // namespace orvalin
