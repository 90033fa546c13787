// An index of 64-bit hashes that answers "which items lie within Hamming
// distance r of this hash" without comparing against every item: a BK-tree
// (each child sits at its own distance from its parent, so the triangle
// inequality leaves out every subtree outside [d - r, d + r]). Items with the
// same hash share one node, so a folder of identical pictures costs one.
//
// Built once, then read-only: any number of threads may query it at once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvalin {

class HammingIndex {
 public:
  // Item i is hashes[i].
  explicit HammingIndex(std::span<const std::uint64_t> hashes);

  // Appends to `out` every item whose hash lies within `radius` of `hash`, in
  // no particular order.
  void Within(std::uint64_t hash, int radius, std::vector<std::uint32_t>& out) const;

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct Node {
    std::uint64_t hash = 0;
    std::uint32_t first_item = 0;  // into items_
    std::uint32_t item_count = 0;
    std::uint32_t first_child = kNone;
    std::uint32_t next_sibling = kNone;
    std::uint32_t distance = 0;  // to the parent
  };

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> items_;
};

}  // namespace orvalin
